/*
 * Forms the UI tree: each control lists its children, and holds parent and host pointers only
 * while its subtree is attached. Attaching and detaching recurse through the subtree and pass
 * hidden, disabled and transparent bits down as inherited state. While children are being walked
 * (m_iterating above 0), a removed entry is only set to null; settle later drops the nulls and
 * sorts by z. Focus, capture, key grabs, timers and cursors go through the host and do nothing, or
 * only log, while the control is unattached.
 */
#include "engine/ui/control.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/art/time_stamp.h"
#include "engine/base/clock.h"
#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/base/mainframe.h"
#include "engine/base/math_utils.h"
#include "engine/host/window/input_state.h"
#include "engine/platform/artist.h"
#include "engine/ui/control_initer.h"
#include "engine/ui/hardware_cursor.h"

namespace kq {

namespace {

void log_misuse(const char* message, int line)
{
    log_error(message, source_file_name(__FILE__), line);
}

/// How long `fade_color` takes.
constexpr int fade_duration_ms = 200;

}

Control::Control() = default;

// Copies the settings and the look, but not the parent, children, host or handlers. Inherited bits
// are dropped; they come back from the next parent on attach.
Control::Control(const Control& other)
    : SkinIO(other),
      m_path(other.m_path),
      m_skin_path(other.m_skin_path),
      m_x(other.m_x),
      m_y(other.m_y),
      m_z(other.m_z),
      m_sx(other.m_sx),
      m_sy(other.m_sy),
      m_x_snap(other.m_x_snap),
      m_y_snap(other.m_y_snap),
      m_sx_snap(other.m_sx_snap),
      m_sy_snap(other.m_sy_snap),
      m_z_snap(other.m_z_snap),
      m_position(other.m_position),
      m_size(other.m_size),
      m_state(other.m_state & ~inherited_mask),
      m_cursor(other.m_cursor),
      m_sw_cursor(other.m_sw_cursor),
      m_color(other.m_color),
      m_sprite(other.m_sprite),
      m_variables(other.m_variables)
{
}

Control::~Control()
{
    if (m_parent) {
        log_misuse("Control destroyed before detach. On_detach will not called correctly.", __LINE__);
        detach_child(m_parent, this);
    }
    // The look may outlive the control where others share it: it must not ask a dead control.
    if (m_sprite && (m_sprite->inherit() & sprite_takes_variables))
        m_sprite->set_data_provider(nullptr);
}

void Control::set_up(const ControlIniter& initer)
{
    initer.apply(*this);
}

void Control::read_skin(const SkinPath& path)
{
    set_skin_path(path);
}

void Control::screen_to_client(Vector2<int>& p) const
{
    p.x -= m_position.x;
    p.y -= m_position.y;
    if (m_parent)
        m_parent->screen_to_client(p);
}

void Control::client_to_screen(Vector2<int>& p) const
{
    p.x += m_position.x;
    p.y += m_position.y;
    if (m_parent)
        m_parent->client_to_screen(p);
}

void Control::draw(Artist& artist)
{
    if (!m_sprite)
        return;
    // Only sprites that ask for view flags get them, refreshed every frame before the tick.
    if (m_sprite->inherit() & sprite_takes_view_flags) {
        std::uint32_t mask = 0;
        std::uint32_t flags = 0;
        get_view_flags(m_sprite.get(), mask, flags);
        m_sprite->set_flags(mask, flags);
    }
    m_sprite->tick(TimeStamp{TimeStamp::millisecond_clock, static_cast<std::int32_t>(time_ms()), nullptr});
    m_sprite->render(artist);
}

Control* Control::hit_test(Vector2<int> p)
{
    // Hidden, hidden by a parent or transparent by a parent: neither this control nor its children
    // can be hit.
    if (!is_attached() || !is_visible(m_state) || (m_state & state_transparent_by_parent))
        return nullptr;
    // The point is in the parent's client space, the space m_position is given in; children get it
    // shifted into this control's space.
    if (p.x < m_position.x || p.y < m_position.y || p.x >= m_position.x + m_size.x ||
        p.y >= m_position.y + m_size.y)
        return nullptr;
    if (!(m_state & state_transparent_children)) {
        const Vector2<int> local{p.x - m_position.x, p.y - m_position.y};
        Control* found = nullptr;
        ++m_iterating;
        // Walked from the back, so the child drawn last (on top) is hit first. The count keeps a
        // detach during the walk from erasing list entries.
        for (auto child = m_children.rbegin(); child != m_children.rend() && !found; ++child)
            if (*child)
                found = (*child)->hit_test(local);
        --m_iterating;
        settle();
        if (found)
            return found;
    }
    // A transparent-self control passes hits to its children but takes none itself.
    return (m_state & state_transparent_self) ? nullptr : this;
}

void Control::get_view_flags(Sprite*, std::uint32_t& mask, std::uint32_t& flags) const
{
    mask = VF_DISABLED | VF_POINTED | VF_PRESSED | VF_FOCUSED;
    flags = 0;
    if (is_disabled())
        flags |= VF_DISABLED;
    if (is_pointed())
        flags |= VF_POINTED;
    if (m_pressed)
        flags |= VF_PRESSED;
    if (is_focused())
        flags |= VF_FOCUSED;
}

bool Control::get_variable(const std::string& name, std::string& value) const
{
    const auto found = m_variables.find(name);
    if (found != m_variables.end()) {
        value = found->second;
        return true;
    }
    // A name not set here is looked up through the parents, so a variable set on a panel reaches
    // every control below it.
    return m_parent && m_parent->get_variable(name, value);
}

bool Control::child_precedes(const Control* a, const Control* b) const
{
    // The snap layer decides first and z only within a layer: z_snap 0 with z 9 comes before
    // z_snap 1 with z 0.
    if (a->m_z_snap != b->m_z_snap)
        return a->m_z_snap < b->m_z_snap;
    return a->m_z < b->m_z;
}

void Control::on_mouse_enter()
{
    m_on_hover.emit(true);
}

void Control::on_mouse_leave()
{
    // Leaving clears the press, so a release outside the control does not click it.
    m_pressed = false;
    m_on_hover.emit(false);
}

bool Control::on_key(Key key, KeyState state)
{
    if (key == key_mouse_left && state == state_down) {
        // Only an enabled control takes focus and arms the click; the click fires on release only
        // if the press is still armed.
        if (is_enabled(m_state)) {
            take_focus();
            m_pressed = true;
        }
    } else if (key == key_mouse_left && state == state_up) {
        if (m_pressed) {
            m_pressed = false;
            m_on_click.emit();
        }
    } else if (key == key_mouse_right && state == state_down) {
        if (m_on_right_click)
            m_on_right_click();
    }
    // Never reports a key as taken, even when it clicked.
    return false;
}

std::uint32_t Control::bits_for_children(std::uint32_t state) const
{
    std::uint32_t bits = 0;
    if (!is_visible(state))
        bits |= state_hidden_by_parent;
    if (!is_enabled(state))
        bits |= state_disabled_by_parent;
    // Transparency passes down the whole subtree: a child of a transparent-children control gets
    // the bit, and its own children get it because their parent has it.
    if (state & (state_transparent_children | state_transparent_by_parent))
        bits |= state_transparent_by_parent;
    return bits;
}

void Control::on_state_changed(std::uint32_t old_state, std::uint32_t new_state)
{
    if (is_visible(old_state) != is_visible(new_state))
        on_visible_changed(is_visible(new_state));
    if (is_enabled(old_state) != is_enabled(new_state))
        on_enabled_changed(is_enabled(new_state));
    // Unattached controls keep only their own bits; the inherited ones are set on attach.
    if (is_attached()) {
        const std::uint32_t bits = bits_for_children(new_state);
        // Each child replaces only its inherited bits, and its own on_state_changed carries the
        // change further down.
        for_each_child([bits](Control* child) { child->set_state(bits, inherited_mask); });
    }
}

void Control::on_visible_changed(bool visible)
{
    if (!m_ui || !is_attached())
        return;
    if (visible) {
        Vector2<int> mouse = m_ui->mouse_position();
        // hit_test takes a point in the parent's space, so the mouse is converted to the parent's
        // client space, not to this control's.
        if (m_parent)
            m_parent->screen_to_client(mouse);
        // Hover is worked out again only if the control now shown lies under the mouse.
        if (hit_test(mouse))
            m_ui->update_hover();
        return;
    }
    // A control being hidden gives up focus, and hover moves on if it was the hovered control.
    if (is_focused())
        m_ui->set_focus(nullptr);
    if (is_pointed())
        m_ui->update_hover();
}

void Control::on_enabled_changed(bool enabled)
{
    if (!enabled && is_focused())
        m_ui->set_focus(nullptr);
}

void Control::refresh()
{
    if (m_sprite)
        m_sprite->on_data_changed();
}

void Control::on_attach()
{
    // A new child may have any z, so the parent is marked and sorted now; settle skips this while
    // the parent is walking its children.
    if (is_attached() && m_parent) {
        m_parent->mark_unsorted();
        m_parent->settle();
    }
    update_layout(true);
    if (!m_parent)
        return;
    const std::uint32_t old_state = m_state;
    // Own bits are kept and the inherited ones are taken from the parent's current state; a child
    // attached under a hidden parent gets state_hidden_by_parent.
    m_state = (m_state & ~inherited_mask) | m_parent->bits_for_children(m_parent->m_state);
    if (m_state != old_state)
        on_state_changed(old_state, m_state);
}

void Control::on_detach()
{
    const std::uint32_t old_state = m_state;
    // Inherited bits are cleared so that the control keeps only its own state while detached; a
    // change is reported like any other.
    m_state &= ~inherited_mask;
    if (m_state != old_state)
        on_state_changed(old_state, m_state);
}

// --- tree ----------------------------------------------------------------------------------

void Control::attach_to_parent(Control* child, Control* parent)
{
    if (!child || !parent)
        return;
    // A listed child of an unattached parent has no parent pointer yet: the list tells.
    if (child->m_parent == parent ||
        std::find(parent->m_children.begin(), parent->m_children.end(), child) != parent->m_children.end()) {
        log_misuse("Control already attached to this parent.", __LINE__);
        return;
    }
    if (child->m_parent)
        detach_child(child->m_parent, child);
    parent->m_children.push_back(child);
    // Under an unattached parent the child is only listed; attach_subtree reaches it once the
    // parent's own subtree is attached.
    if (parent->is_attached())
        child->attach_subtree(parent);
}

void Control::attach_subtree(Control* parent)
{
    m_parent = parent;
    m_ui = parent->m_ui;
    on_attach();
    // on_attach may detach the control again; in that case the host is not told and the children
    // are not attached.
    if (!m_parent) {
        log_misuse("Control detached during attach. Bad idea.", __LINE__);
        return;
    }
    if (m_ui)
        m_ui->control_attached(this);
    // Top-down: the parent's on_attach and the host's notice come before the children's, and
    // on_attached runs after the whole subtree.
    for_each_child([this](Control* child) { child->attach_subtree(this); });
    on_attached();
}

void Control::detach_child(Control* parent, Control* child)
{
    auto entry = std::find(parent->m_children.begin(), parent->m_children.end(), child);
    if (!child || entry == parent->m_children.end()) {
        log_misuse("Control not attached to this parent.", __LINE__);
        return;
    }
    Control* following = nullptr;
    // Finds the first non-null entry after the child; that sibling gets its layout updated once
    // the child is gone.
    for (auto next = std::next(entry); next != parent->m_children.end() && !following; ++next)
        following = *next;
    // During a walk the entry is only nulled, since erasing it would break the walk's iterator;
    // settle removes it when the walk ends.
    if (parent->m_iterating > 0) {
        *entry = nullptr;
        parent->mark_unsorted();
    } else {
        parent->m_children.erase(entry);
    }
    // Raised so that a detach made by the child's handlers nulls entries instead of erasing them.
    ++parent->m_iterating;
    // A child listed under an unattached parent has no attached state to undo and is only
    // unlisted.
    if (parent->is_attached() && child->m_parent == parent)
        child->detach_subtree();
    if (following)
        following->update_layout(false);
    --parent->m_iterating;
    parent->settle();
}

void Control::detach_subtree()
{
    // Bottom-up: children detach before their parent runs on_detach and loses its host.
    for_each_child([](Control* child) { child->detach_subtree(); });
    on_detach();
    if (m_ui)
        m_ui->control_detached(this);
    m_ui = nullptr;
    m_parent = nullptr;
    // Calls still pending for this control run now; they find it detached, so none of them
    // opens a dialog or frame under a control that is leaving the tree.
    if (Mainframe::instance())
        Mainframe::remove_task(reinterpret_cast<Mainframe::TaskId>(this));
}

void Control::detach()
{
    if (m_parent)
        detach_child(m_parent, this);
}

void Control::for_each_child(const std::function<void(Control*)>& f)
{
    ++m_iterating;
    // The count is restored on a throw as well; otherwise settle would never run for this control
    // again.
    try {
        for (Control* child : m_children)
            if (child)
                f(child);
    } catch (...) {
        --m_iterating;
        settle();
        throw;
    }
    --m_iterating;
    settle();
}

void Control::for_each_child_reverse(const std::function<void(Control*)>& f)
{
    ++m_iterating;
    try {
        for (auto child = m_children.rbegin(); child != m_children.rend(); ++child)
            if (*child)
                f(*child);
    } catch (...) {
        --m_iterating;
        settle();
        throw;
    }
    --m_iterating;
    settle();
}

void Control::mark_unsorted()
{
    m_children_sorted = false;
}

void Control::settle()
{
    // Deferred while any walk is running; the outermost walk's own call to settle does the work.
    if (m_children_sorted || m_iterating > 0)
        return;
    m_children_sorted = true;
    m_children.remove(nullptr);
    // std::list::sort is stable: siblings of equal place keep their attach order.
    m_children.sort([this](const Control* a, const Control* b) { return child_precedes(a, b); });
}

std::pair<Control*, Control*> Control::siblings() const
{
    if (!m_parent)
        return {nullptr, nullptr};
    const std::list<Control*>& list = m_parent->m_children;
    const auto self = std::find(list.begin(), list.end(), this);
    if (self == list.end())
        return {nullptr, nullptr};
    Control* previous = nullptr;
    // previous is the last non-null entry before this control and next the first non-null entry
    // after it; nulled entries are skipped.
    for (auto it = list.begin(); it != self; ++it)
        if (*it)
            previous = *it;
    Control* next = nullptr;
    for (auto it = std::next(self); it != list.end() && !next; ++it)
        next = *it;
    return {previous, next};
}

// --- state -----------------------------------------------------------------------------------

void Control::set_hidden(bool hidden)
{
    set_state(hidden ? state_hidden : 0, state_hidden);
}

void Control::set_disabled(bool disabled)
{
    set_state(disabled ? state_disabled : 0, state_disabled);
}

void Control::set_state(std::uint32_t bits, std::uint32_t mask)
{
    const std::uint32_t old_state = m_state;
    // Only bits in the mask change: set_state(state_hidden, state_hidden) sets that bit,
    // set_state(0, state_hidden) clears it, and the others stay.
    m_state = (m_state & ~mask) | (bits & mask);
    if (m_state != old_state)
        on_state_changed(old_state, m_state);
}

bool Control::is_pointed() const
{
    return m_ui && is_attached() && m_ui->hovered() == this;
}

bool Control::is_focused() const
{
    return m_ui && is_attached() && m_ui->focused() == this;
}

bool Control::has_capture() const
{
    return m_ui && is_attached() && m_ui->capture() == this;
}

void Control::take_focus()
{
    if (m_ui && is_attached() && !is_focused())
        m_ui->set_focus(this);
}

void Control::drop_focus()
{
    if (is_focused())
        m_ui->set_focus(nullptr);
}

void Control::capture_mouse(MouseHold kind)
{
    if (m_ui && is_attached())
        m_ui->set_capture(this, kind);
}

void Control::release_mouse()
{
    if (m_ui && is_attached())
        m_ui->release_capture(this);
}

void Control::grab_keys(KeyHold kind)
{
    if (m_ui && is_attached())
        m_ui->push_focus(this, kind);
}

void Control::release_keys()
{
    if (m_ui && is_attached())
        m_ui->release_focus(this);
}

void Control::renew_key_grab()
{
    if (m_ui && is_attached())
        m_ui->renew_key_grab(this);
}

Vector2<int> Control::mouse_position() const
{
    if (!m_ui || !is_attached())
        return {0, 0};
    Vector2<int> p = m_ui->mouse_position();
    screen_to_client(p);
    return p;
}

bool Control::is_key_up(int virtual_key) const
{
    // An unattached control sees every key as up.
    return !is_attached() || !host::is_key_down(virtual_key);
}

// --- timers and animation ---------------------------------------------------------------------

void Control::add_timer(ControlHost::TimerCallback callback, int interval_ms)
{
    if (!m_ui || !is_attached()) {
        log_misuse("Unattached controls cannot create timers.", __LINE__);
        return;
    }
    m_ui->add_timer(std::move(callback), interval_ms, this);
}

void Control::kill_timers()
{
    if (!m_ui || !is_attached()) {
        log_misuse("Unattached controls cannot create timers.", __LINE__);
        return;
    }
    m_ui->kill_timers(this);
}

void Control::fade_color(const Color& from, const Color& to, bool wait)
{
    if (!m_ui || !is_attached())
        return;
    m_color = from;
    // Lives as long as the fade's timer: a waiting fade returns once the timer is gone.
    auto fading = std::make_shared<bool>();
    const std::weak_ptr<bool> timer_alive = fading;
    m_ui->add_timer(
        [this, from, to, fading = std::move(fading)](int elapsed) {
            if (elapsed >= fade_duration_ms) {
                m_color = to;
                return false;
            }
            // Ease-out: sin of the elapsed share of a quarter turn.
            const float s = std::sin((float(elapsed) * 0.0015707964f) / (float(fade_duration_ms) * 0.001f));
            // The angle is elapsed × π/400: 100 ms gives π/4 and s ≈ 0.71, and 200 ms gives the
            // full quarter turn.
            m_color = interpolate(to, from, s);
            return true;
        },
        0, this);
    if (!wait)
        return;
    Mainframe::wait(fade_duration_ms);
    // A frame due in the millisecond the wait ends can run before the timer's last step:
    // run on until the fade has reached its colour (or its timer was killed).
    Mainframe::run_while([&timer_alive] { return !timer_alive.expired(); });
}

void Control::move_to(Vector2<int> from, Vector2<int> to, int duration_ms)
{
    // The start position is applied even when unattached, so an unattached control jumps to from
    // and stays there.
    m_x = from.x;
    m_y = from.y;
    update_layout(false);
    if (!m_ui || !is_attached()) {
        log_misuse("Unattached controls cannot create timers.", __LINE__);
        return;
    }
    if (duration_ms <= 0) {
        // No time to spend: land at once rather than divide by the zero duration.
        m_x = to.x;
        m_y = to.y;
        update_layout(false);
        return;
    }
    m_ui->add_timer(
        [this, from, to, duration_ms](int elapsed) {
            // The timer stops only once elapsed passes the duration, and that last step sets the
            // exact end position.
            if (elapsed > duration_ms) {
                m_x = to.x;
                m_y = to.y;
                update_layout(false);
                return false;
            }
            // s = sin(√t · π/2), with t the elapsed share: at t = 0.25, s ≈ 0.71, so a move from x
            // 0 to 100 stands at 70 (truncated) a quarter of the way through.
            const float s = std::sin(std::sqrt(float(elapsed) / float(duration_ms)) * 1.5707964f);
            m_x = static_cast<int>(float(from.x) + float(to.x - from.x) * s);
            m_y = static_cast<int>(float(from.y) + float(to.y - from.y) * s);
            update_layout(false);
            return true;
        },
        0, this);
}

// --- look ------------------------------------------------------------------------------------

void Control::set_variable(const std::string& name, const std::string& value)
{
    const auto found = m_variables.find(name);
    // An unchanged value costs no refresh. A changed one refreshes this control and every control
    // below it, since they read variables through their parents.
    if (found != m_variables.end() && found->second == value)
        return;
    m_variables[name] = value;
    refresh_tree();
}

void Control::refresh_tree()
{
    refresh();
    for_each_child([](Control* child) { child->refresh_tree(); });
}

void Control::draw_tree(Artist& artist)
{
    // A hidden control skips its whole subtree. Otherwise position and colour are pushed so that
    // children draw relative to this control and tinted by it, then popped in reverse order.
    if (!is_visible(m_state))
        return;
    artist.push_translation(m_position);
    artist.multiply_global_color(m_color);
    draw(artist);
    for_each_child([&artist](Control* child) { child->draw_tree(artist); });
    // draw_over runs after the children, so it paints above them.
    draw_over(artist);
    artist.pop_global_color();
    artist.pop_transformation();
}

void Control::set_cursor(const ResHandle<Cursor>& cursor)
{
    ResHandle<Cursor> incoming = cursor;
    const Cursor* held = load_hardware_cursor(m_cursor);
    // Nothing changes when both handles give the same loaded cursor, or when neither loads one and
    // their keys are equal. Otherwise the new handle is kept and the host updates the cursor.
    if (held == load_hardware_cursor(incoming) && (held || m_cursor == incoming))
        return;
    m_cursor = incoming;
    if (m_ui && is_attached())
        m_ui->update_cursor();
}

void Control::set_sw_cursor(SharedPtr<Sprite> cursor)
{
    if (m_sw_cursor.get() == cursor.get())
        return;
    m_sw_cursor = std::move(cursor);
    if (m_ui && is_attached())
        m_ui->update_cursor();
}

ResHandle<Cursor>& Control::find_cursor()
{
    Control* control = this;
    // Finds the nearest control up the chain that names a cursor; when none does, the root's empty
    // handle is returned.
    while (control->m_cursor.empty() && control->m_parent)
        control = control->m_parent;
    return control->m_cursor;
}

SharedPtr<Sprite> Control::find_sw_cursor()
{
    Control* control = this;
    // The same walk for the software cursor; null when no control up the chain has one.
    while (!control->m_sw_cursor && control->m_parent)
        control = control->m_parent;
    return control->m_sw_cursor;
}

void Control::set_sprite(SharedPtr<Sprite> sprite)
{
    m_sprite = std::move(sprite);
    // The sprite then reads variables through this control and its parents; the destructor clears
    // the provider again.
    if (m_sprite && (m_sprite->inherit() & sprite_takes_variables))
        m_sprite->set_data_provider(
            [this](const std::string& name, std::string& value) { return get_variable(name, value); });
}

}
