/*
 * Tests the fire idol through a field built from the skin below. Sacrificial pieces are placed
 * with offer, and the idol picks one gen group of them as its target. A shot that kills a target
 * piece raises the fire level, and other shots lower it. The level sizes the fire or smoke
 * emitters. Reaching the fireball score pleases and locks the idol with a fireball powerup, while
 * reaching the cloud score makes it bad, so the turn's end drops a cloud and resets the level.
 * Halo colours cross-fade over 600 ms when the target changes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/art/interpolate_controller.h"
#include "engine/art/sprite_timer.h"
#include "game/field/idols/fire_idol.h"
#include "tests/field/drawn_quads.h"
#include "tests/field/vimu_fixture.h"

namespace kq {
namespace {

// Emitters whose particles live 100 ms and grow by a scale controller; a fire idol of them
// with a halo, and sacrificial pieces: red of gen 1, blue of gen 2, each with its kind.
const char* const fire_skin = R"(
    emitter_keys : sprite_keys { emission 0 start_speed_min 0 start_speed_max 0 gravity_min 0
        gravity_max 0 radial_acceleration_min 0 radial_acceleration_max 0
        tangential_acceleration_min 0 tangential_acceleration_max 0 attraction_period 0
        direction 0 direction_relative false spread 0
        particle "class kq::Sprite" : sprite_keys {
            timer { parameter -1 period 100 cyclic none coeff_law linear random_start false period_spread 0 }
            grow <controller> "class kq::ScaleController" { state_mask 0 state_value 0
                momentary false fleeting false start_value 1 end_value 1 variation 0 } } }
    fire_idol_keys { present true sprite : image_keys { } rainbow "" galo : image_keys { size [(10, 10)] }
        left_fire "class kq::EmitterSprite" : emitter_keys { }
        right_fire "class kq::EmitterSprite" : emitter_keys { }
        left_smoke "class kq::EmitterSprite" : emitter_keys { }
        right_smoke "class kq::EmitterSprite" : emitter_keys { } }
    offering {
        red "class kq::Vimu" : piece_keys { gen 1 color [(1, 0, 0)] sacrifice true
            inhand_sprite : image_keys { } }
        blue "class kq::Vimu" : piece_keys { gen 2 color [(0, 0, 1)] sacrifice true
            inhand_sprite : image_keys { } }
    }
    idols {
        scored : fire_idol_keys { fireball_score 7 cloud_score 6 }
        unscored : fire_idol_keys { }
        narrow : fire_idol_keys { fireball_score 1 cloud_score 1 }
    })";

// A field whose fire idol is described at "idols.<kind>".
struct FireField : test::PieceField
{
    // Builds a one-idol mission whose idol inherits the keys at idols.<kind>, loaded over
    // fire_skin plus the shared floating text effect; kind has to name one of scored, unscored or
    // narrow for the path to resolve.
    explicit FireField(const std::string& kind = "scored")
        : PieceField({}, "fiery : mission_keys { idol <idol> \"class kq::FireIdol\" : idols." + kind + " { } }", "fiery",
                       std::string(fire_skin) + test::floating_text_effect)
    {
    }
    // The dynamic_cast to a reference throws std::bad_cast if the first idol is not a FireIdol,
    // and at(0) throws if the field holds no idol.
    FireIdol& idol() { return dynamic_cast<FireIdol&>(*field.items().idols().at(0)); }
    // A sacrificial piece of the kind ("red", "blue") at the point.
    Vimu* offer(const char* kind, Vector2<float> point)
    {
        // The kind is appended to the offering path, so only red and blue resolve in fire_skin.
        auto* piece = create_from_skin<Vimu>(SkinPath("offering") + kind);
        field.add_item(piece, ItemPlacement{point, 0.0f});
        return piece;
    }
    // Shoots the piece; its death, when `dies`, scores the shot; then the turn ends.
    void shot(Vimu& piece, bool dies)
    {
        const Vector2<float> p = piece.position();
        // The shot runs from the piece to a point 25 units further along y; a failing shoot aborts
        // only this helper, since ASSERT in a void function returns from it, and the calling test
        // carries on.
        ASSERT_TRUE(shoot(p, {p.x, p.y + 25.0f}));
        if (dies)
            piece.ignite(nullptr);
        // The turn's end is where a bad idol drops its cloud, so every shot closes a turn.
        field.end_turn();
    }
    std::vector<EmitterSprite*> fires() { return {idol().left_fire(), idol().right_fire()}; }
    std::vector<EmitterSprite*> smokes() { return {idol().left_smoke(), idol().right_smoke()}; }
    // Needs every emitter's hidden() to be exactly 0, and hidden below needs exactly 1, so a mixed
    // pair satisfies neither.
    static bool shown(const std::vector<EmitterSprite*>& emitters)
    {
        return std::all_of(emitters.begin(), emitters.end(), [](EmitterSprite* e) { return e->hidden() == 0; });
    }
    static bool hidden(const std::vector<EmitterSprite*>& emitters)
    {
        return std::all_of(emitters.begin(), emitters.end(), [](EmitterSprite* e) { return e->hidden() == 1; });
    }
    int clouds() const
    {
        // Counts by skin path, so any item loaded from items.cloud counts, whatever placed it.
        return int(std::count_if(field.items().items().begin(), field.items().items().end(), [](const SharedPtr<Item>& item) {
            return item->skin_path() == SkinPath("items.cloud");
        }));
    }
};

TEST(FireIdol, ReadsItsScoresAndKeepsTheDefaultsOfMissingOnes)
{
    // The scored kind's cloud_score 6 reads back as -6, so the cloud score is held as a negative
    // level; unscored shows the defaults 7 and -6, and narrow's 1 and 1 come back as 1 and -1.
    for (const auto& [kind, top, bottom] : {std::tuple{"scored", 7, -6}, {"unscored", 7, -6}, {"narrow", 1, -1}}) {
        FireField f(kind);
        EXPECT_EQ(f.idol().fireball_score(), top) << kind;
        EXPECT_EQ(f.idol().cloud_score(), bottom) << kind;
        EXPECT_EQ(f.idol().fire_level(), 0);
        EXPECT_TRUE(f.hidden(f.fires()) && f.hidden(f.smokes())) << "put on the field hidden";
        // The emitters hang on the field's effect layer rather than on the idol.
        EXPECT_EQ(f.idol().left_fire()->parent(), &f.field.layers().effect_layer());
    }
}

TEST(FireIdol, SevenSacrificesOfTheTargetGiveAFireballAndPleaseIt)
{
    FireField f;
    std::vector<Vimu*> reds;
    // Ten reds 80 units apart on y 300: seven are shot dead, the eighth is shot after pleasing,
    // and the rest stay on the field.
    for (int i = 0; i < 10; ++i)
        reds.push_back(f.offer("red", {100.0f + 80.0f * float(i), 300.0f}));
    // One update lets the idol choose its target, which can only be gen 1 with only reds offered,
    // and shows the idol_fire tip.
    f.field.update(10);
    ASSERT_EQ(f.idol().target_gen(), 1);
    EXPECT_EQ(f.game.tips.back().first, "idol_fire");

    for (int level = 1; level <= 6; ++level) {
        f.shot(*reds[std::size_t(level - 1)], true);
        ASSERT_EQ(f.idol().fire_level(), level);
        EXPECT_EQ(f.idol().mood(), IdolMood::normal);
        EXPECT_EQ(f.idol().target_gen(), 1) << "a new target of the only candidates";
        EXPECT_TRUE(f.shown(f.fires()) && f.hidden(f.smokes())) << level;
        // r runs from 1/6 to 1 over levels 1 to 6; at level 3, r = 0.5 gives emission 45, start
        // speed 65, a particle period of int(0.35 * 1000) = 350 ms and a scale end value of 1.25.
        const float r = float(level) / 6.0f;
        EmitterSprite& fire = *f.idol().left_fire();
        EXPECT_FLOAT_EQ(fire.emission(), 70.0f * r + 10.0f);
        EXPECT_FLOAT_EQ(fire.settings().start_speed_max, 110.0f * r + 10.0f);
        EXPECT_EQ(fire.particle()->timer()->period(), int((0.1f * r + 0.3f) * 1000.0f));
        EXPECT_FLOAT_EQ(fire.particle()->find_child<ScaleController>()->end_value(), 1.5f * r + 0.5f);
    }
    EXPECT_EQ(f.field.powerups(Powerup::fireball), 0);

    // The seventh kill reaches the fireball score of 7.
    f.shot(*reds[6], true);
    EXPECT_EQ(f.idol().fire_level(), 7);
    EXPECT_EQ(f.field.powerups(Powerup::fireball), 1);
    EXPECT_EQ(f.idol().mood(), IdolMood::good);
    EXPECT_TRUE(f.idol().is_mood_locked());
    EXPECT_EQ(f.idol().target_gen(), -1);
    EXPECT_TRUE(f.hidden(f.fires()) && f.hidden(f.smokes())) << "all four hidden at once";

    // After the update, a shot whose piece lives would lower an unlocked idol, yet the level stays
    // at 7.
    f.field.update(10);
    f.shot(*reds[7], false);
    EXPECT_EQ(f.idol().target_gen(), -1) << "no target once pleased";
    EXPECT_EQ(f.idol().fire_level(), 7);
    EXPECT_EQ(f.field.powerups(Powerup::fireball), 1);
}

TEST(FireIdol, ShotsThatMissTheTargetLowerTheLevelAndABadIdolDropsACloud)
{
    FireField f;
    std::vector<Vimu*> reds;
    for (int i = 0; i < 4; ++i)
        reds.push_back(f.offer("red", {100.0f + 80.0f * float(i), 300.0f}));
    // With four reds and two blues either group can be the target, so other is taken from
    // whichever group was not chosen.
    Vimu* blue = f.offer("blue", {100.0f, 500.0f});
    f.offer("blue", {200.0f, 500.0f});
    f.field.update(10);
    const int target = f.idol().target_gen();
    ASSERT_NE(target, -1);
    Vimu* other = target == 1 ? blue : reds[0];
    f.shot(*other, true);
    EXPECT_EQ(f.idol().fire_level(), -1) << "a dying piece of another group";
    EXPECT_TRUE(f.hidden(f.fires()) && f.shown(f.smokes()));

    // Each shot whose piece lives lowers the level by one; r = level / -5, so at -5 the right
    // smoke reaches emission 10, scale 1.0, start speed 100 and a particle period of 1000 ms.
    for (int level = -2; level >= -5; --level) {
        f.shot(*reds[1], false);
        EXPECT_EQ(f.idol().fire_level(), level) << "a piece that lives";
        EXPECT_EQ(f.idol().mood(), IdolMood::normal);
        const float r = float(level) / -5.0f;
        EmitterSprite& smoke = *f.idol().right_smoke();
        EXPECT_FLOAT_EQ(smoke.emission(), 6.0f * r + 4.0f);
        EXPECT_FLOAT_EQ(smoke.scale().x, 0.8f * r + 0.2f);
        EXPECT_FLOAT_EQ(smoke.settings().start_speed_max, 50.0f * r + 50.0f);
        EXPECT_EQ(smoke.particle()->timer()->period(), int((0.2f * r + 0.8f) * 1000.0f));
    }
    EXPECT_EQ(f.clouds(), 0);

    // The sixth loss makes it bad at the end of the shot; the turn's end drops the cloud.
    f.shot(*reds[1], false);
    EXPECT_EQ(f.clouds(), 1);
    const Item& cloud = *f.field.items().items().back();
    EXPECT_EQ(cloud.skin_path(), SkinPath("items.cloud"));
    EXPECT_NEAR(cloud.position().x, 79.0f, 1e-3f);
    EXPECT_NEAR(cloud.position().y, 86.0f, 1e-3f);
    // Once the cloud is dropped, the idol is back at level 0 in a normal mood with every emitter
    // hidden.
    EXPECT_EQ(f.idol().fire_level(), 0);
    EXPECT_EQ(f.idol().mood(), IdolMood::normal);
    EXPECT_TRUE(f.hidden(f.fires()) && f.hidden(f.smokes()));
    f.field.end_turn();
    EXPECT_EQ(f.clouds(), 1) << "a normal idol drops nothing";
}

TEST(FireIdol, TheLevelStopsAtItsLimitsWithoutTouchingTheEmitters)
{
    FireField f;
    // A change of -10 stops at the cloud score -6, which also turns the idol bad.
    f.idol().change_fire(-10);
    EXPECT_EQ(f.idol().fire_level(), -6);
    EXPECT_EQ(f.idol().mood(), IdolMood::bad);
    // Marking the emission with 999 shows that a change_fire that cannot move the level leaves the
    // emitters untouched.
    f.idol().left_smoke()->set_emission(999.0f);
    f.idol().change_fire(-1);
    EXPECT_EQ(f.idol().fire_level(), -6);
    EXPECT_FLOAT_EQ(f.idol().left_smoke()->emission(), 999.0f);
    // The turn's end drops the cloud and resets the level and mood.
    f.field.end_turn();
    EXPECT_EQ(f.clouds(), 1);
    EXPECT_EQ(f.idol().fire_level(), 0);
    EXPECT_EQ(f.idol().mood(), IdolMood::normal);
}

TEST(FireIdol, LimitsOneStepFromZeroSizeTheirEmittersInFull)
{
    // The narrow limits are +1 and -1, so one step gives full smoke: r = 1 yields emission 10,
    // scale 1, a 1000 ms period and a scale controller end value of 4.
    FireField f("narrow");
    f.idol().change_fire(-1);
    EXPECT_EQ(f.idol().mood(), IdolMood::bad);
    for (EmitterSprite* smoke : f.smokes()) {
        EXPECT_EQ(smoke->hidden(), 0);
        EXPECT_FLOAT_EQ(smoke->emission(), 10.0f);
        EXPECT_FLOAT_EQ(smoke->scale().x, 1.0f);
        EXPECT_EQ(smoke->particle()->timer()->period(), 1000);
        EXPECT_FLOAT_EQ(smoke->particle()->find_child<ScaleController>()->end_value(), 4.0f);
    }
    f.field.end_turn();
    // After the reset, one step up reaches the fireball score, so the idol is pleased with one
    // fireball and every emitter hidden.
    f.idol().change_fire(+1);
    EXPECT_EQ(f.idol().mood(), IdolMood::good);
    EXPECT_EQ(f.field.powerups(Powerup::fireball), 1);
    EXPECT_TRUE(f.hidden(f.fires()) && f.hidden(f.smokes()));
}

TEST(FireIdol, WithoutSacrificesThereIsNeverATarget)
{
    FireField f;
    // These pieces come from add rather than offer, so the idol picks no target among them, a kill
    // leaves the level at 0, and no halo colour exists.
    Vimu* red = f.add("red", {200, 300});
    f.add("red", {300, 300});
    f.field.update(10);
    EXPECT_EQ(f.idol().target_gen(), -1);
    f.shot(*red, true);
    f.field.update(10);
    EXPECT_EQ(f.idol().fire_level(), 0);
    EXPECT_TRUE(f.idol().glows().empty());
}

TEST(FireIdol, ANewTargetsHaloFadesInAsTheOldOneFadesOut)
{
    FireField f;
    Vimu* reds[] = {f.offer("red", {100, 300}), f.offer("red", {300, 300})};
    Vimu* blues[] = {f.offer("blue", {100, 600}), f.offer("blue", {300, 600})};
    f.field.update(10);
    const int first = f.idol().target_gen();
    ASSERT_NE(first, -1);
    // 10 ms of the 600 ms fade gives alpha 10/600, and 600 ms more clamp it at 1.
    EXPECT_NEAR(f.idol().glows().at(first).a, 10.0f / 600.0f, 1e-5f);
    f.field.update(600);
    EXPECT_FLOAT_EQ(f.idol().glows().at(first).a, 1.0f);

    // The halo shows over the target's pieces in the group's colour, not over others.
    Vimu* target = first == 1 ? reds[0] : blues[0];
    Vimu* other = first == 1 ? blues[0] : reds[0];
    const Color& colour = f.idol().glows().at(first);
    test::RecordingArtist artist;
    artist.begin_scene();
    // Draws the piece at layer 1 into the recorder and counts opaque quads in the halo colour,
    // matching channel 2 against red, channel 0 against blue and channel 1 against zero, which
    // tells red (1, 0, 0) from blue (0, 0, 1).
    const auto halos = [&](Vimu* piece) {
        piece->draw(1, artist);
        const auto quads = test::drawn_quads(artist);
        return std::count_if(quads.begin(), quads.end(), [&](const test::DrawnQuad& q) {
            return std::fabs(q.channel(0, 2) - colour.r) < 0.01f && std::fabs(q.channel(0, 0) - colour.b) < 0.01f &&
                   q.channel(0, 1) < 0.01f && q.alpha(0) > 0.99f;
        });
    };
    EXPECT_EQ(halos(target), 1);
    EXPECT_EQ(halos(other), 0);

    // Killing one piece leaves its group with a single piece, so the idol switches groups; the old
    // halo fades down while the new one fades up, each by 10/600 after 10 ms.
    target->ignite(nullptr);
    f.field.update(10);
    const int second = f.idol().target_gen();
    EXPECT_NE(second, first) << "a group of one piece is no target";
    EXPECT_NEAR(f.idol().glows().at(first).a, 1.0f - 10.0f / 600.0f, 1e-5f);
    EXPECT_NEAR(f.idol().glows().at(second).a, 10.0f / 600.0f, 1e-5f);
    // 10 + 590 = 600 ms completes both fades.
    f.field.update(590);
    EXPECT_FLOAT_EQ(f.idol().glows().at(first).a, 0.0f);
    EXPECT_FLOAT_EQ(f.idol().glows().at(second).a, 1.0f);
}

}
}
