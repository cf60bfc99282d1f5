// The game frame's input, its drawing with the cursor of the state of play, and its reaction
// to the field's mode.
#include <cmath>

#include "engine/ui/control_host.h"
#include "game/shell/play/game_frame.h"

namespace kq {

namespace {

// Screen pixels become the float coordinates that the field's aim and hit tests take.
Vector2<float> to_float(Vector2<int> point)
{
    return {float(point.x), float(point.y)};
}

// Straight-line pixel distance, measured against `drag_distance`; (0,0) to (12,16) is exactly 20,
// which is not a drag because the test is strictly greater.
float distance(Vector2<int> a, Vector2<int> b)
{
    const float dx = float(a.x - b.x);
    const float dy = float(a.y - b.y);
    return std::sqrt(dx * dx + dy * dy);
}

}

// True only while a field exists and its aim is held or placed; the input, the capture and the
// cursor choices below all turn on this.
bool GameFrame::holds_item() const
{
    return m_field && (m_field->aim().held() || m_field->aim().placed());
}

// --- input -----------------------------------------------------------------------------------

bool GameFrame::on_key(Key key, KeyState state)
{
    // Escape and the digit keys act on the press only; `key_1` maps to powerup 0 and `key_5` to
    // powerup 4.
    if (state == state_down && key == key_escape) {
        show_ingame_menu();
        return true;
    }
    if (state == state_down && key >= key_1 && key <= key_5) {
        on_powerup(Powerup(key - key_1));
        return true;
    }
    if (m_field && (key == key_mouse_left || key == key_mouse_right)) {
        // One branch of the chain runs per event: a left press aims, a release of the aiming
        // button ends the aim, any other press drops a held aim, and a right press with nothing
        // held undoes.
        const Vector2<int> point = mouse_position();
        if (key == key_mouse_left && state == state_down)
            press_left(point);
        else if (key == m_press_key && state == state_up)
            release_button(point);
        else if (state == state_down && holds_item()) {
            // The other button gives the aim up.
            m_field->release_held_item();
            release_mouse();
        } else if (key == key_mouse_right && state == state_down)
            m_field->undo();
        // This test stands outside the chain, so a double click applies even after another branch
        // has handled the same event.
        if (key == key_mouse_left && state == state_double_click)
            m_field->apply();
    }
    // Every key also reaches `Frame`, and its answer is returned even when the field acted.
    return Frame::on_key(key, state);
}

// In aim mode a clickable item takes the click and no aim starts. Otherwise nothing may be held
// and the field must accept the press. The button and point are then kept for `release_button` and
// `on_mouse_move`.
void GameFrame::press_left(Vector2<int> point)
{
    const Vector2<float> at = to_float(point);
    if (m_field->aim().mode() == GameMode::aim && m_field->clickable_item_at(at)) {
        m_field->activate_item_at(at);
        return;
    }
    if (holds_item() || !m_field->on_press(at))
        return;
    m_press_key = key_mouse_left;
    m_press_pos = point;
    m_dragged = false;
    capture_mouse(MouseHold::capture);
}

void GameFrame::release_button(Vector2<int> point)
{
    if (!holds_item())
        return;
    // Press at (100,100) and release at (100,125) is 25 pixels, so it launches.
    if (distance(m_press_pos, point) > drag_distance) {
        m_field->launch();
        release_mouse();
    } else if (m_dragged) {
        // Dragged out and brought back: the player changed their mind.
        m_field->release_held_item();
        release_mouse();
    }
    // A release near the press point without a drag keeps the aim: the next release away
    // from it still launches.
}

void GameFrame::on_mouse_move(Vector2<int> point)
{
    // The flag is set once per aim; `release_button` reads it to cancel an aim that went out and
    // came back.
    if (!m_dragged && holds_item() && distance(m_press_pos, point) > drag_distance)
        m_dragged = true;
}

void GameFrame::on_mouse_leave()
{
    Frame::on_mouse_leave();
    // Leaving the frame drops a held aim, so no launch starts from outside the frame.
    if (holds_item())
        m_field->release_held_item();
}

// --- drawing and cursors ---------------------------------------------------------------------

void GameFrame::draw(Artist& artist)
{
    Frame::draw(artist);
    if (!m_field)
        return;
    update_top_buttons();
    const Vector2<int> pointer = mouse_position();
    // While an item is held, the aim point follows the pointer on every frame. With nothing held,
    // a capture that is still open is released, so the capture never outlives the aim.
    if (holds_item()) {
        m_field->aim().set_aim_point(to_float(pointer));
        m_field->update_aim_point();
    } else if (has_capture()) {
        release_mouse();
    }
    // The cursor is chosen again on every draw, before the field draws.
    apply_cursor(choose_cursor_state(to_float(pointer)));
    m_field->meter().set_light_point(pointer);
    m_field->draw(artist);
}

void GameFrame::draw_over(Artist& artist)
{
    if (m_field)
        m_field->draw_overlay(artist);
}

void GameFrame::update_top_buttons()
{
    // The apply button and the moves count matter only in strikes mode; in any other mode the
    // moves count reads 0.
    const bool strikes = m_field->aim().mode() == GameMode::strikes;
    m_top.show_apply(strikes);
    m_top.show_undo(m_field->can_undo());
    m_top.set_moves(strikes ? m_field->aim().strikes_left() : 0);
}

// Maps the mode and the hold to one of `cursor_states`. For example, hand mode with an item held
// where `can_aim` fails gives "cant_drop".
StrCache GameFrame::choose_cursor_state(Vector2<float> point) const
{
    const bool held = holds_item();
    const GameMode mode = m_field->aim().mode();
    const auto act = [this, mode, point] { return m_field->can_act(mode, point, false); };
    const char* state = "default";
    switch (mode) {
    case GameMode::aim:
    case GameMode::strikes: state = held || act() ? "can_launch" : "default"; break;
    case GameMode::hand:
        if (held)
            state = m_field->can_aim() ? "can_drop" : "cant_drop";
        else
            state = act() ? "can_take" : "cant_take";
        break;
    case GameMode::fireball: state = held ? "can_launch" : "fireball"; break;
    case GameMode::bolt: state = "bolt"; break;
    }
    return StrCache(state);
}

void GameFrame::apply_cursor(StrCache state)
{
    m_cursor_state = state;
    // `operator[]` adds a default pair for any state the skin never described.
    const CursorPair& cursor = m_cursors[state];
    // The software cursor is set only when it changes; the hardware cursor is set on every call.
    if (cursor.software.get() != sw_cursor().get())
        set_sw_cursor(cursor.software);
    set_cursor(cursor.hardware);
}

// --- modes -----------------------------------------------------------------------------------

void GameFrame::on_game_mode(GameMode mode)
{
    // The settings for one mode: the powerup to highlight (-1 for none), the apply and undo
    // buttons, the bottom panel's mode number and the tip to show.
    struct Look
    {
        int highlight;
        bool apply;
        bool undo;
        int bottom_mode;
        const char* tip;
    };
    Look look{};
    switch (mode) {
    case GameMode::aim: look = {-1, false, false, 0, nullptr}; break;
    case GameMode::hand: look = {int(Powerup::hand), false, true, 2, "game_mode_hand"}; break;
    case GameMode::strikes: look = {int(Powerup::clock), true, true, 1, "game_mode_stop"}; break;
    case GameMode::fireball: look = {int(Powerup::fireball), false, true, 2, "game_mode_fireball"}; break;
    case GameMode::bolt: look = {int(Powerup::bolt), false, true, 2, "game_mode_bolt"}; break;
    // Any other mode leaves the panels as they are.
    default: return;
    }
    m_top.set_highlight(look.highlight);
    m_top.show_apply(look.apply);
    m_top.show_undo(look.undo);
    m_bottom.set_mode(look.bottom_mode);
    if (look.tip)
        show_tips({look.tip});
}

}
