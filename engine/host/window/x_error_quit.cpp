#include "engine/host/window/x_error_quit.h"

#include <SDL.h>

#include <cstdio>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

#include "engine/host/system/quit_queue.h"

namespace kq::host {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// Xlib calls it while it reads the reply of a failed request: it must not talk to the server,
// so the error is told by its numbers (as X's protocol lists them).
int on_x_error(Display*, XErrorEvent* error)
{
    std::fprintf(stderr, "X error %d on request %d.%d; the game shuts down\n", int(error->error_code),
                 int(error->request_code), int(error->minor_code));
    post_quit();
    return 0;
}

}

void quit_on_x_errors()
{
    XSetErrorHandler(on_x_error);
}

#else

void quit_on_x_errors() {}

#endif

}
