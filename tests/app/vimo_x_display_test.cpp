// The built program on a real X display of the test's own (a bare Xvfb: no window manager), and
// what happens to it from outside: its window destroyed by another program, its connection to
// the display killed, a failed start's message box that a signal must end. The test watches and
// acts through a connection of its own to the server, as another program would.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "game/shell/progress/profile.h"
#include "game/shell/progress/save_data.h"
#include "tests/host/bare_x_server.h"
#include "tests/host/system/scoped_env.h"
#include "vimo_process.h"

// Last: Xlib's macros (None, Bool) clash with names in the test framework's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace kq::test {
namespace {

using Clock = std::chrono::steady_clock;

/// Polls until the condition holds, at most `ms`: the game's way to a mission is long on a busy
/// machine and in a sanitized build.
template <class Condition>
bool within(int ms, Condition condition)
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void pause_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

/// The save's current player; none when there is none, or the bytes do not read as a save.
std::optional<Profile> current_player(const std::string& save)
{
    SaveData data;
    try {
        read_save_data(save, data);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    for (const Profile& profile : data.profiles)
        if (profile.name == data.profile_name)
            return profile;
    return std::nullopt;
}

/// The process group of a process, and its parent; 0 when it is gone.
struct ProcessIds
{
    pid_t parent = 0;
    pid_t group = 0;
};

ProcessIds process_ids(pid_t pid)
{
    const std::string stat = read_text("/proc/" + std::to_string(pid) + "/stat");
    // "pid (name) state parent group ...": the name may hold anything but ends at the last ')'.
    const std::size_t name_end = stat.rfind(')');
    if (name_end == std::string::npos)
        return {};
    char state = 0;
    ProcessIds ids;
    if (std::sscanf(stat.c_str() + name_end + 1, " %c %d %d", &state, &ids.parent, &ids.group) != 3 || state == 'Z')
        return {};
    return ids;
}

/// Every process whose parent is `pid`, with every process of the groups they lead.
std::vector<pid_t> descendants_and_their_groups(pid_t pid)
{
    std::vector<pid_t> children;
    std::vector<std::pair<pid_t, ProcessIds>> all;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t other = std::stoi(name);
        const ProcessIds ids = process_ids(other);
        all.emplace_back(other, ids);
        if (ids.parent == pid)
            children.push_back(other);
    }
    std::vector<pid_t> found = children;
    for (const auto& [other, ids] : all)
        for (pid_t child : children)
            if (ids.group == child && other != child)
                found.push_back(other);
    return found;
}

// The windows the test reads belong to other programs and may go at any moment: a request on
// one that is gone fails, which must not end the test.
int ignore_x_error(Display*, XErrorEvent*)
{
    return 0;
}

class VimoXDisplayTest : public VimoTest
{
protected:
    void SetUp() override
    {
        if (server.display().empty())
            GTEST_SKIP() << "Xvfb is not available";
        observer = XOpenDisplay(server.display().c_str());
        ASSERT_NE(observer, nullptr);
        m_old_handler = XSetErrorHandler(ignore_x_error);
    }

    void TearDown() override
    {
        if (!observer)
            return;
        XCloseDisplay(observer);
        XSetErrorHandler(m_old_handler);
    }

    /// The top-level window the process made (SDL puts its process id on it); 0 while there is
    /// none.
    ::Window window_of(pid_t pid) const
    {
        const Atom pid_atom = XInternAtom(observer, "_NET_WM_PID", False);
        for (::Window window : top_level_windows()) {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0;
            unsigned long left = 0;
            unsigned char* data = nullptr;
            const bool read = XGetWindowProperty(observer, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format,
                                                 &count, &left, &data) == Success;
            const bool match = read && data && count == 1 && pid_t(*reinterpret_cast<unsigned long*>(data)) == pid;
            if (data)
                XFree(data);
            if (match)
                return window;
        }
        return 0;
    }

