#include "engine/host/window/x_error_quit.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/host/system/quit_queue.h"
#include "engine/host/system/window_loss.h"
#include "engine/host/window/event_pump.h"
#include "engine/host/window/platform_window.h"
#include "engine/host/window/sdl_window.h"
#include "engine/host/window/video.h"
#include "tests/host/bare_x_server.h"
#include "tests/host/system/scoped_env.h"

// Last: Xlib's macros (None, Bool) clash with names in the test framework's headers.
#if defined(SDL_VIDEO_DRIVER_X11)
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace kq::test {
namespace {

// What a window destroyed from outside gives the next frame: a failed request on a drawable
// that is gone. The process lives on with a quit asked for, so that it shuts down in order.
TEST(XErrorQuit, AnXErrorAfterTheVideoStartedAsksForAQuitInsteadOfEndingTheProcess)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    while (host::take_quit()) {
    }
    XSetErrorHandler(nullptr);
    // Starting the video puts the handler in, whichever driver it gets.
    host::VideoSystem video;
    // Putting Xlib's default back hands over the handler in place.
    const XErrorHandler handler = XSetErrorHandler(nullptr);
    ASSERT_NE(handler, nullptr);
    XErrorEvent error{};
    error.error_code = BadDrawable;
    error.request_code = X_GetGeometry;
    testing::internal::CaptureStderr();
    EXPECT_EQ(handler(nullptr, &error), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "X error 9 on request 14.0; the game shuts down\n");
    EXPECT_TRUE(host::take_quit());
    EXPECT_FALSE(host::take_quit());
#else
    GTEST_SKIP() << "SDL has no X11 driver here";
#endif
}


// Under a bare X server (no window manager to send a close request first), another program
// destroys the window: the pump hears it from the server before anything draws, the window
// counts as lost and the game is asked to quit.
TEST(XErrorQuit, AWindowDestroyedByAnotherProgramIsLostAndAsksForAQuit)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    BareXServer server;
    if (server.display().empty())
        GTEST_SKIP() << "Xvfb is not available";
    ScopedEnv display_name("DISPLAY", server.display().c_str());
    ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    while (host::take_quit()) {
    }
    host::VideoSystem video;
    ASSERT_TRUE(video.ready()) << host::VideoSystem::last_error();
    const auto ignore = [](host::WindowMessage&) {};
    host::WindowHandle window = host::create_window({0, 0, 160, 120}, ignore, host::mode_windowed, "doomed");
    ASSERT_NE(window, nullptr) << host::VideoSystem::last_error();
    host::pump(window);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(host::sdl_window(window), &info));
    const int losses = host::windows_lost();

    Display* other = XOpenDisplay(server.display().c_str());
    ASSERT_NE(other, nullptr);
    XDestroyWindow(other, info.info.x11.window);
    XSync(other, False);
    XCloseDisplay(other);
    // SDL's own requests on the window may fail first, which tells the loss too.
    std::string told;
    for (int i = 0; i < 200 && told.find("destroyed") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        testing::internal::CaptureStderr();
        host::pump(window);
        told += testing::internal::GetCapturedStderr();
    }
    EXPECT_NE(told.find("The game's window was destroyed from outside; the game shuts down\n"), std::string::npos)
        << told;
    EXPECT_TRUE(host::take_quit());
    EXPECT_GT(host::windows_lost(), losses);

    // What is left of it goes as after a quit; the requests on the window that is gone fail.
    testing::internal::CaptureStderr();
    host::destroy_window(window);
    testing::internal::GetCapturedStderr();
    while (host::take_quit()) {
    }
#else
    GTEST_SKIP() << "SDL has no X11 driver here";
#endif
}

}
}
