/*
 * Draws one or two textures over a sprite's rectangle, optionally split into a grid of quads, and
 * saves, loads and exposes those settings. Setters, skin reading and loading change the fields and
 * call invalidate when geometry depends on them. build_geometry then makes one quad per grid cell
 * and sets texture coordinates from the rectangles that the textures' coordinates calls produce.
 * prepare overwrites the coordinates of projective placements. draw binds the state and textures,
 * makes sure the sprite is prepared and adds the quads. hit_test uses the primary rectangle from
 * the last build.
 */
#include "engine/art/image_sprite.h"

#include <algorithm>
#include <bit>

#include "engine/art/skin_enum.h"
#include "engine/base/bstream.h"
#include "engine/base/math_utils.h"
#include "engine/platform/artist.h"
#include "engine/res/skin_path.h"
#include "engine/res/skin_readers.h"

namespace kq {

namespace {

// Stream version written by store. load accepts this version or any lower one.
constexpr std::uint8_t image_version = 3;
// A stored mesh larger than this is damaged data, not a picture.
constexpr std::int64_t max_grid_cells = 1 << 16;

// Each component is stored as its 32-bit pattern, so read_pair's cast back to int32 restores
// negative values.
void write_pair(BStream& stream, Vector2<int> value)
{
    write_u32(stream, static_cast<std::uint32_t>(value.x));
    write_u32(stream, static_cast<std::uint32_t>(value.y));
}

Vector2<int> read_pair(BStream& stream)
{
    const auto x = static_cast<std::int32_t>(read_u32(stream));
    return {x, static_cast<std::int32_t>(read_u32(stream))};
}

void write_placement(BStream& stream, ArtTexturePlacement placement)
{
    write_u32(stream, static_cast<std::uint32_t>(placement));
}

ArtTexturePlacement read_placement(BStream& stream)
{
    return static_cast<ArtTexturePlacement>(read_u32(stream));
}

// The product is taken in 64 bits so that large sides cannot overflow. For example, 256 by 256 is
// 65536 cells and passes, while 257 by 256 fails.
bool valid_grid(Vector2<int> grid)
{
    return grid.x >= 1 && grid.y >= 1 && std::int64_t(grid.x) * grid.y <= max_grid_cells;
}

// One entry in the table that property answers from: its id, its label, how many elements it has
// and what kind of element they are.
struct ImageProperty
{
    std::int32_t id;
    const char* label;
    std::int32_t count;
    enum class Element { texture, real, integer } element;
};

constexpr ImageProperty image_properties[] = {
    {SP_TEXTURE, "Texture", 1, ImageProperty::Element::texture},
    {SP_TBEGIN, "Texture Position(X,Y)", 2, ImageProperty::Element::real},
    {image_property_tsize, "Texture Size(X,Y)", 2, ImageProperty::Element::real},
    {image_property_secondary_texture, "Secondary Texture", 1, ImageProperty::Element::texture},
    {SP_SEC_TBEGIN, "Secondary Texture Position(X,Y)", 2, ImageProperty::Element::real},
    {image_property_secondary_tsize, "Secondary Texture Size(X,Y)", 2, ImageProperty::Element::real},
    {image_property_secondary_alpha, "Secondary Alpha", 1, ImageProperty::Element::real},
    {image_property_secondary_blend, "Secondary Blend", 1, ImageProperty::Element::integer},
};

// Real-valued entries fall to the default case and report float.
StrCache element_type(const ImageProperty& entry)
{
    switch (entry.element) {
    case ImageProperty::Element::texture:
        return type_name<ResHandle<Texture>>();
    case ImageProperty::Element::integer:
        return type_name<int>();
    default:
        return type_name<float>();
    }
}

// The texture coordinates of a rectangle's point at fractions (fx, fy) of its size.
void set_uv(float& u, float& v, const Rect& r, float fx, float fy)
{
    u = r.x + r.w * fx;
    v = r.y + r.h * fy;
}

// Maps a world position to the texture fixed to the screen: tsize pixels of the world show
// the whole image, starting at tbegin; the result stays inside the image.
Vector2<float> projective_uv(const Texture& texture, Vector2<float> world, Vector2<int> tbegin, Vector2<int> tsize)
{
    // For example, with an image 256 wide, tsize.x of 128, tbegin.x of 0 and world.x of 64, px is
    // 64*256/128 = 128, which is half the image. A tsize component of zero gives tbegin directly.
    const float iw = float(texture.image_width());
    const float ih = float(texture.image_height());
    const float px = tsize.x != 0 ? world.x * iw / float(tsize.x) + float(tbegin.x) : float(tbegin.x);
    const float py = tsize.y != 0 ? world.y * ih / float(tsize.y) + float(tbegin.y) : float(tbegin.y);
    return texture.to_uv({std::clamp(px, 0.0f, iw), std::clamp(py, 0.0f, ih)});
}

}

ImageSprite::ImageSprite(const ImageSprite& other)
    : Sprite(other),
      m_texture(other.m_texture),
      m_placement(other.m_placement),
      m_tbegin(other.m_tbegin),
      m_tsize(other.m_tsize),
      m_secondary_texture(other.m_secondary_texture),
      m_secondary_placement(other.m_secondary_placement),
      m_secondary_tbegin(other.m_secondary_tbegin),
      m_secondary_tsize(other.m_secondary_tsize),
      m_texture_factor(other.m_texture_factor),
      m_grid(other.m_grid)
{
}

ImageSprite::~ImageSprite()
{
    // Both handles are released here, whether or not they were ever loaded.
    m_texture.release();
    m_secondary_texture.release();
}

void ImageSprite::store(BStream& stream) const
{
    // The version byte comes first, so load can choose which fields follow.
    write_u8(stream, image_version);
    Sprite::store(stream);
    // The two texture handles come before the placement and rectangle fields. load reads them in
    // the same order.
    m_texture.store(stream);
    m_secondary_texture.store(stream);
    write_placement(stream, m_placement);
    write_pair(stream, m_tbegin);
    write_pair(stream, m_tsize);
    write_pair(stream, m_grid);
    write_placement(stream, m_secondary_placement);
    write_pair(stream, m_secondary_tbegin);
    write_pair(stream, m_secondary_tsize);
    write_f32(stream, m_texture_factor.r);
    write_f32(stream, m_texture_factor.g);
    write_f32(stream, m_texture_factor.b);
    write_f32(stream, m_texture_factor.a);
}

void ImageSprite::load(BStream& stream)
{
    // Field order must match store. Each later block is read only when the stored version has it.
    const std::uint8_t version = read_u8(stream);
    if (version > image_version)
        stream.error("unsupported version.");
    Sprite::load(stream);
    m_texture.load(stream);
    m_secondary_texture.load(stream);
    m_placement = read_placement(stream);
    m_tbegin = read_pair(stream);
    m_tsize = read_pair(stream);
    // Version 0 has no grid, so m_grid keeps its current value. A grid that fails valid_grid is
    // reported through stream.error before it is assigned.
    if (version >= 1) {
        const Vector2<int> grid = read_pair(stream);
        if (!valid_grid(grid))
            stream.error("invalid grid.");
        m_grid = grid;
    }
    // Version 2 added the secondary placement and rectangle. The secondary texture handle is read
    // at every version.
    if (version >= 2) {
        m_secondary_placement = read_placement(stream);
        m_secondary_tbegin = read_pair(stream);
        m_secondary_tsize = read_pair(stream);
    }
    // Version 3 added the texture factor.
    if (version >= 3) {
        m_texture_factor.r = read_f32(stream);
        m_texture_factor.g = read_f32(stream);
        m_texture_factor.b = read_f32(stream);
        m_texture_factor.a = read_f32(stream);
    }
    // The geometry is rebuilt from the new fields the next time it is needed.
    invalidate();
}

void ImageSprite::read_skin(const SkinPath& path)
{
    Sprite::read_skin(path);
    // The texture factor and grid are not read from the skin. They keep their values.
    m_texture.read_name_from_skin(path + "texture");
    read_skin_enum(path + "placement", &m_placement);
    read_vector2i(path + "tbegin", &m_tbegin);
    read_vector2i(path + "tsize", &m_tsize);
    m_secondary_texture.read_name_from_skin(path + "secondary_texture");
    read_skin_enum(path + "secondary_placement", &m_secondary_placement);
    read_vector2i(path + "secondary_tbegin", &m_secondary_tbegin);
    read_vector2i(path + "secondary_tsize", &m_secondary_tsize);
    invalidate();
}

void ImageSprite::visit_handles(const std::function<void(ResHandleBase&)>& visit)
{
    Sprite::visit_handles(visit);
    visit(m_texture);
    visit(m_secondary_texture);
}

void ImageSprite::set_source_rect(Vector2<int> begin, Vector2<int> size)
{
    // The early return happens only if the placement is already texel too. Setting the same
    // rectangle while another placement is active still switches to texel.
    if (begin == m_tbegin && size == m_tsize && m_placement == ArtTexturePlacement::texel)
        return;
    m_tbegin = begin;
    m_tsize = size;
    m_placement = ArtTexturePlacement::texel;
    invalidate();
}

void ImageSprite::set_texture(const ResHandle<Texture>& texture)
{
    // Handles that compare equal cause no release or rebuild.
    if (m_texture == texture)
        return;
    m_texture.release();
    m_texture.copy_from(texture);
    invalidate();
}

void ImageSprite::set_secondary_texture(const ResHandle<Texture>& texture)
{
    if (m_secondary_texture == texture)
        return;
    m_secondary_texture.release();
    m_secondary_texture.copy_from(texture);
    invalidate();
}

void ImageSprite::set_texture_factor(const Color& factor)
{
    // The factor is used only at draw time, so there is no invalidate.
    if (!(factor == m_texture_factor))
        m_texture_factor = factor;
}

void ImageSprite::set_placement(ArtTexturePlacement placement)
{
    if (placement == m_placement)
        return;
    m_placement = placement;
    invalidate();
}

void ImageSprite::set_secondary_placement(ArtTexturePlacement placement)
{
    if (placement == m_secondary_placement)
        return;
    m_secondary_placement = placement;
    invalidate();
}

void ImageSprite::set_grid(Vector2<int> grid)
{
    // Both sides are raised to at least 1 before comparing. For example, (0, -3) becomes (1, 1),
    // and a grid already at 1 by 1 causes no rebuild.
    grid = {std::max(grid.x, 1), std::max(grid.y, 1)};
    if (grid == m_grid)
        return;
    m_grid = grid;
    invalidate();
}

void ImageSprite::build_geometry()
{
    Sprite::Quads& out = quads();
    out.clear();
    const Vector2<float> sz = size();
    Texture* primary = m_texture.get();
    Texture* secondary = m_secondary_texture.get();
    // The rectangles are zeroed first so that a missing texture leaves no stale coordinates.
    // hit_test and texture_rect read m_rect afterwards.
    m_rect = {0, 0, 0, 0};
    m_secondary_rect = {0, 0, 0, 0};
    if (primary)
        primary->coordinates(m_rect, sz, m_placement, m_tbegin, m_tsize);
    if (secondary)
        secondary->coordinates(m_secondary_rect, sz, m_secondary_placement, m_secondary_tbegin, m_secondary_tsize);

    // Vertex positions are relative to the pivot, so the rectangle spans from -pivot to size -
    // pivot.
    const float x0 = -pivot().x;
    const float y0 = -pivot().y;
    const Color& c = color();
    // The same floor of 1 is applied again, which keeps the divisions by columns and rows away
    // from zero.
    const int columns = std::max(m_grid.x, 1);
    const int rows = std::max(m_grid.y, 1);
    // The corners of a cell, clockwise from the top left, as grid steps.
    const int corner_x[] = {0, 1, 1, 0};
    const int corner_y[] = {0, 0, 1, 1};
    out.reserve(std::size_t(columns) * std::size_t(rows));
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            Quad quad;
            for (int k = 0; k < 4; ++k) {
                // fx and fy are the corner's fraction of the whole sprite. For example, with 2
                // columns, size.x 100 and pivot.x 50, corner 1 of cell i=1 has fx = 2/2 = 1 and x
                // = -50 + 100 = 50. Its u is then m_rect.x + m_rect.w.
                const float fx = float(i + corner_x[k]) / float(columns);
                const float fy = float(j + corner_y[k]) / float(rows);
                QuadVertex& v = quad.v[k];
                v.x = x0 + sz.x * fx;
                v.y = y0 + sz.y * fy;
                v.r = c.r;
                v.g = c.g;
                v.b = c.b;
                v.a = c.a;
                // Without a texture, that stage's coordinates stay as the Quad was constructed.
                if (primary)
                    set_uv(v.tu, v.tv, m_rect, fx, fy);
                if (secondary)
                    set_uv(v.tu2, v.tv2, m_secondary_rect, fx, fy);
            }
            out.push_back(quad);
        }
    }
}

