/*
 * Runs the user interface service. It owns the root control and turns window events into run-once
 * mainframe tasks keyed by the UI. Mouse input goes to the hovered control, while keys and
 * characters go down a stack of key holders, top first. A stack of mouse holds and a stack of key
 * holds decide the hover and whether the system mouse or keyboard is taken. A periodic task drives
 * per-control timers, and a self-rescheduling task draws paced frames with cursor and margins.
 * initialize must follow construction, and shutdown undoes it.
 */
#include "engine/ui/ui.h"

#include <algorithm>
#include <cmath>

#include "engine/art/time_stamp.h"
#include "engine/base/clock.h"
#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/base/mainframe.h"
#include "engine/platform/artist.h"
#include "engine/res/res.h"
#include "engine/res/skin.h"
#include "engine/res/skin_readers.h"
#include "engine/ui/hardware_cursor.h"

namespace kq {

namespace {

constexpr const char* ui_service_name = "ui";
/// Codes up to this one are mouse buttons.
constexpr int last_mouse_code = 6;
/// Period of the timer task.
constexpr int task_period_ms = 10;
/// Frames a second at most: where the device does not wait for the display, no more are drawn.
constexpr int max_frame_rate = 60;

// Surface edges are compared with window edges to within a tenth of a pixel.
bool near(float a, float b)
{
    return std::fabs(a - b) < 0.1f;
}

}

UI::UI(const SkinPath& node, SharedPtr<Window> window, Artist* artist)
    : Service(ui_service_name), m_window(std::move(window)), m_artist(artist), m_pacer(max_frame_rate)
{
    read_skin_value(node + "hw_cursor", &m_hw_cursor);
    read_skin_value(node + "dblclick_time", &m_dblclick_time);
    m_root = SharedPtr<RootControl>(new RootControl(this));
    m_root->set_skin_path(node + "root_control");
}

UI::~UI() = default;

// --- life ------------------------------------------------------------------------------------

void UI::place_root()
{
    m_root->set_position({0, 0});
    if (m_window)
        m_root->set_size(m_window->size());
    m_root->set_snaps(XSnap::left, YSnap::top);
}

void UI::initialize()
{
    place_root();
    // The root is the bottom key holder, so it is offered keys last.
    push_focus(m_root.get(), KeyHold::owner);
    connect_window();
    m_timer_clock = m_frame_clock = time_ms();
    m_frame_time = 0;
    // Timers run on a periodic task every 10 ms. The draw task runs once, and paced_frame adds it
    // again under the same id.
    m_timer_task = Mainframe::add_task([this] { update_timers(); }, 0, task_period_ms, Mainframe::periodic);
    m_draw_task = Mainframe::add_task([this] { paced_frame(); }, 0, task_period_ms, Mainframe::run_once);
}

void UI::shutdown()
{
    // Tasks are removed first, so no timer or frame runs on a half-dismantled UI.
    Mainframe::remove_task(m_draw_task);
    Mainframe::remove_task(m_timer_task);
    // A pending drag is dropped while the tree still exists.
    end_drag();
    // Events still waiting would reach a UI that no longer runs.
    Mainframe::remove_task(reinterpret_cast<Mainframe::TaskId>(this));
    set_focus(nullptr);
    set_hovered(nullptr);
    if (m_root) {
        release_focus(m_root.get());
        // Children still attached would keep pointers to the root after it is gone.
        while (!m_root->children().empty())
            Control::detach_child(m_root.get(), m_root->children().front());
    }
    m_root = SharedPtr<RootControl>();
    disconnect_window();
}

void UI::connect_window()
{
    if (!m_window)
        return;
    // Each event is handled on a later scheduler step, as a run-once task keyed by the UI.
    const auto later = [this](std::function<void()> handler) {
        // Every deferred event shares the UI as its key, which lets shutdown remove all
        // still-queued events at once.
        Mainframe::add_task(std::move(handler), reinterpret_cast<Mainframe::TaskId>(this), 0, Mainframe::run_once);
    };
    Window& window = *m_window;
    window.on_mouse_move().connect([this, later](Vector2<int> p) { later([this, p] { on_mouse_move(p); }); }, this);
    window.on_wheel().connect([this, later](int delta) { later([this, delta] { on_wheel(delta); }); }, this);
    window.on_mouse_leave().connect([this, later] { later([this] { on_window_leave(); }); }, this);
    window.on_mouse_enter().connect([this, later] { later([this] { on_window_enter(); }); }, this);
    window.on_key().connect([this, later](Key key, KeyState state) { later([this, key, state] { on_key(key, state); }); },
                          this);
    window.on_char().connect([this, later](char c) { later([this, c] { on_char(c); }); }, this);
    // Format changes are handled at once, not deferred.
    window.on_changed().connect([this] { on_format_changed(); }, this);
}

void UI::disconnect_window()
{
    if (!m_window)
        return;
    m_window->on_mouse_move().disconnect(this);
    m_window->on_wheel().disconnect(this);
    m_window->on_mouse_leave().disconnect(this);
    m_window->on_mouse_enter().disconnect(this);
    m_window->on_key().disconnect(this);
    m_window->on_char().disconnect(this);
    m_window->on_changed().disconnect(this);
}

// --- tree notifications ----------------------------------------------------------------------

void UI::control_attached(Control* control)
{
    Control* parent = control->parent();
    // Only a control attached under the hovered one can take the hover from it.
    if (!parent || parent != m_hovered)
        return;
    Vector2<int> p = m_mouse_pos;
    // The parent is hit-tested with the mouse in its own parent's client coordinates, as
    // update_hover does for an area hold.
    if (Control* above = parent->parent())
        above->screen_to_client(p);
    if (Control* hit = parent->hit_test(p))
        set_hovered(hit);
}

void UI::control_detached(Control* control)
{
    const auto drop = [control](auto& stack) {
        std::erase_if(stack, [control](const auto& entry) { return entry.control == control; });
    };
    // Records whether a system capture or grab was held before this control's entries go, so that
    // one ending here is released.
    const bool captured = holds_mouse();
    const bool grabbed = holds_keyboard();
    drop(m_key_stack);
    drop(m_capture);
    // A capture or grab that left with its control is given back to the system.
    if (m_window && captured && !holds_mouse())
        m_window->release_mouse();
    if (m_window && grabbed && !holds_keyboard())
        m_window->set_keyboard_focus(false);
    if (m_hovered == control)
        update_hover();
    // Focus is cleared before the hook, so on_kill_focus sees the control as no longer focused.
    if (m_focused == control) {
        m_focused = nullptr;
        control->on_kill_focus();
    }
    // Timers are only flagged here; update_timers erases them inside its own loop.
    kill_timers(control);
}

// --- hover, focus, stacks ----------------------------------------------------------------------

void UI::forget_press()
{
    // Any mouse move or hover change cancels a pending double click.
    m_last_press_time = 0;
    m_last_press_key = key_none;
}

bool UI::holds_mouse() const
{
    // Only capture entries hold the system mouse; area entries only limit the hover.
    return std::any_of(m_capture.begin(), m_capture.end(),
                       [](const CaptureEntry& entry) { return entry.kind == MouseHold::capture; });
}

bool UI::holds_keyboard() const
{
    return std::any_of(m_key_stack.begin(), m_key_stack.end(),
                       [](const KeyEntry& entry) { return entry.kind == KeyHold::grab; });
}

void UI::set_hovered(Control* control)
{
    if (control == m_hovered)
        return;
    forget_press();
    Control* const old = m_hovered;
    // Set before the hooks run: a control detached inside them then finds the UI current.
    m_hovered = control;
    if (old)
        old->on_mouse_leave();
    // A leave or enter hook may have moved the hover. The rest of this change is then stale and is
    // abandoned.
    if (m_hovered != control)
        return;
    if (control)
        control->on_mouse_enter();
    if (m_hovered != control)
        return;
    m_on_hover_changed.emit(control);
    update_cursor();
}

void UI::update_hover()
{
    if (!m_root)
        return;
    // With no hold, the hover goes to the control under the mouse anywhere in the tree.
    if (m_capture.empty()) {
        set_hovered(m_root->hit_test(m_mouse_pos));
        return;
    }
    const CaptureEntry top = m_capture.back();
    // A capture hovers its control wherever the mouse is.
    if (top.kind == MouseHold::capture) {
        set_hovered(top.control);
        return;
    }
    Vector2<int> p = m_mouse_pos;
    if (Control* parent = top.control->parent())
        parent->screen_to_client(p);
    // An area hold hovers only within its control's subtree and falls back to the control itself,
    // so nothing outside it is hovered.
    Control* hit = top.control->hit_test(p);
    set_hovered(hit ? hit : top.control);
}

void UI::refresh_hover_over(Control* control)
{
    Vector2<int> p = m_mouse_pos;
    if (Control* parent = control->parent())
        parent->screen_to_client(p);
    // The hover is recomputed only when the mouse is over the given control.
    if (control->hit_test(p))
        update_hover();
}

void UI::set_focus(Control* control)
{
    if (control == m_focused)
        return;
    Control* const old = m_focused;
    m_focused = control;
    if (old)
        old->on_kill_focus();
    // The new control is told only if the old one's kill hook did not move the focus elsewhere.
    if (control && m_focused == control)
        control->on_set_focus();
}

void UI::set_capture(Control* control, MouseHold kind)
{
    // Only the first capture entry asks the window for the mouse.
    if (kind == MouseHold::capture && !holds_mouse() && m_window)
        m_window->capture_mouse();
    m_capture.push_back({control, kind});
    update_hover();
}

void UI::release_capture(Control* control)
{
    const auto found = std::find_if(m_capture.rbegin(), m_capture.rend(),
                                    [control](const CaptureEntry& entry) { return entry.control == control; });
    if (found == m_capture.rend()) {
        log_error("Control have not mouse capture.", source_file_name(__FILE__), __LINE__);
        return;
    }
    const bool captured = holds_mouse();
    // The topmost entry of that control goes; std::next(found).base() is the forward iterator to
    // that same element.
    m_capture.erase(std::next(found).base());
    update_hover();
    // The system mouse is let go only when this removal ended the last capture.
    if (captured && !holds_mouse() && m_window)
        m_window->release_mouse();
}

void UI::push_focus(Control* control, KeyHold kind)
{
    if (kind == KeyHold::grab && !holds_keyboard() && m_window)
        m_window->set_keyboard_focus(true);
    m_key_stack.push_back({control, kind});
}

void UI::release_focus(Control* control)
{
    const auto found = std::find_if(m_key_stack.rbegin(), m_key_stack.rend(),
                                    [control](const KeyEntry& entry) { return entry.control == control; });
    // A missing entry is ignored silently, unlike in release_capture.
    if (found == m_key_stack.rend())
        return;
    const KeyHold kind = found->kind;
    m_key_stack.erase(std::next(found).base());
    if (kind == KeyHold::grab && !holds_keyboard() && m_window)
        m_window->set_keyboard_focus(false);
}

void UI::renew_key_grab(Control* control)
{
    const bool grabbing = std::any_of(m_key_stack.begin(), m_key_stack.end(), [control](const KeyEntry& entry) {
        return entry.control == control && entry.kind == KeyHold::grab;
    });
    // Re-asserts the window's keyboard focus for a control that holds a grab.
    if (grabbing && m_window)
        m_window->set_keyboard_focus(true);
}

// --- input -----------------------------------------------------------------------------------

void UI::on_mouse_move(Vector2<int> position)
{
    m_mouse_pos = position;
    forget_press();
    // A dragged control follows the mouse at its fixed offset.
    if (m_drag)
        m_drag->set_position({position.x + m_drag_offset.x, position.y + m_drag_offset.y});
    if (m_hovered) {
        Vector2<int> local = position;
        m_hovered->screen_to_client(local);
        m_hovered->on_mouse_move(local);
    }
    // Under a capture the hover is frozen, and only the captor got the move.
    if (!m_capture.empty() && m_capture.back().kind == MouseHold::capture)
        return;
    Control* const before = m_hovered;
    update_hover();
    // A newly hovered control also gets the move, in its own client coordinates.
    if (m_hovered && m_hovered != before) {
        Vector2<int> local = position;
        m_hovered->screen_to_client(local);
        m_hovered->on_mouse_move(local);
    }
}

void UI::on_key(Key key, KeyState state)
{
    // Listeners see every key before any control does.
    m_on_key.emit(key, state);
    // Codes above 6 are keyboard keys and go down the key stack; mouse buttons go to the hovered
    // control.
    if (key > last_mouse_code) {
        route_to_key_stack([key, state](Control* control) { return control->on_key(key, state); });
        return;
    }
    route_mouse_key(key, state);
    // The drop happens after the release has reached the hovered control.
    if (key == key_mouse_left && state == state_up)
        end_drag();
}

void UI::route_mouse_key(Key key, KeyState state)
{
    Control* const target = m_hovered;
    // A hidden or disabled control gets no mouse key and records no press.
    if (!target || !target->is_visible(target->state()) || !target->is_enabled(target->state()))
        return;
    if (state == state_down) {
        const std::int64_t now = time_ms();
        // Example: with dblclick_time 300, downs at 1000 and 1250 make the second a double click.
        // The press is then forgotten, so a down at 1400 is plain.
        if (m_last_press_key == key && now <= m_last_press_time + m_dblclick_time) {
            forget_press();
            state = state_double_click;
        } else {
            m_last_press_time = now;
            m_last_press_key = key;
        }
    }
    target->on_key(key, state);
}

void UI::start_drag(SharedPtr<Control> control, Vector2<int> offset)
{
    m_drag = std::move(control);
    m_drag_offset = offset;
}

void UI::end_drag()
{
    if (!m_drag)
        return;
    // The receiver may take the control out of the slot; what it leaves there goes. The copy
    // keeps the control alive until then.
    const SharedPtr<Control> keep = m_drag;
    // The hovered control may take the dragged control out of m_drag. Whatever is still there
    // afterwards is detached from its parent.
    if (m_hovered)
        m_hovered->on_drop(m_drag);
    if (m_drag && m_drag->parent())
        Control::detach_child(m_drag->parent(), m_drag.get());
    m_drag = SharedPtr<Control>();
}

void UI::on_char(char character)
{
    route_to_key_stack([character](Control* control) { return control->on_char(character); });
}

bool UI::route_to_key_stack(const std::function<bool(Control*)>& offer)
{
    // A handler may change the stack: walk a copy and skip entries that left meanwhile.
    const std::vector<KeyEntry> entries = m_key_stack;
    // Holders are offered the input from the top. The first that returns true stops it, and hidden
    // or disabled holders are passed over.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        Control* const control = entry->control;
        const bool still_listed = std::any_of(m_key_stack.begin(), m_key_stack.end(),
                                              [control](const KeyEntry& e) { return e.control == control; });
        if (!still_listed || !control->is_visible(control->state()) || !control->is_enabled(control->state()))
            continue;
        if (offer(control))
            return true;
    }
    return false;
}

