#include "engine/host/window/x_error_quit.h"

#include <SDL.h>

#include <gtest/gtest.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

#include "engine/host/system/quit_queue.h"
#include "engine/host/window/video.h"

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

}
}
