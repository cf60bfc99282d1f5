#pragma once

#include <array>
#include <vector>

#include "engine/art/sprite.h"
#include "engine/base/rect.h"
#include "engine/base/screen_size.h"
#include "engine/base/vector2.h"

namespace kq {

/// The field's four sprite layers: three on the field's clock, drawn between the items, and a
/// top one on the application's clock for floating texts, explosions and magic dust; and the
/// part of the screen floating texts keep to.
class FieldLayers
{
public:
    /// The layer of the index, 0 to 3.
    Sprite& layer(int index) { return m_layers.at(std::size_t(index)); }
    /// The layer the field's effects are attached to.
    Sprite& effect_layer() { return m_layers[2]; }
    /// The top layer, on the application's clock: floating texts, explosions, magic dust.
    Sprite& top_layer() { return m_layers[3]; }
    /// Advances the first three layers to the field time and the top one to the application's.
    void advance(int field_time);

    /// The part of the screen that floating texts keep to, from their start to the end of
    /// their rise (the whole screen until set): what the panels over the field leave free.
    void set_text_bounds(const Rect& bounds) { m_text_bounds = bounds; }
    const Rect& text_bounds() const { return m_text_bounds; }
    /// How far a floating text ("effects.floating_text") rises before it is gone.
    static constexpr float text_rise = 40.0f;
    /// Where a block of floating text of the size, centred on the point, stands: it and its
    /// rise inside the text bounds, clear of the texts rising on the layers now and of where
    /// they rise to, and of `covered` (when not empty). The point itself when it is free; else
    /// the nearest free place up or down the field, then a block's width aside either way,
    /// then two, across the whole field; with no free place, the point kept inside the bounds.
    Vector2<float> place_text(const Vector2<float>& point, const Vector2<float>& size, const Rect& covered = {});

private:
    Vector2<float> keep_inside(const Vector2<float>& point, const Vector2<float>& size) const;
    /// Where the texts on the layers now stand from now to the end of their rise.
    std::vector<Rect> rising_texts();

    std::array<Sprite, 4> m_layers;
    Rect m_text_bounds{0.0f, 0.0f, screen_width, screen_height};
};

}
