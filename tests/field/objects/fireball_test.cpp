/*
 * Tests a fireball item built from the skin below and placed on a field of pieces. An unlaunched
 * fireball harms nothing. A launched one explodes the pieces it overlaps, counts its hits, and
 * goes after its time runs out. It also carries a flame on the effect layer and draws a turning
 * halo. FireballField supplies the field and add_fireball; each test builds its own field, adds
 * the fireball first, then drives it through the field's run or by calling update directly with
 * milliseconds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/field/objects/fireball.h"
#include "game/field/objects/vimu.h"
#include "tests/art/art_res_support.h"
#include "tests/field/drawn_quads.h"
#include "tests/field/vimu_fixture.h"

namespace kq {
namespace {

using test::PieceField;

// A fireball 30 pixels across with a flame and a halo of 40; the pieces are 40 across, so a
// piece explodes when its centre lies closer than 35 pixels.
const char* const fireball_skin = R"(
    burning "class kq::Fireball" : item_keys { form circle size [(30, 30)] density 1
        fire "class kq::Sprite" : sprite_keys { }
        galo : image_keys { texture "halo.png" size [(40, 40)] pivot [(20, 20)] tsize [(64, 64)] } })";

// A field of pieces whose skin also holds the "burning" node, so fireballs can be built from it.
struct FireballField : PieceField
{
    FireballField() : PieceField({}, "", "plain", fireball_skin) {}

    Fireball* add_fireball(Vector2<float> point)
    {
        // Size, density, flame and halo all come from the "burning" node of fireball_skin.
        auto* fireball = create_from_skin<Fireball>(SkinPath("burning"));
        field.add_item(fireball, ItemPlacement{point, 0.0f});
        return fireball;
    }
};

// Three seconds on the field without a launch: time_left stays 1000 and hits_left stays 8, so the
// expectations tie both counts to launching.
TEST(Fireball, AHeldFireballBurnsNothingAndStays)
{
    FireballField f;
    Fireball* fireball = f.add_fireball({500, 400});
    Vimu* piece = f.add("red", {510, 400});
    // The weak pointer shows whether the field has destroyed the fireball, which the raw pointer
    // alone cannot.
    WeakPtr<Item> held(fireball);
    f.run(3000);
    EXPECT_NE(held.get(), nullptr);
    EXPECT_FALSE(piece->has_exploded());
    EXPECT_EQ(fireball->time_left(), 1000);
    EXPECT_EQ(fireball->hits_left(), 8);
}

// Radii 15 and 20 sum to 35. So (535, 400) at exactly 35 stays whole, (500, 434.9) at 34.9 and
// (479, 421) at about 29.7 explode, and (460, 380) at about 44.7 stays whole.
TEST(Fireball, ExplodesThePiecesItOverlapsStrictlyAndCountsEachOnce)
{
    FireballField f;
    Fireball* fireball = f.add_fireball({500, 400});
    struct Case
    {
        Vector2<float> point;
        bool explodes;
    };
    const Case cases[] = {
        {{535, 400}, false},  // touching the outline
        {{500, 434.9f}, true},
        {{479, 421}, true},
        {{460, 380}, false},
    };
    std::vector<Vimu*> pieces;
    for (const Case& c : cases)
        pieces.push_back(f.add(c.point.x < 500 ? "blue" : "red", c.point));
    fireball->launch({1, 0});
    EXPECT_TRUE(fireball->is_launched());
    fireball->update(10);
    for (std::size_t i = 0; i < pieces.size(); ++i)
        EXPECT_EQ(pieces[i]->has_exploded(), cases[i].explodes) << cases[i].point.x << ", " << cases[i].point.y;
    // Eight hits less one for each of the two exploded pieces.
    EXPECT_EQ(fireball->hits_left(), 6);
    fireball->update(10);
    EXPECT_EQ(fireball->hits_left(), 6) << "an exploded piece is not counted again";
    // 1000 less the two 10 ms updates since the launch.
    EXPECT_EQ(fireball->time_left(), 980);
    EXPECT_FALSE(fireball->is_dead());
}

TEST(Fireball, GoesAfterASecondOfFlight)
{
    FireballField f;
    Fireball* fireball = f.add_fireball({500, 400});
    // The direction has length 3, yet the impulse checked below is 4000, so only the direction's
    // way counts.
    fireball->launch({0, -3});
    EXPECT_LT(fireball->velocity().y, 0.0f);
    EXPECT_NEAR(fireball->velocity().y * fireball->mass(), -4000.0f, 1.0f) << "an impulse of 4000";
    // 99 updates of 10 ms reach 990 ms, still alive; the 100th reaches the 1000 ms life.
    for (int i = 0; i < 99; ++i)
        fireball->update(10);
    EXPECT_FALSE(fireball->is_dead());
    fireball->update(10);
    EXPECT_TRUE(fireball->is_dead());
}

TEST(Fireball, TenOverlappingPiecesAllExplodeAndTheFireballGoes)
{
    FireballField f;
    Fireball* fireball = f.add_fireball({500, 400});
    std::vector<Vimu*> pieces;
    // Centres from 490 to 508 all lie within 35 of (500, 400).
    for (int i = 0; i < 10; ++i)
        pieces.push_back(f.add(i % 2 ? "red" : "blue", {490.0f + 2.0f * float(i), 400.0f}));
    fireball->launch({1, 1});
    fireball->update(10);
    for (Vimu* piece : pieces)
        EXPECT_TRUE(piece->has_exploded());
    // All ten explode in one update although only eight hits remain; the count goes below zero and
    // the fireball dies.
    EXPECT_EQ(fireball->hits_left(), -2);
    EXPECT_TRUE(fireball->is_dead());
}

TEST(Fireball, ItsFlameFollowsItOnTheEffectLayerUntilItGoes)
{
    FireballField f;
    Fireball* fireball = f.add_fireball({500, 400});
    Sprite* fire = fireball->fire().get();
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->parent(), &f.field.layers().effect_layer());
    fireball->launch({1, 0});
    f.run(200);
    EXPECT_GT(fireball->position().x, 500.0f);
    EXPECT_NE(fire->position(), fireball->position()) << "the flame moves in the update, before the step";
    fireball->update(0);
    EXPECT_EQ(fire->position(), fireball->position());
    // Holds the flame alive after the fireball lets go of it, so its parent can still be read.
    const SharedPtr<Sprite> hold(fire);
    // 200 + 900 ms passes the 1000 ms flight life.
    f.run(900);
    EXPECT_EQ(fire->parent(), nullptr);
    bool on_layer = false;
    f.field.layers().effect_layer().for_each_child([&](Sprite* child) { on_layer = on_layer || child == fire; }, false);
    EXPECT_FALSE(on_layer);
}

TEST(Fireball, DrawsItsHaloTurningBothWays)
{
    test::TestResources resources;
    // The halo texture is registered before the field builds the fireball, with handle 5 so its
    // quads can be recognised.
    resources.add("halo.png", SharedPtr<Texture>(new test::PlainTexture(TextureHandle(5), 64, 64)));
    FireballField f;
    Fireball* fireball = f.add_fireball({500, 400});
    f.run(1000);
    test::RecordingArtist artist;
    artist.begin_scene();
    fireball->prepare_quads();
    fireball->draw(1, artist);
    const std::vector<test::DrawnQuad> quads = test::drawn_quads(artist);
    ASSERT_EQ(quads.size(), 2u);
    // The expected turn is 0.0005 radians per millisecond of the field clock; the first quad turns
    // by +t, the second by -t.
    const float t = float(f.field.clock().time()) * 0.0005f;
    for (std::size_t i = 0; i < 2; ++i) {
        const test::DrawnQuad& q = quads[i];
        const float cx = (q.x(0) + q.x(1) + q.x(2) + q.x(3)) / 4.0f;
        const float cy = (q.y(0) + q.y(1) + q.y(2) + q.y(3)) / 4.0f;
        EXPECT_NEAR(cx, 500.0f, 1e-2f);
        EXPECT_NEAR(cy, 400.0f, 1e-2f);
        // The edge from the first corner to the second gives the quad's rotation.
        const float turn = std::atan2(q.y(1) - q.y(0), q.x(1) - q.x(0));
        EXPECT_NEAR(turn, i == 0 ? t : -t, 1e-4f) << "quad " << i;
        EXPECT_EQ(q.texture, TextureHandle(5));
    }
}

TEST(Fireball, NeedsItsFlameAndHalo)
{
    auto skin = test::piece_skin("", R"(
        nofire "class kq::Fireball" : item_keys { galo : image_keys { } }
        nohalo "class kq::Fireball" : item_keys { fire "" })");
    // error_of returns the message of the failure raised while building the item; each skin lacks
    // one node.
    EXPECT_NE(test::error_of([] { test::item_at("nofire"); }).find("node not found [nofire.fire]"), std::string::npos);
    EXPECT_NE(test::error_of([] { test::item_at("nohalo"); }).find("node not found [nohalo.galo"), std::string::npos);
}

}
}