    /// The top-level window of that title; 0 while there is none.
    ::Window window_named(const std::string& title) const
    {
        for (::Window window : top_level_windows()) {
            // In whatever encoding it comes: an ASCII title reads the same in each.
            XTextProperty name{};
            const bool match = XGetWMName(observer, window, &name) && name.value &&
                               title == std::string(reinterpret_cast<const char*>(name.value), name.nitems);
            if (name.value)
                XFree(name.value);
            if (match)
                return window;
        }
        return 0;
    }

    /// A key pressed and released on the window, as a program that types into it sends them.
    void press(::Window window, KeySym key) const
    {
        XEvent event{};
        event.xkey.display = observer;
        event.xkey.window = window;
        event.xkey.root = DefaultRootWindow(observer);
        event.xkey.same_screen = True;
        event.xkey.keycode = XKeysymToKeycode(observer, key);
        for (const int type : {KeyPress, KeyRelease}) {
            event.xkey.type = type;
            XSendEvent(observer, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
        }
        XFlush(observer);
    }

    /// Presses the key every 400 ms until the resource log tells of the text; true at once
    /// when it does.
    bool press_until_loaded(::Window window, KeySym key, const std::string& text) const
    {
        return within(90'000, [&] {
            press(window, key);
            return within(400, [&] { return res_logged(text); });
        });
    }

