/*
 * Tests an Item's behaviour on each update through the ProbeField fixture and its ProbeItem: jumps
 * and bounces, falling and dying, ground friction, tips, impact sounds, and the score texts an
 * item leaves when its body is destroyed. Items are added to the fixture's field, m_game records
 * the tips, and update is called on one item with a time step in milliseconds, or on the whole
 * field to move its clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/art/text_sprite.h"
#include "game/field/field.h"
#include "game/field/physics/physics_body.h"
#include "tests/field/probe_field.h"

namespace kq {
namespace {

using test::ProbeItem;
using ItemUpdate = test::ProbeField;

TEST_F(ItemUpdate, JumpsBounceAndSettle)
{
    struct Case
    {
        float landing_speed;
        float bounce;
        bool still_jumping;
    };
    // Landing at 10 downward leaves an upward 2 and the item still jumping; landing at 2 or 1
    // settles with no speed.
    for (const Case& c : {Case{-10.0f, 2.0f, true}, Case{-2.0f, 0.0f, false}, Case{-1.0f, 0.0f, false}}) {
        ProbeItem* item = add("");
        item->jump(c.landing_speed);
        // No time passes, but at height 0 the landing is handled at once.
        item->update(0);
        EXPECT_FLOAT_EQ(item->vertical_speed(), c.bounce) << c.landing_speed;
        EXPECT_EQ(item->is_jumping(), c.still_jumping) << c.landing_speed;
        EXPECT_FLOAT_EQ(item->height(), 0.0f);
    }

    // Thrown up at 10 a second: 100 ms later it climbs at 7 and stands 0.7 high.
    ProbeItem* thrown = add("zero_height 0");
    thrown->jump(10.0f);
    thrown->update(100);
    // Speed changes before height: 10 - 30 × 0.1 = 7, then height 0 + 7 × 0.1 = 0.7; the fall test
    // fits the same pull of 30.
    EXPECT_FLOAT_EQ(thrown->vertical_speed(), 7.0f);
    EXPECT_FLOAT_EQ(thrown->height(), 0.7f);
    EXPECT_FLOAT_EQ(thrown->scale().x, 1.07f);
    // Being highest, it comes last in the draw order.
    EXPECT_EQ(m_field.items().draw_order().back(), thrown);
    EXPECT_EQ(thrown->body()->shapes()[0]->filter_data().category_bits, 0) << "in the air: the air bits";
}

TEST_F(ItemUpdate, FallingItemsSlowSinkAndFinish)
{
    ProbeItem* item = add("density 1");
    item->set_velocity({100, 0});
    item->fall();
    item->update(0);
    EXPECT_FLOAT_EQ(item->height(), 0.0f) << "no time, no height";
    // The 15 % loss applies per update, whatever its length.
    EXPECT_NEAR(item->velocity().x, 85.0f, 1e-3f) << "but the speed still drops by 15 %";

    item->update(1000);
    // A full second of pull: speed 0 - 30 × 1, height 0 + (-30) × 1.
    EXPECT_FLOAT_EQ(item->vertical_speed(), -30.0f);
    EXPECT_FLOAT_EQ(item->height(), -30.0f);
    EXPECT_FALSE(item->is_dead()) << "finished only once it was below -5 before an update";
    // Below -0.1 the item takes no collision bits.
    EXPECT_EQ(item->body()->shapes()[0]->filter_data().category_bits, 0);
    item->update(16);
    EXPECT_TRUE(item->is_dead());
    // fallen is ProbeItem's count of finished falls, here one.
    EXPECT_EQ(item->fallen, 1);
}

TEST_F(ItemUpdate, GroundFrictionBrakesAndStops)
{
    ProbeItem* slow = add("density 1 friction 2", {100, 100});
    slow->set_velocity({2, 2});
    slow->set_angular_velocity(0.01f);
    slow->update(20);
    // (2, 2) has a speed of about 2.83, under the threshold of 3, so motion and spin are both cut
    // to zero.
    EXPECT_EQ(slow->velocity(), (Vector2<float>{0, 0})) << "under 3 pixels a second it stops";
    EXPECT_EQ(slow->body()->angular_velocity(), 0.0f);

    ProbeItem* fast = add("density 1 friction 2", {500, 100});
    fast->set_velocity({30, -40});
    fast->set_angular_velocity(1.0f);
    fast->update(20);
    // Ground friction force f is friction 2 times the mass (the 1.0 factor included).
    const float f = 1.0f * 2.0f * fast->mass();
    // The motion (30, -40) has length 50 and direction (0.6, -0.8); the force opposes it, scaled
    // by 0.1 from pixels.
    EXPECT_NEAR(fast->body()->force().x, -0.6f * f * 0.1f, 1e-4f) << "against the motion, size f";
    EXPECT_NEAR(fast->body()->force().y, 0.8f * f * 0.1f, 1e-4f);
    // Spin loses f × 0.2 of torque over the body's inertia for 0.02 seconds.
    const float slowing = f * 0.2f * fast->body()->inv_inertia() * 0.02f;
    EXPECT_NEAR(fast->body()->angular_velocity(), 1.0f - slowing, 1e-5f);

    ProbeItem* frictionless = add("density 1 friction 0", {800, 100});
    frictionless->set_velocity({2, 0});
    frictionless->update(20);
    // With zero friction even speeds under 3 are left as they are.
    EXPECT_EQ(frictionless->velocity(), (Vector2<float>{2, 0}));
}

TEST_F(ItemUpdate, TipIsOfferedOnceAtTheWholePixel)
{
    ProbeItem* item = add("tip \"try_me\"", {100.75f, 200.5f});
    item->update(10);
    item->update(10);
    ASSERT_EQ(m_game.tips.size(), 1u);
    EXPECT_EQ(m_game.tips[0].first, "try_me");
    // The position is cut to whole pixels: (100.75, 200.5) gives (100, 200).
    EXPECT_EQ(m_game.tips[0].second, (Vector2<int>{100, 200}));
    // The tip is cleared once offered, which is why the second update adds nothing.
    EXPECT_TRUE(item->tip().empty());
}

TEST_F(ItemUpdate, ImpactSoundRingsForHardHitsOnceAPair)
{
    struct Case
    {
        float normal;
        float tangent;
        bool rings;
    };
    // It rings only when normal plus tangent impulse exceed 500: 300 + 200 stays silent while 300
    // + 201 rings.
    for (const Case& c : {Case{500, 0, false}, Case{300, 200, false}, Case{300, 201, true}, Case{10000, 0, true}}) {
        ProbeItem* a = add("tinkling_priority 2");
        ProbeItem* b = add("tinkling_priority 1");
        // Moves the field clock on before the contacts, whose ring time is the clock's time.
        m_field.update(10);
        ContactInfo info;
        info.normal_impulse = c.normal;
        info.tangent_impulse = c.tangent;
        b->on_contact(*a, info);
        a->on_contact(*b, info);
        EXPECT_EQ(b->next_tinkling_time(), -1) << "the lower priority never rings";
        EXPECT_EQ(a->next_tinkling_time(), c.rings ? m_field.clock().time() : -1) << c.normal << " + " << c.tangent;
        // Kills both so the next case's pair is not mixed with them.
        a->die();
        b->die();
    }

    // Of two equal items exactly one rings, and not again until the clock has moved on.
    ProbeItem* a = add("");
    ProbeItem* b = add("");
    m_field.update(10);
    ContactInfo hard;
    hard.normal_impulse = 3000;
    a->on_contact(*b, hard);
    b->on_contact(*a, hard);
    // Adds the two comparisons as integers: exactly one item takes the ring.
    EXPECT_EQ((a->next_tinkling_time() == m_field.clock().time()) + (b->next_tinkling_time() == m_field.clock().time()), 1);
    ProbeItem* ringer = a->next_tinkling_time() == -1 ? b : a;
    ProbeItem* other = ringer == a ? b : a;
    const int rang = ringer->next_tinkling_time();
    ringer->on_contact(*other, hard);
    // A second hit at the same clock time does not ring again.
    EXPECT_EQ(ringer->next_tinkling_time(), rang);
    m_field.update(10);
    ringer->on_contact(*other, hard);
    // Once the field has moved 10 ms on, the same pair rings at the new time.
    EXPECT_EQ(ringer->next_tinkling_time(), rang + 10);
}

// The text sprites that are children of the layer, in order.
std::vector<TextSprite*> texts_of(Sprite& layer)
{
    std::vector<TextSprite*> texts;
    // dynamic_cast leaves a null for a child that is not a text, and it is still pushed, so the
    // size counts every child.
    layer.for_each_child([&texts](Sprite* child) { texts.push_back(dynamic_cast<TextSprite*>(child)); }, false);
    return texts;
}

TEST_F(ItemUpdate, ScoreTextsRiseFromTheItemWhenItsBodyGoes)
{
    // The skin gives sprite defaults and the floating_text template the texts are built from: 80
    // by 16 pixels, centred.
    auto skin = test::item_skin(R"(
        sprite_keys { state_mask 0 state_value 0 position [(0, 0)] pivot [(0, 0)] size [(80, 16)] rotation 0
            scale [(1, 1)] depth 0 color [(1, 1, 1)] shape rectangle clickability childs blend_type 0
            tex_adress 0 inherit 96 }
        effects { floating_text "class kq::TextSprite" : sprite_keys { font "" text "" valign center
            halign center brilliance 0 } }
        t "class kq::Item" : item_keys { }
    )");
    ProbeItem* item = new ProbeItem;
    item->read_skin(SkinPath("t"));
    m_field.add_item(item, {{300, 200}, 0});

    m_field.floating_text({10, 20}, "", {1, 0, 0, 1});
    // Layer 3 is where the points text appears below.
    EXPECT_TRUE(texts_of(m_field.layers().layer(3)).empty()) << "an empty text shows nothing";

    item->add_points(3, {"Combo", {1, 0, 0, 1}});
    item->add_points(4, {"Fast", {0, 1, 0, 1}});
    // Destroying the body releases the stored captions and points as floating texts.
    item->destroy_body();

    const std::vector<TextSprite*> captions = texts_of(m_field.layers().effect_layer());
    ASSERT_EQ(captions.size(), 2u);
    EXPECT_EQ(captions[0]->text(), "Combo");
    // 16 pixels above the item for the first caption, then 16 more for each next one.
    EXPECT_EQ(captions[0]->position(), (Vector2<float>{300, 184}));
    // The pivot is half of the 80 by 16 text size.
    EXPECT_EQ(captions[0]->pivot(), (Vector2<float>{40, 8}));
    EXPECT_EQ(captions[0]->color(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(captions[1]->text(), "Fast");
    EXPECT_EQ(captions[1]->position(), (Vector2<float>{300, 168})) << "captions stack upwards";

    const std::vector<TextSprite*> points = texts_of(m_field.layers().layer(3));
    ASSERT_EQ(points.size(), 1u);
    // One text sums the points, 3 + 4.
    EXPECT_EQ(points[0]->text(), "+ 7");
    EXPECT_EQ(points[0]->position(), (Vector2<float>{300, 200}));
    EXPECT_EQ(points[0]->color(), (Color{1, 1, 1, 1}));
    // Points and captions are emptied once shown.
    EXPECT_EQ(item->points(), 0);
    EXPECT_TRUE(item->captions().empty());
}


// Texts of an item near the field's edge keep, with their rise of 40, inside the bounds the
// game gives (the field between its panels): the captions' stack and the points under it as
// one block, so that the edge never pushes one onto the other.
TEST_F(ItemUpdate, ScoreTextsKeepInsideTheTextBounds)
{
    auto skin = test::item_skin(R"(
        sprite_keys { state_mask 0 state_value 0 position [(0, 0)] pivot [(0, 0)] size [(80, 16)] rotation 0
            scale [(1, 1)] depth 0 color [(1, 1, 1)] shape rectangle clickability childs blend_type 0
            tex_adress 0 inherit 96 }
        effects { floating_text "class kq::TextSprite" : sprite_keys { font "" text "" valign center
            halign center brilliance 0 } }
        t "class kq::Item" : item_keys { }
    )");
    // Read here as left 50, top 60, width 900, height 640: the bottom at 700 is what the third
    // case meets.
    m_field.layers().set_text_bounds({50, 60, 900, 640});
    struct Case { Vector2<float> at; Vector2<float> first; Vector2<float> second; Vector2<float> points; };
    for (const Case& c : {
             // In the open: as without bounds.
             Case{{300, 400}, {300, 384}, {300, 368}, {300, 400}},
             // By the top: the stack's top 40 under the bounds' top, at 100, the points' text
             // a text height under the first caption.
             Case{{300, 80}, {300, 124}, {300, 108}, {300, 140}},
             // By the left and the bottom: half a text's width in; the points' text half its
             // height above the bottom, the captions stacked on it.
             Case{{55, 695}, {90, 676}, {90, 660}, {90, 692}},
         }) {
        ProbeItem* item = new ProbeItem;
        item->read_skin(SkinPath("t"));
        m_field.add_item(item, {c.at, 0});
        item->add_points(3, {"Combo", {1, 0, 0, 1}});
        item->add_points(4, {"Fast", {0, 1, 0, 1}});
        // Removes the texts of earlier cases so only this item's texts are counted.
        m_field.layers().effect_layer().clear_children();
        m_field.layers().layer(3).clear_children();
        item->destroy_body();
        const std::vector<TextSprite*> captions = texts_of(m_field.layers().effect_layer());
        const std::vector<TextSprite*> points = texts_of(m_field.layers().layer(3));
        ASSERT_EQ(captions.size(), 2u);
        ASSERT_EQ(points.size(), 1u);
        // By the top, the second caption at 108 has its top edge at 100, 40 under the bounds' top
        // of 60; the first caption and the points follow 16 pixels apart.
        EXPECT_EQ(captions[0]->position(), c.first) << c.at.x << "," << c.at.y;
        EXPECT_EQ(captions[1]->position(), c.second) << c.at.x << "," << c.at.y;
        EXPECT_EQ(points[0]->position(), c.points) << c.at.x << "," << c.at.y;
    }
}

}
}
