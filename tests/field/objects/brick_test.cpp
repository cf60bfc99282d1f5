/*
 * Checks that a Brick loses integrity only to hits whose normal impulse exceeds a twentieth of its
 * full integrity, and shows the frame that matches what is left. When nothing is left, it dies in
 * the same contact and adds one effect sprite at its position. add_other builds the partner item
 * from the "other" skin, and hit sends a ContactInfo carrying only the impulse. Each case starts
 * from a new field, so wear never carries over between cases.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "game/field/objects/brick.h"
#include "tests/field/field_object_fixture.h"

namespace kq {
namespace {

// Bricks of four frames at full integrity 1 and 0, one without frames, one without its key.
const char* const brick_skin = R"(
    brick_keys : item_keys { size [(40, 20)]
        animation [{ "bricks/f0.png" 0 "bricks/f1.png" 0 "bricks/f2.png" 0 "bricks/f3.png" 0 }] }
    whole "class kq::Brick" : brick_keys { integrity 1 }
    hollow "class kq::Brick" : brick_keys { integrity 0 }
    plain "class kq::Brick" : item_keys { integrity 2 }
    broken "class kq::Brick" : item_keys { }
    other "class kq::Item" : item_keys { size [(10, 10)] }
    effects { adobe_destroy "class kq::Sprite" : sprite_keys { } }
)";

// The item the brick is hit by.
test::ProbeItem* add_other(test::FieldObjects& objects)
{
    // A plain probe item is enough as the contact partner, since hit sets only the impulse.
    auto* other = new test::ProbeItem;
    other->read_skin(SkinPath("other"));
    objects.field.add_item(other, {{500, 200}, 0.0f});
    return other;
}

using test::effects_of;

void hit(Brick& brick, Item& other, float impulse)
{
    ContactInfo info;
    info.normal_impulse = impulse;
    brick.on_contact(other, info);
}

TEST(Brick, WearsByHardHitsAndShowsItsFrame)
{
    struct Case
    {
        std::vector<float> hits;
        float integrity;
        std::size_t frame;
    };
    // Wear is the impulse subtracted, and two hits add up: 0.4 then 0.3 leaves 0.3, the same as a
    // single hit of 0.7. An impulse of exactly 0.05 is no wear, because the rule is strictly above
    // a twentieth; 0.051 takes integrity to 0.949, and frame 1 is shown.
    const Case cases[] = {
        {{0.0f}, 1.0f, 0},            // any contact shows the frame, whole at first
        {{0.05f, 0.05f}, 1.0f, 0},    // a twentieth of the full integrity is no wear
        {{0.051f}, 0.949f, 1},
        {{0.5f}, 0.5f, 2},
        {{0.7f}, 0.3f, 3},
        {{0.4f, 0.3f}, 0.3f, 3},
        {{0.99f}, 0.01f, 3},          // a little left: the last frame
    };
    for (const Case& c : cases) {
        test::FieldObjects objects(brick_skin);
        auto* brick = objects.add<Brick>("whole", {300, 200});
        ASSERT_NE(brick, nullptr);
        test::ProbeItem* other = add_other(objects);
        for (float s : c.hits)
            hit(*brick, *other, s);
        EXPECT_NEAR(brick->integrity(), c.integrity, 1e-5f) << c.hits.size() << " hits, first " << c.hits[0];
        EXPECT_EQ(brick->base().texture.path(), "bricks/f" + std::to_string(c.frame) + ".png") << c.hits[0];
        EXPECT_FALSE(brick->is_dead());
        // The break effect is added only when the brick dies, so while it lasts the field has
        // none.
        EXPECT_TRUE(effects_of(objects.field).empty());
    }
}

TEST(Brick, BreaksWithItsEffectWhenNothingIsLeft)
{
    // A hit of exactly the full integrity and a much larger one both leave integrity at 0, not
    // below it.
    for (float s : {1.0f, 5.0f}) {
        test::FieldObjects objects(brick_skin);
        auto* brick = objects.add<Brick>("whole", {300, 200});
        test::ProbeItem* other = add_other(objects);
        hit(*brick, *other, s);
        EXPECT_EQ(brick->integrity(), 0.0f) << s;
        EXPECT_TRUE(brick->is_dead()) << "broken in the contact that used it up: " << s;
        EXPECT_EQ(brick->base().texture.path(), "bricks/f3.png");
        const std::vector<Sprite*> effects = effects_of(objects.field);
        ASSERT_EQ(effects.size(), 1u);
        // The effect appears at the brick's position, white and fully opaque.
        EXPECT_EQ(effects[0]->position(), (Vector2<float>{300, 200}));
        EXPECT_EQ(effects[0]->color(), (Color{1, 1, 1, 1}));
    }
}

// With integrity 2, the no-wear limit is 0.1, and without animation frames the texture stays
// empty.
TEST(Brick, WithoutFramesStillWearsAndBreaks)
{
    test::FieldObjects objects(brick_skin);
    auto* brick = objects.add<Brick>("plain", {300, 200});
    test::ProbeItem* other = add_other(objects);
    EXPECT_FLOAT_EQ(brick->full_integrity(), 2.0f);
    hit(*brick, *other, 0.1f);
    EXPECT_FLOAT_EQ(brick->integrity(), 2.0f) << "0.1 is a twentieth of 2";
    hit(*brick, *other, 1.5f);
    EXPECT_FLOAT_EQ(brick->integrity(), 0.5f);
    EXPECT_TRUE(brick->base().texture.empty());
    // The last hit uses up exactly the 0.5 left.
    hit(*brick, *other, 0.5f);
    EXPECT_TRUE(brick->is_dead());
}

TEST(Brick, WithNoIntegrityBreaksAtItsFirstContactWithoutDividingByZero)
{
    test::FieldObjects objects(brick_skin);
    auto* brick = objects.add<Brick>("hollow", {300, 200});
    test::ProbeItem* other = add_other(objects);
    // With a full integrity of 0, asking for a frame out of 4 still gives the last one, 3.
    EXPECT_EQ(brick->frame_for(4), 3);
    // A contact with zero impulse is enough to break a brick that has nothing to lose.
    hit(*brick, *other, 0.0f);
    EXPECT_TRUE(brick->is_dead());
    EXPECT_EQ(brick->base().texture.path(), "bricks/f3.png");
    EXPECT_EQ(effects_of(objects.field).size(), 1u);
}

TEST(Brick, NeedsItsIntegrity)
{
    test::FieldObjects objects(brick_skin);
    EXPECT_NE(test::error_of([] { test::item_at("broken"); }).find("node not found [broken.integrity]"),
              std::string::npos);
}

}
}
