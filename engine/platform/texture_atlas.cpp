/*
 * Holds sprite rectangles grouped by page texture and reads them from two forms. The text form
 * adds one page, built from a Texture header followed by Sprite blocks. The binary form replaces
 * all pages with counted page and sprite records. `find` scans the pages and copies the handle of
 * the first matching page, and `resolve` loads the page textures.
 */
#include "engine/platform/texture_atlas.h"

#include "engine/base/bstream.h"
#include "engine/base/file_path.h"
#include "engine/base/string_utils.h"
#include "engine/base/tstream.h"

namespace kq {

namespace {

// The smallest binary page: marker, path length, flags, sprite count.
constexpr std::uint32_t min_page_bytes = 2 + 4 + 4 + 4;
// The smallest binary sprite: name length and four integers.
constexpr std::uint32_t min_sprite_bytes = 4 + 4 * 4;

// Takes "key" "=" and the value token after them.
std::string read_assignment(TStream& stream, const char* key)
{
    stream.expect(key);
    stream.expect("=");
    return stream.read_token();
}

int read_int_token(TStream& stream)
{
    return to_int(stream.read_token());
}

// Reinterprets the stored unsigned word, so negative coordinates come back as signed values.
std::int32_t read_i32(Stream& stream)
{
    return static_cast<std::int32_t>(read_u32(stream));
}

}

void TextureAtlas::resolve()
{
    for (Page& page : m_pages)
        page.texture.load_strictly();
}

// Pages are scanned in order, so a name present on two pages resolves to the earlier one.
bool TextureAtlas::find(const std::string& name, ResHandle<Texture>& page, RectI& rect) const
{
    for (const Page& candidate : m_pages) {
        const auto found = candidate.sprites.find(name);
        if (found != candidate.sprites.end()) {
            page.release();
            page.copy_from(candidate.texture);
            rect = found->second;
            return true;
        }
    }
    return false;
}

bool TextureAtlas::read_text(TStream& stream)
{
    // Only peeks, so a file of another kind is rejected without consuming anything.
    if (!stream.token_is("Texture"))
        return false;
    stream.skip_token();
    stream.read_token();  // the page's name, unused
    stream.expect("{");
    Page page;
    page.texture.set_key({FilePath(read_assignment(stream, "filename")).str(), texture_request_direct});
    read_assignment(stream, "resgroup");
    stream.expect("}");
    // Each remaining block must be a Sprite; its texture value is read and discarded, so every
    // sprite lands on this one page.
    while (!stream.is_eof()) {
        stream.expect("Sprite");
        const std::string name = FilePath(stream.read_token()).str();
        stream.expect("{");
        read_assignment(stream, "texture");
        stream.expect("rect");
        stream.expect("=");
        RectI rect;
        // Comma-separated in x, y, w, h order: "rect = 4, 8, 32, 16" gives a 32 by 16 sprite at
        // (4, 8).
        rect.x = read_int_token(stream);
        stream.expect(",");
        rect.y = read_int_token(stream);
        stream.expect(",");
        rect.w = read_int_token(stream);
        stream.expect(",");
        rect.h = read_int_token(stream);
        read_assignment(stream, "resgroup");
        stream.expect("}");
        // A repeated name overwrites the earlier rectangle.
        page.sprites[name] = rect;
    }
    m_pages.push_back(std::move(page));
    return true;
}

bool TextureAtlas::read_binary(Stream& stream)
{
    // Pages are filled in a local vector, and `m_pages` is replaced only after every record has
    // been read.
    std::vector<Page> pages(read_count(stream, min_page_bytes));
    for (Page& page : pages) {
        // Two single bytes come before the path and are not checked.
        read_u8(stream);
        read_u8(stream);
        ResKey key;
        kq::read_binary(stream, key.m_path);
        key.m_flags = read_i32(stream);
        page.texture.set_key(key);
        const std::uint32_t sprites = read_count(stream, min_sprite_bytes);
        for (std::uint32_t i = 0; i < sprites; ++i) {
            std::string name;
            kq::read_binary(stream, name);
            RectI rect;
            rect.x = read_i32(stream);
            rect.y = read_i32(stream);
            rect.w = read_i32(stream);
            rect.h = read_i32(stream);
            page.sprites[name] = rect;
        }
    }
    m_pages = std::move(pages);
    return true;
}

}
