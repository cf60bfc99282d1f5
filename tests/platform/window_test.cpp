/*
 * Tests Window through TestWindow, which has no host behind it. Skin keys are read at
 * construction, and missing or invalid keys throw. A fixed logical size is scaled and centred into
 * the client area, with to_window rounding logical points to pixels and to_logical mapping back. A
 * window without a fixed size maps one to one. Switching mode runs store, check, apply and applied
 * in that order, then tells on_changed listeners once.
 */
#include "engine/platform/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/exception.h"
#include "engine/res/skin_path.h"
#include "tests/platform/test_window.h"
#include "tests/res/test_skin_environment.h"

namespace kq {
namespace {

using test::TestWindow;

std::string window_node(const char* size, const char* fixed, const char* fullscreen = "false")
{
    // Builds a skin document for node w; color_depth is always 32, and fullscreen defaults to
    // false.
    return std::string("w { fullscreen ") + fullscreen + " color_depth 32 size [" + size + "] fixed " + fixed + " }";
}

TEST(Window, ReadsItsKeysFromTheSkinNode)
{
    test::TestSkinEnvironment skin(window_node("(800, 600)", "true", "true"));
    TestWindow window(SkinPath("w"));
    EXPECT_TRUE(window.is_fullscreen());
    EXPECT_EQ(window.color_depth(), 32);
    EXPECT_EQ(window.client_size(), (Vector2<int>{800, 600}));
    EXPECT_TRUE(window.has_logical_size());
    EXPECT_EQ(window.size(), (Vector2<int>{800, 600}));
    // The node has no frequency key, so the 60 comes from Window itself.
    EXPECT_EQ(window.max_display_frequency(), 60);
}

TEST(Window, MissingOrEmptyKeysFailTheConstruction)
{
    struct Case { const char* document; const char* error; };
    // A missing fixed key, a missing fullscreen key and a zero height each throw, and the message
    // names the key's path.
    const Case cases[] = {
        {"w { fullscreen false color_depth 32 size [(800, 600)] }", "node not found [w.fixed]"},
        {"w { color_depth 32 size [(800, 600)] fixed true }", "node not found [w.fullscreen]"},
        {"w { fullscreen false color_depth 32 size [(800, 0)] fixed true }", "window size must be positive [w.size]"},
    };
    for (const Case& c : cases) {
        test::TestSkinEnvironment skin(c.document);
        try {
            TestWindow window(SkinPath("w"));
            ADD_FAILURE() << c.document;
        } catch (const Exception& error) {
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
        }
    }
}

TEST(Window, AFixedLogicalAreaIsFittedCentredIntoTheClientArea)
{
    struct Case {
        Vector2<int> logical;
        Vector2<int> client;
        RectI viewport;
        Vector2<float> point;
        Vector2<int> pixel;
    };
    // 1024×768 in 1280×1024 scales by min(1.25, 1.333) = 1.25 to 1280×960, with (1024 − 960) / 2 =
    // 32 rows above; the corner (1024, 768) lands at (1280, 992). 800×600 in 1920×1080 scales by
    // 1.8 to 1440×1080 at x = 240, so 0.25 maps to 240.45, giving 240, and 0.3 maps to 240.54,
    // giving 241.
    const Case cases[] = {
        {{1024, 768}, {1280, 1024}, {0, 32, 1280, 960}, {0, 0}, {0, 32}},
        {{1024, 768}, {1280, 1024}, {0, 32, 1280, 960}, {1024, 768}, {1280, 992}},
        {{1024, 768}, {1024, 768}, {0, 0, 1024, 768}, {512, 384}, {512, 384}},
        {{800, 600}, {1920, 1080}, {240, 0, 1440, 1080}, {400, 300}, {960, 540}},
        {{800, 600}, {1920, 1080}, {240, 0, 1440, 1080}, {0.25f, 0}, {240, 0}},
        {{800, 600}, {1920, 1080}, {240, 0, 1440, 1080}, {0.3f, 0}, {241, 0}},
        {{640, 480}, {641, 481}, {0, 0, 641, 480}, {640, 480}, {641, 481}},
    };
    // In the last case, 641×481 scales by 641 / 640, so height 480 becomes 480.75; the viewport
    // keeps 480 rows while the point 480.75 rounds to 481.
    for (const Case& c : cases) {
        const std::string size = "(" + std::to_string(c.logical.x) + ", " + std::to_string(c.logical.y) + ")";
        test::TestSkinEnvironment skin(window_node(size.c_str(), "true"));
        TestWindow window(SkinPath("w"));
        window.set_client_size(c.client);
        SCOPED_TRACE(size + " in " + std::to_string(c.client.x) + "x" + std::to_string(c.client.y));
        EXPECT_EQ(window.size(), c.logical);
        EXPECT_EQ(window.viewport(), c.viewport);
        EXPECT_EQ(window.to_window(c.point), c.pixel);
        const Vector2<float> back = window.to_logical(c.pixel);
        // The mapping back is checked only to within one unit, because to_window rounds.
        EXPECT_NEAR(back.x, c.point.x, 1.0f);
        EXPECT_NEAR(back.y, c.point.y, 1.0f);
    }
}

TEST(Window, WithoutAFixedSizeBothMappingsAreTheIdentity)
{
    test::TestSkinEnvironment skin(window_node("(800, 600)", "false"));
    TestWindow window(SkinPath("w"));
    // The size key (800, 600) has no effect here; size() follows the client area.
    window.set_client_size({1000, 700});
    EXPECT_FALSE(window.has_logical_size());
    EXPECT_EQ(window.size(), (Vector2<int>{1000, 700}));
    EXPECT_EQ(window.viewport(), (RectI{0, 0, 1000, 700}));
    struct Case { Vector2<float> point; Vector2<int> pixel; };
    // Points round to the nearest integer, with halves going away from zero: 1.5 gives 2, −1.5
    // gives −2, and 0.49 gives 0.
    const Case cases[] = {{{10, 20}, {10, 20}}, {{1.5f, -1.5f}, {2, -2}}, {{0.49f, -0.49f}, {0, 0}}};
    for (const Case& c : cases)
        EXPECT_EQ(window.to_window(c.point), c.pixel);
    EXPECT_EQ(window.to_logical({7, -3}), (Vector2<float>{7, -3}));
}

TEST(Window, SwitchingTheModeStoresThePositionThenReappliesAndTells)
{
    test::TestSkinEnvironment skin(window_node("(800, 600)", "true"));
    TestWindow window(SkinPath("w"));
    int changes = 0;
    window.on_changed().connect([&] { ++changes; }, &changes);

    // The window is already windowed, so asking for windowed runs no step and emits nothing.
    window.set_fullscreen(false);
    EXPECT_TRUE(window.calls.empty());
    EXPECT_EQ(changes, 0);

    window.set_fullscreen(true);
    // store runs before the flag changes and sees the old mode; check runs after and sees full.
    EXPECT_EQ(window.calls, (std::vector<std::string>{"store windowed", "check full", "apply", "applied"}));
    EXPECT_EQ(changes, 1);
}

}
}
