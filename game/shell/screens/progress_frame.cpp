// The travel map's flow: its set-up, the stages, the walk, the fades and the play loop. The
// map's layout and drawing are in progress_map.cpp.
#include "game/shell/screens/progress_frame.h"

#include <utility>

#include "engine/base/clone.h"
#include "engine/base/mainframe.h"
#include "engine/base/math_utils.h"
#include "engine/platform/sound.h"
#include "engine/ui/control_initer.h"
#include "engine/ui/deferred.h"
#include "engine/ui/frame_manager.h"
#include "engine/ui/message_dialog.h"
#include "engine/ui/ui.h"
#include "game/shell/app/game.h"
#include "game/shell/app/resource_groups.h"

namespace kq {

namespace {

// Every helper here dereferences `Game::instance()` without a check, so the game must exist before
// any of the frame's methods run.
Game& game()
{
    return *Game::instance();
}

// The current profile, dereferenced without a check; the stages read and change it directly, then
// call `game().save()`.
Profile& profile()
{
    return *game().m_profile;
}

/// Runs the message dialog of the node modally over the parent; its result.
StrCache run_message(const char* node, Control& parent)
{
    MessageDialog dialog;
    dialog.set_up(CIIndependent(SkinPath(node)));
    // Blocks until the dialog closes; callers compare the returned name, as with "exit" in `play`.
    return dialog.run_modal(parent);
}

}

ProgressFrame::ProgressFrame(MapScreens screens) : m_screens(std::move(screens))
{
    m_top.set_up(CIIndependent(SkinPath("panels.top")));
    m_progress.set_up(CIIndependent(SkinPath("panels.progress")));
    attach_to_parent(&m_top, this);
    // Both panel signals go through `run_deferred`, so the menu and `play`, which run modal
    // dialogs and frames, never run inside the click handler that fired them.
    m_top.on_menu().connect([this] { run_deferred(this, [this] { on_menu(); }); }, this);
    attach_to_parent(&m_progress, this);
    m_progress.play_button().on_click().connect([this] { run_deferred(this, [this] { play(); }); }, this);
    // Only `Stage::ready` shows the button; `play`, `finish` and `on_key` rely on its visibility
    // to tell whether a mission may start.
    m_progress.play_button().set_hidden(true);
}

ProgressFrame::~ProgressFrame()
{
    // Leaves the tree while the panels still exist, and takes its stage tasks with it.
    detach();
    // The panels leave in the reverse order of the constructor's `attach_to_parent` calls.
    detach_child(this, &m_progress);
    detach_child(this, &m_top);
}

void ProgressFrame::read_skin()
{
    Frame::read_skin();
    m_path_step.read_skin(path() + "path_step");
    m_flag.read_skin(path() + "travel" + "flag");
    m_haze.read_skin(path() + "haze");
    m_eagle.read_skin(path() + "eagle");
    // The eagle's skinned position becomes the centre that `draw_eagle` hovers it around, so it
    // must be read right after the eagle's skin.
    m_eagle_home = m_eagle.position();
    m_appear_sample.read_name_from_skin(path() + "map_sprite_appear_sample");
}

void ProgressFrame::on_attached()
{
    Frame::on_attached();
    // Preloading comes first so that the map built below finds the chapter's resources.
    preload_chapter();
    if (host())
        grab_keys(KeyHold::owner);
    set_distance(game().current_mission().distance);
    build_map(false);
    // The map starts clouded across its width.
    for (int i = 0; i < 10; ++i) {
        ImageSprite& cloud = add_cloud();
        cloud.set_position(Vector2<float>{float(map_rect.x + random_int(map_rect.w - 1)), cloud.position().y});
    }
    const Vector2<int> at = m_top.offset();
    // The top panel slides from 100 units above its place to its place over 800 ms.
    m_top.move_to({at.x, at.y - 100}, at, 800);
    game().allow_tips(true);
    // A profile saved after its pre-events skips them and goes straight to the play button;
    // otherwise `arrive` shows them first.
    post_stage(profile().pre_events_shown ? Stage::ready : Stage::arrive);
}

void ProgressFrame::on_detach()
{
    game().allow_tips(false);
    release_keys();
    Frame::on_detach();
}

bool ProgressFrame::on_key(Key key, KeyState state)
{
    // Escape opens the map's menu, as the top panel's menu button does.
    if (state == state_down && key == key_escape) {
        // While the menu is open, Escape is still taken but no second menu is queued.
        if (!m_menu_open)
            run_deferred(this, [this] { on_menu(); });
        return true;
    }
    if (state != state_down || (key != key_enter && key != key_space))
        return Frame::on_key(key, state);
    Button& button = m_progress.play_button();
    // The key is taken whether or not the button allowed a start.
    if (button.is_visible(button.state()) && !button.is_disabled())
        play();
    return true;
}

void ProgressFrame::post_stage(Stage stage)
{
    if (!is_attached())
        return;
    // Keyed by the frame: leaving the tree removes a stage not entered yet.
    Mainframe::add_task([this, stage] { enter_stage(stage); }, reinterpret_cast<Mainframe::TaskId>(this), -100000,
                        Mainframe::run_once);
}

void ProgressFrame::enter_stage(Stage stage)
{
    Profile& player = profile();
    switch (stage) {
    // `build_map` runs before `pre_events_shown` is set, so a current mission's post-events map
    // sprite is left out here and faded in by `show_map_sprite(true)`, which then posts `ready`.
    // Setting the flag and saving means a restart goes straight to `ready`.
    case Stage::arrive:
        set_distance(game().current_mission().distance);
        build_map(false);
        show_events(game().current_mission().pre_event);
        player.pre_events_shown = true;
        game().save();
        show_map_sprite(true);
        break;
    case Stage::ready:
        set_distance(game().current_mission().distance);
        build_map(false);
        m_progress.play_button().set_hidden(false);
        show_tips();
        break;
    case Stage::finish: {
        m_progress.play_button().set_hidden(true);
        show_events(game().current_mission().post_event);
        build_map(true);
        // The game-completed message shows when the profile stands at the last chapter's count and
        // the chapter's mission count, before the profile is advanced past them.
        if (player.chapter == int(game().m_chapters.size()) &&
            player.mission == int(game().current_chapter().missions.size()))
            run_message("dialogs.game_completed", *this);
        // The chapter before advancing tells whether the new chapter's resources must be
        // preloaded.
        const int chapter = player.chapter;
        player.advance_mission(game().m_chapters, game().m_score_table);
        game().save();
        if (player.chapter != chapter)
            preload_chapter();
        // A chapter of 0 or less after advancing pops the frame; `travel` is still posted, and
        // `post_stage` drops it once the frame has left the tree.
        if (player.chapter <= 0 && manager())
            manager()->pop_frame(this, Fade());
        post_stage(Stage::travel);
        break;
    }
    case Stage::travel:
        // The academy has no route to walk, so its next map sprite and `arrive` follow at once.
        if (player.chapter == 1)
            show_map_sprite(false);
        else
            start_travel();
        break;
    }
}

void ProgressFrame::play()
{
    FrameManager* frames = manager();
    if (!frames)
        return;
    m_progress.play_button().set_hidden(true);
    game().allow_tips(false);
    // `first` marks the first attempt; a replay after a lost life starts with `Fade(0, 2000)`
    // instead of `Fade(300, 2000)`.
    bool first = true;
    Stage next = Stage::ready;
    for (;;) {
        // No mission frame leaves the loop with `next` still `ready`, so the play button comes
        // back.
        SharedPtr<Frame> mission = m_screens.mission_frame();
        if (!mission)
            break;
        frames->run_frame(mission, first ? Fade(300, 2000) : Fade(0, 2000));
        const GameState outcome = m_screens.outcome(*mission);
        Profile& player = profile();
        // A failure with lives left costs one life, saved at once, and the mission runs again: 2
        // lives become 1 and the loop repeats. The loop stops there when the frame has left the
        // tree or `Mainframe::has_work()` is false.
        if (outcome == GameState::fail && player.lives > 0) {
            player.lives -= 1;
            game().save();
            if (!is_attached() || !Mainframe::has_work())
                break;
            first = false;
            continue;
        }
        // With no lives left, the chapter restarts and is saved before the frame may pop, and the
        // map goes back to `arrive`.
        if (outcome == GameState::fail) {
            const StrCache result = run_message("dialogs.game_failed", *this);
            player.restart_chapter(game().m_score_table);
            game().save();
            if (result == StrCache("exit") && manager())
                manager()->pop_frame(this, Fade());
            next = Stage::arrive;
        } else if (outcome == GameState::win || outcome == GameState::skip) {
            player.award_trophy(outcome, game().current_chapter());
            next = Stage::finish;
            // Nobody is left to enter the next stage: the progress is kept here.
            if (!is_attached() || !Mainframe::has_work()) {
                player.advance_mission(game().m_chapters, game().m_score_table);
                game().save();
            }
        }
        break;
    }
    // Tips are allowed again even when the frame has left the tree, before the early return.
    game().allow_tips(true);
    if (!is_attached())
        return;
    show_record();
    // The clouds' animations go on from now, not from before the mission.
    for (ImageSprite& cloud : m_clouds) {
        cloud.stop();
        if (cloud.timer())
            cloud.timer()->reset();
        cloud.start();
    }
    post_stage(next);
}

void ProgressFrame::on_menu()
{
    // `is_paused` reads this flag, so the walk and the map sprite fades hold while the modal menu
    // runs.
    m_menu_open = true;
    const StrCache result = m_screens.menu(*game().ui().root());
    if (result == StrCache("exit") && manager())
        manager()->pop_frame(this, Fade(0, 1000));
    m_menu_open = false;
}

void ProgressFrame::show_tips()
{
    constexpr Vector2<int> anywhere{-1, -1};
    game().show_tip(StrCache("travel_map"), anywhere);
    // The meadow's missions introduce the panel's meters.
    if (profile().chapter != 2)
        return;
    if (profile().mission == 3)
        game().show_tip(StrCache("score_meter"), anywhere);
    if (profile().mission == 6)
        game().show_tip(StrCache("quality_meter"), anywhere);
}

bool ProgressFrame::is_paused() const
{
    return m_menu_open || game().idle_holds() > 0;
}

void ProgressFrame::preload_chapter()
{
    const int chapter = profile().chapter;
    // Chapter 1 loads the academy group, every other chapter the map group; chapters 1 to 8 add
    // their own group, so chapter 3 gives map plus chapter(3) and chapter 0 or 9 gives map alone.
    unsigned groups = chapter == 1 ? resource_group::academy : resource_group::map;
    if (chapter >= 1 && chapter <= 8)
        groups |= resource_group::chapter(chapter);
    game().preload(groups);
}

void ProgressFrame::set_distance(float distance)
{
    m_distance = distance;
    // The route maps a distance to a place on the map; the flag is moved only when that place
    // changed.
    const Vector2<float> place = game().m_travel_path.value(distance);
    if (place != m_flag.position())
        m_flag.set_position(place);
}

void ProgressFrame::show_events(const std::vector<MissionEvent>& events)
{
    if (!events.empty())
        m_screens.events(*this, game().current_chapter(), events);
}

void ProgressFrame::show_map_sprite(bool post)
{
    // `post` true is the sprite shown after the pre-events, leading to `ready`; false is the one
    // shown on arrival, leading to `arrive`.
    const Stage next = post ? Stage::ready : Stage::arrive;
    const Mission& mission = game().current_mission();
    // Without a sprite, or with one meant for the other moment, the next stage comes at once
    // without a fade.
    if (!mission.map_sprite || mission.map_sprite_post != post) {
        post_stage(next);
        return;
    }
    SharedPtr<Sprite> sprite(rtti::clone(mission.map_sprite.get()));
    sprite->set_color(Color{1, 1, 1, 0});
    Sound().play(m_appear_sample.get(), false, 0.0f, 1.0f, 0);
    m_map.add_child(sprite);
    // The timer holds the sprite through its capture and keeps calling back while
    // `on_map_sprite_fade` returns true.
    add_timer([this, sprite, post](int elapsed_ms) { return on_map_sprite_fade(sprite, post, elapsed_ms); }, 0);
}

bool ProgressFrame::on_map_sprite_fade(const SharedPtr<Sprite>& sprite, bool post, int elapsed_ms)
{
    // A pause does not stop the time: a fade paused for longer ends at its next step.
    if (is_paused())
        return true;
    // The alpha grows with the time: at 600 ms of the 1200 ms fade it is 0.5.
    if (elapsed_ms < fade_in_ms) {
        sprite->set_color(Color{1, 1, 1, float(elapsed_ms) / float(fade_in_ms)});
        return true;
    }
    sprite->set_color(Color{1, 1, 1, 1});
    post_stage(post ? Stage::ready : Stage::arrive);
    return false;
}

void ProgressFrame::start_travel()
{
    // A chapter's first mission hides the mission name during the walk; `on_travel` shows it again
    // on arrival.
    if (profile().mission == 1)
        m_progress.set_hide_mission_name(true);
    // The new timer's elapsed time starts at 0, so the last reading starts there too.
    m_travel_last = 0;
    add_timer([this](int elapsed_ms) { return on_travel(elapsed_ms); }, 0);
}

bool ProgressFrame::on_travel(int elapsed_ms)
{
    // The clock moves on while paused, so the flag goes on from where it stopped.
    const int dt = elapsed_ms - m_travel_last;
    m_travel_last = elapsed_ms;
    if (is_paused())
        return true;
    // At 25 units a second, a 40 ms step walks the flag 1 unit.
    set_distance(m_distance + float(dt) * (travel_speed / 1000.0f));
    const Mission& mission = game().current_mission();
    if (m_distance < mission.distance)
        return true;
    if (profile().mission == 1)
        m_progress.set_hide_mission_name(false);
    // The last step may pass the mission, so the flag is set exactly on it: 100.5 against a
    // mission at 100 becomes 100.
    set_distance(mission.distance);
    // Arrival goes through the on-arrival map sprite, which then posts `arrive`.
    show_map_sprite(false);
    return false;
}

}
