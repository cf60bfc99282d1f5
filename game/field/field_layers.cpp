#include "game/field/field_layers.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/art/time_stamp.h"
#include "engine/art/text_sprite.h"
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

namespace {

// The rectangle a text of the size centred on the point covers from now to the end of its
// rise, whichever clock moves it.
Rect swept(const Vector2<float>& centre, const Vector2<float>& size)
{
    return {centre.x - size.x / 2, centre.y - size.y / 2 - FieldLayers::text_rise, size.x, size.y + FieldLayers::text_rise};
}

Vector2<float> centre_of(const Sprite& sprite)
{
    const Vector2<float> corner = sprite.position() - sprite.pivot();
    return {corner.x + sprite.size().x / 2, corner.y + sprite.size().y / 2};
}

bool overlap(const Rect& a, const Rect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}

Vector2<float> FieldLayers::keep_inside(const Vector2<float>& point, const Vector2<float>& size) const
{
    const Rect& b = m_text_bounds;
    const auto keep = [](float value, float low, float high) { return std::clamp(value, low, std::max(low, high)); };
    return {keep(point.x, b.x + size.x / 2, b.x + b.w - size.x / 2),
            keep(point.y, b.y + text_rise + size.y / 2, b.y + b.h - size.y / 2)};
}

std::vector<Rect> FieldLayers::rising_texts()
{
    std::vector<Rect> texts;
    // The captions rise on the effect layer, the points and other texts on the top layer.
    for (Sprite* layer : {&effect_layer(), &top_layer()})
        layer->for_each_child([&texts](Sprite* child) {
            if (dynamic_cast<TextSprite*>(child))
                texts.push_back(swept(centre_of(*child), child->size()));
        }, false);
    return texts;
}

Vector2<float> FieldLayers::place_text(const Vector2<float>& point, const Vector2<float>& size, const Rect& covered)
{
    std::vector<Rect> taken = rising_texts();
    if (covered.w > 0 && covered.h > 0)
        taken.push_back(covered);
    const auto is_free = [&taken](const Rect& block) {
        return std::none_of(taken.begin(), taken.end(), [&block](const Rect& text) { return overlap(block, text); });
    };
    // Candidates a few pixels apart, nearest first: up and down, then the same a block's
    // width to the left and to the right, two widths, and so on across the whole field (by
    // an edge the columns beyond it fall onto the edge's own).
    constexpr float step = 4.0f;
    const int steps = int(m_text_bounds.h / step);
    const int columns = size.x > 0 ? int(m_text_bounds.w / size.x) + 1 : 0;
    const float x = keep_inside(point, size).x;
    for (int column = 0; column <= 2 * columns; ++column) {
        const float dx = (column % 2 ? -1.0f : 1.0f) * float((column + 1) / 2) * size.x;
        for (int i = 0; i <= 2 * steps; ++i) {
            const float dy = (i % 2 ? -1.0f : 1.0f) * float((i + 1) / 2) * step;
            const Vector2<float> at = keep_inside({x + dx, point.y + dy}, size);
            if (is_free(swept(at, size)))
                return at;
        }
    }
    return keep_inside(point, size);
}

}
