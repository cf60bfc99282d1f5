#pragma once

// For the host layer only (it includes SDL): full screen where no window manager runs.
#include <SDL_video.h>

namespace kq::host {

/// Makes a window that SDL holds as full screen really cover the desktop when the display has
/// no window manager to carry the request out (a bare X server): without one the window keeps
/// its old place and size while SDL reports the desktop's, and the picture comes out cropped and
/// shifted. Does nothing under a window manager or on a driver other than X11.
void cover_desktop_if_unmanaged(SDL_Window* window);

}
