/*
 * Tests treasures: a burning piece that comes within reach takes them, they sway about a rest
 * angle, and jewels dropped during play disappear after five turn ends. TreasureField loads
 * treasure_skin and adds plain or burning gen-1 probe pieces. Taking adds the treasure's value to
 * the meter and to its points, shows its eat effect and a caption, and removes the treasure on the
 * next field update. Random draws are predicted by reseeding the generator before the treasure
 * reads it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "game/field/objects/treasure.h"
#include "tests/field/field_object_fixture.h"

namespace kq {
namespace {

// A full circle in radians, used to turn a random draw or a sway phase into an angle.
constexpr float two_pi = 2.0f * std::numbers::pi_v<float>;

// Treasures worth 100 with a reach of 16 and a shine of 50 x 30; jewels of three sizes; the
// eat and disappear effects.
const char* const treasure_skin = R"(
    treasure_keys : item_keys { form circle size [(20, 20)] value 100 take_radius 16
        eat_effect "effects.eat" sway_period 2000 sway_range 0.5
        shine : image_keys { size [(50, 30)] } color [(1, 1, 1, 1)] }
    coin "class kq::Treasure" : treasure_keys { }
    tinted "class kq::Treasure" : treasure_keys { color [(0.5, 0.1, 0.2, 0.7)] }
    still "class kq::Treasure" : treasure_keys { sway_period 0 }
    backwards "class kq::Treasure" : treasure_keys { sway_period -300 }
    mute "class kq::Treasure" : treasure_keys { eat_effect "effects.nothing" }
    piece "class kq::Item" : item_keys { form circle size [(40, 40)] gen 1 }
    broken "class kq::Treasure" : item_keys { value 1 take_radius 1 eat_effect "" sway_period 1
        sway_range 1 shine : image_keys { } }
    items {
        jewel1 "class kq::Treasure" : treasure_keys { color [(0.5, 0.1, 0.2, 0.7)] }
        jewel2 "class kq::Treasure" : treasure_keys { color [(0.5, 0.1, 0.2, 0.7)] }
        jewel3 "class kq::Treasure" : treasure_keys { color [(0.5, 0.1, 0.2, 0.7)] }
    }
    text_keys : sprite_keys { font "" text "" valign center halign center brilliance 0 }
    effects {
        floating_text "class kq::TextSprite" : text_keys { size [(80, 16)] }
        eat "class kq::Sprite" : sprite_keys { }
        treasure_disappear "class kq::Sprite" : sprite_keys { }
    }
)";

using test::effects_of;

struct TreasureField : test::FieldObjects
{
    TreasureField() : test::FieldObjects(treasure_skin) {}

    /// A piece of 40 pixels on the ground, burning or not.
    test::ProbeItem* add_piece(Vector2<float> point, bool burning)
    {
        // A ProbeItem with the "piece" keys stands in for a 40-pixel gen-1 piece.
        auto* piece = new test::ProbeItem;
        piece->read_skin(SkinPath("piece"));
        field.add_item(piece, {point, 0.0f});
        if (burning)
            field.chains().add_burning(*piece);
        return piece;
    }
};

TEST(Treasure, TheFirstBurningPieceWithinReachTakesIt)
{
    struct Case
    {
        Vector2<float> piece;
        bool burning;
        bool taken;
    };
    // Reach: take radius 16 + half the piece's 40 = 36 pixels.
    const Case cases[] = {
        {{536, 400}, true, true},
        {{500, 435.9f}, true, true},
        {{536.1f, 400}, true, false},
        {{500, 400}, false, false},  // however close, a piece that does not burn
    };
    for (const Case& c : cases) {
        TreasureField f;
        auto* treasure = f.add<Treasure>("coin", {500, 400});
        ASSERT_NE(treasure, nullptr);
        f.add_piece(c.piece, c.burning);
        // One update of the treasure is enough to test whether it is taken.
        treasure->update(10);
        EXPECT_EQ(treasure->is_dead(), c.taken) << c.piece.x << ", " << c.piece.y;
        EXPECT_EQ(f.field.meter().progress(), c.taken ? 100 : 0);
        EXPECT_EQ(treasure->points(), c.taken ? 100 : 0);
        EXPECT_EQ(effects_of(f.field).size(), c.taken ? 1u : 0u);
    }
}

TEST(Treasure, IsTakenOnceWithItsScoreAndEatEffect)
{
    TreasureField f;
    auto* treasure = f.add<Treasure>("tinted", {500, 400});
    f.add_piece({520, 400}, true);
    f.add_piece({480, 400}, true);
    // The treasure uses the next random value for its effect's rotation, so the test reads it
    // first and then reseeds.
    random_seed(3);
    const int r = random_next();
    random_seed(3);
    treasure->update(10);
    EXPECT_EQ(f.field.meter().progress(), 100) << "two pieces in reach take it once";
    EXPECT_EQ(treasure->points(), 100);
    ASSERT_EQ(treasure->captions().size(), 1u);
    EXPECT_EQ(treasure->captions().front().text, "{#combo.treasure}");
    EXPECT_EQ(treasure->captions().front().colour, (Color{1, 1, 0, 1}));

    const std::vector<Sprite*> effects = effects_of(f.field);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->position(), (Vector2<float>{500, 400}));
    // A draw r becomes an angle in [0, 2π). For example, r = 8192 gives a quarter turn.
    EXPECT_NEAR(effects[0]->rotation(), two_pi * float(r) / 32768.0f, 1e-5f);
    // The eat effect takes the treasure's tint.
    EXPECT_EQ(effects[0]->color(), (Color{0.5f, 0.1f, 0.2f, 0.7f}));

    WeakPtr<Item> held(treasure);
    // The field drops the taken treasure on the next update, so the weak pointer empties.
    f.field.update(10);
    EXPECT_EQ(held.get(), nullptr) << "the field removes a taken treasure";
    EXPECT_EQ(f.field.meter().progress(), 100) << "and it is not taken again on its way out";
    EXPECT_EQ(effects_of(f.field).size(), 2u) << "the eat effect and the caption shown as it goes";
}

TEST(Treasure, AnEatEffectThatNamesNothingShowsNothing)
{
    TreasureField f;
    auto* treasure = f.add<Treasure>("mute", {500, 400});
    f.add_piece({510, 400}, true);
    treasure->update(10);
    EXPECT_TRUE(treasure->is_dead());
    EXPECT_EQ(f.field.meter().progress(), 100);
    EXPECT_TRUE(effects_of(f.field).empty());
}

TEST(Treasure, SwaysAboutItsRestAngleFromARandomStart)
{
    TreasureField f;
    // The treasure makes three draws as it enters the field: the sway offset, then the shine
    // pivot's y fraction, then its x fraction.
    random_seed(9);
    const int r = random_next();
    const int r1 = random_next();
    const int r2 = random_next();
    random_seed(9);
    auto* treasure = f.add<Treasure>("coin", {500, 400}, 0.3f);
    // The offset is the first draw scaled into the 2000 ms period. For example, r = 16384 gives
    // 1000.
    const int offset = 2000 * r / 32768;
    EXPECT_FLOAT_EQ(treasure->rest_angle(), 0.3f);
    EXPECT_EQ(treasure->sway_offset(), offset);
    // The pivot lies between 20% and 80% of the 50 × 30 shine along each axis.
    EXPECT_NEAR(treasure->shine().pivot().x, 50.0f * (0.2f + 0.6f * float(r2) / 32768.0f), 1e-4f);
    EXPECT_NEAR(treasure->shine().pivot().y, 30.0f * (0.2f + 0.6f * float(r1) / 32768.0f), 1e-4f);

    for (int step = 0; step < 5; ++step) {
        // Steps of 370 ms land at different points of the 2000 ms period.
        for (int i = 0; i < 37; ++i)
            f.field.update(10);
        const int now = f.field.clock().time();
        // The sway is sin of the phase (offset + clock time) modulo 2000, over 2000, scaled by
        // sway_range 0.5 and added to the rest angle.
        const float expected = 0.3f + 0.5f * std::sin(two_pi * float((offset + now) % 2000) / 2000.0f);
        EXPECT_NEAR(treasure->angle(), expected, 1e-4f) << now;
        EXPECT_NEAR(treasure->shine().rotation(), expected, 1e-4f) << now;
        // The shine stays centred on the treasure as it turns.
        EXPECT_EQ(treasure->shine().position(), (Vector2<float>{500, 400}));
    }
}

TEST(Treasure, WithoutAPositiveSwayPeriodRestsWithoutDividingByZero)
{
    // A sway period of 0 or a negative one should leave the treasure resting at its angle with no
    // random offset.
    for (const char* path : {"still", "backwards"}) {
        TreasureField f;
        auto* treasure = f.add<Treasure>(path, {500, 400}, 0.3f);
        EXPECT_EQ(treasure->sway_offset(), 0) << path;
        for (int i = 0; i < 20; ++i)
            f.field.update(10);
        EXPECT_FLOAT_EQ(treasure->angle(), 0.3f) << path;
        // Asking for the angle at an arbitrary time also returns the rest angle.
        EXPECT_FLOAT_EQ(treasure->sway_angle(12345), 0.3f) << path;
    }
}

TEST(Treasure, AJewelDisappearsAtTheFifthTurnEndAfterItsOwn)
{
    TreasureField f;
    // Two turns pass first, so that the expiry is shown to count from the drop turn and not from
    // zero.
    f.field.end_turn();
    f.field.end_turn();
    const int dropped = f.field.clock().turn_count();
    f.field.create_jewel({300, 200});
    auto* level = f.add<Treasure>("coin", {700, 200});
    Treasure* jewel = nullptr;
    // Besides the level's coin, the only item is the new jewel, whose skin is one of the three
    // jewel entries.
    for (const SharedPtr<Item>& item : f.field.items().items())
        if (item.get() != level)
            jewel = dynamic_cast<Treasure*>(item.get());
    ASSERT_NE(jewel, nullptr);
    EXPECT_EQ(jewel->expiry_turn(), dropped + 5);
    // An expiry turn of -1 marks a treasure that never expires.
    EXPECT_EQ(level->expiry_turn(), -1);

    WeakPtr<Item> held(jewel);
    for (int turn = 1; turn <= 5; ++turn) {
        f.field.end_turn();
        // The field update lets any disappearance be processed before the check.
        f.field.update(10);
        ASSERT_NE(held.get(), nullptr) << "turn end " << turn;
    }
    EXPECT_TRUE(effects_of(f.field).empty());
    // The burning piece is placed within reach only after the fifth turn end, so the sixth turn
    // end has to remove the jewel before it can be taken.
    f.add_piece({310, 200}, true);
    f.field.end_turn();
    EXPECT_EQ(f.field.clock().turn_count(), dropped + 6);
    EXPECT_TRUE(jewel->is_dead());
    const std::vector<Sprite*> effects = effects_of(f.field);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->position(), (Vector2<float>{300, 200}));
    // The alpha stays at 0.7.
    EXPECT_EQ(effects[0]->color(), (Color{1.0f, 0.4f, 0.8f, 0.7f})) << "brightened four times, each channel to 1 at most";
    f.field.update(10);
    EXPECT_EQ(held.get(), nullptr);
    // The progress stays at 0.
    EXPECT_EQ(f.field.meter().progress(), 0) << "a burning piece cannot take a jewel that has gone";

    // Twenty more turns show that the level's treasure, with expiry -1, outlasts any turn count.
    for (int turn = 0; turn < 20; ++turn) {
        f.field.end_turn();
        f.field.update(10);
    }
    EXPECT_FALSE(level->is_dead()) << "a level's treasure never goes by itself";
    // The only effect is the jewel's disappear effect.
    EXPECT_EQ(effects_of(f.field).size(), 1u);
}

TEST(Treasure, TheDisappearEffectOfAWhiteTreasureIsWhite)
{
    TreasureField f;
    auto* treasure = f.add<Treasure>("coin", {700, 200});
    // An expiry turn of 0 is already behind the clock, so the next turn end removes it.
    treasure->set_expiry_turn(0);
    f.field.end_turn();
    const std::vector<Sprite*> effects = effects_of(f.field);
    ASSERT_EQ(effects.size(), 1u);
    // A white treasure stays white because every channel is already at the limit of 1.
    EXPECT_EQ(effects[0]->color(), (Color{1, 1, 1, 1}));
}

TEST(Treasure, NeedsItsKeys)
{
    TreasureField f;
    // The "broken" entry leaves out color, so reading the item fails and names the missing key.
    EXPECT_NE(test::error_of([] { test::item_at("broken"); }).find("node not found [broken.color]"), std::string::npos);
}

}
}
