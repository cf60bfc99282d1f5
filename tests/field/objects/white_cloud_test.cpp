/*
 * Checks a cloud that drifts right across a 1024-wide view and comes back in on the left, with
 * every random start taken from the shared generator. The tests reseed, read the draws the cloud
 * is about to take, then reseed again so the cloud takes the very same draws.
 */
#include <gtest/gtest.h>

#include "engine/base/random.h"
#include "game/field/objects/white_cloud.h"
#include "tests/field/field_object_fixture.h"

namespace kq {
namespace {

const char* const white_cloud_skin = R"(
    cloud "class kq::WhiteCloud" : item_keys { size [(200, 100)] density 1 }
)";

// Maps a draw in [0, 32768) onto [a, b), with b excluded: for a = 15 and b = 100, a draw of 16384
// gives 57.5.
float uniform(int r, float a, float b)
{
    return a + float(r) * (b - a) / 32768.0f;
}

TEST(WhiteCloud, StartsAtARandomPlaceDriftingRight)
{
    test::FieldObjects objects(white_cloud_skin);
    random_seed(7);
    // The cloud takes its draws in this order: y first, then x, then speed.
    const int ry = random_next();
    const int rx = random_next();
    const int rv = random_next();
    random_seed(7);
    auto* cloud = objects.add<WhiteCloud>("cloud", {0, 0});
    ASSERT_NE(cloud, nullptr);
    EXPECT_NEAR(cloud->position().x, uniform(rx, 0, 1024), 1e-3f);
    EXPECT_NEAR(cloud->position().y, uniform(ry, 100, 668), 1e-3f);
    EXPECT_NEAR(cloud->velocity().x, uniform(rv, 15, 100), 1e-3f);
    EXPECT_EQ(cloud->velocity().y, 0.0f);
}

TEST(WhiteCloud, ReentersOnTheLeftOnceOffTheRight)
{
    test::FieldObjects objects(white_cloud_skin);
    auto* cloud = objects.add<WhiteCloud>("cloud", {0, 0});
    struct Case
    {
        float x;
        bool wraps;
    };
    // The right edge falls between 1124 and 1124.5. A cloud at −500 is left alone, so only the
    // right side wraps. A wrap sets x to −100 and takes two fresh draws, y and then speed; without
    // a wrap, neither position nor leftward speed changes.
    for (const Case& c : {Case{1124.0f, false}, Case{1124.5f, true}, Case{-500.0f, false}, Case{1500.0f, true}}) {
        cloud->set_position({c.x, 300});
        cloud->set_velocity({-40, 0});
        random_seed(11);
        const int ry = random_next();
        const int rv = random_next();
        random_seed(11);
        cloud->update(16);
        if (c.wraps) {
            EXPECT_FLOAT_EQ(cloud->position().x, -100.0f) << c.x;
            EXPECT_NEAR(cloud->position().y, uniform(ry, 100, 668), 1e-3f) << c.x;
            EXPECT_NEAR(cloud->velocity().x, uniform(rv, 15, 100), 1e-3f) << c.x;
        } else {
            EXPECT_FLOAT_EQ(cloud->position().x, c.x) << c.x;
            EXPECT_FLOAT_EQ(cloud->velocity().x, -40.0f) << "pushed left, it keeps going: " << c.x;
        }
    }
}

TEST(WhiteCloud, SpeedsStayWithinTheirRange)
{
    test::FieldObjects objects(white_cloud_skin);
    auto* cloud = objects.add<WhiteCloud>("cloud", {0, 0});
    // Each pass forces a wrap, so 200 fresh draws are checked against their half-open ranges.
    for (int i = 0; i < 200; ++i) {
        cloud->set_position({1200, 300});
        cloud->update(16);
        EXPECT_GE(cloud->velocity().x, 15.0f);
        EXPECT_LT(cloud->velocity().x, 100.0f);
        EXPECT_GE(cloud->position().y, 100.0f);
        EXPECT_LT(cloud->position().y, 668.0f);
    }
}

}
}