void UI::on_wheel(int delta)
{
    if (m_hovered)
        m_hovered->on_wheel(delta);
}

void UI::on_window_enter()
{
    // While the mouse is captured, entering or leaving the window keeps the hover.
    if (!holds_mouse())
        update_hover();
}

void UI::on_window_leave()
{
    if (!holds_mouse() && m_hovered)
        set_hovered(nullptr);
}

void UI::on_format_changed()
{
    if (m_root && m_window)
        m_root->set_size(m_window->size());
    update_cursor();
}

// --- cursor ----------------------------------------------------------------------------------

void UI::set_hw_cursor(bool hw_cursor)
{
    if (hw_cursor == m_hw_cursor)
        return;
    m_hw_cursor = hw_cursor;
    update_cursor();
}

void UI::show_cursor(bool visible)
{
    if (visible == m_cursor_visible)
        return;
    m_cursor_visible = visible;
    update_cursor();
}

void UI::set_cursor_sprite(const SharedPtr<Sprite>& sprite)
{
    if (sprite.get() == m_cursor_sprite.get())
        return;
    if (m_cursor_sprite)
        m_cursor_layer.remove_child(m_cursor_sprite.get());
    m_cursor_sprite = sprite;
    if (m_cursor_sprite)
        m_cursor_layer.add_child(m_cursor_sprite);
}

