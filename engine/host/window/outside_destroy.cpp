/*
 * Recognises, on X11 only, the display's DestroyNotify for a recorded window by comparing its X
 * window id with the one SDL holds for that window. `watch_display_events` must run first, because
 * SDL delivers these system events only once SDL_SYSWMEVENT is enabled.
 */
#include "engine/host/window/outside_destroy.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "engine/host/window/sdl_window.h"
#include "engine/host/window/window_records.h"

namespace kq::host {

void watch_display_events()
{
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool tells_destroyed(const SDL_Event& event, WindowHandle window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11 ||
        !find_record(window))
        return false;
    const XEvent& news = event.syswm.msg->msg.x11.event;
    if (news.type != DestroyNotify)
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // The notice names only the X window, so the check goes through SDL's X11 info for the
    // recorded window.
    return SDL_GetWindowWMInfo(sdl_window(window), &info) && info.subsystem == SDL_SYSWM_X11 &&
           info.info.x11.window == news.xdestroywindow.window;
#else
    (void)event;
    (void)window;
    return false;
#endif
}

}