void ImageSprite::prepare()
{
    Sprite::prepare();
    // Only stages with a projective placement and a loaded texture are recomputed. The others keep
    // the coordinates from build_geometry.
    Texture* primary = m_placement == ArtTexturePlacement::projective ? m_texture.get() : nullptr;
    Texture* secondary =
        m_secondary_placement == ArtTexturePlacement::projective ? m_secondary_texture.get() : nullptr;
    if (!primary && !secondary)
        return;
    for (Quad& quad : quads()) {
        for (QuadVertex& v : quad.v) {
            if (primary) {
                // The vertex x and y are used as they stand after Sprite::prepare, so the result
                // follows where the quad ends up, not the rectangle fraction.
                const Vector2<float> uv = projective_uv(*primary, {v.x, v.y}, m_tbegin, m_tsize);
                v.tu = uv.x;
                v.tv = uv.y;
            }
            if (secondary) {
                const Vector2<float> uv = projective_uv(*secondary, {v.x, v.y}, m_secondary_tbegin, m_secondary_tsize);
                v.tu2 = uv.x;
                v.tv2 = uv.y;
            }
        }
    }
}

void ImageSprite::draw(Artist& artist)
{
    // The factor is sent only when the render state has the second-stage bit that the blend
    // property toggles.
    if (render_state() & render_second_mode)
        artist.set_texture_factor(m_texture_factor);
    artist.set_render_state(render_state());
    artist.set_textures(m_texture.get(), m_secondary_texture.get());
    // Preparation happens after the state is set and before the quads are read, so projective
    // coordinates are current when they are added.
    ensure_prepared();
    for (const Quad& quad : quads())
        artist.add_quad(quad);
}