void UI::update_cursor()
{
    // The hovered control, or the root when nothing is hovered, picks the cursor.
    Control* const source = m_hovered ? m_hovered : m_root.get();
    // When hidden, there is neither a system cursor nor a sprite.
    if (!m_cursor_visible) {
        if (m_window)
            m_window->set_cursor(nullptr);
        set_cursor_sprite(SharedPtr<Sprite>());
        return;
    }
    // With a hardware cursor the window shows it, and draw_frame hides any software sprite.
    if (m_hw_cursor) {
        if (m_window)
            m_window->set_cursor(hardware_cursor_of(source));
        return;
    }
    if (m_window)
        m_window->set_cursor(nullptr);
    set_cursor_sprite(source ? source->find_sw_cursor() : SharedPtr<Sprite>());
}

Cursor* UI::hardware_cursor_of(Control* source)
{
    if (!source)
        return nullptr;
    // The source's own cursor is tried first.
    ResHandle<Cursor>& named = source->find_cursor();
    if (Cursor* cursor = load_hardware_cursor(named))
        return cursor;
    // A cursor that cannot be loaded leaves the window's arrow, not a hidden pointer.
    return named.empty() ? nullptr : load_hardware_cursor(m_default_cursor);
}

// --- timers ----------------------------------------------------------------------------------

