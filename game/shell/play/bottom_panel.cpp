/*
 * Bottom strip of the play screen. Its "go" and "cancel" buttons emit on_action immediately, from
 * inside the click. set_field watches the field's destruction signal and clears m_field when the
 * field is destroyed, so drawing and badge_point find null rather than a dead field. A draw with a
 * field adds the frame image, the first creation idol's reserve, a badge for each initial bonus
 * and the mission line. badge_point uses the same badge_corner as draw_bonuses, so the points it
 * returns match the drawn badges.
 */
#include "game/shell/play/bottom_panel.h"

#include <algorithm>
#include <string>

#include "engine/platform/artist.h"
#include "engine/res/skin_readers.h"
#include "engine/ui/control_initer.h"
#include "game/field/idols/creation_idol.h"
#include "game/shell/play/campaign_status.h"

namespace kq {

BottomPanel::BottomPanel()
{
    m_go.set_up(CIChild(this, "go"));
    m_cancel.set_up(CIChild(this, "cancel"));
    m_go.on_click().connect([this] { m_on_action.emit(BottomPanelButton::apply); }, this);
    m_cancel.on_click().connect([this] { m_on_action.emit(BottomPanelButton::undo); }, this);
}

BottomPanel::~BottomPanel()
{
    // Disconnects from the field's signal, so the field never calls into a destroyed panel.
    set_field(nullptr);
    // Each button is detached only while it is still a child.
    for (Button* button : {&m_go, &m_cancel})
        if (std::find(children().begin(), children().end(), button) != children().end())
            detach_child(this, button);
}

void BottomPanel::read_skin()
{
    Control::read_skin();
    m_reserve.read_skin(path() + "reserve");
    m_vimoes.read_skin(path() + "vimoes");
    m_vimoes_absent.read_skin(path() + "vimoes_absent");
    m_left_frame.read_skin(path() + "left_frame");
    read_skin_value(path() + "bonuses_pos", &m_bonuses_pos);
    m_mission_name.read_skin(path() + "mission_name");
}

void BottomPanel::set_field(Field* field)
{
    // The previous field's connection is removed first, so only the current field can clear
    // m_field.
    if (m_field)
        m_field->signals().on_destroyed().disconnect(this);
    m_field = field;
    if (m_field)
        m_field->signals().on_destroyed().connect([this] { m_field = nullptr; }, this);
}

void BottomPanel::set_mode(int mode)
{
    // Mode 1 shows "go" only, mode 2 shows "cancel" only, and any other mode hides both.
    m_go.set_hidden(mode != 1);
    m_cancel.set_hidden(mode != 2);
}

void BottomPanel::draw(Artist& artist)
{
    Control::draw(artist);
    if (!m_field)
        return;
    m_left_frame.render(artist);
    draw_reserve(artist);
    draw_bonuses(artist);
    draw_mission_name(artist);
}

void BottomPanel::draw_reserve(Artist& artist)
{
    // Only the first creation idol is drawn; the loop returns after it, and with no creation idol
    // nothing is drawn.
    for (const SharedPtr<Idol>& idol : m_field->items().idols()) {
        const auto* creation = dynamic_cast<const CreationIdol*>(idol.get());
        if (!creation)
            continue;
        const int turns = creation->production_turns();
        // One turn or more shows the reserve image with the count; zero or fewer shows the absent
        // image.
        if (turns >= 1) {
            m_vimoes.render(artist);
            m_reserve.set_text(std::to_string(turns));
            m_reserve.render(artist);
        } else {
            m_vimoes_absent.render(artist);
        }
        return;
    }
}

namespace {

// Where the badge's corner stands in the panel: each badge has its own place in the row, the
// badges overlapping by their rims.
Vector2<float> badge_corner(const BonusSettings& settings, Vector2<float> row)
{
    // Each badge steps by its width less 3 pixels. With a row at x 10, number 2 and width 40, the
    // badge stands at 10 + 2 × 37 = 84.
    return {row.x + float(settings.number_on_panel) * (settings.sprite_on_panel.size().x - 3.0f), row.y};
}

}

Vector2<int> BottomPanel::badge_point(Bonus bonus) const
{
    const BonusSettings* settings = m_field ? m_field->bonuses().bonus_settings(bonus) : nullptr;
    if (!settings)
        return {-1, -1};
    const Vector2<float> corner = badge_corner(*settings, m_bonuses_pos);
    const Vector2<float> size = settings->sprite_on_panel.size();
    // The centre is truncated to whole pixels before it is converted to screen coordinates.
    Vector2<int> point{int(corner.x + size.x / 2), int(corner.y + size.y / 2)};
    client_to_screen(point);
    return point;
}

void BottomPanel::draw_bonuses(Artist& artist)
{
    for (const auto& [bonus, count] : m_field->bonuses().initial_bonuses()) {
        BonusSettings* settings = m_field->bonuses().bonus_settings(bonus);
        if (!settings)
            continue;
        Sprite& badge = settings->sprite_on_panel;
        // Each badge is drawn in its own translation, which is popped after the render.
        artist.push_translation(badge_corner(*settings, m_bonuses_pos));
        const std::string shown = std::to_string(count);
        // The provider is installed again on every draw, with the current count captured by value.
        // It answers "count" and returns true for every key.
        badge.set_data_provider([shown](const std::string& key, std::string& value) {
            if (key == "count")
                value = shown;
            return true;
        });
        badge.render(artist);
        artist.pop_transformation();
    }
}

void BottomPanel::draw_mission_name(Artist& artist)
{
    const std::string text = current_mission_line();
    // The text is replaced only when the mission line has changed.
    if (text != m_mission_name.text())
        m_mission_name.set_text(text);
    m_mission_name.render(artist);
}

}
