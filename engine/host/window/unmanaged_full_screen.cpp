/*
 * On X11 without a window manager, hands the geometry SDL reports for a full-screen window to the
 * X server and raises the window. `has_window_manager` looks for a window id on the root's
 * `_NET_SUPPORTING_WM_CHECK` property. On other drivers the function does nothing.
 */
#include "engine/host/window/unmanaged_full_screen.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace kq::host {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// A window manager that follows the desktop conventions names its own window on the root.
bool has_window_manager(Display* display)
{
    // With only_if_exists set to True, an atom that was never interned comes back as None, which
    // means no manager has set it.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Reads a single window id; any other type or count means no manager.
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &after, &data) == Success &&
                       type == XA_WINDOW && count == 1;
    if (data)
        XFree(data);
    return found;
}

}

void cover_desktop_if_unmanaged(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Display* display = info.info.x11.display;
    if (has_window_manager(display))
        return;
    // SDL already holds the window at the desktop's place and size; the server is told.
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    // Moves the X window to the place and size SDL reports for it.
    XMoveResizeWindow(display, info.info.x11.window, x, y, unsigned(w), unsigned(h));
    XRaiseWindow(display, info.info.x11.window);
    // Flushed so the requests reach the server now rather than at the next buffered call.
    XFlush(display);
}

#else

void cover_desktop_if_unmanaged(SDL_Window*) {}

#endif

}