bool ImageSprite::hit_test(const Vector2<float>& point)
{
    if (Sprite::hit_test(point))
        return true;
    // The pixel test runs only after the sprite's own test has failed, and only with full
    // clickability.
    if (clickability() != Clickability::full)
        return false;
    Texture* primary = m_texture.get();
    if (!primary)
        return false;
    Transform inverse;
    world_transform().inverse(inverse);
    // The point is moved into the sprite's local space, where the rectangle runs from -pivot over
    // size.
    const Vector2<float> local = inverse.transform_point(point);
    const float x0 = -pivot().x;
    const float y0 = -pivot().y;
    const Vector2<float> sz = size();
    // The bounds are half-open, so a point exactly on the right or bottom edge misses.
    if (!(local.x >= x0 && local.x < x0 + sz.x && local.y >= y0 && local.y < y0 + sz.y))
        return false;
    // The local fraction is mapped through m_rect from the last build_geometry, the same mapping
    // set_uv gives the vertices.
    const Vector2<float> uv{m_rect.x + m_rect.w * (local.x - x0) / sz.x, m_rect.y + m_rect.h * (local.y - y0) / sz.y};
    // A hit needs a nonzero top byte in the pixel value.
    return (primary->pixel_at(uv) >> 24) != 0;
}

void ImageSprite::set_int_pair(Vector2<int>& field, const float* values)
{
    // Property values arrive as floats and are rounded to the integer fields. An unchanged result
    // causes no rebuild.
    const Vector2<int> rounded{round_to_int(values[0]), round_to_int(values[1])};
    if (rounded == field)
        return;
    field = rounded;
    invalidate();
}

