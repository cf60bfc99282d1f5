/*
 * Tests the interpolating controllers (alpha, scale, colour, colour-without-alpha, shift and spin)
 * by attaching each one to a sprite through ControllerRig, ticking it to chosen times and reading
 * back the sprite's colour, scale, position or rotation. The cases cover the blend at coefficients
 * 0, 0.5 and 1, a sprite with no timer, how spin folds its angle, and how shift moves the sprite
 * only by its own change and falls back when a loop wraps. They also cover the random begin value
 * that variation draws at each start, the momentary and fleeting flags, reading from a skin, and
 * cloning.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "art_test_support.h"
#include "controller_test_support.h"
#include "engine/art/interpolate_controller.h"
#include "engine/base/clone.h"
#include "engine/base/math_utils.h"
#include "engine/base/random.h"
#include "tests/res/test_skin_environment.h"

namespace kq::test {

namespace {

// Gives all four channels as one vector so that every case can be compared the same way, by length
// first and then element by element.
std::vector<float> rgba(const Sprite& sprite)
{
    const Color& c = sprite.color();
    return {c.r, c.g, c.b, c.a};
}

std::vector<float> scale(const Sprite& sprite)
{
    return {sprite.scale().x, sprite.scale().y};
}

std::vector<float> position(const Sprite& sprite)
{
    return {sprite.position().x, sprite.position().y};
}

// Builds a controller of kind C that blends from `from` to `to`. The raw pointer it returns is
// handed on by the caller, either wrapped in a SharedPtr or passed to rig.attach.
template <class C, class T>
C* blending(T from, T to)
{
    auto* controller = new C;
    controller->set_start_value(from);
    controller->set_end_value(to);
    return controller;
}

// The random draws the generator gives after `seed`, in order.
std::vector<int> draws_after(std::uint32_t seed, int count)
{
    // Reseeding first means the draws are exactly those that a later random_seed(seed) gives
    // again, so a test can predict what a controller will draw after the same seed.
    random_seed(seed);
    std::vector<int> draws;
    for (int i = 0; i < count; ++i)
        draws.push_back(random_next());
    return draws;
}

}

// At 500 ms the coefficient is 0.5. Alpha from 0.2 to 0.8 gives 0.5, and the shift offset is (50,
// −10), added to the start position (10, 10) to give (60, 0). A scale of 0 at coefficient 0 reads
// back as 0.001.
TEST(InterpolateController, EachKindPutsTheBlendAtCoefficientsZeroHalfAndOne)
{
    const struct Case {
        const char* name;
        std::function<SpriteController*()> make;
        std::function<std::vector<float>(const Sprite&)> read;
        std::vector<float> at[3];  // at 0, 500 and 1000 ms of a 1000 ms linear timer
    } cases[] = {
        {"alpha keeps rgb", [] { return blending<AlphaController>(0.2f, 0.8f); }, rgba,
         {{0.1f, 0.2f, 0.3f, 0.2f}, {0.1f, 0.2f, 0.3f, 0.5f}, {0.1f, 0.2f, 0.3f, 0.8f}}},
        {"scale floors zero", [] { return blending<ScaleController>(0.0f, 2.0f); }, scale,
         {{0.001f, 0.001f}, {1, 1}, {2, 2}}},
        {"colour sets all four", [] { return blending<ColorController>(Color{0, 0, 0, 0}, Color{1, 0.5f, 0.25f, 1}); },
         rgba, {{0, 0, 0, 0}, {0.5f, 0.25f, 0.125f, 0.5f}, {1, 0.5f, 0.25f, 1}}},
        {"colour3 keeps alpha", [] { return blending<Color3Controller>(Color3{1, 1, 1}, Color3{0, 0.5f, 1}); }, rgba,
         {{1, 1, 1, 0.9f}, {0.5f, 0.75f, 1, 0.9f}, {0, 0.5f, 1, 0.9f}}},
        {"shift adds its offset", [] { return blending<ShiftController>(Vector2<float>{0, 0}, Vector2<float>{100, -20}); },
         position, {{10, 10}, {60, 0}, {110, -10}}},
    };
    for (const Case& c : cases) {
        // Each case builds a fresh rig, so a controller from an earlier case cannot touch this
        // sprite.
        ControllerRig rig;
        rig.sprite->set_position(Vector2<float>{10, 10});
        rig.sprite->set_color({0.1f, 0.2f, 0.3f, 0.9f});
        rig.attach(c.make());
        const std::int32_t times[] = {0, 500, 1000};
        for (int i = 0; i < 3; ++i) {
            rig.at(times[i]);
            const std::vector<float> seen = c.read(*rig.sprite);
            // The sizes are checked first because the loop below indexes both vectors by the same
            // k.
            ASSERT_EQ(seen.size(), c.at[i].size()) << c.name;
            for (std::size_t k = 0; k < seen.size(); ++k)
                EXPECT_NEAR(seen[k], c.at[i][k], 1e-5f) << c.name << " at " << times[i] << " component " << k;
        }
    }
}

// Neither the sprite nor the controllers get a timer, so ticking starts the controllers but
// changes nothing. Alpha stays 1 even though both of its values are 0.
TEST(InterpolateController, WithoutAnyTimerTheSpriteIsLeftAlone)
{
    SharedPtr<Sprite> sprite(new Sprite);
    sprite->set_position(Vector2<float>{5, 5});
    auto* shift = blending<ShiftController>(Vector2<float>{7, 7}, Vector2<float>{9, 9});
    auto* alpha = blending<AlphaController>(0.0f, 0.0f);
    sprite->add_controller(SharedPtr<SpriteBase>(shift));
    sprite->add_controller(SharedPtr<SpriteBase>(alpha));
    for (std::int32_t t : {0, 100, 200})
        sprite->tick(TimeStamp{TimeStamp::millisecond_clock, t, nullptr});
    EXPECT_TRUE(alpha->is_started());
    EXPECT_EQ(sprite->position(), (Vector2<float>{5, 5}));
    EXPECT_EQ(sprite->color().a, 1.0f);
}

// The rotation becomes rotation + speed × step / 1000, folded into [−π, π]. For example, 3 + π/2 ≈
// 4.571 is over π, so 2π is taken off to give ≈ −1.712.
TEST(InterpolateController, SpinTurnsBySpeedTimesStepAndStaysFolded)
{
    const struct Case {
        float rotation;
        float speed;
        std::int32_t step;
        float expected;
    } cases[] = {
        {0.0f, pi, 500, pi / 2},
        {3.0f, pi, 500, 3.0f + pi / 2 - 2 * pi},
        {-3.0f, -pi, 500, -3.0f - pi / 2 + 2 * pi},
        {1.0f, pi, 0, 1.0f},
    };
    for (const Case& c : cases) {
        ControllerRig rig(100000);
        rig.sprite->set_rotation(c.rotation);
        rig.attach(blending<SpinController>(c.speed, c.speed));
        rig.at(1000);  // the first step of a timer is 0
        EXPECT_FLOAT_EQ(rig.sprite->rotation(), c.rotation);
        // This is the second tick, so its step is c.step milliseconds. A step of 0 leaves the
        // rotation as it was.
        rig.at(1000 + c.step);
        EXPECT_NEAR(rig.sprite->rotation(), c.expected, 1e-5f) << c.rotation << " " << c.step;
        EXPECT_LE(std::fabs(rig.sprite->rotation()), pi + 1e-6f);
    }
}

// On a 1000 ms loop, shift moves the sprite only by the change in its own offset since the last
// tick. This keeps the y of 25 that another mover added, and when the loop wraps it moves back by
// 80, from an offset of 90 to one of 10.
TEST(InterpolateController, ShiftMovesOnlyByItsOwnChangeAndFallsBackWhenALoopWraps)
{
    ControllerRig rig(1000, SpriteTimer::Cyclic::loop);
    rig.attach(blending<ShiftController>(Vector2<float>{0, 0}, Vector2<float>{100, 0}));
    rig.at(0);
    rig.at(400);
    EXPECT_FLOAT_EQ(rig.sprite->position().x, 40.0f);
    rig.sprite->move_by(Vector2<float>{0, 25});  // another mover
    rig.at(900);
    // Between 400 ms and 900 ms the offset grows by 50 in x, and the other mover's 25 in y is
    // kept.
    EXPECT_EQ(rig.sprite->position(), (Vector2<float>{90, 25}));
    rig.at(1100);  // the loop wrapped: the offset falls back to 10
    EXPECT_EQ(rig.sprite->position(), (Vector2<float>{10, 25}));
}

// The begin is start + (end − start) × draw × variation / 32768. For the shift from (10, 20) to
// (30, 60), both components use the same fraction f.
TEST(InterpolateController, VariationDrawsTheBeginAtEveryStart)
{
    // A template kind draws once for all components; the colour kinds once per channel, in
    // channel order.
    const std::vector<int> r = draws_after(1234, 4);
    const auto fraction = [](int draw, float variation) { return float(draw) * variation * (1.0f / 32768.0f); };

    ShiftController shift;
    shift.set_start_value({10, 20});
    shift.set_end_value({30, 60});
    shift.set_variation(0.5f);
    // Reseeding with the seed that draws_after used makes the controller's draws equal r, in
    // order.
    random_seed(1234);
    shift.start();
    const float f = fraction(r[0], 0.5f);
    EXPECT_FLOAT_EQ(shift.begin().x, 10 + 20 * f);
    EXPECT_FLOAT_EQ(shift.begin().y, 20 + 40 * f) << "the begin lies on the segment";

    ColorController color;
    color.set_start_value({0, 0, 0, 0});
    color.set_end_value({1, 1, 1, 1});
    // With a variation of −1 each channel's fraction is zero or below, so the begin does not lie
    // towards the end value.
    color.set_variation(-1.0f);
    random_seed(1234);
    color.start();
    EXPECT_FLOAT_EQ(color.begin().r, fraction(r[0], -1.0f));
    EXPECT_FLOAT_EQ(color.begin().g, fraction(r[1], -1.0f));
    EXPECT_FLOAT_EQ(color.begin().b, fraction(r[2], -1.0f));
    EXPECT_FLOAT_EQ(color.begin().a, fraction(r[3], -1.0f));
    EXPECT_LE(color.begin().r, 0.0f) << "a negative variation moves away from the end";

    Color3Controller rgb;
    rgb.set_end_value({1, 1, 1});
    rgb.set_variation(1.0f);
    random_seed(1234);
    rgb.start();
    EXPECT_FLOAT_EQ(rgb.begin().b, fraction(r[2], 1.0f));
    // Three draws for three channels leave r[3] as the next value the generator gives.
    EXPECT_EQ(random_next(), r[3]) << "three draws, no more";

    // A restart draws again; variation 0 takes the start value without a draw.
    const Vector2<float> first = shift.begin();
    // A restart draws again from where the generator now is, so the new begin differs from the
    // first.
    shift.stop();
    shift.start();
    EXPECT_NE(shift.begin(), first);
    shift.set_variation(0.0f);
    shift.stop();
    shift.start();
    // With no variation the begin is exactly the start value.
    EXPECT_EQ(shift.begin(), (Vector2<float>{10, 20}));
}

// For alpha, neither flag changes the result: at 750 ms of the blend from 0 to 1 the alpha is
// 0.75, and stopping leaves it there.
TEST(InterpolateController, MomentaryAndFleetingChangeNothingForTheseKinds)
{
    for (const bool momentary : {false, true}) {
        ControllerRig rig;
        auto& alpha = rig.attach(blending<AlphaController>(0.0f, 1.0f));
        alpha.set_momentary(momentary);
        alpha.set_fleeting(true);
        rig.at(0);
        rig.at(750);
        EXPECT_FLOAT_EQ(rig.sprite->color().a, 0.75f) << momentary;
        alpha.stop();
        EXPECT_FLOAT_EQ(rig.sprite->color().a, 0.75f) << momentary;
    }
}

// The skin text gives each controller its flags and values. The "fade" entry has no variation
// line, so reading it must fail.
TEST(InterpolateController, SkinAndCopyCarryTheValues)
{
    TestSkinEnvironment skin(R"(
        tint "class kq::Color3Controller" {
            state_mask 0 state_value 0 momentary false fleeting true
            start_value [(0.5, 0.25, 1)] end_value [(0, 0, 0)] variation 0.5
        }
        slide "class kq::ShiftController" {
            state_mask 0 state_value 0 momentary false fleeting false
            start_value [(1, 2)] end_value [(3, 4)] variation 0
        }
        fade "class kq::ColorController" {
            state_mask 0 state_value 0 momentary false fleeting false
            start_value [(1, 1, 1)] end_value [(1, 1, 1, 0)]
        }
    )");
    Color3Controller tint;
    tint.read_skin(SkinPath("tint"));
    EXPECT_EQ(tint.start_value().g, 0.25f);
    EXPECT_EQ(tint.begin().b, 1.0f) << "the begin is the start value after a load";
    EXPECT_EQ(tint.variation(), 0.5f);
    EXPECT_TRUE(tint.is_fleeting());

    ColorController fade;
    EXPECT_NE(error_of([&] { fade.read_skin(SkinPath("fade")); }), "") << "variation is required";

    // A copy has applied no offset: it moves the sprite by its whole value.
    ControllerRig rig;
    auto& slide = rig.attach(new ShiftController);
    slide.read_skin(SkinPath("slide"));
    rig.at(0);
    // After the first tick at coefficient 0, the applied offset is the whole start value (1, 2).
    EXPECT_EQ(slide.applied_offset(), (Vector2<float>{1, 2}));
    SharedPtr<SpriteBase> copy(rtti::clone(static_cast<SpriteBase*>(&slide)));
    auto* copied = dynamic_cast<ShiftController*>(copy.get());
    ASSERT_NE(copied, nullptr);
    // The clone keeps the start and end values but has no applied offset.
    EXPECT_EQ(copied->applied_offset(), (Vector2<float>{0, 0}));
    EXPECT_EQ(copied->start_value(), (Vector2<float>{1, 2}));
    EXPECT_EQ(copied->end_value(), (Vector2<float>{3, 4}));
}

}
