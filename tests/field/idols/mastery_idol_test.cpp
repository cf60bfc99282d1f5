/*
 * Tests the mastery idol. Mastery points added to the field are summed per turn over a window of
 * the last ten turns, with 10 points counting as 1.0 mastery. Reaching target_mastery at a turn's
 * end pleases and locks the idol with one bolt. The sword's fill follows the mastery's share of
 * the target, growing by at most 0.3 a second, and drawing scales the sword's width by that fill.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/field/idols/mastery_idol.h"
#include "tests/field/vimu_fixture.h"
#include "tests/platform/recording_artist.h"

namespace kq {
namespace {

// A field with a mastery idol of target 2 whose sword is loaded at scale (2, 3).
struct MasteryField : test::PieceField
{
    // An inline skin with target 2 and a sword loaded at scale (2, 3).
    MasteryField()
        : PieceField({}, R"(
            mastery : mission_keys { idol <idol> "class kq::MasteryIdol" { present true
                sprite : image_keys { } rainbow "" target_mastery 2 sword : image_keys { scale [(2, 3)] } } })",
                     "mastery")
    {
    }
    MasteryIdol& idol() { return dynamic_cast<MasteryIdol&>(*field.items().idols().at(0)); }
    int bolts() const { return field.powerups(Powerup::bolt); }
};

TEST(MasteryIdol, ReachingTheTargetPleasesTheIdolOnceWithABolt)
{
    MasteryField f;
    EXPECT_FLOAT_EQ(f.idol().target_mastery(), 2.0f);
    // 15 + 5 = 20 points give mastery 2.0 at the turn's end, and equalling the target is enough.
    f.field.add_mastery(15);
    f.field.add_mastery(5);
    f.field.end_turn();
    EXPECT_FLOAT_EQ(f.idol().mastery(), 2.0f);
    EXPECT_EQ(f.idol().mood(), IdolMood::good);
    EXPECT_TRUE(f.idol().is_mood_locked());
    EXPECT_EQ(f.bolts(), 1);
    EXPECT_EQ(f.game.tips.front().first, "idol_mastery");

    // More points after pleasing bring no second bolt, since the idol stays locked.
    f.field.add_mastery(40);
    f.field.end_turn();
    f.field.end_turn();
    EXPECT_EQ(f.bolts(), 1) << "no second bolt once pleased";
}

TEST(MasteryIdol, BelowTheTargetTheIdolStaysNormal)
{
    MasteryField f;
    // 19 points give 1.9, just under the target.
    f.field.add_mastery(19);
    f.field.end_turn();
    EXPECT_FLOAT_EQ(f.idol().mastery(), 1.9f);
    EXPECT_EQ(f.idol().mood(), IdolMood::normal);
    EXPECT_EQ(f.bolts(), 0);
}

TEST(MasteryIdol, PointsLeaveTheWindowAfterTenTurns)
{
    MasteryField f;
    EXPECT_TRUE(f.idol().turn_points().empty());
    f.field.add_mastery(5);
    EXPECT_EQ(f.idol().turn_points().size(), 1u) << "the first points open the first turn";
    // The 5 points stay in the window through ten turn ends and are gone at the eleventh; each
    // end_turn opens an empty turn, and the window never holds more than ten.
    for (int turn = 1; turn <= 12; ++turn) {
        f.field.end_turn();
        EXPECT_FLOAT_EQ(f.idol().mastery(), turn <= 10 ? 0.5f : 0.0f) << "turn " << turn;
        EXPECT_LE(f.idol().turn_points().size(), 10u);
        EXPECT_EQ(f.idol().turn_points().back(), 0) << "a new turn starts empty";
    }
}

TEST(MasteryIdol, ATurnEndWithoutPointsCountsNothingAndOpensATurn)
{
    MasteryField f;
    // With no turn open, end_turn opens one of 0 points, and later points add into it.
    f.field.end_turn();
    EXPECT_FLOAT_EQ(f.idol().mastery(), 0.0f);
    EXPECT_EQ(f.idol().turn_points(), (std::deque<int>{0}));
    f.field.add_mastery(3);
    f.field.add_mastery(4);
    EXPECT_EQ(f.idol().turn_points(), (std::deque<int>{7}));
}

TEST(MasteryIdol, TheSwordGrowsInWidthAtMostThreeTenthsASecond)
{
    MasteryField f;
    test::RecordingArtist artist;
    // 10 ms at zero mastery leave the fill at its floor of 0.01.
    f.idol().update(10);
    EXPECT_FLOAT_EQ(f.idol().fill(), 0.01f) << "never less than a hundredth";

    f.field.add_mastery(10);
    f.field.end_turn(); // mastery 1.0: half the target
    // The fill grows from 0.01 by 0.3 over one second to 0.31, then stops at 1.0 / 2 = 0.5.
    f.idol().update(1000);
    EXPECT_NEAR(f.idol().fill(), 0.31f, 1e-5f);
    f.idol().update(1000);
    EXPECT_FLOAT_EQ(f.idol().fill(), 0.5f) << "stops at the mastery's share";
    // Drawing sets the width to the loaded 2 times the fill 0.5.
    f.idol().draw(artist);
    EXPECT_FLOAT_EQ(f.idol().sword().scale().x, 1.0f);
    EXPECT_FLOAT_EQ(f.idol().sword().scale().y, 3.0f) << "the height stays as loaded";

    f.field.add_mastery(20);
    f.field.end_turn();
    // 30 points give 3.0, past the target, so the pleased idol fills to 1.0 and draws the sword at
    // width 2.
    f.idol().update(10000);
    EXPECT_FLOAT_EQ(f.idol().fill(), 1.0f) << "a pleased idol shows the full sword";
    f.idol().draw(artist);
    EXPECT_FLOAT_EQ(f.idol().sword().scale().x, 2.0f);
}

}
}
