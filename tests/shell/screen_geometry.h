#pragma once

// Places on the screen for the shell's layout and drawing tests: rectangles, their text and
// overlap, the rectangle a sprite covers and the points of a control or a position.
#include <cmath>
#include <sstream>
#include <string>

#include "engine/art/sprite.h"
#include "engine/base/rect.h"
#include "engine/base/vector2.h"
#include "engine/ui/control.h"

namespace kq::test {

/// "(x, y wxh)".
inline std::string describe(const Rect& r)
{
    std::ostringstream text;
    text << "(" << r.x << ", " << r.y << " " << r.w << "x" << r.h << ")";
    return text.str();
}

/// Whether the rectangles share some area (touching edges do not).
inline bool overlap(const Rect& a, const Rect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

/// The screen rectangle of an unturned, unscaled sprite.
inline Rect bounds_of(const Sprite& sprite)
{
    const Vector2<float> corner = sprite.position() - sprite.pivot();
    return {corner.x, corner.y, sprite.size().x, sprite.size().y};
}

/// The nearest pixel to a point.
inline Vector2<int> rounded(const Vector2<float>& p)
{
    return {int(std::lround(p.x)), int(std::lround(p.y))};
}

/// The screen's centre of a control.
inline Vector2<int> centre_of(const Control& control)
{
    Vector2<int> p{control.size().x / 2, control.size().y / 2};
    control.client_to_screen(p);
    return p;
}

}  // namespace kq::test
