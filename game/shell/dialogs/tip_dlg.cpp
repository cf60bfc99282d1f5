/*
 * Tip page that closes with "ok" on its button or on any key press. Attaching sets "hide" from the
 * profile's tips flag, and closing writes the flag back before fading out. set_arrow turns the
 * arrow to point away from a corner and sets its ShiftController to move it arrow_travel back
 * towards the dialog. cover() takes the screen box of the dialog and widens it by the arrow's
 * corners at both ends of that movement.
 */
#include "game/shell/dialogs/tip_dlg.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/art/interpolate_controller.h"
#include "engine/art/time_stamp.h"
#include "engine/base/clock.h"
#include "engine/ui/control_initer.h"
#include "engine/ui/deferred.h"
#include "game/shell/app/game.h"

namespace kq {

namespace {

// Null when there is no game or no current profile; callers then leave the tips setting untouched.
Profile* current_profile()
{
    Game* game = Game::instance();
    return game ? game->m_profile : nullptr;
}

}

TipDlg::TipDlg()
{
    m_ok.set_up(CIChild(this, "ok"));
    m_hide.set_up(CIChild(this, "hide"));
    m_ok.on_click().connect([this] { run_deferred(this, [this] { close(dialog_result_ok()); }); }, this);
}

TipDlg::~TipDlg()
{
    // Detached while the children still exist, so they leave the tree with the dialog.
    detach();
}

void TipDlg::draw_over(Artist& artist)
{
    // The arrow is ticked with the current time before rendering, which drives its shift
    // controller's movement.
    m_arrow.tick(TimeStamp{TimeStamp::millisecond_clock, static_cast<std::int32_t>(time_ms()), nullptr});
    m_arrow.render(artist);
}

bool TipDlg::on_key(Key key, KeyState state)
{
    if (state == state_down) {
        close(dialog_result_ok());
        return true;
    }
    return Dialog::on_key(key, state);
}

void TipDlg::on_attach()
{
    Dialog::on_attach();
    if (const Profile* profile = current_profile())
        m_hide.set_checked(!profile->tips);
}

void TipDlg::on_attached()
{
    // Fades from fully transparent to opaque.
    fade_color({1, 1, 1, 0}, {1, 1, 1, 1}, false);
}

void TipDlg::read_skin()
{
    Dialog::read_skin();
    m_arrow.read_skin(path() + "arrow");
}

void TipDlg::on_close(StrCache)
{
    // The profile is updated before the fade-out starts, whatever the close result.
    if (Profile* profile = current_profile())
        profile->tips = !m_hide.is_checked();
    fade_color({1, 1, 1, 1}, {1, 1, 1, 0}, false);
}

Rect TipDlg::cover() const
{
    Vector2<int> origin{0, 0};
    // The origin is converted to the screen, so the whole rectangle is in screen coordinates.
    client_to_screen(origin);
    float left = float(origin.x);
    float top = float(origin.y);
    float right = left + float(size().x);
    float bottom = top + float(size().y);
    // The arrow widens the box only while it is shown (set_arrow uses 1 for hidden).
    if (m_arrow.hidden() == 0) {
        // The corners of the arrow's picture, turned about its pivot, at both ends of its travel.
        const float a = m_arrow.rotation();
        // along is the arrow's pointing direction and across is its perpendicular. Each picture
        // corner, taken relative to the pivot and shifted by the travel, maps to the screen
        // through them. Travel 0 and -arrow_travel are the two ends of the movement, giving 8
        // points in all.
        const Vector2<float> along{std::cos(a), std::sin(a)};
        const Vector2<float> across{-along.y, along.x};
        const Vector2<float> at{left + m_arrow.position().x, top + m_arrow.position().y};
        for (const float travel : {0.0f, -arrow_travel})
            for (const float u : {0.0f, m_arrow.size().x})
                for (const float v : {0.0f, m_arrow.size().y}) {
                    const float ahead = travel + u - m_arrow.pivot().x;
                    const float aside = v - m_arrow.pivot().y;
                    const float x = at.x + along.x * ahead + across.x * aside;
                    const float y = at.y + along.y * ahead + across.y * aside;
                    left = std::min(left, x);
                    top = std::min(top, y);
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
    }
    return {left, top, right - left, bottom - top};
}

void TipDlg::set_arrow(int corner)
{
    // Any corner outside 0..3, no_arrow included, hides the arrow.
    if (corner < 0 || corner > 3) {
        if (m_arrow.hidden() == 0)
            m_arrow.set_hidden(true);
        return;
    }
    // Corner 0 gives π/4, corner 1 gives 3π/4, corner 2 gives 5π/4 and corner 3 gives 7π/4. With y
    // pointing down, each angle points diagonally away from its corner.
    const float a = float(corner) * std::numbers::pi_v<float> / 2.0f + std::numbers::pi_v<float> / 4.0f;
    if (m_arrow.hidden() == 1)
        m_arrow.set_hidden(false);
    // The points are indexed by corner, in client coordinates: bottom right, bottom left, top
    // left, top right.
    const Vector2<int> points[4] = {{size().x, size().y}, {0, size().y}, {0, 0}, {size().x, 0}};
    m_arrow.set_rotation(a);
    m_arrow.set_position(points[corner]);
    if (auto* shift = m_arrow.find_child<ShiftController>()) {
        shift->set_start_value({0.0f, 0.0f});
        // The end value points opposite the arrow, back towards the dialog. For corner 0 that is
        // about (-15.56, -15.56), since 22 × cos(5π/4) ≈ -15.56.
        shift->set_end_value({arrow_travel * std::cos(a + std::numbers::pi_v<float>),
                              arrow_travel * std::sin(a + std::numbers::pi_v<float>)});
        shift->set_variation(0.0f);
        // The applied offset is reset, so the arrow starts at its corner.
        shift->set_applied_offset({0.0f, 0.0f});
    }
}

}
