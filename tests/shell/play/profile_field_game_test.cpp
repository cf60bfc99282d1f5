// What the field learns of the profile it is played for: the "effects" option and the
// advantage of each trophy.
#include "game/shell/play/profile_field_game.h"

#include <gtest/gtest.h>

#include "game/shell/progress/profile.h"

namespace kq {
namespace {

// Each case starts from a fresh Profile, so a trophy set in one case never carries into the next.
// The table shows animated powerups following the effects option alone: chapter 6's trophy with
// effects off is not animated. Each of the trophies of chapters 3, 4, 6 and 7 turns on exactly one
// advantage.
TEST(ProfileFieldGame, TheOptionsAndTrophiesReachTheField)
{
    struct Case
    {
        const char* what;
        bool effects;
        int trophy;  // the chapter whose trophy is won; 0: none
        bool animated, extra_points, grip_aim, dragonfly, jewels;
    };
    const Case cases[] = {
        {"a new profile", true, 0, true, false, false, false, false},
        {"effects off", false, 0, false, false, false, false, false},
        {"chapter 3's trophy", true, 3, true, false, true, false, false},
        {"chapter 4's trophy", true, 4, true, false, false, true, false},
        {"chapter 6's trophy", false, 6, false, true, false, false, false},
        {"chapter 7's trophy", true, 7, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        Profile profile;
        profile.effects = c.effects;
        if (c.trophy)
            profile.trophies[std::size_t(c.trophy)] = true;
        const ProfileFieldGame game(profile);
        EXPECT_EQ(game.animated_powerups(), c.animated) << c.what;
        EXPECT_EQ(game.extra_points(), c.extra_points) << c.what;
        EXPECT_EQ(game.grip_aim(), c.grip_aim) << c.what;
        EXPECT_EQ(game.has_dragonfly(), c.dragonfly) << c.what;
        EXPECT_EQ(game.has_jewels(), c.jewels) << c.what;
    }
}

}
}
