#include <gtest/gtest.h>

#include <vector>

#include "engine/art/text_sprite.h"
#include "engine/base/shared_ptr.h"
#include "game/field/field_layers.h"

namespace kq::test {
namespace {

bool overlap(const Rect& a, const Rect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Blocks of text asked for at the field's top left corner, one after the other, each left
// rising where it was placed: two fit in a column, four columns across, and every one of the
// eight finds a place of its own, the farthest columns included.
TEST(FieldLayersTest, TextBlocksAtAnEdgeFillTheColumnsAcrossTheWholeField)
{
    FieldLayers layers;
    layers.set_text_bounds({0.0f, 0.0f, 1000.0f, 280.0f});
    const Vector2<float> size{240.0f, 100.0f};
    std::vector<Rect> placed;
    for (int i = 0; i < 8; ++i) {
        const Vector2<float> at = layers.place_text({10.0f, 90.0f}, size);
        const Rect block{at.x - size.x / 2, at.y - size.y / 2 - FieldLayers::text_rise, size.x, size.y + FieldLayers::text_rise};
        EXPECT_TRUE(block.x >= 0 && block.x + block.w <= 1000 && block.y >= 0 && block.y + block.h <= 280)
            << "block " << i << " at " << block.x << "," << block.y;
        for (const Rect& other : placed)
            EXPECT_FALSE(overlap(block, other)) << "block " << i << " at " << block.x << "," << block.y;
        placed.push_back(block);
        auto* text = new TextSprite;
        text->set_size(size);
        text->set_position(at);
        text->center_pivot();
        layers.top_layer().add_child(SharedPtr<Sprite>(text));
    }
}

// A block keeps clear of a covered part of the screen (a tip on show) as of a rising text,
// itself and its rise, at the nearest free place; a covered part of no size covers nothing.
TEST(FieldLayersTest, TextBlocksKeepClearOfACoveredPart)
{
    struct Case
    {
        const char* what;
        Rect covered;
        Vector2<float> expected;
    };
    // The block is 240 x 34 asked at (500, 300): it and its rise span y 243 to 317.
    const Case cases[] = {
        {"nothing covered", {}, {500, 300}},
        {"a part of no size on the point", {500, 300, 0, 0}, {500, 300}},
        {"a part below and aside: the block moves up by whole steps", {610, 310, 300, 200}, {500, 292}},
        {"a part above: the block and its rise move under it", {300, 0, 300, 290}, {500, 348}},
    };
    for (const Case& c : cases) {
        FieldLayers layers;
        layers.set_text_bounds({0.0f, 0.0f, 1000.0f, 600.0f});
        const Vector2<float> at = layers.place_text({500.0f, 300.0f}, {240.0f, 34.0f}, c.covered);
        EXPECT_EQ(at, c.expected) << c.what << ": " << at.x << "," << at.y;
    }
}

}
}
