#include "engine/host/system/error_box.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <strings.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <SDL.h>

#include "engine/host/system/box_text.h"
#include "engine/host/system/quit_queue.h"

namespace kq::host {

namespace {

// SDL's box grows to its longest line, past the screen's edges if need be: the text comes in
// lines of this many characters, which fit the narrowest screen the game runs on.
constexpr std::size_t box_columns = 72;

// SDL's box opens its own connection to the display: it needs no video started, so it also
// tells of a start that failed before the window opened, or after it closed.
void show_box_in_this_process(const std::string& caption, const std::string& text)
{
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr) != 0)
        std::fprintf(stderr, "(no message box: %s)\n", SDL_GetError());
}

void pause_briefly()
{
    const timespec pause{0, 20'000'000};
    ::nanosleep(&pause, nullptr);
}

// Ends the box's process group, then reaps its processes: the box's leader, and the process
// SDL shows the box from, which comes to this process when its parent dies.
void end_box(pid_t group)
{
    ::kill(-group, SIGKILL);
    ::kill(group, SIGKILL);
    while (::waitpid(-group, nullptr, 0) > 0 || errno == EINTR) {
    }
}

// Waits until the box is closed, or a quit request (a signal, see `watch_quit_signals`) comes:
// then the box goes at once.
void wait_for_box(pid_t group)
{
    while (::waitpid(group, nullptr, WNOHANG) == 0) {
        if (take_quit()) {
            end_box(group);
            return;
        }
        pause_briefly();
    }
}

// SDL shows the box from a process of its own and waits for it without end, signals or not; a
// game that is told to quit (a session's logout, a service manager) must leave at once, the box
// with it. So the box is shown from a child of this process, in a process group of its own,
// which a quit request ends whole.
void show_sdl_message_box(const std::string& caption, const std::string& text)
{
    const std::string wrapped = wrap_box_text(text, box_columns);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setpgid(0, 0);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            ::signal(signal, SIG_DFL);
        show_box_in_this_process(caption, wrapped);
        ::_exit(0);
    }
    if (child < 0) {
        show_box_in_this_process(caption, wrapped);
    } else {
        // Also here: a quit may come before the child has made its group.
        ::setpgid(child, child);
        wait_for_box(child);
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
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
