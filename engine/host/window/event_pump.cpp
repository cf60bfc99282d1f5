/*
 * Turns the SDL event queue into this layer's window events. `pump` first reports whether the
 * cursor came inside or went outside, judged from the state the previous pass left. It then drains
 * the queue, checking each event for an outside destroy before `translate` routes it by type to a
 * handler. The handlers keep the shared input state (keys, focus, mouse window and position)
 * current and send window events through a `Dispatch`, which counts the ones no handler took.
 * Activation is derived from focus and the minimised flag in `update_activation`, and
 * `g_text_after_system_key` makes `on_text` drop text that follows a system key.
 */
#include "engine/host/window/event_pump.h"

#include <cmath>

#include <SDL.h>

#include <cstdio>

#include "engine/host/system/clock.h"
#include "engine/host/system/quit_queue.h"
#include "engine/host/system/window_loss.h"
#include "engine/host/window/code_page_1252.h"
#include "engine/host/window/host_cursor.h"
#include "engine/host/window/key_codes.h"
#include "engine/host/window/outside_destroy.h"
#include "engine/host/window/platform_window.h"
#include "engine/host/window/sdl_window.h"
#include "engine/host/window/window_records.h"

namespace kq::host {

namespace {

// Wheel units per notch: a whole notch gives 120, half a notch of a precise wheel gives 60.
constexpr int wheel_step = 120;
// Second argument of `event_key`: 0 for a press, 1 for a release.
constexpr int state_down = 0;
constexpr int state_up = 1;

/// Counts the events that found no handler.
class Dispatch
{
public:
    void send(WindowHandle window, int type, int a = 0, int b = 0)
    {
        // A false result from `send_event` counts as a drop; the event is not retried.
        if (!send_event(window, type, a, b))
            ++m_dropped;
    }
    // For events lost before any send, such as an activation change of a window with no record.
    void drop() { ++m_dropped; }
    int dropped() const { return m_dropped; }

private:
    int m_dropped = 0;
};

// After a key that the system keeps for itself (Alt chords, F10) the text it types is not
// the game's either.
bool g_text_after_system_key = false;

WindowHandle window_of(Uint32 window_id)
{
    return window_handle(SDL_GetWindowFromID(window_id));
}

void set_key(int vk, bool down)
{
    // Codes outside 1..255 are not stored; mouse buttons use the same table with the codes 1, 2
    // and 4.
    if (vk > 0 && vk < 256)
        input_state().key_down[vk] = down;
}

void update_activation(WindowHandle window, Dispatch& dispatch)
{
    WindowRecord* record = find_record(window);
    if (!record) {
        dispatch.drop();
        return;
    }
    // A window that has focus while minimised is not active, so when focus comes back before the
    // restore, activation waits for the RESTORED event.
    const bool active = input_state().focus == window && !record->minimised;
    if (active == record->active)
        return;
    record->active = active;
    // Read before the handler runs, so the full-screen choice below follows the record as it stood
    // when the change happened.
    const int mode = record->mode;
    dispatch.send(window, active ? event_activated : event_deactivated);
    if (mode & mode_fullscreen) {
        // A full-screen window gives the desktop back while another program is active.
        if (active) {
            SDL_RestoreWindow(sdl_window(window));
            SDL_RaiseWindow(sdl_window(window));
        } else {
            // The minimise brings a MINIMIZED event later, which finds the window already inactive
            // and sends nothing more.
            SDL_MinimizeWindow(sdl_window(window));
        }
    }
}

void on_window_event(const SDL_WindowEvent& event, Dispatch& dispatch)
{
    const WindowHandle window = window_of(event.windowID);
    InputState& state = input_state();
    // May be null; only the minimise cases read it.
    WindowRecord* record = find_record(window);
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        dispatch.send(window, event_command, command_close);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        dispatch.send(window, event_resized, event.data1, event.data2);
        break;
    case SDL_WINDOWEVENT_ENTER:
        state.mouse_window = window;
        break;
    case SDL_WINDOWEVENT_LEAVE:
        // Cleared only while it is still this window, so a LEAVE does not undo another window's
        // ENTER.
        if (state.mouse_window == window)
            state.mouse_window = nullptr;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // Set before `update_activation`, which reads focus to decide whether the window is
        // active.
        state.focus = window;
        update_activation(window, dispatch);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (state.focus == window)
            state.focus = nullptr;
        // Keys released while another program has the keyboard never reach us.
        state.release_keys();
        update_activation(window, dispatch);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        if (record)
            record->minimised = event.event == SDL_WINDOWEVENT_MINIMIZED;
        update_activation(window, dispatch);
        break;
    default:
        break;
    }
}

void on_key(const SDL_KeyboardEvent& event, Dispatch& dispatch)
{
    const WindowHandle window = window_of(event.windowID);
    const int vk = virtual_key(event.keysym.sym, event.keysym.scancode);
    const bool down = event.type == SDL_KEYDOWN;
    // The key state is stored before any filtering, so a held Alt or F10 reads as down in
    // `key_down` even though no key event goes out.
    set_key(vk, down);
    // Keys with no virtual code give no events at all.
    if (vk == 0)
        return;
    // The right Alt key is AltGr on many layouts, which types characters: only the left one
    // makes system chords.
    const bool alt = (event.keysym.mod & KMOD_LALT) != 0;
    // The left Alt press itself counts through its scancode, since its own modifier bit may not be
    // set yet on that event.
    const bool system_key = alt || event.keysym.scancode == SDL_SCANCODE_LALT || vk == vk_f10;
    if (system_key) {
        // Releases of system keys are swallowed too, and they leave the text flag as it was.
        if (!down)
            return;
        g_text_after_system_key = true;
        // The repeat test makes a held Alt+Enter toggle once rather than on every auto-repeat.
        if (alt && !event.repeat && vk == vk_return)
            dispatch.send(window, event_command, command_toggle_fullscreen);
        else if (alt && !event.repeat && vk == vk_f4)
            dispatch.send(window, event_command, command_close);
        return;
    }
    if (down)
        g_text_after_system_key = false;
    dispatch.send(window, event_key, vk, down ? state_down : state_up);
    // The characters of these keys come from the keys themselves, not from typed text.
    if (down && (vk == vk_return || vk == vk_back || vk == vk_escape))
        dispatch.send(window, event_char, vk);
}

void on_text(const SDL_TextInputEvent& event, Dispatch& dispatch)
{
    if (g_text_after_system_key)
        return;
    const WindowHandle window = window_of(event.windowID);
    for (char byte : utf8_to_code_page(event.text))
        dispatch.send(window, event_char, static_cast<unsigned char>(byte));
}

int mouse_key(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 1;
    case SDL_BUTTON_RIGHT:
        return 2;
    case SDL_BUTTON_MIDDLE:
        return 4;
    default:
        return 0;
    }
}

