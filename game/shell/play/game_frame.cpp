// The game frame's mission: its start, its steps, the powerups and the menu, and its end.
#include "game/shell/play/game_frame.h"

#include <algorithm>
#include <map>
#include <string>

#include "engine/base/clock.h"
#include "engine/base/enum_desc.h"
#include "engine/base/mainframe.h"
#include "engine/host/system/assert.h"
#include "engine/host/system/freed_memory.h"
#include "engine/platform/audio.h"
#include "engine/platform/sound.h"
#include "engine/res/skin.h"
#include "engine/res/skin_child_iterator.h"
#include "engine/res/skin_readers.h"
#include "engine/ui/control_initer.h"
#include "engine/ui/deferred.h"
#include "engine/ui/dialog.h"
#include "engine/ui/frame_manager.h"
#include "engine/ui/message_dialog.h"
#include "engine/ui/ui.h"
#include "game/field/idols/creation_idol.h"
#include "game/field/physics/physics_world.h"
#include "game/shell/app/game.h"
#include "game/shell/app/resource_groups.h"
#include "game/shell/dialogs/end_game_dlg.h"
#include "game/shell/dialogs/ingame_dlg.h"

namespace kq {

namespace {

// The field is ticked every 10 ms by a periodic main-frame task.
constexpr int tick_period_ms = 10;
// The panels slide in from these offsets over these times.
constexpr int bottom_slide = -100;
constexpr int bottom_slide_ms = 800;
constexpr int meter_slide = 100;
constexpr int meter_slide_ms = 1500;
// The music while the mission's end is told: half as loud, faded in and out this fast.
constexpr int dim_fade_ms = 500;
// The reserve bonus: points per piece of a production turn, the pause between two turns, and
// where its text rises.
constexpr int reserve_points = 50;
// The pause between two counted production turns, in milliseconds.
constexpr int reserve_pause_ms = 70;
const Vector2<float> reserve_text_point{250.0f, 720.0f};
// A tip about no point of the screen: its pages place themselves.
const Vector2<int> no_tip_point{-1, -1};

Game& game()
{
    Game* game = Game::instance();
    // Every caller needs a running game; the assertion checks for one.
    KQ_ASSERT(game);
    return *game;
}

Vector2<int> centre_on_screen(const Control& control)
{
    Vector2<int> point{control.size().x / 2, control.size().y / 2};
    control.client_to_screen(point);
    return point;
}

// The tip that introduces the bonus's badge ("badge_" and the bonus's name), made once a bonus:
// the game frame asks for it every frame.
StrCache badge_tip(Bonus bonus)
{
    // The static map builds each name once: try_emplace adds an empty entry on first use, which is
    // then filled.
    static std::map<Bonus, StrCache> tips;
    const auto [entry, added] = tips.try_emplace(bonus);
    if (added)
        entry->second = StrCache(("badge_" + rtti::EnumDesc<Bonus>::instance().name_of(int(bonus))).c_str());
    return entry->second;
}

// The player record the field holds now: its lives and powerups, and its progress as the score.
FieldSettings record_of(const Field& field)
{
    // A copy of the field's settings with the score replaced by the meter's progress.
    FieldSettings record = field.settings();
    record.m_score = field.meter().progress();
    return record;
}

CreationIdol* creation_idol(const Field& field)
{
    // The first creation idol among the field's idols, or null when there is none.
    for (const SharedPtr<Idol>& idol : field.items().idols())
        if (auto* creation = dynamic_cast<CreationIdol*>(idol.get()))
            return creation;
    return nullptr;
}

// A message dialog from the node, run over the parent; its result.
StrCache ask(const char* node, Control& parent)
{
    MessageDialog dialog;
    dialog.set_up(CIIndependent(SkinPath(node)));
    // run_modal runs a nested loop until the dialog closes, then returns its result.
    return dialog.run_modal(parent);
}

}

// m_field_game is bound to the running game before any panel is built.
GameFrame::GameFrame() : m_field_game(game())
{
    m_top.set_up(CIIndependent(SkinPath("panels.top")));
    attach_to_parent(&m_top, this);
    m_top.on_menu().connect([this] { show_ingame_menu(); }, this);
    m_top.on_powerup().connect([this](Powerup powerup) { on_powerup(powerup); }, this);
    // Apply and undo from the top panel go straight to the field; the bottom panel's buttons are
    // deferred and checked against the mode.
    m_top.on_apply().connect([this] {
        if (m_field)
            m_field->apply();
    }, this);
    m_top.on_undo().connect([this] {
        if (m_field)
            m_field->undo();
    }, this);
    m_bottom.set_up(CIIndependent(SkinPath("panels.bottom")));
    attach_to_parent(&m_bottom, this);
    m_bottom.on_action().connect(
        [this](BottomPanelButton button) { run_deferred(this, [this, button] { on_bottom_button(button); }); }, this);
    m_left_meter.set_up(CIIndependent(SkinPath("panels.left_meter")));
    attach_to_parent(&m_left_meter, this);
    m_right_meter.set_up(CIIndependent(SkinPath("panels.right_meter")));
    attach_to_parent(&m_right_meter, this);
}

GameFrame::~GameFrame()
{
    // Pending deferred tasks capture this, so they are cancelled first; then only the panels still
    // attached are detached.
    cancel_deferred(this);
    for (Control* panel : {static_cast<Control*>(&m_top), static_cast<Control*>(&m_bottom),
                           static_cast<Control*>(&m_left_meter), static_cast<Control*>(&m_right_meter)})
        if (panel->parent() == this)
            detach_child(this, panel);
}

void GameFrame::read_skin()
{
    Frame::read_skin();
    // The cursors are rebuilt from the "cursor" node, one for each child, keyed by the child's
    // name.
    m_cursors.clear();
    for (SkinChildIterator state(path() + "cursor"); !state.at_end(); state.next())
        read_cursor(state.path(), m_cursors[state.name()]);
    m_win_sample.read_name_from_skin(path() + "win_sample");
    m_lose_sample.read_name_from_skin(path() + "lose_sample");
    m_skip_sample.read_name_from_skin(path() + "skip_sample");
    m_start_sample.read_name_from_skin(path() + "start_sample");
    m_reserve_sample.read_name_from_skin(path() + "reserve_sample");
}

// --- the mission's start ---------------------------------------------------------------------

void GameFrame::on_attached()
{
    // m_last_tick is set before start_mission, so the first tick's elapsed time includes the
    // start-up, which tick clamps to max_step_ms.
    Frame::on_attached();
    game().preload(resource_group::field);
    m_last_tick = int(time_ms());
    start_mission();
    Mainframe::add_task([this] { tick(0); }, reinterpret_cast<Mainframe::TaskId>(this), tick_period_ms,
                        Mainframe::periodic);
    slide_panels_in();
    grab_keys(KeyHold::owner);
    game().allow_tips(true);
    // The general tips are always queued; chapter 1 mission 2 adds the meter tips.
    show_tips({"game1", "game2"});
    const Profile* profile = game().m_profile;
    if (profile && profile->chapter == 1 && profile->mission == 2)
        show_tips({"game_meter1", "game_meter2"});
}

void GameFrame::introduce_powerups()
{
    for (int i = 0; i < TopPanel::powerup_count; ++i) {
        const PowerupControl* control = m_top.powerup_control(i);
        // Only powerups the field holds, and that have a control, get a tip at the control's
        // centre.
        if (control && m_field->powerups(Powerup(i)) > 0)
            m_field->game().show_tip(StrCache(powerup_tip(Powerup(i))), centre_on_screen(*control));
    }
}

void GameFrame::introduce_badges()
{
    for (const auto& [bonus, count] : m_field->bonuses().initial_bonuses())
        m_field->game().show_tip(badge_tip(bonus), m_bottom.badge_point(bonus));
}

void GameFrame::show_tips(std::initializer_list<const char*> names)
{
    for (const char* name : names)
        game().show_tip(StrCache(name), no_tip_point);
}

void GameFrame::start_mission()
{
    Profile* profile = game().m_profile;
    KQ_ASSERT(profile);
    // Chapter 2 mission 3 reads from "missions.chapter2.mission3".
    const SkinPath node("missions.chapter" + std::to_string(profile->chapter) + ".mission" +
                        std::to_string(profile->mission));
    MusicInfo music;
    music.sample.set_path(get_skin_text(node + "music"));
    read_skin_value(node + "music_start_time", &music.start_time);
    music.volume = 1.0f;
    set_music(music);
    play_once(m_start_sample);

    FieldSettings record;
    record.m_lives = profile->lives;
    record.m_score = profile->score;
    // The field starts from the profile's lives, score and powerups.
    std::copy(profile->powerups.begin(), profile->powerups.end(), record.m_powerups.begin());
    m_field = SharedPtr<Field>(new Field(record, m_field_game));
    // The meter's progress starts at the saved score, so end_mission can take the points earned as
    // the difference.
    m_field->meter().set_progress(profile->score);
    m_result = GameState::running;
    m_ending = false;
    m_field->read_skin(node);
    m_field->world().step(5.0f, 500);
    // Floating text is kept inside the open area between the panels.
    m_field->layers().set_text_bounds(open_field());
    if (Audio* audio = Audio::instance())
        audio->set_pan_width(float(size().x));
    connect_field();
    m_top.set_record(record_of(*m_field), true);
    m_bottom.set_field(m_field.get());
    m_left_meter.set_field(m_field.get());
    m_right_meter.set_field(m_field.get());
    host::give_back_freed_memory();
}

Rect GameFrame::open_field() const
{
    const float left = float(m_left_meter.offset().x + m_left_meter.size().x);
    const float top = float(m_top.offset().y + m_top.size().y);
    // A left meter at 0 with width 100, a top panel at 0 with height 80, a right meter at 900 and
    // a bottom panel at 700 give {100, 80, 800, 620}.
    return {left, top, float(m_right_meter.offset().x) - left, float(m_bottom.offset().y) - top};
}

void GameFrame::connect_field()
{
    // State and mode changes are handled deferred, outside the field's update; powerup and
    // progress changes refresh the top panel at once.
    m_field->signals().on_game_state_changed().connect(
        [this](GameState state) { run_deferred(this, [this, state] { on_game_state(state); }); }, this);
    m_field->signals().on_mode_changed().connect(
        [this](GameMode mode) { run_deferred(this, [this, mode] { on_game_mode(mode); }); }, this);
    m_field->signals().on_powerups_changed().connect([this] { refresh_top_panel(); }, this);
    m_field->signals().on_progress_changed().connect([this] { refresh_top_panel(); }, this);
}

void GameFrame::slide_panels_in()
{
    // The panels stand in place 1500 ms from now, the longer of the two slides.
    m_panels_in_at = int(time_ms()) + std::max(bottom_slide_ms, meter_slide_ms);
    const Vector2<int> bottom = m_bottom.offset();
    // The bottom panel moves from 100 pixels above its place to its place over 800 ms; the meters
    // move sideways by 100 pixels over 1500 ms.
    m_bottom.move_to({bottom.x, bottom.y + bottom_slide}, bottom, bottom_slide_ms);
    const Vector2<int> left = m_left_meter.offset();
    m_left_meter.move_to({left.x - meter_slide, left.y}, left, meter_slide_ms);
    const Vector2<int> right = m_right_meter.offset();
    m_right_meter.move_to({right.x + meter_slide, right.y}, right, meter_slide_ms);
}

void GameFrame::on_detach()
{
    // Tips are switched off here only when a running mission is left without ending; end_mission
    // switches them off itself.
    if (m_field && m_field->game_state() == GameState::running && !m_ending)
        game().allow_tips(false);
    // The field is released here; a running end_mission keeps its own reference.
    m_field.reset();
    Frame::on_detach();
}

// --- play ------------------------------------------------------------------------------------

bool GameFrame::tick(int)
{
    if (!m_field)
        return true;
    // m_last_tick moves on even while idle holds, so paused time is never handed to the field
    // later.
    const int now = int(time_ms());
    const int elapsed = now - m_last_tick;
    m_last_tick = now;
    if (game().idle_holds() > 0)
        return true;
    m_field_game.set_aim_held(holds_item());
    // A long gap is clamped to max_step_ms, so the field never takes one huge step.
    m_field->update(std::min(elapsed, max_step_ms));
    // What the panels show is introduced once they stand in their places. The field may have
    // ended with its update.
    if (m_field && now >= m_panels_in_at) {
        introduce_powerups();
        introduce_badges();
    }
    return true;
}

void GameFrame::refresh_top_panel()
{
    if (m_field)
        m_top.set_record(record_of(*m_field), false);
}

void GameFrame::on_powerup(Powerup powerup)
{
    // A powerup is taken only in aim mode, in a running mission that is not ending, and when the
    // field holds at least one.
    if (!m_field || m_ending || m_field->aim().mode() != GameMode::aim || m_field->powerups(powerup) <= 0 ||
        m_field->game_state() != GameState::running)
        return;
    // A coin needs the player's confirmation first.
    if (powerup == Powerup::coin && ask("dialogs.coin_use", *this) != dialog_result_ok())
        return;
    // The question ran a nested loop: the mission may have ended meanwhile.
    if (m_field && !m_ending)
        m_field->select_powerup(powerup);
}

void GameFrame::on_bottom_button(BottomPanelButton button)
{
    if (!m_field)
        return;
    // Apply works only in strikes mode, and undo only when the field can undo.
    if (button == BottomPanelButton::apply && m_field->aim().mode() == GameMode::strikes)
        m_field->apply();
    else if (button == BottomPanelButton::undo && m_field->can_undo())
        m_field->undo();
}

void GameFrame::show_ingame_menu()
{
    // The menu is ignored while the mission ends or when the frame has no manager.
    if (m_ending || !manager())
        return;
    game().show_hider();
    const StrCache result = run_ingame_menu();
    game().hide_hider();
    // Only "exit" leaves; it pops twice, with zero fades.
    if (result != StrCache("exit") || !manager())
        return;
    FrameManager* frames = manager();
    frames->pop_frame(nullptr, Fade(0, 0));
    frames->pop_frame(nullptr, Fade(0, 0));
}

// --- the mission's end -----------------------------------------------------------------------

void GameFrame::on_game_state(GameState state)
{
    // A stale deferred state is dropped when the field is running again or the end is already
    // under way.
    if (!m_field || m_ending || m_field->game_state() == GameState::running)
        return;
    // A failure with a coin in hand is first offered the coin; when the offer returns true, the
    // mission is not ended here.
    if (state == GameState::fail && m_field->powerups(Powerup::coin) > 0 && offer_coin())
        return;
    end_mission(state);
}

bool GameFrame::offer_coin()
{
    // With lives left the player may decline, and the mission then ends as failed. Without lives
    // the forced-coin message is shown and its result is ignored.
    if (m_field->settings().m_lives > 0) {
        if (ask("dialogs.coin_request", *this) != dialog_result_ok())
            return false;
    } else {
        ask("dialogs.coin_forced", *this);
    }
    // If the mission ended during the question, the method still returns true, so the caller does
    // not end it again.
    if (!m_field || m_ending)
        return true;
    // The field ends the mission again, as skipped.
    m_field->select_powerup(Powerup::coin);
    return true;
}

void GameFrame::end_mission(GameState state)
{
    // Set first: the waits below run nested loops in which input, powerups and further state
    // changes must find the mission ending.
    m_ending = true;
    // The field lives on through the waits even if the frame is taken off meanwhile.
    const SharedPtr<Field> field = m_field;
    game().allow_tips(false);
    if (Audio* audio = Audio::instance()) {
        MusicInfo music;
        audio->current_music(music);
        music.start_time = MusicInfo::resume_start;
        // The current music resumes at half volume, fading over 500 ms, while the end plays out.
        music.volume /= 2.0f;
        audio->play_music(music, MusicFade{dim_fade_ms, dim_fade_ms});
    }
    Mainframe::wait(dim_fade_ms);
    if (state == GameState::win)
        count_reserve(*field);
    // Waits until nothing holds the game idle and the field has no pending effects.
    Mainframe::run_while([&field] { return game().idle_holds() > 0 || field->has_pending_effects(); });
    m_result = state;
    // The profile's score is still the mission's starting score here, because write_results runs
    // only after this line.
    const int earned = field->meter().progress() - (game().m_profile ? game().m_profile->score : 0);
    // A meter of 750 out of 1000 gives 75.
    const int quality = quality_of(field->meter().value(), field->meter().maximum());
    write_results(state, *field);
    play_outcome_sound(state);
    show_end_dialog(state, field->clock().time(), earned, quality);
    if (manager())
        manager()->pop_frame(this, state == GameState::fail ? Fade(1000, 0) : Fade(1000, 200));
}

void GameFrame::count_reserve(Field& field)
{
    CreationIdol* idol = creation_idol(field);
    if (!idol || idol->production_turns() <= 0)
        return;
    Sound reserve;
    reserve.play(m_reserve_sample.get(), true, 0.0f, 1.0f, 0);
    // With a production count of 3 and 4 turns, unit is 150 and the text reads "+ 600". Each turn
    // then adds 150 progress and 150000 to the meter, 70 ms apart.
    const int unit = idol->production_count() * reserve_points;
    field.floating_text(reserve_text_point, "+ " + std::to_string(unit * idol->production_turns()),
                        Color{1.0f, 1.0f, 1.0f, 1.0f});
    while (idol->production_turns() > 0) {
        idol->take_production_turn();
        field.add_progress(unit);
        field.add_meter(unit * 1000);
        Mainframe::wait(reserve_pause_ms);
    }
    // The reserve sound stops once every turn has been counted.
    reserve.stop();
}

void GameFrame::write_results(GameState state, const Field& field)
{
    Profile* profile = game().m_profile;
    if (!profile)
        return;
    const FieldSettings record = record_of(field);
    const int quality = quality_of(field.meter().value(), field.meter().maximum());
    profile->lives = record.m_lives;
    profile->score = record.m_score;
    std::copy(record.m_powerups.begin(), record.m_powerups.end(), profile->powerups.begin());
    // Mission quality is added only for a win.
    if (state == GameState::win)
        profile->add_mission_quality(quality);
    // The travel map settles the outcome in memory after the result: a game killed on the
    // result screen must find it whole on the disk all the same.
    game().save_settled(state);
}

int GameFrame::quality_of(int meter, int max_meter)
{
    if (max_meter <= 0)
        return 0;
    // The product is taken in 64 bits, so meter × 100 cannot overflow an int; the result is
    // truncated. A maximum of zero or less gives 0.
    return int(std::int64_t(meter) * 100 / max_meter);
}

void GameFrame::play_outcome_sound(GameState state)
{
    switch (state) {
    case GameState::fail: play_once(m_lose_sample); break;
    case GameState::win: play_once(m_win_sample); break;
    case GameState::skip: play_once(m_skip_sample); break;
    default: break;
    }
}

void GameFrame::play_once(ResHandle<Sample>& sample)
{
    Sound().play(sample.get(), false, 0.0f, 1.0f, 0);
}

// --- the dialogs of other screens -----------------------------------------------------------

StrCache GameFrame::run_ingame_menu()
{
    IngameDlg menu(true);
    menu.set_up(CIIndependent(SkinPath("dialogs.ingame")));
    // The menu runs modally over the UI root.
    return menu.run_modal(*game().ui().root());
}

void GameFrame::show_end_dialog(GameState state, int time_ms, int score, int quality)
{
    Control* parent = this->parent();
    // Without a parent no end dialog is shown, and end_mission goes straight on to the frame pop.
    if (!parent)
        return;
    EndGameDlg dialog(state, time_ms, score, quality);
    dialog.set_up(CIIndependent(SkinPath("dialogs.endgame")));
    dialog.run_modal(*parent);
}

}
