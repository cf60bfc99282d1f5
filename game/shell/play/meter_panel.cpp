/*
 * Draws a vertical meter gauge beside the field: the "empty" image above a level line and the
 * "full" image below it, tinted toward `low_tint` as the shown value nears `tint_level`.
 * `set_field` hooks the field's meter, overload and destruction signals and puts the two eye
 * sprites on the field's effect layer. `take_meter` sets the target value. Each draw eases the
 * shown value toward the target, opens or hides the eyes, and tells the field's meter the screen
 * point of the level line. `forget_field` undoes the hooks, and the destructor reaches it through
 * `set_field(nullptr)`.
 */
#include "game/shell/play/meter_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/base/exception.h"
#include "engine/base/math_utils.h"
#include "engine/platform/artist.h"
#include "engine/res/skin_environment.h"
#include "engine/res/skin_prototypes.h"
#include "engine/res/skin_readers.h"
#include "engine/ui/ui.h"

namespace kq {

namespace {

// At or above `tint_level` the gauge takes this tint in full, with green and blue scaled to 0.75.
const Color low_tint{1.0f, 0.75f, 0.75f, 1.0f};
const Color full_tint{1.0f, 1.0f, 1.0f, 1.0f};

}

MeterPanel::~MeterPanel()
{
    set_field(nullptr);
}

void MeterPanel::read_skin()
{
    Control::read_skin();
    m_full.read_skin(path() + "full");
    m_empty.read_skin(path() + "empty");
    read_skin_value(path() + "overload_effect_position", &m_overload_position);
    read_skin_value(path() + "overload_effect_name", &m_overload_effect);
    read_skin_value(path() + "left_side", &m_left_side);
    m_eye1 = read_eye(path() + "eye1");
    m_eye2 = read_eye(path() + "eye2");
    // These are the skin sizes; `draw_gauge` resizes both images on every frame, so these fields
    // are the only record of the full extents.
    m_full_size = m_full.size();
    m_empty_size = m_empty.size();
}

SharedPtr<Sprite> MeterPanel::read_eye(const SkinPath& path)
{
    // The panel owns its clone of the eye sprite; a node that yields no sprite throws a
    // `ServiceException` naming the node.
    SharedPtr<Sprite> eye(clone_resource<Sprite, Sprite>(path));
    if (!eye)
        KQ_THROW(ServiceException, skin_service_name, "node [" + path.text() + "] describes no eye sprite");
    return eye;
}

void MeterPanel::set_field(Field* field)
{
    // The previous field is always disconnected first, so a panel never hears two fields.
    forget_field();
    m_field = field;
    if (!m_field)
        return;
    m_field->signals().on_meter_overload().connect([this] { show_overload(); }, this);
    m_field->signals().on_meter_changed().connect([this] { take_meter(); }, this);
    // When the field is destroyed, only the pointer is cleared, and `forget_field` then has
    // nothing to undo.
    m_field->signals().on_destroyed().connect([this] { m_field = nullptr; }, this);
    for (const SharedPtr<Sprite>& eye : {m_eye1, m_eye2}) {
        if (!eye)
            continue;
        m_field->layers().effect_layer().add_child(eye);
        eye->set_hidden(false);
    }
    // Only the target is set here; `m_shown` keeps its value, so the gauge eases toward the new
    // field's meter.
    m_target = m_field->meter().value();
}

void MeterPanel::forget_field()
{
    if (!m_field)
        return;
    m_field->signals().on_meter_overload().disconnect(this);
    m_field->signals().on_meter_changed().disconnect(this);
    m_field->signals().on_destroyed().disconnect(this);
    // An eye comes off only while it is still on this field's effect layer.
    for (const SharedPtr<Sprite>& eye : {m_eye1, m_eye2})
        if (eye && eye->parent() == &m_field->layers().effect_layer())
            m_field->layers().effect_layer().remove_child(eye.get());
    m_field = nullptr;
}

void MeterPanel::take_meter()
{
    if (m_field)
        m_target = m_field->meter().value();
}

void MeterPanel::show_overload()
{
    if (!m_field)
        return;
    const int now = m_field->clock().time();
    // After an overload at time t, further overloads show nothing until t + `overload_pause_ms`;
    // at exactly that time one shows again. A value of -1 means no overload has happened yet.
    if (m_last_overload != -1 && m_last_overload + overload_pause_ms > now)
        return;
    // The time is stored before the effect is looked up, so an overload with no effect to show
    // still starts the pause.
    m_last_overload = now;
    const SkinPath effect_path(m_overload_effect);
    if (m_overload_effect.empty() || !require_skin_environment().try_find_node(effect_path, true))
        return;
    SharedPtr<Sprite> effect(clone_resource<Sprite, Sprite>(effect_path));
    if (!effect)
        return;
    effect->set_position(m_overload_position);
    m_field->layers().effect_layer().add_child(effect);
}

int MeterPanel::level_line() const
{
    // With no field, or a maximum of 0 or less, the line sits at the gauge bottom, and there is no
    // division by zero.
    if (!m_field || m_field->meter().maximum() <= 0)
        return int(gauge_bottom);
    // A shown value of 50 out of a maximum of 200 raises the line a quarter of `gauge_height`
    // above `gauge_bottom`.
    return int(gauge_bottom - gauge_height * float(m_shown) / float(m_field->meter().maximum()));
}

void MeterPanel::draw(Artist& artist)
{
    Control::draw(artist);
    update_eyes();
    // The shown value moves before the tint and the line are taken, so both use this frame's
    // value.
    catch_up();
    const float level = std::clamp(float(m_shown) / float(tint_level), 0.0f, 1.0f);
    artist.multiply_global_color(interpolate(full_tint, low_tint, level));
    const int line = level_line();
    tell_meter_point(line);
    draw_gauge(artist, line);
    artist.pop_global_color();
}

void MeterPanel::update_eyes()
{
    const bool open = m_field && m_field->meter().danger() == DangerMode::none && m_field->game_state() != GameState::fail;
    for (const SharedPtr<Sprite>& eye : {m_eye1, m_eye2})
        if (eye)
            eye->set_hidden(!open);
}

void MeterPanel::catch_up()
{
    // The difference is taken in 64 bits, so the extremes of int cannot overflow it.
    const std::int64_t d = std::int64_t(m_target) - m_shown;
    if (d == 0)
        return;
    const std::int64_t t = UI::instance() ? UI::instance()->frame_time() : 0;
    const std::int64_t distance = std::llabs(d);
    // Per frame the value moves by distance·t/100, at least 60·t, and never past the target. With
    // t = 16 and a distance of 1000 this is max(160, 960) = 960. Without a UI, t is 0 and the
    // value stays where it is.
    const std::int64_t step = std::min(distance, std::max(t * distance / 100, t * 60));
    m_shown = int(m_shown + (d > 0 ? step : -step));
}

void MeterPanel::tell_meter_point(int line)
{
    if (!m_field)
        return;
    // The horizontal middle of the empty image, at the level line, converted to screen
    // coordinates.
    Vector2<int> point{int(m_empty.position().x - m_empty.pivot().x) + int(std::lround(m_empty.size().x)) / 2, line};
    client_to_screen(point);
    m_field->meter().set_dust_target(Vector2<float>{float(point.x), float(point.y)}, m_left_side);
}

void MeterPanel::draw_gauge(Artist& artist, int line)
{
    // The empty image runs from its own top down to the line; its height never goes below 0.
    const Vector2<float> empty_size{m_empty_size.x, std::max(0.0f, float(line) - m_empty.position().y)};
    if (empty_size != m_empty.size())
        m_empty.set_size(empty_size);
    m_empty.render(artist);

    const Vector2<float> full_position{m_full.position().x, float(line)};
    if (full_position != m_full.position())
        m_full.set_position(full_position);
    // The full image moves to the line, and its source starts at the same row. Its height is
    // `m_full_size.y` minus the line, never below 0.
    m_full.set_source_rect(Vector2<int>{0, line}, m_full.tsize());
    const Vector2<float> full_size{m_full_size.x, std::max(0.0f, m_full_size.y - float(line))};
    if (full_size != m_full.size())
        m_full.set_size(full_size);
    m_full.render(artist);
}

}