    /// Through the intro to the title, a key for each logo once it shows, as an impatient
    /// player does; true once the title has loaded what it shows and had a second to show it.
    bool reach_title(::Window window) const
    {
        for (const char* logo : {"art/logo/logo1.jpg", "art/logo/logo2.jpg", "art/logo/logo3.jpg"}) {
            if (!within(60'000, [&] { return res_logged(logo); }))
                return false;
            pause_ms(300);
            press(window, XK_space);
        }
        const bool title = within(60'000, [&] { return res_logged("Files preloaded: "); });
        pause_ms(1000);
        return title;
    }

    bool res_logged(const std::string& text) const { return log("res").find(text) != std::string::npos; }

    ::Window started_window(const VimoProcess& vimo) const
    {
        ::Window window = 0;
        within(60'000, [&] { return (window = window_of(vimo.pid())) != 0; });
        return window;
    }

    const fs::path lock_file = app_dir / "locker.tmp";
    const fs::path socket_file = app_dir / "activation.sock";
    const fs::path save_file = app_dir / "game.cfg";

    BareXServer server{"1024x768x24"};
    ScopedEnv display_name{"DISPLAY", server.display().c_str()};
    ScopedEnv driver{"SDL_VIDEODRIVER", "x11"};
    // No session bus beside the bare server: the driver's input-method probe would have dbus
    // launch one for that display, and dbus keeps what that leaves behind for good.
    ScopedEnv bus{"DBUS_SESSION_BUS_ADDRESS", "disabled:"};
    // The software renderer draws on threads of its own, as it does for players: a driver that
    // reads a drawable that is gone crashes far more often so.
    ScopedEnv render_threads{"LP_NUM_THREADS", nullptr};
    Display* observer = nullptr;

private:
    XErrorHandler m_old_handler = nullptr;

    std::vector<::Window> top_level_windows() const
    {
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        std::vector<::Window> windows;
        if (XQueryTree(observer, DefaultRootWindow(observer), &root, &parent, &children, &count) && children)
            windows.assign(children, children + count);
        if (children)
            XFree(children);
        return windows;
    }
};

enum class Place { title, transition, mission };

class VimoWindowDestroyedTest : public VimoXDisplayTest, public testing::WithParamInterface<Place>
{
};

// The window goes without a word to the game (no window manager asks it to close first): the
// driver must not read or draw the drawable that is gone, and the game ends as after a quit.
TEST_P(VimoWindowDestroyedTest, TheGameEndsAsAfterAQuitWithItsProgressSaved)
{
    VimoProcess vimo = start();
    const ::Window window = started_window(vimo);
    ASSERT_NE(window, 0u) << error_text();
    ASSERT_TRUE(reach_title(window)) << log("res");
    // Return goes on wherever the game asks: the new game chosen, it is saved and the travel map
    // fades in over the title, its music with it; the map's Return starts the first mission.
    if (GetParam() == Place::transition) {
        ASSERT_TRUE(press_until_loaded(window, XK_Return, "music/map.ogg"));
    }
    if (GetParam() == Place::mission) {
        ASSERT_TRUE(press_until_loaded(window, XK_Return, "sound/tip.wav"));
        pause_ms(1000);
    }

    XDestroyWindow(observer, window);
    XSync(observer, False);
    EXPECT_EQ(vimo.exit_code(), 0) << error_text();
    EXPECT_FALSE(fs::exists(lock_file));
    EXPECT_FALSE(fs::exists(socket_file));
    EXPECT_NE(log("application").find("Shutdown done."), std::string::npos);
    // The first start's player; the new game chosen on the way to the map, saved before the
    // map came (which, half shown, may add its own state on the way out).
    const std::optional<Profile> player = current_player(read_text(save_file));
    ASSERT_TRUE(player);
    EXPECT_EQ(player->name, "Player");
    EXPECT_EQ(player->has_game(), GetParam() != Place::title);
}

std::string place_name(const testing::TestParamInfo<Place>& info)
{
    switch (info.param) {
    case Place::title:
        return "OnTheTitle";
    case Place::transition:
        return "DuringAFrameTransition";
    case Place::mission:
        return "InAMission";
    }
    return "";
}

INSTANTIATE_TEST_SUITE_P(Places, VimoWindowDestroyedTest,
                         testing::Values(Place::title, Place::transition, Place::mission), place_name);

// Xlib allows a program whose connection broke nothing but to end: the game says so in one line
// and leaves nothing behind that would stop the next start.
TEST_F(VimoXDisplayTest, ABrokenConnectionToTheDisplayEndsTheGameWithOneLine)
{
    VimoProcess vimo = start();
    const ::Window window = started_window(vimo);
    ASSERT_NE(window, 0u) << error_text();
    ASSERT_TRUE(within(60'000, [&] { return fs::exists(socket_file); }));

    XKillClient(observer, window);
    XSync(observer, False);
    EXPECT_EQ(vimo.exit_code(), 1);
    EXPECT_EQ(error_text(), "The connection to the display " + server.display() + " broke; the game ends\n");
    EXPECT_FALSE(fs::exists(lock_file));
    EXPECT_FALSE(fs::exists(socket_file));
}

// A failed start waits in a message box for the user; a signal to quit (a logout, a service
// manager) must end it at once, box and all. The box fits the screen, however long the folder
// names it shows.
TEST_F(VimoXDisplayTest, AFailedStartsBoxFitsTheScreenAndASignalEndsItAtOnce)
{
    // Alone in its folder, the program finds no data; the message names the folder three times.
    fs::path folder = scratch;
    while (folder.string().size() < 200)
        folder /= "a_folder_with_a_long_name";
    const fs::path lonely = folder / "vimo";
    fs::create_directories(folder);
    fs::copy_file(built_program(), lonely);
    VimoProcess vimo = start(lonely);
    ::Window box = 0;
    within(60'000, [&] {
        return (box = window_named("KQ debug message")) != 0 || error_text().find("(no message box") != std::string::npos;
    });
    ASSERT_NE(box, 0u) << error_text();
    ASSERT_GE(error_text().size(), 400u);

    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(observer, box, &attributes));
    EXPECT_GE(attributes.x, 0);
    EXPECT_LE(attributes.x + attributes.width, 1024);
    EXPECT_GE(attributes.y, 0);
    EXPECT_LE(attributes.y + attributes.height, 768);
    const std::vector<pid_t> box_processes = descendants_and_their_groups(vimo.pid());
    EXPECT_FALSE(box_processes.empty());

    const Clock::time_point signalled = Clock::now();
    vimo.signal(SIGTERM);
    EXPECT_EQ(vimo.exit_code(), 1);
    EXPECT_LT(Clock::now() - signalled, std::chrono::seconds(1));
    for (pid_t pid : box_processes)
        EXPECT_EQ(process_ids(pid).parent, 0) << "process " << pid << " of the box is left";
    EXPECT_FALSE(fs::exists(lock_file));
}

}
}
