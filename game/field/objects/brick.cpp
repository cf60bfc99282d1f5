/*
 * A brick loses integrity to contact impulses above 5% of its full integrity. It shows a frame by
 * the share left, and once integrity reaches zero it is removed with a destruction effect.
 */
#include "game/field/objects/brick.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/res/skin_readers.h"
#include "game/field/field.h"

namespace kq {

void Brick::read_skin(const SkinPath& path)
{
    Item::read_skin(path);
    read_skin_value(skin_path() + "integrity", &m_integrity);
    m_full_integrity = m_integrity;
}

int Brick::frame_for(int frames) const
{
    // A brick loaded without integrity has no fraction left to show: it is all but broken.
    if (m_full_integrity <= 0.0f)
        return frames - 1;
    const float k = std::trunc(m_integrity / m_full_integrity * float(frames));
    // With 4 frames, 60 of 100 gives trunc(2.4) = 2 and frame 2; full integrity gives frame 0, and
    // anything under a quarter is clamped to frame 3.
    return frames - int(std::clamp(k, 1.0f, float(frames)));
}

void Brick::on_contact(Item& other, const ContactInfo& info)
{
    Item::on_contact(other, info);
    const float s = info.normal_impulse;
    if (s > 0.05f * m_full_integrity)
        m_integrity = std::max(m_integrity - s, 0.0f);
    if (!m_animation.empty())
        set_frame(m_animation[std::size_t(frame_for(int(m_animation.size())))]);
    if (std::abs(m_integrity) < std::numeric_limits<float>::epsilon()) {
        remove();
        m_field->spawn_effect(SkinPath("effects.adobe_destroy"), body_position(), Color{1.0f, 1.0f, 1.0f, 1.0f});
    }
}

}
