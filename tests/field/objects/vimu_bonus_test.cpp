/*
 * Tests what each bonus a piece carries does when that piece bursts. Each field loads
 * bonused_mission, whose data values set the strength of each bonus: the score multiplier, the
 * shock wave's reach, the number of spirits, and the explosion's turns on the field. The burst
 * helper explodes a piece and gives it two field updates, one to burst and one to leave, before
 * its effects are checked. Labels with a bonus name are read as text sprites on the effect layer,
 * and extra points appear as text on the top layer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/art/text_sprite.h"
#include "game/field/objects/vimu.h"
#include "tests/field/vimu_fixture.h"

namespace kq {
namespace {

using test::PieceField;

// vimoes_per_bonus is set high, which seems meant to keep bonuses from being handed out during
// these tests, so only the bonuses set by hand act.
const char* bonused_mission = R"(
    bonused : mission_keys { bonuses { vimoes_per_bonus 1000
        splinter <bonus> : bonus_keys { name "{#bonus.splinter}" }
        cost_3x <bonus> : bonus_keys { data 3 name "{#bonus.cost}" }
        shock_wave <bonus> : bonus_keys { data 100 }
        spirit <bonus> : bonus_keys { data 2 }
        treasure <bonus> : bonus_keys { }
        explode <bonus> : bonus_keys { data 1 life_time_on_field 3 end_type on_turn } } })";
class VimuBonusTest : public testing::Test
{
protected:
    // The floating text effect lets bonus labels and score text be shown as text sprites.
    VimuBonusTest() : m_f({}, bonused_mission, "bonused", test::floating_text_effect) {}

    // Sets the piece off with the bonus and lets it burst and leave.
    void burst(Vimu* piece, Bonus bonus)
    {
        piece->set_bonus(int(bonus));
        piece->explode();
        m_field.update(10);
        m_field.update(10);
    }

    // The labels shown over the pieces.
    std::vector<std::string> labels()
    {
        std::vector<std::string> shown;
        m_field.layers().effect_layer().for_each_child([&shown](Sprite* child) {
            if (auto* text = dynamic_cast<TextSprite*>(child))
                shown.push_back(text->text());
        }, false);
        return shown;
    }

    // Matches the item's width exactly, and tells spirits and jewels apart by their skin sizes.
    std::size_t items_of_size(float size) const
    {
        return std::size_t(std::count_if(m_field.items().items().begin(), m_field.items().items().end(),
                                         [size](const SharedPtr<Item>& item) { return item->size().x == size; }));
    }

    PieceField m_f;
    // This member is declared after m_f, so the reference binds to a field that has already been
    // built.
    Field& m_field = m_f.field;
};

TEST_F(VimuBonusTest, TripleCostPaysTwiceTheCostMoreWithItsLabel)
{
    // The same burst runs with game.extra off and on.
    for (const bool extra : {false, true}) {
        PieceField f({}, bonused_mission, "bonused", test::floating_text_effect);
        f.game.extra = extra;
        Vimu* piece = f.add("red", {300, 300});
        // Holding the piece keeps its score readable after the field drops it.
        const SharedPtr<Item> hold(piece);
        // A second piece keeps the field from running out of pieces when the first one bursts.
        f.add("blue", {700, 700});
        piece->set_bonus(int(Bonus::cost_3x));
        piece->explode();
        f.field.update(10);
        // The score is 3 times the red cost of 10, which is 30. The extra setting adds 5 more.
        EXPECT_EQ(piece->score(), extra ? 35 : 30);
        EXPECT_EQ(f.field.meter().progress(), extra ? 35 : 30);
        std::vector<TextSprite*> label;
        f.field.layers().effect_layer().for_each_child([&label](Sprite* child) {
            label.push_back(dynamic_cast<TextSprite*>(child));
        }, false);
        ASSERT_EQ(label.size(), 1u);
        EXPECT_EQ(label[0]->text(), "{#bonus.cost}");
        EXPECT_EQ(label[0]->color(), (Color{0.4f, 1.0f, 0.7f, 1.0f}));
        std::vector<std::string> points;
        f.field.layers().top_layer().for_each_child([&points](Sprite* child) {
            points.push_back(dynamic_cast<TextSprite*>(child)->text());
        }, false);
        // The floating text shows only the 20 added on top of the base cost, in both cases.
        EXPECT_EQ(points, std::vector<std::string>{"+ 20"}) << "the extra points show over the piece";
    }
}

TEST_F(VimuBonusTest, AShockWaveExplodesPiecesWithAGenStrictlyWithinItsReach)
{
    Vimu* source = m_f.add("red", {300, 300});
    Vimu* near = m_f.add("blue", {380, 300});
    const SharedPtr<Item> hold(near);
    Vimu* at_reach = m_f.add("red", {300, 400});
    // The grey piece has no gen, so even close by it is not affected.
    Vimu* no_gen = m_f.add("grey", {300, 250});
    const Vector2<float> d = at_reach->body_position() - source->body_position();
    // The spacing is checked on the body positions, so the case rests on a distance of exactly
    // 100, the shock wave's data.
    ASSERT_EQ(d.x * d.x + d.y * d.y, 100.0f * 100.0f);
    burst(source, Bonus::shock_wave);

    EXPECT_TRUE(near->has_exploded());
    // The reach is strict, so a piece at exactly 100 pixels stays.
    EXPECT_FALSE(at_reach->has_exploded());
    EXPECT_FALSE(no_gen->has_exploded());
    EXPECT_TRUE(labels().empty()) << "an empty name shows no label";
}

TEST_F(VimuBonusTest, ASplinterSetsOffAPieceOfTheSameGenInTheSameChain)
{
    // Blue shares a gen with neither of the red pieces.
    Vimu* lone = m_f.add("blue", {300, 300});
    Vimu* other = m_f.add("red", {600, 300});
    burst(lone, Bonus::splinter);
    EXPECT_FALSE(other->has_exploded()) << "no other piece of its gen";
    EXPECT_EQ(labels(), std::vector<std::string>{"{#bonus.splinter}"});

    Vimu* source = m_f.add("red", {300, 500});
    const SharedPtr<Item> hold(source);
    // Lighting the piece first gives it a chain for the struck piece to join.
    source->ignite(nullptr);
    source->set_bonus(int(Bonus::splinter));
    source->explode();
    m_field.update(10);
    EXPECT_EQ(other->chain(), source->chain()) << "the struck piece dies in the splinter's chain";
    EXPECT_TRUE(other->has_exploded()) << "without a flight the splinter strikes at once";
}

TEST_F(VimuBonusTest, SpiritsTreasureAndExplosionActAtTheBurst)
{
    m_f.add("red", {700, 700});
    burst(m_f.add("red", {300, 300}), Bonus::spirit);
    // The data of 2 gives two spirits, which are the only items 10 wide at that point.
    EXPECT_EQ(items_of_size(10.0f), 2u) << "two spirits of gen 1";

    Vimu* treasure = m_f.add("blue", {500, 300});
    m_f.add("blue", {700, 100});
    burst(treasure, Bonus::treasure);
    // The jewel may be any of the three sizes, so the total over all three counts is checked.
    EXPECT_EQ(items_of_size(10.0f) + items_of_size(20.0f) + items_of_size(30.0f), 3u) << "and one jewel";

    Vimu* pushed = m_f.add("blue", {200, 600});
    burst(m_f.add("red", {100, 600}), Bonus::explode);
    EXPECT_GT(pushed->velocity().x, 0.0f) << "pushed away";
    // The explosion bonus's life_time_on_field of 3 is recorded as its initial turns.
    EXPECT_EQ(m_field.bonuses().initial_bonuses().at(Bonus::explode), 3) << "its turns on the field";
}

TEST_F(VimuBonusTest, ASpiritBonusOfStrengthZeroMakesNoSpirit)
{
    PieceField f({}, R"(
        weak : mission_keys { bonuses { vimoes_per_bonus 1000 spirit <bonus> : bonus_keys { data 0 } } })", "weak");
    f.add("red", {700, 700});
    Vimu* piece = f.add("red", {300, 300});
    piece->set_bonus(int(Bonus::spirit));
    piece->explode();
    f.field.update(10);
    f.field.update(10);
    // Only the piece at 700,700 is left, so a spirit bonus of strength 0 adds nothing.
    EXPECT_EQ(f.field.items().items().size(), 1u);
}

}
}
