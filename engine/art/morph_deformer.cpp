/*
 * Moves chosen vertices of its owner sprite by a list of morphs, each a point and its target, both
 * in the sprite's normalised coordinates. When the deformer is attached and has no morphs, it
 * seeds one identity morph per distinct world vertex of the owner. The property exposes and sets
 * only the targets, as x, y pairs. deform_vertex replaces each vertex that lies on a morph's point
 * with that morph's target, mapped back to world space.
 */
#include "engine/art/morph_deformer.h"

#include <algorithm>
#include <bit>

#include "engine/art/sprite.h"
#include "engine/base/bstream.h"

namespace kq {

namespace {

constexpr std::uint8_t morph_version = 0;
// Vertices within a distance of 1e-3 in normalised units count as on a morph's point.
constexpr float match_distance_squared = 1e-6f;
// The bytes of one stored morph: four floats.
constexpr std::uint32_t morph_bytes = 16;

constexpr OwnProperty morph_properties[] = {
    {MorphDeformer::property_vertexes, "Morph Vertexes"},
};

// The point in the sprite's normalised coordinates.
Vector2<float> normalised(Sprite& owner, Vector2<float> world)
{
    Transform inverse;
    owner.world_transform().inverse(inverse);
    const Vector2<float> local = inverse.transform_point(world);
    // The pivot is added back and the result divided by size, so the rectangle maps to 0..1 on
    // each axis.
    return {(local.x + owner.pivot().x) / owner.size().x, (local.y + owner.pivot().y) / owner.size().y};
}

// The world point of a point in the sprite's normalised coordinates.
Vector2<float> from_normalised(Sprite& owner, Vector2<float> n)
{
    const Vector2<float> local{n.x * owner.size().x - owner.pivot().x, n.y * owner.size().y - owner.pivot().y};
    return owner.world_transform().transform_point(local);
}

}

void MorphDeformer::store(BStream& stream) const
{
    write_u8(stream, morph_version);
    SpriteDeformer::store(stream);
    // A count is written first, followed by four floats per morph in the same order that load
    // reads them.
    write_u32(stream, static_cast<std::uint32_t>(m_morphs.size()));
    for (const Morph& morph : m_morphs) {
        write_f32(stream, morph.from.x);
        write_f32(stream, morph.from.y);
        write_f32(stream, morph.to.x);
        write_f32(stream, morph.to.y);
    }
}

void MorphDeformer::load(BStream& stream)
{
    if (read_u8(stream) > morph_version)
        stream.error("unsupported version.");
    SpriteDeformer::load(stream);
    // read_count is given the 16 bytes per morph. m_morphs is replaced only after every morph has
    // been read.
    std::vector<Morph> morphs(read_count(stream, morph_bytes));
    for (Morph& morph : morphs) {
        morph.from.x = read_f32(stream);
        morph.from.y = read_f32(stream);
        morph.to.x = read_f32(stream);
        morph.to.y = read_f32(stream);
    }
    m_morphs = std::move(morphs);
}

void MorphDeformer::property(std::int32_t operation, std::int32_t id, void* data)
{
    bool passed_on = false;
    const OwnProperty* entry = answer_own_property(
        morph_properties, operation, id, data, passed_on, [](const OwnProperty&) { return type_name<float>(); },
        [this](const OwnProperty&) { return static_cast<std::int32_t>(m_morphs.size() * 2); });
    if (passed_on)
        SpriteDeformer::property(operation, id, data);
    if (!entry)
        return;
    auto* values = static_cast<float*>(data);
    for (std::size_t i = 0; i < m_morphs.size(); ++i) {
        Vector2<float>& to = m_morphs[i].to;
        if (operation == property_get) {
            values[2 * i] = to.x;
            values[2 * i + 1] = to.y;
        } else {
            // A set writes only the targets, and the points stay where collect_vertices put them.
            to = {values[2 * i], values[2 * i + 1]};
        }
    }
    // The owner is invalidated so that its quads are deformed again with the new targets.
    if (operation == property_set)
        if (Sprite* owner = owner_sprite())
            owner->invalidate();
}

void MorphDeformer::on_parent_changed()
{
    SpriteDeformer::on_parent_changed();
    // Morphs that already exist, such as loaded ones, are kept and not re-seeded.
    if (!m_morphs.empty())
        return;
    if (Sprite* owner = owner_sprite())
        collect_vertices(*owner);
}

void MorphDeformer::collect_vertices(Sprite& owner)
{
    std::vector<Vector2<float>> points;
    for (const Quad& quad : owner.world_quads())
        for (const QuadVertex& vertex : quad.v)
            points.push_back({vertex.x, vertex.y});
    // Sorting by y and then x puts equal points next to each other, so unique removes exact
    // duplicates. For example, a 2 by 1 grid gives 8 corners, of which 6 are distinct.
    std::sort(points.begin(), points.end(), [](const Vector2<float>& a, const Vector2<float>& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    for (const Vector2<float>& point : points) {
        const Vector2<float> n = normalised(owner, point);
        // Each point starts as an identity morph, with from equal to to.
        m_morphs.push_back({n, n});
    }
}

void MorphDeformer::deform_vertex(QuadVertex& vertex)
{
    Sprite* owner = prepared_owner();
    if (!owner || m_morphs.empty())
        return;
    const Vector2<float> n = normalised(*owner, {vertex.x, vertex.y});
    // Every morph whose point matches moves the vertex, and a later match overwrites an earlier
    // one.
    for (const Morph& morph : m_morphs) {
        const float dx = morph.from.x - n.x;
        const float dy = morph.from.y - n.y;
        if (dx * dx + dy * dy < match_distance_squared) {
            const Vector2<float> moved = from_normalised(*owner, morph.to);
            vertex.x = moved.x;
            vertex.y = moved.y;
        }
    }
}

}
