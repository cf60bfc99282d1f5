#include "engine/host/window/x_error_quit.h"

#include <SDL.h>

#include <cstdio>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

#include "engine/host/system/abrupt_exit.h"
#include "engine/host/system/quit_queue.h"
#include "engine/host/system/window_loss.h"

namespace kq::host {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// Whether an error was told since the video started: the game shuts down after the first, and
// until it is gone every request on a window that is gone fails again.
bool g_error_told = false;

// Xlib calls it while it reads the reply of a failed request: it must not talk to the server,
// so the error is told by its numbers (as X's protocol lists them).
int on_x_error(Display*, XErrorEvent* error)
{
    if (!g_error_told)
        std::fprintf(stderr, "X error %d on request %d.%d; the game shuts down\n", int(error->error_code),
                     int(error->request_code), int(error->minor_code));
    g_error_told = true;
    note_window_lost();
    post_quit();
    return 0;
}

// Xlib ends the process when this returns: it does not.
int on_broken_display(Display* display)
{
    std::fprintf(stderr, "The connection to the display %s broke; the game ends\n",
                 display ? DisplayString(display) : "");
    exit_abruptly(1);
}

}

void quit_on_x_errors()
{
    g_error_told = false;
    XSetErrorHandler(on_x_error);
    XSetIOErrorHandler(on_broken_display);
}

#else

void quit_on_x_errors() {}

#endif

}
