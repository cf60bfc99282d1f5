// The texts of a shot with several combos in the real game's first mission: each piece's
// captions stacked over its points, for pieces that burst side by side and by the field's
// top, read apart and inside the open field.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/art/text_sprite.h"
#include "game/field/objects/item.h"
#include "game/shell/play/game_frame.h"
#include "tests/shell/game_driver.h"
#include "tests/shell/screen_geometry.h"

namespace kq::test {
namespace {

struct ShownText
{
    std::string text;
    Rect rect;
};

// The texts rising on the field now, with the rectangles they cover.
std::vector<ShownText> shown_texts()
{
    std::vector<ShownText> texts;
    for (Sprite* layer : {&field().layers().effect_layer(), &field().layers().top_layer()})
        layer->for_each_child([&texts](Sprite* child) {
            if (auto* text = dynamic_cast<TextSprite*>(child)) {
                const Vector2<float> corner = text->position() - text->pivot();
                texts.push_back({text->text(), {corner.x, corner.y, text->size().x, text->size().y}});
            }
        }, false);
    return texts;
}

// The first mission's pieces nearest the first one, that one first.
std::vector<Item*> neighbours(std::size_t count)
{
    std::vector<Item*> pieces;
    for (const auto& entry : field().items().pieces())
        pieces.push_back(entry.second);
    if (pieces.empty())
        return pieces;
    const Vector2<float> first = pieces.front()->position();
    std::sort(pieces.begin(), pieces.end(), [&first](const Item* a, const Item* b) {
        return Vector2<float>::distance(a->position(), first) < Vector2<float>::distance(b->position(), first);
    });
    pieces.resize(std::min(count, pieces.size()));
    return pieces;
}

TEST(ComboCaptions, TheTextsOfAShotWithSeveralCombosStandApartInsideTheField)
{
    // What a shot that flew long, ended a capped trail and struck twice leaves on each piece it
    // burst, in the game's own words and colours.
    const ItemCaption combos[] = {
        {"{#combo.long_shot}", {0.3f, 0.26f, 0.58f, 1.0f}},
        {"{#combo.trail} 10{#combo.mul} {#combo.max}", {0.0f, 1.0f, 0.0f, 1.0f}},
        {"{#combo.ricochet} 2{#combo.mul}", {0.0f, 1.0f, 0.0f, 1.0f}},
    };
    std::vector<ShownText> texts;
    Rect bounds;
    GameDriver driver;
    driver.start_first_mission()
        .then([&] {
            bounds = field().layers().text_bounds();
            // Four pieces that burst side by side, then the first of them again as if it stood
            // by the top of the field.
            std::vector<Item*> pieces = neighbours(4);
            ASSERT_EQ(pieces.size(), 4u);
            for (Item* piece : pieces) {
                for (const ItemCaption& combo : combos)
                    piece->add_points(50, combo);
                piece->flush_captions();
            }
            Item& first = *pieces.front();
            const Vector2<float> at = first.position();
            first.set_position({at.x, bounds.y + 10.0f});
            for (const ItemCaption& combo : combos)
                first.add_points(50, combo);
            first.flush_captions();
            first.set_position(at);
            texts = shown_texts();
        })
        .close_window();
    EXPECT_EQ(driver.run(), 0);
    EXPECT_EQ(driver.failure(), "");

    ASSERT_EQ(texts.size(), 5u * 4u);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const Rect& a = texts[i].rect;
        EXPECT_TRUE(a.x >= bounds.x && a.x + a.w <= bounds.x + bounds.w && a.y >= bounds.y && a.y + a.h <= bounds.y + bounds.h)
            << texts[i].text << " at " << a.x << "," << a.y << " leaves the field";
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(overlap(a, texts[j].rect))
                << texts[i].text << " at " << a.x << "," << a.y << " lies over " << texts[j].text << " at "
                << texts[j].rect.x << "," << texts[j].rect.y;
    }
}

}
}
