/*
 * Checks the field's item queries on a ProbeField fixture: whether a chain is possible, which
 * piece may be launched, which item lies under a point, and how a shock wave pushes items on the
 * ground. Pieces are made through the fixture's piece helper, which adds the item and also enters
 * it among the pieces grouped by gen. Each test builds its items from key strings, then asks the
 * field or its item list and compares counts, pointers or velocities.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/field/field.h"
#include "game/field/physics/physics_body.h"
#include "tests/field/probe_field.h"

namespace kq {
namespace {

using test::ProbeItem;

class FieldQueries : public test::ProbeField
{
protected:
    // A piece of the group at the position, entered in the pieces by group.
    ProbeItem* piece(int gen, bool launchable, Vector2<float> position)
    {
        // Every piece gets a 20×20 size; the launchable key is appended only when asked for, so a
        // false flag leaves the key out.
        ProbeItem* item = add("size [(20, 20)] gen " + std::to_string(gen) + (launchable ? " launchable true" : ""),
                              position);
        // Enters the item among the pieces grouped by its gen, the grouping whose order
        // for_each_piece shows in the next test.
        m_field.items().add_piece(*item);
        return item;
    }
};

TEST_F(FieldQueries, ChainStateAsksForAGroupWithAFreeLaunchablePiece)
{
    EXPECT_EQ(m_field.chain_state(), ChainState::none_possible) << "no pieces";
    EXPECT_FALSE(m_field.items().single_group_left());
    piece(1, true, {100, 100});
    EXPECT_EQ(m_field.chain_state(), ChainState::none_possible) << "one piece";
    EXPECT_TRUE(m_field.items().single_group_left());
    piece(2, true, {200, 100});
    // Gen 1 and gen 2 each form a group of one, so no chain is possible yet.
    EXPECT_EQ(m_field.chain_state(), ChainState::none_possible) << "two groups of one";
    EXPECT_FALSE(m_field.items().single_group_left());
    ProbeItem* third = piece(2, false, {300, 100});
    // The third piece joins gen 2, making a group of two whose other piece is launchable.
    EXPECT_EQ(m_field.chain_state(), ChainState::possible) << "a group of two with a launchable piece";

    // The group's launchable piece under an awning no longer counts.
    add("awning true size [(60, 60)]", {200, 100});
    // The 60×60 awning at (200, 100) covers the launchable gen-2 piece, leaving that group with
    // only the unlaunchable one at (300, 100).
    EXPECT_EQ(m_field.chain_state(), ChainState::none_possible);
    // (210, 90) is within 30 px of the awning's centre on both axes; (300, 100) is 100 px off on
    // x.
    EXPECT_TRUE(m_field.items().is_under_awning({210, 90}));
    EXPECT_FALSE(m_field.items().is_under_awning({300, 100}));
    third->set_launchable(true);
    EXPECT_EQ(m_field.chain_state(), ChainState::possible);

    // remove_piece reports whether it found the item: true the first time, false once it is gone,
    // leaving the two other pieces.
    EXPECT_TRUE(m_field.items().remove_piece(*third));
    EXPECT_FALSE(m_field.items().remove_piece(*third));
    EXPECT_EQ(m_field.items().pieces().size(), 2u);
}

TEST_F(FieldQueries, LaunchableNeedsTheFlagAndAGroup)
{
    // A gen of -1 does not count as a group even with the flag, and the gen-1 piece here lacks the
    // flag.
    piece(-1, true, {100, 100});
    piece(1, false, {200, 100});
    EXPECT_FALSE(m_field.items().has_launchable_piece());
    piece(1, true, {300, 100});
    EXPECT_TRUE(m_field.items().has_launchable_piece());

    std::vector<int> gens;
    // for_each_piece visits pieces ordered by gen, so -1 comes before both gen-1 pieces.
    m_field.items().for_each_piece([&gens](Item* item) { gens.push_back(item->gen()); });
    EXPECT_EQ(gens, (std::vector<int>{-1, 1, 1})) << "by group";
}

TEST_F(FieldQueries, ItemAtFindsTheFirstAdded)
{
    // The wide item spans x 200–400 and y 280–320 around (300, 300), so it and the small item both
    // cover (300, 300), while (450, 300) lies outside every item.
    ProbeItem* wide = add("size [(200, 40)]", {300, 300});
    ProbeItem* small = add("size [(20, 20)]", {300, 300});
    ProbeItem* apart = add("size [(20, 20)]", {600, 300});
    // Of two overlapping items the earlier added one is returned.
    EXPECT_EQ(m_field.items().item_at({300, 300}), wide);
    EXPECT_EQ(m_field.items().item_at({600, 305}), apart);
    EXPECT_EQ(m_field.items().item_at({450, 300}), nullptr);
    (void)small;
}

TEST_F(FieldQueries, ShockWavePushesGroundItemsAwayByDistance)
{
    struct Case
    {
        const char* keys;
        Vector2<float> position;
        float speed;  // pixels per second after the push, away from the blast
    };
    const Vector2<float> blast{500, 400};
    // The table holds the impulse each item should get: 70000 over the distance, so 700 at 100 px
    // and 350 at 200 px. An item on the blast point, one above the ground and a very light one get
    // none.
    const Case cases[] = {
        {"density 1", {600, 400}, 700.0f},           // 100 px: impulse 700
        {"density 1", {500, 200}, 350.0f},           // 200 px: half
        {"density 1", {500, 400}, 0.0f},             // on the point
        {"density 1 height 0.2", {300, 400}, 0.0f},  // above the ground
        {"density 0.0001", {500, 600}, 0.0f},        // too light
    };
    std::vector<ProbeItem*> items;
    for (const Case& c : cases)
        items.push_back(add(c.keys, c.position));
    m_field.shock_wave(blast, 70000.0f);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Case& c = cases[i];
        const Vector2<float> v = items[i]->velocity();
        // Speed is impulse over mass, with masses below 1 counted as 1 in the expectation.
        const float expected = c.speed / std::max(items[i]->mass(), 1.0f);
        EXPECT_NEAR(v.length(), expected, expected * 1e-4f + 1e-6f) << c.keys;
        if (expected > 0.0f) {
            // Projecting the velocity on the unit vector from the blast to the item checks that
            // the push points away from the blast.
            const Vector2<float> away = (c.position - blast).with_length(1.0f);
            EXPECT_NEAR(v.x * away.x + v.y * away.y, expected, expected * 1e-4f) << "away from the blast";
        }
    }
}

}
}
