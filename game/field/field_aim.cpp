/*
 * Turns the player's presses and drags into play. `on_press` chooses what the press acts on by
 * input mode and returns true when a drag begins. As the pointer moves, `update_aim_point` keeps
 * up with it, and `launch` or `release_held_item` ends the drag. All of this state lives in
 * `m_aim`: the held piece or placed fireball, the grip, aim and rest values, and the planned and
 * held-back strikes. A shot charges the meter, opens a turn and starts the shot's scoring, while a
 * used powerup is spent and the mode goes back to aim.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/base/log.h"
#include "engine/base/math_utils.h"
#include "game/field/field.h"
#include "game/field/objects/fireball.h"
#include "game/field/objects/vimu.h"

namespace kq {

namespace {

// The aim point stays within this many pixels of the launch origin, and `can_act` uses the same
// radius when looking for the nearest piece.
constexpr float max_drag = 100.0f;
// A shorter drag fires nothing; the held item is only let go.
constexpr float min_drag = 20.0f;
// Impulse per pixel of drag: an 80-pixel drag gives 4000.
constexpr float shot_scale = 50.0f;
const Color white{1.0f, 1.0f, 1.0f, 1.0f};

// Gives the piece the impulse at the point; a piece remembers it was struck.
void strike(Item& item, const Vector2<float>& impulse, const Vector2<float>& point)
{
    // A `Vimu` takes the strike through its own method, while any other item gets a plain impulse.
    if (auto* piece = dynamic_cast<Vimu*>(&item))
        piece->strike(impulse, point);
    else
        item.apply_impulse(impulse, point);
}

}

// The check comes before the mode switch, so a bad point is refused in every mode.
bool Field::on_press(const Vector2<float>& point)
{
    // A bolt cast at such a point would give the pieces it throws a height that is not a
    // number; a fireball would be placed where its body cannot go.
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
        const std::string where = "(" + std::to_string(point.x) + ", " + std::to_string(point.y) + ")";
        log_error(("Press refused: the point " + where + " is not finite").c_str(), __FILE__, __LINE__);
        return false;
    }
    switch (m_aim.mode()) {
    case GameMode::aim:
        return pick_piece(point);
    case GameMode::strikes:
        // In strikes mode, a press picks a piece only while strikes remain.
        return m_aim.strikes_left() > 0 && pick_piece(point);
    case GameMode::hand: {
        // The hand carries the piece at height 3. Its rest height is kept so `release_held_item`
        // can put it back.
        Item* item = m_items.piece_at(point);
        if (!item)
            return false;
        m_aim.hold(item);
        m_aim.set_grip_point(item->position());
        m_aim.set_aim_point(point);
        m_aim.set_rest_height(item->height());
        item->set_height(3.0f);
        return true;
    }
    case GameMode::fireball: {
        // The grip point is set before the fireball is created, so `launch_origin` in fireball
        // mode gives the press point.
        m_aim.set_grip_point(point);
        Item* fireball = create_described_item(SkinPath("items.fireball"));
        if (!fireball)
            return false;
        m_aim.place(fireball);
        add_item(fireball, ItemPlacement{point, 0.0f});
        return true;
    }
    case GameMode::bolt:
        // The bolt acts on the press itself; `cast_bolt` already returns the mode to aim.
        cast_bolt(point);
        return true;
    }
    return false;
}

bool Field::pick_piece(const Vector2<float>& point)
{
    Item* piece = m_items.piece_at(point);
    if (!piece)
        return false;
    m_aim.hold(piece);
    // The grip is kept in the piece's own frame so it turns with the piece; `launch_origin` maps
    // it back to the world.
    m_aim.set_grip_point(piece->to_local(point));
    m_aim.set_aim_point(point);
    return true;
}

void Field::cast_bolt(const Vector2<float>& point)
{
    spawn_effect(SkinPath("effects.bolt_strike"), point, white);
    m_items.for_each_item([this, &point](Item* item) { bolt_hit(item, point); });
    spend_powerup(Powerup::bolt);
    set_state(GameMode::aim);
}

void Field::bolt_hit(Item* item, const Vector2<float>& point)
{
    auto* piece = dynamic_cast<Vimu*>(item);
    // Only pieces that have a group and a body are affected.
    if (!piece || piece->gen() == -1 || !piece->body())
        return;
    const float d = Vector2<float>::distance(piece->position(), point);
    if (d < 70.0f) {
        piece->explode();
        return;
    }
    // Pieces 500 pixels or more away are untouched. At a distance of 300, the jump is 200 × 0.04 =
    // 8, and each thrown piece adds 7 to the shake.
    if (!FieldItems::is_launchable(*piece) || 500.0f - d <= 0.0f)
        return;
    m_shake.add(7.0f);
    piece->set_velocity(Vector2<float>::from_polar(random_float(two_pi), 200.0f));
    piece->jump((500.0f - d) * 0.04f);
}

void Field::update_aim_point()
{
    switch (m_aim.mode()) {
    case GameMode::aim:
    case GameMode::strikes:
    case GameMode::fireball:
        // Clamping is done against the live origin, so the 100-pixel limit follows a moving piece.
        m_aim.clamp_aim_point(launch_origin(), max_drag);
        break;
    case GameMode::hand:
        if (Item* item = m_aim.held())
            item->drag_to(m_aim.aim_point());
        break;
    case GameMode::bolt:
        break;
    }
}

Vector2<float> Field::launch_origin() const
{
    switch (m_aim.mode()) {
    case GameMode::aim:
    case GameMode::strikes: {
        const Item* piece = m_aim.held();
        if (!piece || !piece->body())
            return {};
        return m_game.grip_aim() ? piece->to_world(m_aim.grip_point()) : piece->position();
    }
    case GameMode::fireball:
        return m_aim.grip_point();
    default:
        // The hand and bolt modes have no origin.
        log_error("Unreachable point reached.", __FILE__, __LINE__);
        return {};
    }
}

Vector2<float> Field::shot_impulse(const Vector2<float>& drag) const
{
    float scale = shot_scale;
    // The powerful strike counts only when it is among the initial bonuses and has settings. With
    // data 2, each pixel gives 100.
    if (m_bonuses.initial_bonuses().count(Bonus::powerful_strike) > 0)
        if (const BonusSettings* settings = m_bonuses.bonus_settings(Bonus::powerful_strike))
            scale = float(settings->data) * shot_scale;
    return drag * scale;
}

void Field::launch()
{
    const GameMode mode = m_aim.mode();
    if (mode == GameMode::hand) {
        drop_carried_item();
        return;
    }
    if (mode != GameMode::aim && mode != GameMode::strikes && mode != GameMode::fireball)
        return;
    // The drag points from the pointer back to the origin, so the shot flies away from the pull,
    // as with a slingshot. With the origin at (100, 100) and the aim point at (40, 100), the drag
    // is (60, 0) and the impulse (3000, 0).
    const Vector2<float> drag = launch_origin() - m_aim.aim_point();
    if (drag.length() < min_drag) {
        release_held_item();
        return;
    }
    const Vector2<float> impulse = shot_impulse(drag);
    // A placed fireball goes before any held piece.
    if (mode == GameMode::fireball && m_aim.placed()) {
        launch_fireball(impulse);
        return;
    }
    Item* piece = m_aim.held();
    if (!piece)
        return;
    // A piece in the air cannot be shot; it is only let go.
    if (piece->is_off_ground()) {
        release_held_item();
        return;
    }
    if (mode == GameMode::strikes)
        plan_strike(*piece, impulse);
    else
        shoot(*piece, impulse);
}

void Field::launch_fireball(const Vector2<float>& impulse)
{
    if (auto* fireball = dynamic_cast<Fireball*>(m_aim.placed()))
        fireball->launch(impulse);
    m_aim.place(nullptr);
    spend_powerup(Powerup::fireball);
    set_state(GameMode::aim);
}

void Field::plan_strike(Item& piece, const Vector2<float>& impulse)
{
    const Vector2<float> origin = launch_origin();
    // The record keeps only a weak pointer to the piece, along with the origin and the impulse.
    m_aim.plan({WeakPtr<Item>(&piece), origin, impulse});
    m_aim.hold(nullptr);
    // Strikes mode ends when no strikes are left, or when there are no more launchable pieces
    // outside awnings than strikes planned. For example, 3 such pieces and 3 records end it.
    if (m_aim.strikes_left() <= 0) {
        set_state(GameMode::aim);
    } else {
        const std::multimap<int, Item*>& pieces = m_items.pieces();
        const auto plannable = std::count_if(pieces.begin(), pieces.end(), [this](const auto& entry) {
            return FieldItems::is_launchable(*entry.second) && !m_items.is_under_awning(entry.second->position());
        });
        if (std::size_t(plannable) <= m_aim.records().size())
            set_state(GameMode::aim);
    }
    // The mode is checked after the change above, so the text reports either the remaining strikes
    // or that none are left.
    if (m_aim.mode() == GameMode::strikes)
        floating_text(origin, std::to_string(m_aim.strikes_left()) + " {#ui.strikes_left}", white);
    else
        floating_text(origin, "{#ui.no_strikes_left}", white);
}

void Field::shoot(Item& piece, const Vector2<float>& impulse)
{
    const Vector2<float> origin = launch_origin();
    // While the meter is overdrawn, the shot costs nothing and opens no turn. It is held back, and
    // the end of the turn fires it.
    if (m_meter.danger() == DangerMode::overdrawn) {
        // Fired by the end of the turn, free.
        m_aim.hold(nullptr);
        m_aim.hold_back({WeakPtr<Item>(&piece), origin, impulse});
        return;
    }
    // The pending turn ends before this shot counts: it judges the shot before this one.
    m_score.set_turn_cut(m_clock.turn_pending());
    if (m_score.turn_cut())
        end_turn();
    // A shot fired on an empty meter moves the danger to overdrawn.
    if (m_meter.danger() == DangerMode::empty)
        set_danger_mode(DangerMode::overdrawn);
    if (m_game_state == GameState::running) {
        // With a throw cost of 4, the shot costs 2000, or 1900 when aiming from the grip; the
        // integer division rounds down.
        int cost = throw_cost() * 500;
        if (m_game.grip_aim())
            cost = cost * 95 / 100;
        add_meter(-cost);
    }
    m_clock.open_turn(2000);
    // The piece is struck before the shot is recorded, the signal sent and the on-shot bonuses
    // expired.
    strike(piece, impulse, origin);
    m_score.set_last_piece(&piece);
    m_score.set_shot_in_flight(true);
    m_aim.hold(nullptr);
    m_signals.on_launch().emit();
    m_score.start_shot(piece, m_clock.time());
    m_bonuses.expire_bonuses(BonusEnd::on_shot);
}

void Field::drop_carried_item()
{
    Item* item = m_aim.held();
    // A carried item over an awning is not dropped. It is let go at its rest height instead, and
    // the hand is not spent.
    if (!item || m_items.is_under_awning(m_aim.aim_point())) {
        release_held_item();
        return;
    }
    item->end_drag();
    item->jump(-3.0f);
    m_aim.hold(nullptr);
    // The hand powerup is spent only after a successful drop.
    spend_powerup(Powerup::hand);
    set_state(GameMode::aim);
}

void Field::release_held_item()
{
    // A carried item stays where it is and gets back its rest height. A placed fireball is
    // removed, and neither powerup is spent.
    if (m_aim.mode() == GameMode::hand)
        if (Item* item = m_aim.held()) {
            item->end_drag();
            item->set_height(m_aim.rest_height());
        }
    if (m_aim.mode() == GameMode::fireball)
        if (Item* fireball = m_aim.placed()) {
            fireball->remove();
            m_aim.place(nullptr);
        }
    m_aim.hold(nullptr);
}

bool Field::can_aim() const
{
    if (!m_aim.held() && !m_aim.placed())
        return false;
    // In hand mode, aiming stops while the pointer is over an awning.
    return m_aim.mode() != GameMode::hand || !m_items.is_under_awning(m_aim.aim_point());
}

bool Field::can_act(GameMode mode, const Vector2<float>& point, bool near) const
{
    switch (mode) {
    case GameMode::strikes:
        if (m_aim.strikes_left() <= 0)
            return false;
        [[fallthrough]];
    case GameMode::aim:
        // The strikes case falls through to here once strikes are known to remain.
        return (near ? m_items.nearest_piece(point, max_drag) : m_items.piece_at(point)) != nullptr;
    case GameMode::hand:
        return m_items.piece_at(point) != nullptr;
    case GameMode::fireball:
    case GameMode::bolt:
        return true;
    }
    return false;
}

Item* Field::clickable_item_at(const Vector2<float>& point) const
{
    // An awning blocks clicks on anything under it.
    if (m_items.is_under_awning(point))
        return nullptr;
    for (const SharedPtr<Item>& item : m_items.items())
        if (item->is_clickable() && item->body() && item->contains(point))
            return item.get();
    return nullptr;
}

Item* Field::activate_item_at(const Vector2<float>& point)
{
    Item* item = clickable_item_at(point);
    if (item)
        item->activate();
    return item;
}

void Field::set_danger_mode(DangerMode mode)
{
    if (mode == m_meter.danger())
        return;
    // The looping danger sample starts only when the field enters danger from none.
    if (m_meter.danger() == DangerMode::none)
        m_sound.play(m_level.danger_sample.get(), true, 0.0f, 1.0f, 0);
    m_meter.set_danger(mode);
    // Leaving danger plays the end sample; an empty meter plays at normal pitch, while an
    // overdrawn one plays at a random pitch from 1.3 up.
    if (mode == DangerMode::none)
        m_sound.play(m_level.end_danger_sample.get(), false, 0.0f, 1.0f, 0);
    else if (mode == DangerMode::empty)
        m_sound.set_pitch(1.0f);
    else if (mode == DangerMode::overdrawn)
        m_sound.set_pitch(1.3f + random_float(0.2f));
}

}