void UI::add_timer(TimerCallback callback, int interval_ms, Control* owner)
{
    // A callback needs an owner, and a negative interval is refused. An interval of 0 means every
    // pass.
    if (!owner || !callback || interval_ms < 0) {
        log_error("Invalid timer. Ignored.", source_file_name(__FILE__), __LINE__);
        return;
    }
    // Counting from 0: the next step's time is its first, never counted twice.
    m_timers.emplace(owner, Timer{interval_ms, 0, std::move(callback), false});
}

void UI::kill_timers(Control* owner)
{
    const auto [first, last] = m_timers.equal_range(owner);
    for (auto timer = first; timer != last; ++timer)
        timer->second.removed = true;
}

void UI::update_timers()
{
    const std::int64_t now = time_ms();
    // Milliseconds since the last pass, shared by all timers.
    const int dt = static_cast<int>(now - m_timer_clock);
    for (auto record = m_timers.begin(); record != m_timers.end();) {
        Timer& timer = record->second;
        bool keep = !timer.removed;
        // Interval 0: the callback runs on every pass with the total elapsed time.
        if (keep && timer.interval == 0) {
            timer.elapsed += dt;
            keep = timer.callback(timer.elapsed);
        } else if (keep) {
            // Otherwise the span is walked in steps ending at each multiple of the interval, and
            // the callback runs at each. With interval 1000, elapsed 950 and dt 120, a step of 50
            // reaches 1000 and fires, and the next step of 70 leaves 1070. A span covering several
            // intervals fires several times.
            for (int rest = dt; rest > 0 && keep && !timer.removed;) {
                const int step = std::min(timer.interval - timer.elapsed % timer.interval, rest);
                timer.elapsed += step;
                rest -= step;
                if (timer.elapsed % timer.interval == 0)
                    keep = timer.callback(timer.elapsed);
            }
        }
        // A timer whose callback returned false, or that was flagged meanwhile, is erased.
        record = keep && !timer.removed ? std::next(record) : m_timers.erase(record);
    }
    m_timer_clock = now;
}

