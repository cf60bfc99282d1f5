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

}
}
