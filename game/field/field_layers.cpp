#include "game/field/field_layers.h"

#include <algorithm>
#include <cstdint>

#include "engine/art/time_stamp.h"
#include "engine/base/clock.h"

namespace kq {

void FieldLayers::advance(int field_time)
{
    TimeStamp field_clock;
    field_clock.time = field_time;
    for (int i = 0; i < 3; ++i)
        m_layers[std::size_t(i)].tick(field_clock);
    TimeStamp application_clock;
    application_clock.time = std::int32_t(time_ms());
    m_layers[3].tick(application_clock);
}

Vector2<float> FieldLayers::text_position(const Vector2<float>& point, const Vector2<float>& size) const
{
    // How far "effects.floating_text" rises before it is gone.
    constexpr float rise = 40.0f;
    const Rect& b = m_text_bounds;
    const auto keep = [](float value, float low, float high) { return std::clamp(value, low, std::max(low, high)); };
    return {keep(point.x, b.x + size.x / 2, b.x + b.w - size.x / 2),
            keep(point.y, b.y + rise + size.y / 2, b.y + b.h - size.y / 2)};
}

}