// --- drawing ---------------------------------------------------------------------------------

void UI::draw_margins()
{
    const Color black{0, 0, 0, 1};
    Rect surface;
    m_artist->screen_rect(surface);
    // On the first frame, or for a window without a logical size, the whole surface is cleared.
    if (m_first_frame || !m_window->has_logical_size()) {
        m_first_frame = false;
        m_artist->clear(black);
        return;
    }
    const float w = static_cast<float>(m_window->size().x);
    const float h = static_cast<float>(m_window->size().y);
    const bool fits_across = near(surface.x, 0) && near(surface.w, w);
    const bool fits_down = near(surface.y, 0) && near(surface.h, h);
    // A surface that matches the window needs no margins.
    if (fits_across && fits_down)
        return;
    // A surface that fits in neither direction is cleared whole.
    if (!fits_across && !fits_down) {
        m_artist->clear(black);
        return;
    }
    Rect bands[2];
    if (fits_across) {
        // One axis fits, so two bands cover the overhang on either side of the other. Example:
        // surface y -20 and height 640 over a window 600 high give bands {x, -20, w, 20} and {0,
        // 600, w, 20}.
        bands[0] = {surface.x, surface.y, surface.w, -surface.y};
        bands[1] = {0, h, surface.w, surface.y + surface.h - h};
    } else {
        bands[0] = {surface.x, surface.y, -surface.x, surface.h};
        bands[1] = {w, 0, surface.x + surface.w - w, surface.h};
    }
    m_artist->reset_render_state();
    // Each band is widened by 2 pixels on every side.
    for (const Rect& band : bands)
        m_artist->fill_rect(Rect{band.x - 2, band.y - 2, band.w + 4, band.h + 4}, black);
}

