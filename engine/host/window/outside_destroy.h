#pragma once

// For the host layer only (it includes SDL).
#include <SDL_events.h>

#include "engine/host/window/input_state.h"

namespace kq::host {

/// From now on (the video started) the pump also takes the display's own events, among them
/// the one that tells a window was destroyed, which SDL keeps to itself.
void watch_display_events();

/// Whether the event is the display's news that the window, still recorded, was destroyed: by
/// someone else (a window manager, a tool, a user's command), as the game forgets its windows
/// before it destroys them.
bool tells_destroyed(const SDL_Event& event, WindowHandle window);

}
