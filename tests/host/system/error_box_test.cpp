/*
 * Swaps the message-box function for record_box, which logs each box as caption|text in g_boxes,
 * then for each environment checks that the error is printed on standard error and that a box
 * appears only where a display is expected. The saved shower is put back at the end.
 */
#include "engine/host/system/error_box.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/host/system/scoped_env.h"

namespace kq::test {
namespace {

std::vector<std::string> g_boxes;

void record_box(const std::string& caption, const std::string& text)
{
    g_boxes.push_back(caption + "|" + text);
}

// A failed start is told on standard error always, and in a box on the screen where there is
// one; a headless run never gets a box that would wait for a click no one gives.
TEST(ErrorBox, ShowsABoxWhereThereIsADisplayAndAlwaysPrints)
{
    struct Case
    {
        const char* title;
        const char* driver;   // SDL_VIDEODRIVER
        const char* display;  // DISPLAY
        const char* wayland;  // WAYLAND_DISPLAY
        bool box;
    };
    // The offscreen and dummy drivers, in any letter case, keep the box away even with DISPLAY or
    // WAYLAND_DISPLAY set; an empty DISPLAY counts as none.
    const Case cases[] = {
        {"a desktop's X display", nullptr, ":0", nullptr, true},
        {"X named as the driver", "x11", ":0", nullptr, true},
        {"a Wayland desktop", nullptr, nullptr, "wayland-0", true},
        {"no display at all", nullptr, nullptr, nullptr, false},
        {"an empty display name", nullptr, "", nullptr, false},
        {"the headless driver of the tests", "offscreen", ":0", nullptr, false},
        {"the driver that shows nothing", "dummy", ":0", "wayland-0", false},
        {"a driver named in capitals", "OFFSCREEN", ":0", nullptr, false},
    };
    const host::MessageBoxShower sdl_box = host::set_message_box_shower(record_box);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ScopedEnv driver("SDL_VIDEODRIVER", c.driver);
        ScopedEnv display("DISPLAY", c.display);
        ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
        // Cleared for each case, so a box left by an earlier case cannot satisfy a later one.
        g_boxes.clear();
        testing::internal::CaptureStderr();
        host::show_error_box("KQ debug message", "Application error: no dictionary\nPlease contact support.");
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "KQ debug message\nApplication error: no dictionary\nPlease contact support.\n");
        if (c.box)
            EXPECT_EQ(g_boxes,
                      std::vector<std::string>{"KQ debug message|Application error: no dictionary\nPlease contact support."});
        else
            EXPECT_TRUE(g_boxes.empty());
    }
    // Putting the saved shower back must return record_box, showing it stayed in place through
    // every case.
    EXPECT_EQ(host::set_message_box_shower(sdl_box), record_box);
}

}
}
