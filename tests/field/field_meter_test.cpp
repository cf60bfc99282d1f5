/*
 * Checks how the field meter responds to add_meter and add_progress. The meter is capped at its
 * maximum, excess spills into progress with overload signals and tips, and an empty meter enters
 * and leaves danger. A lost mission freezes the meter, progress scales with difficulty and pays
 * coins per level, and dust picks a target by side. SmallMeter builds a PieceField on a one-line
 * mission with a maximum of 1000, counts overload and meter-change signals, and counts tips by
 * name.
 */
#include <gtest/gtest.h>

#include <string>

#include "vimu_fixture.h"

namespace kq {
namespace {

using test::PieceField;

// A field whose meter stands at `meter` of a maximum of 1000.
struct SmallMeter : PieceField
{
    explicit SmallMeter(int meter)
        : PieceField({}, "small : mission_keys { max_meter 1000 start_meter " + std::to_string(meter) + " }", "small")
    {
        field.signals().on_meter_overload().connect([this] { ++overloads; }, this);
        field.signals().on_meter_changed().connect([this] { ++changes; }, this);
    }
    int tips(const char* name) const
    {
        return int(std::count_if(game.tips.begin(), game.tips.end(), [name](const auto& tip) { return tip.first == name; }));
    }
    int overloads = 0;
    int changes = 0;
};

TEST(FieldMeter, AnOverfullMeterSpillsTwiceItsExcessIntoProgress)
{
    SmallMeter f(900);
    // Worked numbers: 900 + 5100 is 5000 over 1000, spilling twice that, 10000. That amount
    // becomes 10 progress, leaves spill at 0 and fires one overload.
    f.field.add_meter(5100);
    EXPECT_EQ(f.field.meter().value(), 1000);
    EXPECT_EQ(f.field.meter().spill(), 0);
    EXPECT_EQ(f.field.meter().progress(), 10);
    EXPECT_EQ(f.overloads, 1);
    EXPECT_EQ(f.tips("game_meter_overload"), 1);

    // A spill under 10000 carries over to the next overload.
    f.field.add_meter(3000);
    EXPECT_EQ(f.field.meter().spill(), 6000);
    EXPECT_EQ(f.field.meter().progress(), 10);
    EXPECT_EQ(f.overloads, 1);
    f.field.add_meter(3000);
    EXPECT_EQ(f.field.meter().spill(), 2000);
    EXPECT_EQ(f.field.meter().progress(), 20);
    EXPECT_EQ(f.overloads, 2);
    // Each of the three add_meter calls fires one change signal, although the value stays at 1000
    // after the first.
    EXPECT_EQ(f.changes, 3);
}

TEST(FieldMeter, AnEmptyMeterStartsTheDangerAndRefillingEndsIt)
{
    SmallMeter f(500);
    // 500 - 800 is capped at 0 and starts the empty danger; the further -100 gives no second tip.
    f.field.add_meter(-800);
    EXPECT_EQ(f.field.meter().value(), 0);
    EXPECT_EQ(f.field.meter().danger(), DangerMode::empty);
    f.field.add_meter(-100);
    EXPECT_EQ(f.tips("game_meter_underload"), 1) << "once per danger";
    f.field.add_meter(999);
    // 999 of 1000 is still under the exit; the rich case shows a full meter ends the danger.
    EXPECT_EQ(f.field.meter().danger(), DangerMode::empty) << "under the danger exit";

    SmallMeter rich(500);
    rich.field.add_meter(-800);
    rich.field.add_meter(300000);
    EXPECT_EQ(rich.field.meter().danger(), DangerMode::none);
    EXPECT_EQ(rich.field.meter().value(), 1000);
}

TEST(FieldMeter, ALostMissionKeepsItsMeter)
{
    SmallMeter f(500);
    f.field.set_game_state(GameState::fail);
    f.field.add_meter(-100);
    f.field.add_meter(100);
    EXPECT_EQ(f.field.meter().value(), 500);
    EXPECT_EQ(f.changes, 0);
}

TEST(FieldMeter, ProgressScalesByDifficultyAndLevelsGiveCoins)
{
    struct Case
    {
        int difficulty;
        int units;
        int gain;
    };
    // Gains by case: at difficulty 0, 1 unit gives 0 and 5 give 5; at difficulty 1, 5 give 5 and
    // 10 give 15; at difficulty 2, 5 give 10; -5 gives 0. The progress signal fires only when the
    // gain is not zero.
    for (const Case& c : {Case{0, 1, 0}, Case{0, 5, 5}, Case{1, 5, 5}, Case{1, 10, 15}, Case{2, 5, 10}, Case{0, -5, 0}}) {
        SCOPED_TRACE(std::to_string(c.difficulty) + " " + std::to_string(c.units));
        PieceField f;
        f.game.difficulty_index = c.difficulty;
        int changes = 0;
        f.field.signals().on_progress_changed().connect([&changes] { ++changes; }, &changes);
        f.field.add_progress(c.units);
        EXPECT_EQ(f.field.meter().progress(), c.gain);
        EXPECT_EQ(changes, c.gain != 0 ? 1 : 0);
    }

    PieceField f;
    f.game.level_cost = 100;
    f.field.meter().set_progress(95);
    // 95 + 210 = 305 with a level cost of 100 moves from level 0 (95) to level 3 (305), earning 3
    // coins.
    f.field.add_progress(210);
    EXPECT_EQ(f.field.meter().progress(), 305);
    EXPECT_EQ(f.field.powerups(Powerup::coin), 3) << "from level 0 to level 3";
}

TEST(FieldMeter, DustFliesToTheTargetOfItsSide)
{
    PieceField f;
    f.field.meter().set_dust_target({10, 10}, true);
    f.field.meter().set_dust_target({20, 20}, false);
    // These calls depend on their order. The target switches to the first at x 424 or less and to
    // the second at x 601 or more, and between those it keeps the last one. So 500 keeps the
    // initial second, 600 keeps the first, and 425 keeps the second.
    EXPECT_EQ(f.field.meter().dust_target({500, 0}), (Vector2<float>{20, 20})) << "the second to start with";
    EXPECT_EQ(f.field.meter().dust_target({424, 0}), (Vector2<float>{10, 10}));
    EXPECT_EQ(f.field.meter().dust_target({600, 0}), (Vector2<float>{10, 10}));
    EXPECT_EQ(f.field.meter().dust_target({601, 0}), (Vector2<float>{20, 20}));
    EXPECT_EQ(f.field.meter().dust_target({425, 0}), (Vector2<float>{20, 20}));
}

}
}
