/*
 * Drives the UI service through UiFixture's fake window, recording artist and hand-set clock, then
 * checks what it did. Probe controls attached under the root journal their enter, leave and key
 * calls as "key <name> <key> <state>", where key 1 is the left button, 2 the right, 27 escape, and
 * state 0 is down, 1 up and 2 a double click. Each test feeds mouse moves and keys through the
 * UI's entry points and checks the journal, hover, focus, the capture and key stacks, the window's
 * grab calls, timers and recorded draw calls. Time moves only when a test raises m_clock.time or
 * steps the scheduler.
 */
#include "engine/ui/ui.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/mainframe.h"
#include "engine/ui/control_initer.h"
#include "tests/art/art_tree_support.h"
#include "tests/base/log_capture.h"
#include "tests/base/manual_clock.h"
#include "tests/platform/recording_artist.h"
#include "tests/res/test_skin_environment.h"
#include "tests/ui/ui_fixture.h"

namespace kq::test {

using testing::ElementsAre;
using testing::HasSubstr;

class UiTest : public UiFixture
{
protected:
    // Probes keep a reference to this journal, so it must outlive every probe declared in a test
    // body, which it does as a fixture member.
    std::vector<std::string> m_journal;
};

TEST_F(UiTest, RootCoversTheLogicalScreenAndOwnsTheKeyboardStack)
{
    // The root takes the fixed logical size from the "win" skin, not from any surface size.
    EXPECT_EQ(root().size(), (Vector2<int>{1024, 768}));
    // Before any grab the key stack holds the root alone.
    ASSERT_EQ(ui().key_stack().size(), 1u);
    EXPECT_EQ(ui().key_stack()[0].control, &root());
    EXPECT_EQ(UI::instance(), &ui());
}

TEST_F(UiTest, HoverFollowsTheMouseAndAClickNeedsTheReleaseInside)
{
    Probe button(m_journal, "button");
    place(button, {100, 100}, {50, 30});
    Control::attach_to_parent(&button, &root());
    int clicks = 0;
    button.on_click().connect([&clicks] { ++clicks; }, &clicks);
    std::vector<Control*> hovers;
    ui().on_hover_changed().connect([&hovers](Control* c) { hovers.push_back(c); }, &hovers);

    ui().on_mouse_move({110, 110});
    EXPECT_EQ(ui().hovered(), &button);
    press();
    release();
    EXPECT_EQ(clicks, 1);

    // Moving past the 300 ms dblclick_time keeps this press from pairing with the click above as a
    // double click.
    m_clock.time += 1000;
    press();
    ui().on_mouse_move({300, 300});
    release();
    EXPECT_EQ(clicks, 1) << "released outside";
    EXPECT_THAT(m_journal, ElementsAre("enter button", "key button 1 0", "key button 1 1", "key button 1 0",
                                       "leave button"));
    // Hover goes from the button to the root when the mouse leaves it at (300, 300) with the
    // button still held.
    EXPECT_THAT(hovers, ElementsAre(&button, &root()));
    EXPECT_TRUE(button.is_focused()) << "the press took the focus";

    ui().on_window_leave();
    EXPECT_EQ(ui().hovered(), nullptr);
    ui().on_window_enter();
    // Entering the window hovers whatever lies under the last known mouse point, here the root.
    EXPECT_EQ(ui().hovered(), &root());
    ui().on_hover_changed().disconnect(&hovers);
}

TEST_F(UiTest, DoubleClicksNeedTheSameButtonWithinTheIntervalAndNoMove)
{
    struct Case
    {
        const char* name;
        int gap_ms;
        bool move_between;
        Key second;
        std::vector<std::string> expected;
    };
    // The interval bound is inclusive: 300 ms still pairs, 301 does not, and then the third press,
    // 0 ms after the second, is the double. A move between presses, even to the same point, or
    // another button's press breaks the pair.
    const Case cases[] = {
        {"150 ms", 150, false, key_mouse_left, {"key p 1 0", "key p 1 2", "key p 1 0"}},
        {"exactly the interval", 300, false, key_mouse_left, {"key p 1 0", "key p 1 2", "key p 1 0"}},
        {"1 ms later", 301, false, key_mouse_left, {"key p 1 0", "key p 1 0", "key p 1 2"}},
        {"moved between", 100, true, key_mouse_left, {"key p 1 0", "key p 1 0", "key p 1 2"}},
        {"other button", 100, false, key_mouse_right, {"key p 1 0", "key p 2 0", "key p 1 0"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> journal;
        Probe probe(journal, "p");
        place(probe, {0, 0}, {500, 500});
        Control::attach_to_parent(&probe, &root());
        ui().on_mouse_move({10, 10});
        journal.clear();
        press();
        m_clock.time += c.gap_ms;
        if (c.move_between)
            ui().on_mouse_move({10, 10});
        press(c.second);
        press();  // right after: a double click after a plain press, a plain press after a double
        EXPECT_EQ(journal, c.expected) << c.name;
        // Detaching, moving off and advancing 1000 ms keeps the next case's first press from
        // pairing with this case's last one.
        probe.detach();
        ui().on_mouse_move({900, 700});
        m_clock.time += 1000;
    }
}

TEST_F(UiTest, CaptureHoldsTheHoverAndAnExclusiveAreaKeepsItInside)
{
    Probe dialog(m_journal, "dialog");
    Probe inner(m_journal, "inner");
    Probe outside(m_journal, "outside");
    place(dialog, {100, 100}, {200, 200});
    place(inner, {10, 10}, {20, 20});
    place(outside, {500, 500}, {50, 50});
    Control::attach_to_parent(&dialog, &root());
    Control::attach_to_parent(&inner, &dialog);
    Control::attach_to_parent(&outside, &root());

    ui().on_mouse_move({115, 115});
    inner.capture_mouse(MouseHold::capture);
    EXPECT_THAT(m_window->calls, ElementsAre("capture"));
    // While captured, hover stays on the capturing control wherever the mouse goes and even when
    // it leaves the window.
    ui().on_mouse_move({510, 510});
    EXPECT_EQ(ui().hovered(), &inner);
    ui().on_window_leave();
    EXPECT_EQ(ui().hovered(), &inner);
    inner.release_mouse();
    // On release, hover is worked out again from the mouse, still at (510, 510), so it lands on
    // outside.
    EXPECT_EQ(ui().hovered(), &outside);
    EXPECT_EQ(m_window->calls.back(), "release");

    dialog.capture_mouse(MouseHold::area);
    // An area capture with the mouse outside the area hovers the area itself, and the press below
    // goes to it rather than to outside.
    EXPECT_EQ(ui().hovered(), &dialog) << "outside the exclusive area the area itself is hovered";
    m_journal.clear();
    press();
    EXPECT_THAT(m_journal, ElementsAre("key dialog 1 0"));
    ui().on_mouse_move({115, 115});
    EXPECT_EQ(ui().hovered(), &inner);
    dialog.release_mouse();

    LogCapture log;
    // A second release finds no capture and only logs an error.
    dialog.release_mouse();
    EXPECT_THAT(log.text("error"), HasSubstr("Control have not mouse capture."));
}

TEST_F(UiTest, KeysFallThroughTheKeyboardStackToTheRoot)
{
    Probe lower(m_journal, "lower", true);
    Probe upper(m_journal, "upper", false);
    Probe hidden(m_journal, "hidden", true);
    for (Probe* probe : {&lower, &upper, &hidden})
        Control::attach_to_parent(probe, &root());
    hidden.set_hidden(true);
    lower.grab_keys(KeyHold::owner);
    hidden.grab_keys(KeyHold::owner);
    upper.grab_keys(KeyHold::grab);
    // Only the grab kind reaches the window; owner holds stay inside the UI.
    EXPECT_THAT(m_window->calls, ElementsAre("grab"));
    m_journal.clear();
    ui().on_key(key_escape, state_down);
    // Upper answers false and the key falls through; hidden is skipped though it grabbed, and
    // lower answers true, which stops the key before the root.
    EXPECT_THAT(m_journal, ElementsAre("key upper 27 0", "key lower 27 0"));

    m_journal.clear();
    lower.release_keys();
    ui().on_key(key_escape, state_down);
    EXPECT_THAT(m_journal, ElementsAre("key upper 27 0")) << "then the root, which answers false";
    upper.release_keys();
    EXPECT_EQ(m_window->calls.back(), "ungrab");
    hidden.release_keys();
}

TEST_F(UiTest, TimersFireOncePerWholeIntervalAndCatchUp)
{
    Control owner;
    Control::attach_to_parent(&owner, &root());
    std::vector<int> stepped;
    std::vector<int> running;
    // Catches up: the first 250 ms step fires it at 100 and 200, the 60 ms step brings 310 and
    // fires 300, and the 10 ms step brings 320, short of 400.
    owner.add_timer([&stepped](int elapsed) { stepped.push_back(elapsed); return true; }, 100);
    // An interval of 0 runs once per step with the total time: 250, then 310, where its false
    // answer ends it, so the 320 step skips it.
    owner.add_timer([&running](int elapsed) { running.push_back(elapsed); return elapsed < 300; }, 0);
    for (int dt : {250, 60, 10})
    {
        m_clock.time += dt;
        ui().update_timers();
    }
    EXPECT_THAT(stepped, ElementsAre(100, 200, 300));
    EXPECT_THAT(running, ElementsAre(250, 310)) << "ended by its answer";

    owner.kill_timers();
    m_clock.time += 500;
    ui().update_timers();
    EXPECT_THAT(stepped, ElementsAre(100, 200, 300)) << "killed timers are not called again";

    // A timer added between steps counts from 0: the next step's time is its first.
    m_clock.time += 7;
    std::vector<int> late;
    owner.add_timer([&late](int elapsed) { late.push_back(elapsed); return false; }, 0);
    m_clock.time += 3;
    ui().update_timers();
    EXPECT_THAT(late, ElementsAre(10));

    LogCapture log;
    // The null owner, null callback and negative interval are each refused with one error line,
    // counted below.
    ui().add_timer([](int) { return true; }, 10, nullptr);
    ui().add_timer(nullptr, 10, &owner);
    ui().add_timer([](int) { return true; }, -1, &owner);
    const std::string errors = log.text("error");
    int refused = 0;
    for (std::size_t at = errors.find("Invalid timer. Ignored."); at != std::string::npos;
         at = errors.find("Invalid timer. Ignored.", at + 1))
        ++refused;
    EXPECT_EQ(refused, 3);
    owner.detach();
}

// The frame task paces itself and is added anew each frame, so it goes ahead of the timer task
// when both fall due in one millisecond. A fade started just after a timer step ends on the
// step 200 ms on, where every third 60 Hz frame also falls: the waiting fade still returns
// at its colour. Started after each of five timer steps in a row, one lands there.
TEST_F(UiTest, AWaitingFadeReturnsAtItsColourWhenAFrameFallsDueWithItsLastStep)
{
    Control control;
    Control::attach_to_parent(&control, &root());
    std::int64_t last_step = -1;
    // Interval 0 makes this run on every timer step, recording the clock time of each.
    control.add_timer([&](int) { last_step = m_clock.time; return true; }, 0);
    const Color from{1, 1, 1, 0};
    const Color to{0.5f, 0.75f, 0.25f, 1};
    for (int skipped = 0; skipped < 5; ++skipped) {
        SCOPED_TRACE(skipped);
        // Each pass waits a further 10 ms beyond the current time, so the fade starts after a
        // different timer step each time.
        const std::int64_t after = m_clock.time + 10 * skipped;
        Mainframe::run_while([&] { return last_step <= after; });
        const std::int64_t began = m_clock.time;
        // The fade must begin exactly at a timer step for the timing described above to hold.
        ASSERT_EQ(last_step, began);
        control.fade_color(from, to, true);
        // A waiting fade blocks until done, so on return the colour is already the target.
        EXPECT_EQ(control.color(), to);
        EXPECT_GE(m_clock.time, began + 200);
    }
    control.detach();
}

TEST_F(UiTest, AControlDetachedInsideItsOwnHandlerLeavesTheUiSound)
{
    class Vanishing : public Control
    {
    public:
        bool on_key(Key key, KeyState state) override
        {
            Control::on_key(key, state);
            detach();
            return true;
        }
        void on_mouse_enter() override
        {
            Control::on_mouse_enter();
            if (vanish_on_enter)
                detach();
        }
        bool vanish_on_enter = false;
    };
    Vanishing control;
    place(control, {0, 0}, {100, 100});
    Control::attach_to_parent(&control, &root());
    ui().on_mouse_move({10, 10});
    control.capture_mouse(MouseHold::capture);
    control.grab_keys(KeyHold::grab);
    // The press handler detaches the control while it holds the hover, focus, mouse capture and a
    // key grab; each must fall back as checked below.
    press();
    EXPECT_EQ(ui().hovered(), &root());
    EXPECT_EQ(ui().focused(), nullptr);
    EXPECT_TRUE(ui().capture_stack().empty());
    EXPECT_EQ(ui().key_stack().size(), 1u);
    // The window's grab and capture are released in the same call order they were taken.
    EXPECT_THAT(m_window->calls, ElementsAre("capture", "grab", "release", "ungrab"));

    control.vanish_on_enter = true;
    // Re-attached, the control now detaches from inside its own enter handler; hover must settle
    // on the root and stay there on the next move.
    Control::attach_to_parent(&control, &root());
    ui().on_mouse_move({20, 20});
    EXPECT_EQ(ui().hovered(), &root());
    ui().on_mouse_move({30, 30});
    EXPECT_EQ(ui().hovered(), &root());
}

TEST_F(UiTest, WindowEventsArriveOnALaterSchedulerStep)
{
    Probe probe(m_journal, "probe");
    place(probe, {0, 0}, {100, 100});
    Control::attach_to_parent(&probe, &root());
    m_journal.clear();
    m_window->on_mouse_move().emit(Vector2<int>{10, 10});
    m_window->on_key().emit(key_mouse_left, state_down);
    // The window's signals only queue the events; it takes two scheduler steps before the move and
    // the press reach the controls.
    EXPECT_TRUE(m_journal.empty()) << "nothing is handled inside the emission";
    Mainframe::step();
    Mainframe::step();
    EXPECT_EQ(ui().mouse_position(), (Vector2<int>{10, 10}));
    EXPECT_THAT(m_journal, ElementsAre("key probe 1 0"));
}

TEST_F(UiTest, FramesDrawMarginsTheTreeUnderAScissorAndTheSoftwareCursor)
{
    register_test_sprites();
    SharedPtr<Tile> pointer(new Tile);
    pointer->set_size(Vector2<float>{4, 4});
    pointer->set_color({0, 0, 1, 1});
    root().set_sw_cursor(pointer);
    ui().set_hw_cursor(false);
    ui().on_mouse_move({300, 200});
    // The surface is wider than the logical screen: bands left and right of it.
    m_artist.screen = Rect{-128, 0, 1280, 768};

    ui().draw_frame();
    EXPECT_THAT(m_artist.calls, testing::Contains("clear 0 0 0 1")) << "the first frame clears";
    m_artist.calls.clear();
    m_artist.batches.clear();
    ui().draw_frame();
    // Only the first frame clears; later frames rely on the bands to paint the margins.
    EXPECT_THAT(m_artist.calls, testing::Not(testing::Contains("clear 0 0 0 1")));
    EXPECT_THAT(m_artist.calls, testing::Contains("scissor 0 0 1024 768"));
    std::vector<DeviceVertex> vertices;
    for (const RecordedBatch& batch : m_artist.batches)
        vertices.insert(vertices.end(), batch.vertices.begin(), batch.vertices.end());
    // Four vertices per quad: the left band, the right band, then the cursor sprite.
    ASSERT_EQ(vertices.size(), 12u) << "two bands and the cursor";
    // The left band spans x from -130 to 2 and y from -2 to 770, running 2 pixels past its edges
    // on every side.
    EXPECT_FLOAT_EQ(vertices[0].x, -130);
    EXPECT_FLOAT_EQ(vertices[0].y, -2);
    EXPECT_FLOAT_EQ(vertices[2].x, 2);
    EXPECT_FLOAT_EQ(vertices[2].y, 770);
    EXPECT_FLOAT_EQ(vertices[4].x, 1022);
    // The right band spans 1022 to 1154, that is 1024 + 128 + 2.
    EXPECT_FLOAT_EQ(vertices[6].x, 1154);
    EXPECT_EQ(vertices[0].color, packed(0, 0, 0, 1));
    // The cursor quad starts at the mouse point, (300, 200).
    EXPECT_FLOAT_EQ(vertices[8].x, 300);
    EXPECT_FLOAT_EQ(vertices[8].y, 200);
    EXPECT_EQ(vertices[8].color, packed(0, 0, 1, 1));
}

}

namespace kq::test {

TEST_F(UiTest, ADraggedControlFollowsTheMouseAndIsDroppedOnTheHoveredControl)
{
    class Target : public Probe
    {
    public:
        using Probe::Probe;
        void on_drop(SharedPtr<Control>& dropped) override
        {
            m_journal.push_back("drop on " + m_name);
            if (adopt) {
                kept = dropped;
                dropped = SharedPtr<Control>();
            }
        }
        bool adopt = false;
        SharedPtr<Control> kept;
    };
    Target target(m_journal, "target");
    place(target, {500, 500}, {100, 100});
    Control::attach_to_parent(&target, &root());
    SharedPtr<Control> dragged(new Control);
    place(*dragged, {0, 0}, {10, 10});
    // Without this flag the dragged control, under the mouse, would take the hover itself and the
    // drop would not reach the target.
    dragged->set_state(Control::state_transparent_self, Control::state_transparent_self);
    Control::attach_to_parent(dragged.get(), &root());

    // The offset is added to the mouse point: moving to (550, 550) puts the control at (545, 545).
    ui().start_drag(dragged, {-5, -5});
    ui().on_mouse_move({550, 550});
    EXPECT_EQ(dragged->position(), (Vector2<int>{545, 545}));
    m_journal.clear();
    press();
    release();
    // The drop comes after the release's key call, on the control hovered at that moment.
    EXPECT_THAT(m_journal, ElementsAre("key target 1 0", "key target 1 1", "drop on target"));
    EXPECT_FALSE(dragged->is_attached()) << "what the receiver leaves in the slot goes";
    EXPECT_FALSE(ui().dragged());

    // A receiver may take the control; a release of another button drops nothing.
    Control::attach_to_parent(dragged.get(), &root());
    target.adopt = true;
    ui().start_drag(dragged, {0, 0});
    // Only a left release drops, so the drag goes on through this right release.
    release(key_mouse_right);
    EXPECT_TRUE(ui().dragged());
    release();
    // The receiver cleared the slot after taking the control, so it stays attached and the test
    // detaches it itself.
    EXPECT_EQ(target.kept.get(), dragged.get());
    EXPECT_TRUE(dragged->is_attached());
    dragged->detach();
}

}
