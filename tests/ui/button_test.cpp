/*
 * Tests buttons and check boxes against skin nodes that the fixture defines. The tests cover hot
 * keys reaching the topmost attached button wherever the mouse is, an exclusive dialog holding
 * back keys meant for controls beneath it, the keys node being read as a set of key names, a right
 * press showing help near the mouse, and a check box reporting its toggle one step after the
 * click. Every test that attaches a button detaches it again before the button goes out of scope.
 */
#include "engine/ui/button.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/base/exception.h"
#include "engine/ui/check_box.h"
#include "engine/ui/control_initer.h"
#include "engine/ui/help_dialog.h"
#include "engine/ui/message_dialog.h"
#include "tests/ui/ui_fixture.h"

namespace kq::test {
namespace {

using testing::HasSubstr;

// In the skin, escape binds two hot keys and has an empty help. The helpful node has help text and
// sits at 500,400. The unknown node names a key the reader rejects, and open leaves its key list
// unclosed. The message node is an exclusive dialog whose no button is bound to escape.
class ButtonTest : public UiFixture
{
protected:
    ButtonTest()
        : UiFixture(R"(
            escape : button_defaults { sx 50 sy 20 keys [{ key_escape key_enter }] help "" }
            helpful : button_defaults { x 500 y 400 sx 50 sy 20 help "Press me." }
            unknown : button_defaults { keys [{ key_escape key_middle }] }
            open : button_defaults { keys [{ key_escape ] }
            message : control_defaults {
                x 100 y 100 sx 400 sy 300 exclusive true
                legend : control_defaults {}
                no <button> : button_defaults { keys [{ key_escape }] }
            }
          )")
    {
    }

    /// A button from the node at the path, attached to the root, counting its clicks.
    void make(Button& button, const char* path, int& clicks)
    {
        button.set_up(CIIndependent(SkinPath(path)));
        // The handler captures the counter by reference, so the counter must outlive the
        // connection.
        button.on_click().connect([&clicks] { ++clicks; }, &clicks);
        // The button attached last sits highest on the keyboard stack, and the hot key test relies
        // on that.
        Control::attach_to_parent(&button, &root());
    }
};

/// What the exception `action` throws says, or "no error" when it throws none.
std::string what_thrown(const std::function<void()>& action)
{
    // Only std::exception is caught, so any other thrown type passes through this helper.
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

TEST_F(ButtonTest, HotKeysClickTheTopmostButtonWhereverTheMouseIs)
{
    int lower = 0;
    int upper = 0;
    Button first;
    Button second;
    make(first, "escape", lower);
    make(second, "escape", upper);
    // Moving the mouse away means the buttons cannot be reached by hovering. Only the hot keys can
    // reach them.
    ui().on_mouse_move({900, 700});

    // Escape down, escape up and enter down give two clicks. Both keys of the set count, but a
    // release does not.
    ui().on_key(key_escape, state_down);
    ui().on_key(key_escape, state_up);
    ui().on_key(key_enter, state_down);
    EXPECT_EQ(upper, 2) << "attached later, higher on the keyboard stack";
    EXPECT_EQ(lower, 0);

    // Once the upper button is detached, the lower one is topmost and takes escape. Space is not
    // in its set, so the count stays at one.
    second.detach();
    ui().on_key(key_escape, state_down);
    EXPECT_EQ(lower, 1);
    ui().on_key(key_space, state_down);
    EXPECT_EQ(lower, 1);
    first.detach();
    // Detaching both buttons must remove them from the key stack, leaving only the root.
    EXPECT_EQ(ui().key_stack().size(), 1u) << "only the root is left";
}

TEST_F(ButtonTest, AnExclusiveDialogStopsHotKeysBeneathItButNotItsOwn)
{
    int beneath = 0;
    Button button;
    make(button, "escape", beneath);
    MessageDialog dialog;
    dialog.set_up(CIIndependent(SkinPath("message")));
    Control::attach_to_parent(&dialog, &root());

    // The dialog is exclusive, so escape reaches its no button and not the button beneath it.
    ui().on_key(key_escape, state_down);
    EXPECT_EQ(beneath, 0);
    EXPECT_TRUE(dialog.is_attached()) << "the dialog's button closes it a step later";
    Mainframe::step();
    EXPECT_FALSE(dialog.is_attached());
    // The dialog's result is the name of the button that closed it.
    EXPECT_EQ(dialog.result(), StrCache("no"));
    // Once the dialog is gone, escape reaches the button beneath again.
    ui().on_key(key_escape, state_down);
    EXPECT_EQ(beneath, 1);
    button.detach();
}

TEST_F(ButtonTest, KeysReadAsASetOfKeyNames)
{
    Button button;
    button.set_up(CIIndependent(SkinPath("escape")));
    // Both names in the keys list end up in the set.
    EXPECT_EQ(button.keys(), (std::set<Key>{key_escape, key_enter}));
    EXPECT_THAT(what_thrown([&] { button.set_up(CIIndependent(SkinPath("unknown"))); }),
                HasSubstr("enum string interpretation [key_middle] unregistered."));
    // The unclosed list only needs to fail with some error. The exact message is not pinned.
    EXPECT_NE(what_thrown([&] { button.set_up(CIIndependent(SkinPath("open"))); }), "no error");
}

TEST_F(ButtonTest, ARightPressShowsTheHelpByTheMouseUntilARelease)
{
    int clicks = 0;
    Button plain;
    make(plain, "escape", clicks);
    ui().on_mouse_move({10, 10});
    // The plain button's help is empty, so a right press adds nothing to the root, which still
    // holds only the button.
    press(key_mouse_right);
    EXPECT_EQ(root().children().size(), 1u) << "no help, no dialog";
    release(key_mouse_right);

    Button button;
    make(button, "helpful", clicks);
    std::string shown;
    Vector2<int> at;
    // The help stays up while the right button is held. So the check runs in a callback 20 later,
    // which reads the focused help dialog and then releases the button to end the display.
    later(20, [&] {
        if (auto* help = dynamic_cast<HelpDialog*>(ui().focused())) {
            shown = help->text().text();
            at = help->position();
        }
        release(key_mouse_right);
    });
    ui().on_mouse_move({510, 410});
    press(key_mouse_right);
    EXPECT_EQ(shown, "Help: Press me.");
    // The help sits 20 up and left of the mouse: 510 - 20 = 490 and 410 - 20 = 390.
    EXPECT_EQ(at, (Vector2<int>{490, 390}));
    // After the release, the root again holds just the two buttons.
    EXPECT_EQ(root().children().size(), 2u) << "the help dialog is gone again";
    // A right press shows help but never counts as a click.
    EXPECT_EQ(clicks, 0);

    // A button out of the tree shows nothing.
    button.detach();
    // Once detached, show_help must return without showing or attaching anything.
    button.show_help();
    plain.detach();
}

TEST_F(ButtonTest, ACheckBoxTogglesAStepAfterEachClick)
{
    CheckBox box;
    place(box, {0, 0}, {20, 20});
    Control::attach_to_parent(&box, &root());
    std::vector<bool> seen;
    box.on_change().connect([&] { seen.push_back(box.is_checked()); }, &seen);

    click_at({5, 5});
    // The toggle is reported on a later step, not while the click is being handled.
    EXPECT_TRUE(seen.empty()) << "not inside the click";
    Mainframe::step();
    click_at({5, 5});
    Mainframe::step();
    // Two clicks, each followed by a step, toggle the box on and then off again.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(box.is_checked());

    box.set_checked(true);
    // set_checked changes the state without raising on_change.
    EXPECT_EQ(seen.size(), 2u) << "setting from code reports nothing";
    std::uint32_t mask = 0;
    std::uint32_t flags = 0;
    // VF_CHECKED is always in the mask. It is set in flags only while the box is checked.
    box.get_view_flags(nullptr, mask, flags);
    EXPECT_EQ(mask & VF_CHECKED, VF_CHECKED);
    EXPECT_EQ(flags & VF_CHECKED, VF_CHECKED);
    box.set_checked(false);
    box.get_view_flags(nullptr, mask, flags);
    EXPECT_EQ(mask & VF_CHECKED, VF_CHECKED);
    EXPECT_EQ(flags & VF_CHECKED, 0u);
    box.detach();
}

}
}
