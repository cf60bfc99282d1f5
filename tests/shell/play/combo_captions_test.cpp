// The texts of a shot with several combos in the real game's first mission: each piece's
// captions stacked over its points, for pieces that burst side by side and by the field's
// top, read apart and inside the open field; the tip of a chain stands clear of the chain's
// caption wherever on the field the chain ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/art/text_sprite.h"
#include "game/field/objects/item.h"
#include "game/field/objects/vimu.h"
#include "game/shell/dialogs/tip_dlg.h"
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

// The smallest rectangle holding both.
Rect united(const Rect& a, const Rect& b)
{
    const float x = std::min(a.x, b.x);
    const float y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

// What the tip on screen covers: its dialog and its arrow, at both ends of the arrow's travel
// towards the dialog (the arrow's picture turned about its pivot at the dialog's corner).
Rect tip_cover()
{
    TipDlg& tip = game().tip_dialog();
    Vector2<int> origin{0, 0};
    tip.client_to_screen(origin);
    Rect cover{float(origin.x), float(origin.y), float(tip.size().x), float(tip.size().y)};
    const ImageSprite& arrow = tip.arrow();
    const Vector2<float> along{std::cos(arrow.rotation()), std::sin(arrow.rotation())};
    const Vector2<float> across{-along.y, along.x};
    for (const float travel : {0.0f, -TipDlg::arrow_travel})
        for (const float u : {0.0f, arrow.size().x})
            for (const float v : {0.0f, arrow.size().y}) {
                // The picture's point (u, v), from its pivot along and across the arrow's axis.
                const float ahead = travel + u - arrow.pivot().x;
                const float aside = v - arrow.pivot().y;
                const float x = float(origin.x) + arrow.position().x + along.x * ahead + across.x * aside;
                const float y = float(origin.y) + arrow.position().y + along.y * ahead + across.y * aside;
                cover = united(cover, {x, y, 0.0f, 0.0f});
            }
    return cover;
}

TEST(ComboCaptions, TheChainTipStandsClearOfTheChainsCaptionWhereverTheChainEnds)
{
    // Where three pieces in a row burn out as one chain: each quarter of the field and its
    // middle, where the tip's dialog stands over the middle whichever side it takes.
    const Vector2<float> places[] = {{250, 250}, {760, 260}, {260, 520}, {740, 540}, {512, 400}};
    GameDriver driver;
    driver.start_first_mission();
    for (const Vector2<float> at : places) {
        driver
            .then([at] {
                game().m_profile->tips = true;
                game().m_profile->shown_tips.erase(StrCache("combo_chain"));
                std::vector<Vimu*> chain;
                for (const auto& entry : field().items().pieces()) {
                    auto* piece = dynamic_cast<Vimu*>(entry.second);
                    if (piece && !piece->has_exploded() && !piece->is_burning() && chain.size() < 3)
                        chain.push_back(piece);
                }
                ASSERT_EQ(chain.size(), 3u) << "the mission has pieces left";
                for (std::size_t i = 0; i < 3; ++i) {
                    chain[i]->set_position({at.x + 60.0f * (float(i) - 1.0f), at.y});
                    chain[i]->ignite(i == 0 ? nullptr : chain[i - 1]);
                }
                for (Vimu* piece : chain)
                    piece->explode();
            })
            .wait_for("the chain's tip", [] { return game().tip_dialog().is_attached(); })
            .then([at] {
                const Rect cover = tip_cover();
                const std::vector<ShownText> texts = shown_texts();
                // The newest chain's caption (those of the chains before still stand) and its
                // points right under it; both rise by the field's rise.
                const auto caption = std::find_if(texts.rbegin(), texts.rend(), [](const ShownText& text) {
                    return text.text.starts_with("{#combo.chain}");
                });
                ASSERT_NE(caption, texts.rend()) << "a chain's caption at " << at.x << "," << at.y;
                int checked = 0;
                for (const ShownText& text : texts) {
                    const bool points = text.text.starts_with("+") && text.rect.x == caption->rect.x &&
                                        text.rect.y == caption->rect.y + caption->rect.h;
                    if (&text != &*caption && !points)
                        continue;
                    ++checked;
                    const Rect swept{text.rect.x, text.rect.y - FieldLayers::text_rise, text.rect.w,
                                     text.rect.h + FieldLayers::text_rise};
                    EXPECT_FALSE(overlap(cover, swept)) << "the chain at " << at.x << "," << at.y << ": the tip "
                                                        << describe(cover) << " over " << text.text << " " << describe(swept);
                }
                EXPECT_EQ(checked, 2) << "the caption and its points at " << at.x << "," << at.y;
            })
            .press_until("the tips closed", [] { return !game().tip_dialog().is_attached() && game().tip_pages().empty(); },
                         SDLK_SPACE);
    }
    driver.close_window();
    EXPECT_EQ(driver.run(), 0);
    EXPECT_EQ(driver.failure(), "");
}

}
}
