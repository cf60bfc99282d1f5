#pragma once

// A window with no host behind it: its size and mode are what the test sets, and it records
// what it is asked to do with the mouse, the keyboard and its mode.

#include <string>
#include <vector>

#include "engine/platform/window.h"
#include "engine/res/skin_path.h"

namespace kq::test {

class TestWindow : public Window
{
public:
    using Window::Window;

    /// Takes the client size and tells the listeners of `on_changed`.
    void resize(Vector2<int> size)
    {
        m_size = size;
        on_changed().emit();
    }
    /// Takes the client size and fits the logical area into it, telling no one.
    void set_client_size(Vector2<int> size)
    {
        m_size = size;
        fit();
    }
    /// Sets the full-screen flag and the colour depth.
    void set_mode(bool fullscreen, int depth)
    {
        m_fullscreen = fullscreen;
        m_color_depth = depth;
    }

    void set_cursor(const Cursor*) override { ++cursor_sets; }
    Vector2<int> mouse_position() override { return {}; }
    void set_mouse_position(Vector2<int>) override {}
    void capture_mouse() override { calls.push_back("capture"); }
    void release_mouse() override { calls.push_back("release"); }
    void set_keyboard_focus(bool focus) override { calls.push_back(focus ? "grab" : "ungrab"); }
    void show(bool) override {}
    bool is_visible() override { return true; }
    bool is_active() override { return true; }
    void check_display_mode() override { calls.push_back(std::string("check ") + mode_name()); }
    void apply_mode() override { calls.push_back("apply"); }
    void store_window_position() override { calls.push_back(std::string("store ") + mode_name()); }
    void on_mode_applied() override { calls.push_back("applied"); }

    /// capture, release, grab, ungrab; the mode steps: check, apply, store (with the mode
    /// they see), applied.
    std::vector<std::string> calls;
    /// How often a cursor was set.
    int cursor_sets = 0;

private:
    const char* mode_name() const { return m_fullscreen ? "full" : "windowed"; }
};

}
