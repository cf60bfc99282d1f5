/*
 * Tests of how the field chooses and places new items: the creatable kinds it indexes by gen, the
 * choice of a kind from the gens of the pieces on the field, with restricted and preferred
 * variants, and how produce_item places what it makes. The fixture installs a skin of a few gens,
 * builds a field on a FakeGame and indexes the creatable kinds. piece() reads a piece from the
 * skin, adds it to the field and registers it as a piece, which is what the choice works from.
 * Placement tests feed points through the game's point list and count how many it hands out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math_utils.h"
#include "engine/base/random.h"
#include "game/field/field.h"
#include "item_fixture.h"
#include "vimu_fixture.h"

namespace kq {
namespace {

using test::ProbeItem;

// Kinds of gens 1, 2, 3 and 3 that the field can produce, and one it cannot.
const char* const kinds = R"(
    items {
        ruby <creating> "class kq::Item" : item_keys { gen 1 size [(20, 20)] }
        jade <creating> "class kq::Item" : item_keys { gen 2 size [(20, 20)] }
        opal <creating> "class kq::Item" : item_keys { gen 3 size [(20, 20)] }
        onyx <creating> "class kq::Item" : item_keys { gen 3 size [(20, 20)] }
        wall "class kq::Item" : item_keys { gen 1 }
    }
    pieces {
        shot1 : item_keys { gen 1 launchable true size [(20, 20)] }
        shot3 : item_keys { gen 3 launchable true size [(20, 20)] }
        still1 : item_keys { gen 1 size [(20, 20)] }
        awning : item_keys { awning true size [(100, 100)] }
    }
)";

// A new item read from the node (the skin of the test is installed).
ProbeItem* read_probe(const std::string& path)
{
    auto* item = new ProbeItem;
    // Its keys come from the installed test skin, so it may only be called while that skin is in
    // place.
    item->read_skin(SkinPath(path));
    return item;
}

class FieldProduction : public testing::Test
{
protected:
    // m_skin is declared before m_field, so the skin exists when the field is built and is
    // destroyed after it; indexing runs once both exist.
    FieldProduction() : m_skin(test::item_skin(kinds)) { m_field.items().index_creatable_items(); }

    ProbeItem* piece(int gen)
    {
        ProbeItem* item = read_probe("pieces.shot" + std::to_string(gen));
        // Pieces are lined up along y 100, 50 pixels apart by how many there are already: the
        // first at x 100, the second at 150.
        m_field.add_item(item, {{float(100 + 50 * m_field.items().pieces().size()), 100}, 0});
        // Registering the item as a piece is what gives its gen a group for production.
        m_field.items().add_piece(*item);
        return item;
    }
    static CreatableKind kind(const char* name, int gen) { return {SkinPath(name), gen}; }

    std::unique_ptr<test::TestSkinEnvironment> m_skin;
    test::FakeGame m_game;
    Field m_field{FieldSettings{}, m_game};
};

TEST_F(FieldProduction, IndexesTheCreatingKindsByGen)
{
    std::vector<std::pair<int, std::string>> index;
    // Only kinds marked creating are indexed, ordered by gen and then in the order of the skin;
    // the wall and the pieces are left out.
    for (const auto& [gen, path] : m_field.items().creatable())
        index.emplace_back(gen, path.text());
    EXPECT_EQ(index, (std::vector<std::pair<int, std::string>>{
                         {1, "items.ruby"}, {2, "items.jade"}, {3, "items.opal"}, {3, "items.onyx"}}));
}

TEST_F(FieldProduction, ChoosesAmongTheKindsOfGroupsOnTheField)
{
    CreatableKind out = kind("items.ruby", 1);
    // With no pieces out is reset to an empty kind, not left as it was.
    m_field.choose_production(out, false, nullptr);
    EXPECT_EQ(out, CreatableKind()) << "no piece, no production";

    piece(1);
    piece(3);
    const std::vector<CreatableKind> candidates{kind("items.ruby", 1), kind("items.opal", 3), kind("items.onyx", 3)};
    // Reseeding with the same value lets the test draw the same sequence the field will use; each
    // choice takes one random_int(3) as an index into the three candidates.
    random_seed(99);
    std::vector<int> expected;
    for (int i = 0; i < 300; ++i)
        expected.push_back(random_int(3));
    random_seed(99);
    std::map<std::string, int> counts;
    for (int i = 0; i < 300; ++i) {
        m_field.choose_production(out, false, nullptr);
        EXPECT_EQ(out, candidates[expected[i]]);
        ++counts[out.path.text()];
    }
    EXPECT_EQ(counts.count("items.jade"), 0u) << "no piece of gen 2";
    for (const auto& [name, count] : counts)
        EXPECT_NEAR(count, 100, 30) << name;

    m_field.set_game_state(GameState::win);
    m_field.choose_production(out, false, nullptr);
    EXPECT_EQ(out, CreatableKind()) << "the mission is over";
}

TEST_F(FieldProduction, RestrictedSkipsCrowdedGroupsWhileAPieceCanBeShot)
{
    piece(1);
    piece(1);
    piece(3);
    CreatableKind out;
    for (int i = 0; i < 20; ++i) {
        // With two gen-1 pieces and one of gen 3, restricted choice leaves out the crowded gen-1
        // group while a piece can still be shot, so every pick is of gen 3.
        m_field.choose_production(out, true, nullptr);
        EXPECT_EQ(out.gen, 3);
    }

    test::FakeGame game;
    // A second field whose pieces cannot be launched: nothing can be shot, so restricted choice
    // keeps the gen-1 group.
    Field still(FieldSettings{}, game);
    still.items().index_creatable_items();
    ProbeItem* a = read_probe("pieces.still1");
    ProbeItem* b = read_probe("pieces.still1");
    still.add_item(a, {{100, 100}, 0});
    still.add_item(b, {{200, 100}, 0});
    still.items().add_piece(*a);
    still.items().add_piece(*b);
    still.choose_production(out, true, nullptr);
    EXPECT_EQ(out, kind("items.ruby", 1)) << "nothing can be shot: every group offers its kinds";
}

TEST_F(FieldProduction, PreferredKindsComeFirstAndAreUsedUp)
{
    piece(1);
    piece(3);
    std::vector<CreatableKind> preferred{kind("items.jade", 2), kind("items.onyx", 3), kind("items.ruby", 1)};
    CreatableKind out;
    // Jade has no gen-2 piece on the field and is passed over; onyx is the first usable preferred
    // kind, is returned and is removed from the list.
    m_field.choose_production(out, false, &preferred);
    EXPECT_EQ(out, kind("items.onyx", 3));
    EXPECT_EQ(preferred, (std::vector<CreatableKind>{kind("items.jade", 2), kind("items.ruby", 1)}));
}

TEST_F(FieldProduction, ProducedPiecesDropInBouncingAwayFromAwnings)
{
    ProbeItem* awning = read_probe("pieces.awning");
    m_field.add_item(awning, {{500, 500}, 0});
    m_game.points = {{500, 500}, {520, 480}, {800, 300}};
    // Angle, height and speed are drawn in this order after the same seed, giving what
    // produce_item should draw.
    random_seed(5);
    const float angle = random_float(2.0f * 3.14159265f);
    const float height = 5.0f + random_float(2.0f);
    const float speed = -2.0f - random_float(5.0f);
    random_seed(5);
    m_field.produce_item(SkinPath("items.opal"));

    ASSERT_EQ(m_field.items().items().size(), 2u);
    Item& made = *m_field.items().items().back();
    // The first two points lie under the awning and are drawn again; the third, 800, 300, is used.
    EXPECT_EQ(m_game.picks, 3) << "points under the awning are drawn again";
    EXPECT_EQ(made.position(), (Vector2<float>{800, 300}));
    EXPECT_NEAR(made.angle(), angle, 1e-5f);
    EXPECT_FLOAT_EQ(made.height(), height);
    EXPECT_FLOAT_EQ(made.vertical_speed(), speed);
    EXPECT_TRUE(made.is_jumping()) << "it bounces when it lands";
    EXPECT_FALSE(made.is_falling());
    EXPECT_EQ(m_field.items().draw_order().back(), &made);

    m_game.points = {{500, 500}};
    m_game.picks = 0;
    m_field.produce_item(SkinPath("items.ruby"));
    // With every point under the awning, picking stops after 10 and the last one is used.
    EXPECT_EQ(m_game.picks, 10) << "the tenth point is taken whatever it is";
    EXPECT_EQ(m_field.items().items().back()->position(), (Vector2<float>{500, 500}));

    // An empty path makes no item: the count stays at 3.
    m_field.produce_item(SkinPath());
    EXPECT_EQ(m_field.items().items().size(), 3u);
}

TEST_F(FieldProduction, ChecksEveryHalfSecondAndProducesWhenChainsRunOut)
{
    m_game.points = {{700, 300}};
    // A group of two launchable pieces can still chain: one piece on the third check.
    piece(1);
    piece(1);
    std::vector<int> produced_at;
    std::size_t count = m_field.items().items().size();
    while (m_field.clock().time() < 2000) {
        m_field.update(10);
        if (m_field.items().items().size() != count) {
            produced_at.push_back(m_field.clock().time());
            count = m_field.items().items().size();
        }
    }
    // The clock advances in steps of 10, so the checks fall at 500, 1010 and 1520; production
    // comes on the third.
    EXPECT_EQ(produced_at, (std::vector<int>{1520})) << "checks at 500, 1010 and 1520";
}

TEST_F(FieldProduction, ProducesAtOnceWhenNoChainIsPossible)
{
    m_game.points = {{700, 300}};
    piece(1);
    std::vector<int> produced_at;
    std::size_t count = m_field.items().items().size();
    while (m_field.clock().time() < 1100) {
        m_field.update(10);
        if (m_field.items().items().size() != count) {
            produced_at.push_back(m_field.clock().time());
            count = m_field.items().items().size();
        }
    }
    // With a single piece the first check already produces, and so does the next at 1010.
    EXPECT_EQ(produced_at, (std::vector<int>{500, 1010})) << "a lone piece: every check produces";
}

// A game that always offers the production area's corner: each piece lands beside the
// others, inside the area, rather than on them.
TEST(FieldProductionPlace, PiecesProducedOnOnePointLandApart)
{
    test::PieceField f;
    f.game.points = {{100, 0}};
    for (int i = 0; i < 12; ++i)
        f.field.produce_item(SkinPath("items.red"));
    ASSERT_EQ(f.field.items().items().size(), 12u);
    std::vector<Vector2<float>> points;
    for (const SharedPtr<Item>& item : f.field.items().items())
        points.push_back(item->position());
    for (std::size_t i = 1; i < points.size(); ++i) {
        // Pieces after the first stay within x 120 to 880 and y 20 to 80, and at least 40 apart
        // from every earlier piece.
        EXPECT_TRUE(points[i].x >= 120 && points[i].x <= 880 && points[i].y >= 20 && points[i].y <= 80)
            << i << ": " << points[i].x << ", " << points[i].y;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_GE(Vector2<float>::distance(points[i], points[j]), 40.0f) << i << " and " << j;
    }
    EXPECT_EQ(points[0], (Vector2<float>{100, 0})) << "a free drawn point is kept";
}

// A production area with room for one piece: the pieces after it land apart on the open
// field (the level's areas), the first of them at its point nearest to the drawn one, rather
// than on the first piece, where the landing would throw one of them through a wall.
TEST(FieldProductionPlace, PiecesThatFindTheProductionAreaFullLandOnTheOpenField)
{
    test::PieceField f({}, "crowded : mission_keys { vimu_production_area [{ ((100, 0), (40, 40)) }] "
                           "area [{ ((300, 200), (200, 200)) }] }",
                       "crowded");
    f.game.points = {{120, 20}};
    for (int i = 0; i < 6; ++i)
        f.field.produce_item(SkinPath("items.red"));
    std::vector<Vector2<float>> points;
    for (const SharedPtr<Item>& item : f.field.items().items())
        points.push_back(item->position());
    ASSERT_EQ(points.size(), 6u);
    // The second piece goes to the corner of the open area, inset by 20, that lies nearest to the
    // drawn point 120, 20.
    EXPECT_EQ(points[1], (Vector2<float>{320, 220}));
    for (std::size_t i = 0; i < points.size(); ++i) {
        const bool in_production = points[i] == Vector2<float>{120, 20};
        // Inset by 20 on each side, the open area 300, 200 of size 200 allows x and y from 320 to
        // 480 and from 220 to 380.
        const bool in_open = points[i].x >= 320 && points[i].x <= 480 && points[i].y >= 220 && points[i].y <= 380;
        EXPECT_TRUE(i == 0 ? in_production : in_open) << i << ": " << points[i].x << ", " << points[i].y;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_GE(Vector2<float>::distance(points[i], points[j]), 40.0f) << i << " and " << j;
    }
}

}
}
