/*
 * Runs the title screen: the title picture, a particle effect ticked on the frame's own step
 * clock, and the current player's name, which reads its text back through get_variable. on_attach
 * ties the name to the game's profile-change signal and posts run_menu as a one-shot task.
 * on_detach undoes both, so a frame detached before that task runs never starts the menu. run_menu
 * makes sure a player exists, runs the main dialog modally, then pops this frame.
 */
#include "game/shell/screens/title_frame.h"

#include <vector>

#include "engine/art/image_sprite.h"
#include "engine/art/time_stamp.h"
#include "engine/base/clock.h"
#include "engine/ui/control_initer.h"
#include "engine/ui/deferred.h"
#include "engine/ui/frame_manager.h"
#include "game/shell/app/game.h"
#include "game/shell/dialogs/main_dlg.h"
#include "game/shell/dialogs/select_profile_dlg.h"

namespace kq {

namespace {

// The name of the player made when there is none.
constexpr const char* first_player = "Player";

}

TitleFrame::TitleFrame()
{
    m_clock.set_default_max_step();
    // The clock starts from the current time, so the first draw measures its step from
    // construction.
    m_clock.reset(static_cast<int>(time_ms()));
}

void TitleFrame::read_skin()
{
    Frame::read_skin();
    m_name.read_skin(path() + "name");
    m_effect.read_skin(path() + "effect");
}

bool TitleFrame::get_variable(const std::string& name, std::string& value) const
{
    if (name == "profile_name") {
        const Game* game = Game::instance();
        // Answers even without a game, so the name renders empty instead of asking Frame.
        value = game ? game->m_profile_name : std::string();
        return true;
    }
    return Frame::get_variable(name, value);
}

void TitleFrame::on_attach()
{
    Frame::on_attach();
    // The handler is keyed by `this`, which is what lets disconnect(this) in on_detach remove it.
    // It hands refresh_name to run_deferred instead of calling it inside the signal.
    if (Game* game = Game::instance())
        game->m_profile_changed.connect([this] { run_deferred(this, [this] { refresh_name(); }); }, this);
    m_name.set_data_provider([this](const std::string& name, std::string& value) { return get_variable(name, value); });
    refresh_name();
    // A run_once task, so run_menu clears m_menu_task itself.
    m_menu_task = Mainframe::add_task([this] { run_menu(); }, 0, 0, Mainframe::run_once);
}

void TitleFrame::on_detach()
{
    // Removing the pending task keeps run_menu from running on a detached frame.
    Mainframe::remove_task(m_menu_task);
    m_menu_task = 0;
    if (Game* game = Game::instance())
        game->m_profile_changed.disconnect(this);
    Frame::on_detach();
}

void TitleFrame::refresh_name()
{
    m_name.on_data_changed();
}

void TitleFrame::on_resumed()
{
    // Particles are gathered first and removed afterwards, so the child list does not change while
    // for_each_child walks it.
    std::vector<Sprite*> particles;
    m_effect.for_each_child(
        [&particles](Sprite* child) {
            if (dynamic_cast<ImageSprite*>(child))
                particles.push_back(child);
        },
        false);
    for (Sprite* particle : particles)
        m_effect.remove_child(particle);
}

void TitleFrame::draw(Artist& artist)
{
    Frame::draw(artist);
    // The effect ticks on the step clock's time, not on raw wall time.
    m_clock.update(static_cast<int>(time_ms()));
    m_effect.tick(TimeStamp{TimeStamp::millisecond_clock, m_clock.time(), nullptr});
    m_effect.render(artist);
    const Game* game = Game::instance();
    if (game && game->m_profile)
        m_name.render(artist);
}

void TitleFrame::ensure_profile()
{
    // Needs a game instance; run_menu checks for one before calling this.
    Game& game = *Game::instance();
    // The default player is made only on a true first start: no current profile and no saved ones.
    if (!game.m_profile && game.m_profiles.empty())
        game.select_profile(first_player);
    // What the start found out about the saved progress comes before any question.
    game.show_notices(*this);
    // Attachment is checked again after the notices, because the chooser must only run on an
    // attached frame.
    if (game.m_profile || !is_attached())
        return;
    SelectProfileDlg chooser(true);
    chooser.set_up(CIIndependent(SkinPath("dialogs.select_profile")));
    chooser.run_modal(*this);
}

void TitleFrame::run_menu()
{
    // The one-shot task has already fired, so its id is cleared before anything else.
    m_menu_task = 0;
    if (!is_attached() || !Game::instance())
        return;
    ensure_profile();
    {
        MainDlg menu;
        menu.set_up(CIIndependent(SkinPath("dialogs.main")));
        menu.run_modal(*this);
    }
    // manager() is checked first because the frame may no longer be managed once the menu ends.
    if (manager())
        manager()->pop_frame(nullptr, Fade::standard());
}

}
