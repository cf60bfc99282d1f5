/*
 * Shows a chapter's mission events one at a time. An event is shown only if its condition holds
 * for the current player, or for a default profile when there is none. A shown event puts its text
 * in the variable "text" and draws its image between the chapter's background and overground. Any
 * key press moves on to the next event that qualifies, and running past the last one closes the
 * dialog with "ok". Attaching records the start of a one-second fade-in and takes key focus;
 * detaching releases the focus.
 */
#include "game/shell/dialogs/event_dlg.h"

#include <algorithm>

#include "engine/art/time_stamp.h"
#include "engine/base/clock.h"
#include "engine/platform/artist.h"
#include "game/shell/app/game.h"

namespace kq {

namespace {

// Whether the condition holds for the current player; without one, for a new player.
bool condition_holds(Condition condition)
{
    // A default-built profile stands in when there is no game or no current profile.
    static const Profile newcomer;
    const Game* game = Game::instance();
    return (game && game->m_profile ? *game->m_profile : newcomer).check_condition(condition);
}

void render_if_shown(const SharedPtr<Sprite>& sprite, Artist& artist)
{
    if (!sprite)
        return;
    // The sprite is ticked with the current millisecond time before each render, so its animation
    // follows the clock rather than the number of draws.
    sprite->tick(TimeStamp{TimeStamp::millisecond_clock, static_cast<std::int32_t>(time_ms()), nullptr});
    sprite->render(artist);
}

}

EventDlg::EventDlg(const Chapter* chapter, const std::vector<MissionEvent>* events)
    : m_chapter(chapter), m_events(events)
{
}

EventDlg::~EventDlg()
{
    detach();
}

void EventDlg::show_current()
{
    // The search resumes from the current index, so events whose condition fails are skipped and
    // m_index stops on the event shown.
    for (; m_index < m_events->size(); ++m_index) {
        const MissionEvent& event = (*m_events)[m_index];
        if (condition_holds(event.condition)) {
            set_variable("text", event.text);
            return;
        }
    }
    // Reached when no remaining event qualifies, an empty list included, so the dialog ends by
    // itself with "ok".
    close(dialog_result_ok());
}

void EventDlg::draw(Artist& artist)
{
    // The opacity grows with the time since attach: 500 ms gives 0.5, and from 1000 ms on it stays
    // at 1. The colour is popped again at the end of the draw.
    const float alpha = std::min(float(time_ms() - m_start) * 0.001f, 1.0f);
    artist.multiply_global_color({1.0f, 1.0f, 1.0f, alpha});
    Control::draw(artist);
    if (m_chapter)
        render_if_shown(m_chapter->background, artist);
    // Once the events run out, m_index equals the size until the dialog closes, so the index is
    // checked before it is used.
    if (m_index < m_events->size())
        render_if_shown((*m_events)[m_index].image, artist);
    if (m_chapter)
        render_if_shown(m_chapter->overground, artist);
    artist.pop_global_color();
}

bool EventDlg::on_key(Key, KeyState state)
{
    // Only presses advance. Releases are ignored, but every key is still reported as handled.
    if (state == state_down) {
        ++m_index;
        show_current();
    }
    return true;
}

void EventDlg::on_attached()
{
    Dialog::on_attached();
    // The start time is set before show_current, because show_current may close the dialog at once
    // when nothing qualifies.
    m_start = time_ms();
    if (host())
        host()->push_focus(this, KeyHold::owner);
    show_current();
}

void EventDlg::on_detach()
{
    if (host())
        host()->release_focus(this);
    Dialog::on_detach();
}

}