void ImageSprite::property(std::int32_t operation, std::int32_t id, void* data)
{
    // answer_own_property sets passed_on when the sprite's properties must be consulted too. It
    // returns an entry only for ids in image_properties.
    bool passed_on = false;
    const ImageProperty* entry = answer_own_property(
        image_properties, operation, id, data, passed_on, element_type,
        [](const ImageProperty& entry) { return entry.count; });
    if (passed_on)
        Sprite::property(operation, id, data);
    if (!entry)
        return;
    const bool get = operation == property_get;
    auto* real = static_cast<float*>(data);
    switch (entry->id) {
    case SP_TEXTURE:
    case image_property_secondary_texture: {
        // For texture properties, data points at a handle rather than floats. A get copies this
        // sprite's handle into the caller's handle, and a set goes through the setters so equal
        // handles are skipped.
        auto* handle = static_cast<ResHandle<Texture>*>(data);
        ResHandle<Texture>& own = entry->id == SP_TEXTURE ? m_texture : m_secondary_texture;
        if (get)
            handle->copy_from(own);
        else if (entry->id == SP_TEXTURE)
            set_texture(*handle);
        else
            set_secondary_texture(*handle);
        return;
    }
    case SP_TBEGIN:
    case image_property_tsize:
    case SP_SEC_TBEGIN:
    case image_property_secondary_tsize: {
        // The four rectangle ids share one code path, with the id choosing which field is read or
        // written.
        Vector2<int>& field = entry->id == SP_TBEGIN               ? m_tbegin
                              : entry->id == image_property_tsize ? m_tsize
                              : entry->id == SP_SEC_TBEGIN        ? m_secondary_tbegin
                                                                  : m_secondary_tsize;
        if (get) {
            real[0] = float(field.x);
            real[1] = float(field.y);
        } else {
            set_int_pair(field, real);
        }
        return;
    }
    case image_property_secondary_alpha:
        if (get) {
            real[0] = m_texture_factor.a;
        } else {
            Color factor = m_texture_factor;
            // The alpha is clamped to [0, 1] before the factor is set. For example, 1.4 is stored
            // as 1.
            factor.a = std::clamp(real[0], 0.0f, 1.0f);
            set_texture_factor(factor);
        }
        return;
    case image_property_secondary_blend: {
        // data points at an int32 here. Any nonzero value sets the second-stage bit, and zero
        // clears it.
        auto* flag = static_cast<std::int32_t*>(data);
        if (get) {
            *flag = (render_state() & render_second_mode) ? 1 : 0;
        } else {
            const std::uint32_t word =
                *flag != 0 ? render_state() | render_second_mode : render_state() & ~render_second_mode;
            // The render state is set only when the bit actually changes.
            if (word != render_state())
                set_render_state(word);
        }
        return;
    }
    default:
        return;
    }
}

}
