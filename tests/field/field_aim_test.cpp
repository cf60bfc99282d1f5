/*
 * Drives the field's aiming and powerup paths through the PieceField fixture. on_press picks a
 * piece or acts at a point, set_aim_point and update_aim_point shape the drag, and launch fires
 * the shot; the meter, clock, aim records and piece state then show the outcome. The cases cover
 * the 20-pixel firing threshold and the 100-pixel clamp, shot cost by difficulty and grip, the
 * empty-meter danger sequence, strike planning, the bolt, fireball and hand powerups, and the
 * refusal of non-finite presses. In these fields the meter starts at 500000, the figure every cost
 * expectation subtracts from.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "game/field/objects/fireball.h"
#include "vimu_fixture.h"
#include "tests/base/log_capture.h"

namespace kq {
namespace {

using test::PieceField;

// Powerup counts: one of each.
constexpr std::array<int, 5> one_each{1, 1, 1, 1, 1};

TEST(FieldAim, ADragFiresFrom20PixelsAndTheAimStaysWithin100)
{
    struct Case
    {
        float drag;
        bool fires;
    };
    // A drag of 19.9 is refused and 20.0 fires. A drag of 300 is clamped, so the aim point ends at
    // x 400 and the speed is 100 * 50 / mass, the same as a 100-pixel drag.
    for (const Case& c : {Case{19.9f, false}, Case{20.0f, true}, Case{300.0f, true}}) {
        SCOPED_TRACE(c.drag);
        PieceField f;
        Vimu* piece = f.add("red", {500, 300});
        ASSERT_TRUE(f.field.on_press({500, 300}));
        EXPECT_EQ(f.field.aim().held(), piece);
        f.field.aim().set_aim_point({500 - c.drag, 300});
        f.field.update_aim_point();
        EXPECT_FLOAT_EQ(f.field.aim().aim_point().x, 500 - std::min(c.drag, 100.0f));
        f.field.launch();
        EXPECT_EQ(f.field.aim().held(), nullptr);
        EXPECT_EQ(f.field.clock().deadline() != -1, c.fires);
        // A fired shot at the default difficulty costs 1000 of the 500000.
        EXPECT_EQ(f.field.meter().value(), c.fires ? 499000 : 500000) << "a refused drag costs nothing";
        EXPECT_EQ(piece->is_struck(), c.fires);
        if (c.fires) {
            EXPECT_NEAR(piece->velocity().x, std::min(c.drag, 100.0f) * 50.0f / piece->mass(), 0.05f);
        }
    }
}

TEST(FieldAim, AShotCostsItsDifficultyAndTheGripSavesFivePercent)
{
    struct Case
    {
        int difficulty;
        bool grip;
        int cost;
    };
    // A shot costs 1000 at difficulty 0, 1500 at 1 and 2000 at 2. The grip takes 5% off, so 1000
    // becomes 950 and 1500 becomes 1425.
    for (const Case& c : {Case{0, false, 1000}, Case{0, true, 950}, Case{1, true, 1425}, Case{2, false, 2000}}) {
        SCOPED_TRACE(c.cost);
        PieceField f;
        f.game.difficulty_index = c.difficulty;
        f.game.grip = c.grip;
        f.add("red", {500, 300});
        ASSERT_TRUE(f.shoot({500, 300}, {450, 300}));
        EXPECT_EQ(f.field.meter().value(), 500000 - c.cost);
    }
}

TEST(FieldAim, TheGripAimsFromThePressedPointAndSpinsThePiece)
{
    PieceField f;
    f.game.grip = true;
    Vimu* piece = f.add("red", {500, 300});
    ASSERT_TRUE(f.field.on_press({500, 290}));
    // With the grip the launch origin is the pressed point, 10 pixels off the piece's centre. The
    // off-centre impulse is what gives the piece angular velocity.
    EXPECT_EQ(f.field.launch_origin(), (Vector2<float>{500, 290}));
    f.field.aim().set_aim_point({450, 290});
    f.field.launch();
    EXPECT_NE(piece->body()->angular_velocity(), 0.0f);
}

TEST(FieldAim, AnEmptyMeterEntersDangerOnceAndTheNextShotIsHeld)
{
    PieceField f;
    Vimu* first = f.add("red", {100, 100});
    Vimu* second = f.add("red", {100, 400});
    Vimu* third = f.add("red", {100, 700});
    // This leaves 500 in the meter, less than one 1000 shot, so the first shot drains it to 0 and
    // sets the empty danger mode.
    f.field.add_meter(-499500);
    auto underload_tips = [&f] {
        return std::count_if(f.game.tips.begin(), f.game.tips.end(),
                             [](const auto& tip) { return tip.first == "game_meter_underload"; });
    };

    ASSERT_TRUE(f.shoot({100, 100}, {70, 100}));
    EXPECT_EQ(f.field.meter().value(), 0);
    EXPECT_EQ(f.field.meter().danger(), DangerMode::empty);
    EXPECT_EQ(underload_tips(), 1);

    // After 500 ms the second shot cuts the first turn short, so the turn count is 1 and the
    // mission keeps running. The meter is now overdrawn, and the underload tip is not shown a
    // second time.
    f.run(500);
    ASSERT_TRUE(f.shoot({100, 400}, {70, 400}));
    EXPECT_EQ(f.field.meter().danger(), DangerMode::overdrawn);
    EXPECT_EQ(f.field.game_state(), GameState::running) << "the cut turn judged the shot before";
    EXPECT_EQ(f.field.clock().turn_count(), 1);
    EXPECT_EQ(underload_tips(), 1);
    EXPECT_TRUE(second->is_struck());

    // While the meter is overdrawn, a third shot is stored in the aim records instead of striking
    // its piece.
    ASSERT_TRUE(f.shoot({100, 700}, {70, 700}));
    EXPECT_FALSE(third->is_struck()) << "held back";
    ASSERT_EQ(f.field.aim().records().size(), 1u);
    EXPECT_EQ(f.field.aim().records()[0].piece.get(), third);

    // The shot on the empty meter survives its turn: the mission is lost, and the held shot
    // still goes.
    f.run(2000);
    EXPECT_EQ(f.field.game_state(), GameState::fail);
    EXPECT_TRUE(third->is_struck());
    // The held shot still moves the piece toward positive x, because the drag went 30 pixels left
    // of it.
    EXPECT_GT(third->velocity().x, 0.0f);
    EXPECT_TRUE(f.field.aim().records().empty());
    (void)first;
}

TEST(FieldAim, PlanningAPieceAgainKeepsOneRecordAndGivesItsStrikeBack)
{
    PieceField f(one_each);
    Vimu* a = f.add("red", {200, 300});
    Vimu* b = f.add("blue", {600, 300});
    f.add("blue", {600, 600});
    f.field.select_powerup(Powerup::clock);
    // Selecting the clock spends it at once and opens strikes mode with 5 strikes.
    ASSERT_EQ(f.field.aim().mode(), GameMode::strikes);
    EXPECT_EQ(f.field.powerups(Powerup::clock), 0);
    EXPECT_EQ(f.field.aim().strikes_left(), 5);

    ASSERT_TRUE(f.shoot({200, 300}, {170, 300}));
    EXPECT_EQ(f.field.aim().strikes_left(), 4);
    // Planning a again replaces its record instead of adding one. The 40-pixel upward drag gives
    // an impulse of (0, 40 * 50) = (0, 2000), and the strike already taken for a is not charged a
    // second time.
    ASSERT_TRUE(f.shoot({200, 300}, {200, 260}));
    EXPECT_EQ(f.field.aim().strikes_left(), 4);
    ASSERT_EQ(f.field.aim().records().size(), 1u);
    EXPECT_EQ(f.field.aim().records()[0].impulse, (Vector2<float>{0, 2000}));
    EXPECT_FALSE(a->is_struck()) << "planned, not fired";
    EXPECT_EQ(f.field.meter().value(), 500000) << "strikes cost nothing";

    // Planning the last piece but one leaves one to plan; the third ends the plan.
    ASSERT_TRUE(f.shoot({600, 300}, {630, 300}));
    EXPECT_EQ(f.field.aim().mode(), GameMode::strikes);
    ASSERT_TRUE(f.shoot({600, 600}, {630, 600}));
    // Planning the third piece ends strikes mode and returns to aim. At that point the planned
    // records fire, the records are cleared and the clock gets a deadline.
    EXPECT_EQ(f.field.aim().mode(), GameMode::aim);
    EXPECT_TRUE(a->is_struck() && b->is_struck()) << "leaving the mode carries the plan out";
    EXPECT_TRUE(f.field.aim().records().empty());
    EXPECT_NE(f.field.clock().deadline(), -1);
}

TEST(FieldAim, TheBoltExplodesWithinItsRadiusAndThrowsUpTheNearOnes)
{
    PieceField f(one_each);
    Vimu* near = f.add("red", {560, 300});
    Vimu* edge = f.add("red", {500, 370});
    Vimu* far = f.add("blue", {1000, 300});
    f.field.select_powerup(Powerup::bolt);
    // near sits 60 pixels from the press and explodes. edge, 70 pixels away, does not explode but
    // is thrown up with vertical speed 17.2 and a planar speed of 200. far, 500 pixels away, is
    // left alone.
    ASSERT_TRUE(f.field.on_press({500, 300}));
    EXPECT_TRUE(near->has_exploded());
    EXPECT_FALSE(edge->has_exploded());
    EXPECT_TRUE(edge->is_jumping());
    EXPECT_NEAR(edge->vertical_speed(), 17.2f, 1e-4f);
    EXPECT_NEAR(edge->velocity().length(), 200.0f, 1e-2f);
    EXPECT_FALSE(far->is_jumping());
    EXPECT_EQ(far->velocity(), (Vector2<float>{}));
    EXPECT_EQ(f.field.powerups(Powerup::bolt), 0);
    EXPECT_EQ(f.field.aim().mode(), GameMode::aim);
}

TEST(FieldAim, APressAtAPointNotFiniteIsRefusedAndLoggedInEveryMode)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Vector2<float> points[] = {{nan, 300}, {500, nan}, {inf, 300}, {500, -inf}};
    struct Case
    {
        const char* mode;
        std::optional<Powerup> powerup;  // selected before the press; none aims
        int left;                        // of the powerup after the press
    };
    // The clock case expects 0 because selecting the clock spends it before the press. The aim
    // case selects nothing and counts no powerup.
    const Case cases[] = {{"aim", std::nullopt, 0},
                          {"bolt", Powerup::bolt, 1},
                          {"fireball", Powerup::fireball, 1},
                          {"hand", Powerup::hand, 1},
                          {"strikes", Powerup::clock, 0}};
    for (const Case& c : cases) {
        for (const Vector2<float>& point : points) {
            SCOPED_TRACE(std::string(c.mode) + " at " + std::to_string(point.x) + ", " + std::to_string(point.y));
            PieceField f(one_each);
            Vimu* near = f.add("red", {560, 300});
            Vimu* edge = f.add("red", {500, 370});
            if (c.powerup)
                f.field.select_powerup(*c.powerup);
            const GameMode mode = f.field.aim().mode();
            test::LogCapture log;
            // Each non-finite point, NaN or infinite in x or y, is refused and logged. The 200 ms
            // run afterwards shows that no piece picked up a NaN height or speed and none
            // exploded.
            EXPECT_FALSE(f.field.on_press(point));
            EXPECT_NE(log.text("error").find("is not finite"), std::string::npos);
            f.run(200);
            for (const Vimu* piece : {near, edge}) {
                EXPECT_FALSE(std::isnan(piece->height()));
                EXPECT_FALSE(std::isnan(piece->vertical_speed()));
                EXPECT_FALSE(piece->has_exploded());
            }
            EXPECT_EQ(f.field.aim().placed(), nullptr) << "no fireball placed";
            EXPECT_EQ(f.field.aim().mode(), mode) << "the mode waits for a press it can act on";
            if (c.powerup) {
                EXPECT_EQ(f.field.powerups(*c.powerup), c.left) << "nothing spent by the press";
            }
        }
    }
}

TEST(FieldAim, LaunchOriginIsNothingWhereNothingIsLaunched)
{
    PieceField f(one_each);
    // Plain aim with nothing held gives the zero vector. Hand mode also gives it, but logs an
    // unreachable-point error.
    EXPECT_EQ(f.field.launch_origin(), (Vector2<float>{})) << "aim without a held piece";
    test::LogCapture log;
    f.field.select_powerup(Powerup::hand);
    EXPECT_EQ(f.field.launch_origin(), (Vector2<float>{}));
    EXPECT_NE(log.text("error").find("Unreachable point reached."), std::string::npos);
}

TEST(FieldAim, PowerupsOutOfRangeOrSpentAreRefused)
{
    // Only one slot is stocked. The out-of-range values 7 and -1 are refused, and selecting hand
    // here leaves the mode at aim.
    PieceField f({0, 0, 0, 1, 0});
    f.field.select_powerup(Powerup(7));
    f.field.select_powerup(Powerup(-1));
    f.field.select_powerup(Powerup::hand);
    EXPECT_EQ(f.field.aim().mode(), GameMode::aim);
    test::LogCapture log;
    // Spending a powerup whose stock is zero only logs the error.
    f.field.spend_powerup(Powerup::bolt);
    EXPECT_NE(log.text("error").find("Not enough powerups."), std::string::npos);
}

TEST(FieldAim, TheFireballIsPlacedThrownAndTakenBackByAModeChange)
{
    PieceField f({0, 0, 1, 2, 0});
    Vimu* piece = f.add("red", {400, 300});
    // Holds a reference so the piece can still be read after it explodes at the end of the test.
    const SharedPtr<Item> hold_piece(piece);
    f.field.select_powerup(Powerup::fireball);
    ASSERT_TRUE(f.field.on_press({300, 500}));
    auto* placed = dynamic_cast<Fireball*>(f.field.aim().placed());
    ASSERT_NE(placed, nullptr);
    const SharedPtr<Item> hold(placed);
    // A mode change while the fireball is placed takes it back: the fireball is dead after the
    // next run and the fireball count stays at 2.
    f.field.select_powerup(Powerup::hand);
    EXPECT_EQ(f.field.aim().placed(), nullptr) << "no fireball left in the air";
    f.run(10);
    EXPECT_TRUE(placed->is_dead());
    EXPECT_EQ(f.field.powerups(Powerup::fireball), 2);

    // set_state enters fireball mode directly. The shot then spends one fireball, returns to aim
    // and leaves the meter untouched.
    f.field.set_state(GameMode::fireball);
    ASSERT_TRUE(f.shoot({300, 300}, {270, 300}));
    EXPECT_EQ(f.field.powerups(Powerup::fireball), 1);
    EXPECT_EQ(f.field.aim().mode(), GameMode::aim);
    EXPECT_EQ(f.field.meter().value(), 500000) << "a fireball is no shot";
    f.run(200);
    EXPECT_TRUE(piece->has_exploded());
}

TEST(FieldAim, TheHandCarriesAPieceAndDropsIt)
{
    PieceField f(one_each);
    Vimu* piece = f.add("red", {300, 300});
    f.field.select_powerup(Powerup::hand);
    ASSERT_TRUE(f.field.on_press({300, 300}));
    // The hand lifts the pressed piece to height 3 and then moves it toward the aim point as the
    // field runs.
    EXPECT_FLOAT_EQ(piece->height(), 3.0f);
    f.field.aim().set_aim_point({400, 350});
    f.run(500);
    EXPECT_NEAR(piece->position().x, 400.0f, 1.0f);
    EXPECT_NEAR(piece->position().y, 350.0f, 1.0f);

    // Let go without a drop: it rests where it is.
    f.field.release_held_item();
    EXPECT_FLOAT_EQ(piece->height(), 0.0f);
    EXPECT_EQ(piece->velocity(), (Vector2<float>{}));
    // Letting go without a launch spends nothing.
    EXPECT_EQ(f.field.powerups(Powerup::hand), 1);

    ASSERT_TRUE(f.field.on_press(piece->position()));
    f.field.aim().set_aim_point({200, 200});
    f.run(300);
    const Vector2<float> dropped_at = piece->position();
    EXPECT_LT(Vector2<float>::distance(dropped_at, {200, 200}), 15.0f);
    // Launching in hand mode drops the piece with vertical speed -3, spends the hand and returns
    // to aim. The piece keeps its planar position while it falls.
    f.field.launch();
    EXPECT_TRUE(piece->is_jumping());
    EXPECT_FLOAT_EQ(piece->vertical_speed(), -3.0f);
    EXPECT_EQ(f.field.powerups(Powerup::hand), 0);
    EXPECT_EQ(f.field.aim().mode(), GameMode::aim);
    f.run(1000);
    EXPECT_FALSE(piece->is_jumping());
    EXPECT_FLOAT_EQ(piece->height(), 0.0f);
    EXPECT_EQ(piece->position(), dropped_at) << "it falls where it was let go";
}

}
}
