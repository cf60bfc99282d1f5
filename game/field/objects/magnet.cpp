/*
 * Pulls magnetic items toward the magnet, or pushes them away, and lays a ring of animated sprites
 * that show the pull. The skin values read in read_skin feed both parts: build_body lays the
 * sprites once the body exists, and each update asks pull for every item on the field. pull_force
 * turns the offset from the magnet to an item into a force, which is zero outside the distance
 * band.
 */
#include "game/field/objects/magnet.h"

#include <cmath>
#include <numbers>

#include "engine/art/interpolate_controller.h"
#include "engine/art/sprite.h"
#include "engine/res/skin_readers.h"
#include "game/field/field.h"
#include "game/field/skin_description.h"

namespace kq {

namespace {

constexpr int force_sprite_count = 7;
// Angle in radians between neighbouring force sprites; sprite i sits at angle i times this step.
constexpr float force_sprite_step = 0.897598f;

// The first shift controller of the sprite, or null.
ShiftController* first_shift(Sprite& sprite)
{
    ShiftController* found = nullptr;
    // walk visits every controller, but only the first match is kept.
    sprite.controllers().walk([&found](const SharedPtr<SpriteBase>& controller) {
        if (!found)
            found = dynamic_cast<ShiftController*>(controller.get());
    });
    return found;
}

}

void Magnet::read_skin(const SkinPath& path)
{
    Item::read_skin(path);
    const SkinPath& node = skin_path();
    read_skin_value(node + "force", &m_force);
    read_skin_value(node + "min_distance", &m_min_distance);
    read_skin_value(node + "max_distance", &m_max_distance);
    read_skin_value(node + "drawing_distance", &m_drawing_distance);
    read_skin_value(node + "drawing_force", &m_drawing_force);
}

void Magnet::build_body(const ItemPlacement& placement)
{
    Item::build_body(placement);
    // Sprites are laid only when the magnet has a body and a nonzero drawing force.
    if (!m_body || !m_drawing_force)
        return;
    for (int i = 0; i < force_sprite_count; ++i)
        lay_force_sprite(i);
}

void Magnet::lay_force_sprite(int index)
{
    Sprite* sprite = clone_described(SkinPath("items.magnet.force_sprite"));
    if (!sprite)
        return;
    // Owned from here on, so the clone stays alive until the layer holds it.
    SharedPtr<Sprite> held(sprite);
    const float a = float(index) * force_sprite_step;
    const Vector2<float> centre = body_position();
    sprite->set_position(Vector2<float>{centre.x + m_drawing_distance * std::cos(a),
                                        centre.y + m_drawing_distance * std::sin(a)});
    // Inwards on an attracting magnet, outwards on a repelling one.
    sprite->set_rotation(m_force > 0.0f ? a - std::numbers::pi_v<float> : a);
    if (ShiftController* shift = first_shift(*sprite)) {
        // The sprite slides from 12 pixels along its angle to 12 pixels on the opposite side, back
        // and forth across its resting place; with zero variation all seven move alike.
        shift->set_start_value(Vector2<float>{12.0f * std::cos(a), 12.0f * std::sin(a)});
        shift->set_end_value(Vector2<float>{12.0f * std::cos(a - std::numbers::pi_v<float>), 12.0f * std::sin(a - std::numbers::pi_v<float>)});
        shift->set_variation(0.0f);
    }
    m_field->layers().layer(0).add_child(held);
}

Vector2<float> Magnet::pull_force(const Vector2<float>& v) const
{
    const float d = v.length();
    if (d < m_min_distance || d > m_max_distance || d == 0.0f)
        return {};
    // v runs from the magnet to the item, so a length of -m_force makes a positive force point
    // back at the magnet; for example v (30, 40) with force 2 gives (-1.2, -1.6).
    return v.with_length(-m_force);
}

void Magnet::update(int dt)
{
    Item::update(dt);
    if (!m_body)
        return;
    m_field->items().for_each_item([this](Item* item) { pull(*item); });
}

void Magnet::pull(Item& item)
{
    // The magnet itself, non-magnetic items, items raised above 0.1 and bodiless items feel
    // nothing.
    if (&item == this || !item.is_magnetic() || item.height() > 0.1f || !item.body())
        return;
    const Vector2<float> force = pull_force(item.position() - body_position());
    if (force.x != 0.0f || force.y != 0.0f)
        item.apply_central_force(force);
}

}