void UI::paced_frame()
{
    // The pacer measures from the frame's start, so drawing time counts toward the delay.
    m_pacer.frame_started(time_ms());
    draw_frame();
    // At least a millisecond on, so that a late frame never goes ahead of the tasks due.
    const std::int64_t delay = std::max<std::int64_t>(m_pacer.delay(time_ms()), 1);
    m_draw_task = Mainframe::add_task([this] { paced_frame(); }, m_draw_task, delay, Mainframe::run_once);
}

void UI::draw_frame()
{
    const std::int64_t now = time_ms();
    // Frame time is measured even when nothing is drawn.
    m_frame_time = static_cast<int>(now - m_frame_clock);
    m_frame_clock = now;
    if (!m_window || !m_window->is_visible() || !m_root || !m_artist || !m_artist->begin_scene())
        return;
    draw_margins();
    // With a logical size, the tree is clipped to the window's size.
    const bool clip = m_window->has_logical_size();
    if (clip) {
        const Vector2<int> size = m_window->size();
        m_artist->push_scissor(Rect{0, 0, float(size.x), float(size.y)});
    }
    m_root->draw_tree(*m_artist);
    if (clip)
        m_artist->pop_scissor();
    if (m_cursor_sprite) {
        // The software cursor takes the hovered control's view flags and sits at the mouse. With a
        // hardware cursor or nothing hovered, it is hidden.
        if (!m_hw_cursor && m_hovered) {
            std::uint32_t mask = 0;
            std::uint32_t flags = 0;
            m_hovered->get_view_flags(m_cursor_sprite.get(), mask, flags);
            m_cursor_sprite->set_flags(mask, flags);
            m_cursor_sprite->set_position(m_mouse_pos);
            m_cursor_sprite->set_hidden(false);
        } else {
            m_cursor_sprite->set_hidden(true);
        }
    }
    // The cursor layer is ticked on the timer clock, not the frame clock.
    m_cursor_layer.tick(TimeStamp{TimeStamp::millisecond_clock, static_cast<std::int32_t>(m_timer_clock), nullptr});
    m_cursor_layer.render(*m_artist);
    m_artist->end_scene();
}

// --- service functions -------------------------------------------------------------------------

UI* start_ui_service(const SkinPath& node, SharedPtr<Window> window, Artist* artist)
{
    // The mainframe, resource and skin services must already be running.
    require_mainframe(ui_service_name);
    require_service(ui_service_name, Res::instance() != nullptr, "res");
    require_service(ui_service_name, Skin::instance() != nullptr, "skin");
    UI* ui = new UI(node, std::move(window), artist);
    start_service(ui);
    return ui;
}

void stop_ui_service()
{
    stop_service(UI::instance());
}

}
