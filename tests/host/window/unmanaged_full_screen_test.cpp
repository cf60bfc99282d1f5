// Full screen on an X server with no window manager: nobody carries out the request, so the
// window must be placed over the desktop by the program itself, or the picture comes out cropped
// and shifted. The test starts its own bare server (skipped where Xvfb is not installed) and
// reads the window's real place and size from the server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/host/window/event_pump.h"
#include "engine/host/window/platform_window.h"
#include "engine/host/window/sdl_window.h"
#include "engine/host/window/video.h"
#include "tests/host/bare_x_server.h"

// Last: Xlib's macros (None, Bool) clash with names in the test framework's headers.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace kq::host {

inline void PrintTo(const ClientRect& r, std::ostream* out)
{
    *out << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}

}

namespace kq::test {
namespace {

/// The window's place and size as the X server has them.
host::ClientRect server_rect(host::WindowHandle window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(host::sdl_window(window), &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    Display* display = info.info.x11.display;
    XSync(display, False);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, info.info.x11.window, &attributes);
    int x = 0;
    int y = 0;
    ::Window child = 0;
    XTranslateCoordinates(display, info.info.x11.window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

TEST(UnmanagedFullScreen, AFullScreenWindowCoversTheDesktopOfABareServer)
{
    BareXServer server;
    if (server.display().empty())
        GTEST_SKIP() << "Xvfb is not available";
    ::setenv("DISPLAY", server.display().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    // No session bus beside the bare server: the driver's input-method probe would have dbus
    // launch one for that display, and dbus keeps what that leaves behind for good.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    host::VideoSystem video;
    ASSERT_TRUE(video.ready()) << host::VideoSystem::last_error();

    const host::ClientRect desktop{0, 0, 800, 600};
    ASSERT_EQ(host::desktop_rect(), desktop);
    const auto ignore = [](host::WindowMessage&) {};
    // Switched from a window, and opened full screen at once.
    host::WindowHandle window = host::create_window({100, 80, 320, 240}, ignore, host::mode_windowed, "switched");
    ASSERT_NE(window, nullptr) << host::VideoSystem::last_error();
    host::pump(window);
    host::set_window_mode(window, host::mode_fullscreen);
    host::pump(window);
    EXPECT_EQ(server_rect(window), desktop);

    // Back to a window of its own size and place.
    host::set_window_mode(window, host::mode_windowed);
    host::set_client_rect(window, {100, 80, 320, 240});
    host::pump(window);
    EXPECT_EQ(server_rect(window), (host::ClientRect{100, 80, 320, 240}));
    host::destroy_window(window);

    host::WindowHandle opened = host::create_window({100, 80, 320, 240}, ignore, host::mode_fullscreen, "opened");
    ASSERT_NE(opened, nullptr) << host::VideoSystem::last_error();
    host::pump(opened);
    EXPECT_EQ(server_rect(opened), desktop);
    host::destroy_window(opened);
}

}
}
