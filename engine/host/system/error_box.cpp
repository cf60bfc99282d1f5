#include "engine/host/system/error_box.h"

#include <cstdio>
#include <cstdlib>

#include <strings.h>

#include <SDL.h>

namespace kq::host {

namespace {

// SDL's box opens its own connection to the display: it needs no video started, so it also
// tells of a start that failed before the window opened, or after it closed.
void show_sdl_message_box(const std::string& caption, const std::string& text)
{
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr) != 0)
        std::fprintf(stderr, "(no message box: %s)\n", SDL_GetError());
}

MessageBoxShower g_shower = show_sdl_message_box;

bool named(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

// Tests and headless runs ask for a driver that draws nowhere: no one would see a box there,
// nor close it.
bool has_display()
{
    if (const char* driver = std::getenv("SDL_VIDEODRIVER"))
        if (::strcasecmp(driver, "offscreen") == 0 || ::strcasecmp(driver, "dummy") == 0)
            return false;
    return named("DISPLAY") || named("WAYLAND_DISPLAY");
}

}

void show_error_box(const std::string& caption, const std::string& text)
{
    std::fprintf(stderr, "%s\n%s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    if (has_display())
        g_shower(caption, text);
}

MessageBoxShower set_message_box_shower(MessageBoxShower shower)
{
    const MessageBoxShower previous = g_shower;
    g_shower = shower;
    return previous;
}

}