void on_mouse_button(const SDL_MouseButtonEvent& event, Dispatch& dispatch)
{
    const int key = mouse_key(event.button);
    // Other buttons give nothing, and so do mouse events that SDL makes from touch.
    if (key == 0 || event.which == SDL_TOUCH_MOUSEID)
        return;
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    set_key(key, down);
    // Stored before the send, so the handler reads the place where the press happened.
    input_state().mouse_x = event.x;
    input_state().mouse_y = event.y;
    // Windows of this layer take no double clicks: each click is a press and a release.
    dispatch.send(window_of(event.windowID), event_key, key, down ? state_down : state_up);
}

void on_mouse_motion(const SDL_MouseMotionEvent& event, Dispatch& dispatch)
{
    if (event.which == SDL_TOUCH_MOUSEID)
        return;
    input_state().mouse_x = event.x;
    input_state().mouse_y = event.y;
    dispatch.send(window_of(event.windowID), event_mouse_move, event.x, event.y);
}

void on_wheel(const SDL_MouseWheelEvent& event, Dispatch& dispatch)
{
    // `preciseY` carries fractions: 0.5 gives lround(60) = 60. Without it, y = -2 gives -240.
    int delta = event.preciseY != 0.0f ? static_cast<int>(std::lround(event.preciseY * wheel_step))
                                       : event.y * wheel_step;
    // Flipped wheels report reversed values; negating them gives the usual sign.
    if (event.direction == SDL_MOUSEWHEEL_FLIPPED)
        delta = -delta;
    // A tiny precise step can round to nothing: 0.004 * 120 = 0.48 rounds to 0, so nothing is
    // sent.
    if (delta != 0)
        dispatch.send(window_of(event.windowID), event_wheel, delta);
}

// Nothing may draw into the window again, nor read from it; the game shuts down as when asked to
// quit, and destroys the window's remains on its way.
void on_destroyed_from_outside()
{
    std::fprintf(stderr, "The game's window was destroyed from outside; the game shuts down\n");
    note_window_lost();
    post_quit();
}

void translate(const SDL_Event& event, Dispatch& dispatch)
{
    switch (event.type) {
    case SDL_WINDOWEVENT:
        on_window_event(event.window, dispatch);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        on_key(event.key, dispatch);
        break;
    case SDL_TEXTINPUT:
        on_text(event.text, dispatch);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        on_mouse_button(event.button, dispatch);
        break;
    case SDL_MOUSEMOTION:
        on_mouse_motion(event.motion, dispatch);
        break;
    case SDL_MOUSEWHEEL:
        on_wheel(event.wheel, dispatch);
        break;
    default:
        // Events of no window (the quit request, devices) are not the window's.
        break;
    }
}

}

int pump(WindowHandle window)
{
    Dispatch dispatch;
    if (WindowRecord* record = find_record(window)) {
        // Compared with the state the previous pass's events left, before this pass reads new
        // ones.
        const bool inside = cursor_inside(window);
        if (inside != record->inside) {
            record->inside = inside;
            dispatch.send(window, inside ? event_mouse_enter : event_mouse_leave);
        }
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Checked before `translate`, so the quit is requested first; the event is still
        // translated afterwards.
        if (tells_destroyed(event, window))
            on_destroyed_from_outside();
        translate(event, dispatch);
    }
    // Runs after the queue so the cursor animation step follows the newest input state.
    animate_cursor(monotonic_ms());
    return dispatch.dropped();
}

}
