/*
 * Tests how turns end and what a turn's end does, on a PieceField of pieces that can be shot. A
 * shot sets a deadline 2000 ms of field time ahead, and running the field past it ends the turn. A
 * turn's end may fire held-back shots, decide a loss on an empty meter or, on a mission with a
 * bonus bag, send bonus-bringing effects to pieces. brought collects those effects from the effect
 * layer so the tests can count them and follow their flights.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/field/effects/vimu_pursue_effect.h"
#include "game/field/objects/vimu.h"
#include "vimu_fixture.h"

namespace kq {
namespace {

using test::PieceField;

// A mission whose bonus bag always draws cost_3x, and the bonus bring effect.
const char* bringing_mission = R"(
    bringing : mission_keys { bonuses { vimoes_per_bonus 1000 cost_3x <bonus> : bonus_keys { present true } } })";
// Each flight moves at speed 2000; the tests only rely on it arriving within a 1000 ms run.
const char* bring_effect = R"(
    effects { bonus_bring "class kq::BonusBringEffect" : sprite_keys { speed 2000
        timer { parameter -1 period 1000 cyclic loop coeff_law linear random_start false period_spread 0 } } })";

std::vector<BonusBringEffect*> brought(Field& field)
{
    std::vector<BonusBringEffect*> effects;
    // Walks the effect layer's children and keeps only those that are bonus bring effects.
    field.layers().effect_layer().for_each_child([&effects](Sprite* child) {
        if (auto* effect = dynamic_cast<BonusBringEffect*>(child))
            effects.push_back(effect);
    }, false);
    return effects;
}

TEST(FieldTurn, TheTurnEndsTwoSecondsOfFieldTimeAfterTheShot)
{
    PieceField f;
    int steps = 0;
    f.field.signals().on_turn_step().connect([&steps] { ++steps; }, &f);
    f.add("red", {500, 400});
    ASSERT_TRUE(f.shoot({500, 400}, {480, 400}));
    // The shot at field time 0 sets the deadline to 2000.
    EXPECT_EQ(f.field.clock().deadline(), 2000);
    f.run(1990);
    EXPECT_EQ(f.field.clock().turn_count(), 0);
    // The last 10 ms reach the deadline, ending the turn and clearing the deadline to -1.
    f.run(10);
    EXPECT_EQ(f.field.clock().turn_count(), 1);
    EXPECT_EQ(f.field.clock().deadline(), -1);
    EXPECT_EQ(steps, 1) << "the shot's piece lived through the turn";
    EXPECT_EQ(f.field.chains().last_piece(), nullptr);
    // Without another shot no deadline is set, so 3000 ms more end no turn.
    f.run(3000);
    EXPECT_EQ(f.field.clock().turn_count(), 1) << "no shot, no turn";
}

TEST(FieldTurn, AShotWhosePieceDiesEndsItsTurnWithoutATurnStep)
{
    PieceField f;
    int steps = 0;
    int scored = 0;
    f.field.signals().on_turn_step().connect([&steps] { ++steps; }, &f);
    f.field.signals().on_shot_scored().connect([&scored] { ++scored; }, &f);
    Vimu* piece = f.add("red", {500, 400});
    f.add("blue", {100, 100});
    ASSERT_TRUE(f.shoot({500, 400}, {480, 400}));
    // Igniting the shot's piece kills it before the deadline; the turn still ends at 2000 and
    // scores the shot, but sends no turn step.
    piece->ignite(nullptr);
    f.run(2000);
    EXPECT_EQ(f.field.clock().turn_count(), 1);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(scored, 1);
}

TEST(FieldTurn, AShotOnAnEmptyMeterWhosePieceLivesLosesWhileHeldBackShotsStillFire)
{
    PieceField f;
    std::vector<GameState> states;
    f.field.signals().on_game_state_changed().connect([&states](GameState state) { states.push_back(state); }, &f);
    f.add("red", {200, 200});
    Vimu* held = f.add("blue", {600, 600});
    // Adding minus the meter's value empties it.
    f.field.add_meter(-f.field.meter().value());
    ASSERT_EQ(f.field.meter().danger(), DangerMode::empty);
    ASSERT_TRUE(f.shoot({200, 200}, {180, 200}));
    // Shooting on an empty meter overdraws it.
    EXPECT_EQ(f.field.meter().danger(), DangerMode::overdrawn);
    // The second shot is only recorded, not fired.
    ASSERT_TRUE(f.shoot({600, 600}, {600, 620}));
    EXPECT_EQ(f.field.aim().records().size(), 1u) << "held back";
    EXPECT_FALSE(held->is_struck());

    f.run(2000);
    EXPECT_EQ(states, std::vector<GameState>{GameState::fail});
    EXPECT_EQ(f.field.meter().danger(), DangerMode::none);
    // The first shot's piece lived, so the turn end announces a single fail, clears the danger and
    // fires the held shot; dragged from (600, 600) down to (600, 620), it flies upward.
    EXPECT_TRUE(held->is_struck()) << "fired at the turn's end";
    EXPECT_LT(held->velocity().y, 0.0f);
    EXPECT_TRUE(f.field.aim().records().empty());
}

TEST(FieldTurn, AMissionAlreadyWonIsNotLostAtTheTurnEnd)
{
    PieceField f;
    int steps = 0;
    f.field.signals().on_turn_step().connect([&steps] { ++steps; }, &f);
    f.add("red", {200, 200});
    f.field.add_meter(-f.field.meter().value());
    ASSERT_TRUE(f.shoot({200, 200}, {180, 200}));
    // A win set before the deadline is not replaced by the empty-meter loss, and the turn step is
    // still sent.
    f.field.set_game_state(GameState::win);
    f.run(2000);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(f.field.game_state(), GameState::win);
}

TEST(FieldTurn, BonusesAreBroughtAtTurnTwelveOfEveryTwentyFiveWithTheTrophy)
{
    // Trophy 2 earns brought bonuses, trophy -1 none.
    for (const int trophy : {2, -1}) {
        PieceField f({}, bringing_mission, "bringing", bring_effect);
        f.game.trophy = trophy;
        for (int i = 0; i < 5; ++i)
            f.add("red", {100.0f + 150.0f * float(i), 300});
        std::vector<int> counts_with_effects;
        // end_turn is called directly with no shot; over turns 1 to 62 effects are expected at
        // turns 12, 37 and 62, 25 apart.
        for (int turn = 1; turn <= 62; ++turn) {
            const std::size_t before = brought(f.field).size();
            f.field.end_turn();
            if (brought(f.field).size() > before)
                counts_with_effects.push_back(f.field.clock().turn_count());
            // The flights are not run: the pieces stay plain.
        }
        EXPECT_EQ(counts_with_effects, trophy == 2 ? (std::vector<int>{12, 37, 62}) : std::vector<int>{});
    }
}

TEST(FieldTurn, ABonusBringFliesInFromAfarAndHandsItsPieceTheBonus)
{
    PieceField f({}, bringing_mission, "bringing", bring_effect);
    f.game.trophy = 2;
    Vimu* centred = f.add("red", {512, 384});
    Vimu* right = f.add("blue", {812, 384});
    // Twelve turn ends reach turn 12, the first bringing turn.
    for (int turn = 0; turn < 12; ++turn)
        f.field.end_turn();

    const std::vector<BonusBringEffect*> effects = brought(f.field);
    ASSERT_EQ(effects.size(), 2u) << "one per piece";
    for (BonusBringEffect* effect : effects) {
        EXPECT_EQ(effect->bonus(), int(Bonus::cost_3x));
        // Each effect starts 600 px from (512, 384); for the piece at (812, 384) it starts further
        // along that same line, at x 1112, which puts the y offset at 0.
        const Vector2<float> from = effect->position() - Vector2<float>{512, 384};
        EXPECT_NEAR(from.length(), 600.0f, 1e-3f) << "even for the piece at the centre";
        if (effect->live_target() == right) {
            EXPECT_NEAR(from.x, 600.0f, 1e-3f);
        }
    }
    EXPECT_EQ(centred->bonus(), -1);
    // Within 1000 ms the flights arrive, hand each piece the bag's cost_3x bonus and remove their
    // effects.
    f.run(1000);
    EXPECT_EQ(centred->bonus(), int(Bonus::cost_3x));
    EXPECT_EQ(right->bonus(), int(Bonus::cost_3x));
    EXPECT_TRUE(brought(f.field).empty()) << "finished on arrival";
}

TEST(FieldTurn, AtMostThreePiecesGetABonusAndNoneWhenNoneCanBeDrawn)
{
    PieceField f({}, bringing_mission, "bringing", bring_effect);
    f.game.trophy = 2;
    // Five pieces, yet only three effects are sent, each to a different piece.
    for (int i = 0; i < 5; ++i)
        f.add("red", {100.0f + 150.0f * float(i), 300});
    for (int turn = 0; turn < 12; ++turn)
        f.field.end_turn();
    const std::vector<BonusBringEffect*> effects = brought(f.field);
    ASSERT_EQ(effects.size(), 3u);
    EXPECT_NE(effects[0]->live_target(), effects[1]->live_target());
    EXPECT_NE(effects[1]->live_target(), effects[2]->live_target());
    EXPECT_NE(effects[0]->live_target(), effects[2]->live_target());

    // A mission with no bonus bag has nothing to draw, so turn 12 sends no effect even with trophy
    // 2.
    PieceField plain({}, "", "plain", bring_effect);
    plain.game.trophy = 2;
    plain.add("red", {300, 300});
    for (int turn = 0; turn < 12; ++turn)
        plain.field.end_turn();
    EXPECT_TRUE(brought(plain.field).empty());
}

TEST(FieldTurn, PlannedStrikesEndThePendingTurnAndOpenTheirOwn)
{
    PieceField f({0, 1, 0, 0, 0});
    f.add("red", {200, 200});
    Vimu* planned = f.add("blue", {600, 600});
    ASSERT_TRUE(f.shoot({200, 200}, {180, 200}));
    f.run(500);
    // 500 ms into the shot's turn the clock powerup switches to strikes mode, where a shot is
    // recorded rather than fired.
    f.field.select_powerup(Powerup::clock);
    ASSERT_EQ(f.field.aim().mode(), GameMode::strikes);
    ASSERT_TRUE(f.shoot({600, 600}, {600, 620}));
    ASSERT_EQ(f.field.aim().records().size(), 1u);
    // Ending the time stop first ends the pending turn, then fires the planned strike and starts
    // its own deadline 2000 ms after the current time.
    f.field.end_time_stop();
    EXPECT_EQ(f.field.clock().turn_count(), 1) << "the shot's turn ended first";
    EXPECT_TRUE(planned->is_struck());
    EXPECT_EQ(f.field.clock().deadline(), f.field.clock().time() + 2000);
    EXPECT_TRUE(f.field.aim().records().empty());
}

}
}
