// Choosing the player as the title and the main menu offer it: the real game on the offscreen
// driver, the dialog over the title, driven by pushed mouse and key input. The list shows the
// players with the current one yellow and selected; "ok", a double click, deleting after the
// question, "new" and "cancel" act on the game's players, and the dialog is never left without
// a current player.
#include "game/shell/dialogs/select_profile_dlg.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "game/shell/dialogs/new_profile_dlg.h"
#include "game/shell/progress/save_data.h"
#include "tests/shell/profile_dialogs.h"

namespace kq::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Each opening builds a fresh SelectProfileDlg through the factory, skinned from
// "dialogs.select_profile"; one run stands for one opening, so the test that opens the chooser
// three times keeps three runs.
class SelectRun : public DialogRun<SelectProfileDlg>
{
public:
    // The flag is captured by value, so every dialog this run builds gets it; the tests pass true
    // where the game starts with no current player.
    explicit SelectRun(bool forced)
        : DialogRun([forced] { return std::make_unique<SelectProfileDlg>(forced); }, "dialogs.select_profile")
    {
    }
    // Reaches through the open dialog, so it is meant for steps between open and closed.
    ListBox& list() { return dialog->list(); }
    /// The buttons' states: which of ok, cancel and delete are enabled.
    std::vector<bool> enabled()
    {
        // Always in the order ok, cancel, delete; the tests' ElementsAre lists and their "ok,
        // cancel, delete" notes rely on it.
        return {!dialog->ok_button().is_disabled(), !dialog->cancel_button().is_disabled(),
                !dialog->delete_button().is_disabled()};
    }
};

/// The current player's name, read through the current profile (a profile that went away
/// would show here, under the sanitizers at once).
std::string listed_current_player()
{
    // Returns "(none)" when no profile is current, so a test that ends without a player shows that
    // instead of failing on a null pointer.
    Game& game = *Game::instance();
    if (!game.m_profile)
        return "(none)";
    // The current pointer must be the very profile found under the current name, so a stale
    // pointer or a name out of step with it fails here rather than passing on a name that still
    // reads right.
    EXPECT_EQ(game.m_profile, game.find_profile(game.m_profile_name)) << "the current profile is listed";
    return game.m_profile->name;
}

bool is_yellow(const Sprite& item)
{
    // Colours are compared as drawing leaves them, which is why the first test draws a frame
    // before reading them.
    return item.color() == SelectProfileDlg::current_colour;
}

/// Clicks "new" and waits for the new player's dialog over the title.
GameDriver& open_new_player(GameDriver& driver, SelectRun& run, NewProfileDlg*& typing)
{
    // The button's centre is read when the click runs, after the dialog has laid itself out.
    return driver.click([&run] { return centre_of(run.dialog->new_button()); })
        .wait_for("the new player's dialog", [&typing] {
            // Reset on each poll, so a pointer to an earlier new-player dialog, now closed, is
            // never taken for the one this click opens.
            typing = nullptr;
            // When more than one matches, the last child in the root's list is kept.
            for (Control* child : Game::instance()->ui().root()->children())
                if (auto* dialog = dynamic_cast<NewProfileDlg*>(child))
                    typing = dialog;
            return typing != nullptr;
        });
}

/// Answers the question over the dialog with its button of that name.
GameDriver& answer(GameDriver& driver, SelectRun& run, const char* button, std::string* legend = nullptr)
{
    // Waits for a question over this run's dialog, not over the title, so a question from another
    // dialog does not count.
    return driver.wait_for("the question", [&run] { return message_over(*run.dialog) != nullptr; })
        .click([&run, button, legend] {
            // The legend is copied at the moment of the click, while the question still exists;
            // after the answer it is gone.
            MessageDialog& question = *message_over(*run.dialog);
            if (legend)
                *legend = shown_text(question.legend().sprite());
            // The last wait makes later steps start with the question closed, so they act on the
            // chooser beneath it.
            return message_button(question, button);
        })
        .wait_for("the question answered", [&run] { return message_over(*run.dialog) == nullptr; });
}

// With ann, bob and cid and bob current, bob is index 1: the selection, the yellow colour and the
// focused look all land on that one item.
TEST(SelectProfileDlg, OpensWithTheCurrentPlayerYellowAndSelectedAndCancelKeepsIt)
{
    GameDriver driver;
    SelectRun run(false);
    std::vector<std::string> labels;
    std::vector<bool> yellow;
    std::vector<bool> looking_selected;
    at_menu_with(driver, {"ann", "bob", "cid"}, "bob");
    run.open(driver).then([&] {
        // The items' looks as drawing leaves them.
        Game::instance()->ui().draw_frame();
        EXPECT_THAT(run.dialog->names(), ElementsAre("ann", "bob", "cid"));
        for (int i = 0; i < run.list().count(); ++i) {
            labels.push_back(label_of(run.list().item(i)));
            yellow.push_back(is_yellow(*run.list().item(i)));
            // VF_FOCUSED is the state read as "looking selected"; only bob's item has it.
            looking_selected.push_back((run.list().item(i)->state() & VF_FOCUSED) != 0);
        }
        EXPECT_EQ(run.list().selection(), 1);
        EXPECT_THAT(run.enabled(), ElementsAre(true, true, true));
    });
    driver.click([&] { return centre_of(run.dialog->cancel_button()); });
    run.closed(driver).close_window();
    EXPECT_EQ(driver.run(), 0);
    EXPECT_EQ(driver.failure(), "");
    EXPECT_THAT(labels, ElementsAre("ann", "bob", "cid"));
    EXPECT_THAT(yellow, ElementsAre(false, true, false));
    EXPECT_THAT(looking_selected, ElementsAre(false, true, false));
    EXPECT_EQ(run.result, dialog_result_cancel());
}

// Forced and with no current player, the dialog opens with nothing selected and nothing yellow; ok
// waits for a choice and cancel stays disabled even after it.
TEST(SelectProfileDlg, WithoutACurrentPlayerOkWaitsForAChoiceAndMakesItCurrent)
{
    GameDriver driver;
    SelectRun run(true);
    std::vector<bool> at_first;
    std::vector<bool> after_choice;
    bool any_yellow = false;
    std::string chosen;
    at_menu_with(driver, {"ann", "bob"}, "");
    run.open(driver).then([&] {
        EXPECT_EQ(run.list().selection(), -1);
        for (int i = 0; i < run.list().count(); ++i)
            any_yellow = any_yellow || is_yellow(*run.list().item(i));
        at_first = run.enabled();
    });
    // Item 1 is bob; clicking it enables ok, which the wait polls for.
    driver.click([&] { return item_point(run.list(), 1); })
        .wait_for("ok enabled", [&] { return !run.dialog->ok_button().is_disabled(); })
        .then([&] { after_choice = run.enabled(); })
        .press_key(SDLK_ESCAPE)
        .click([&] { return centre_of(run.dialog->ok_button()); });
    run.closed(driver).then([&] { chosen = listed_current_player(); }).close_window();
    EXPECT_EQ(driver.run(), 0);
    EXPECT_EQ(driver.failure(), "");
    EXPECT_FALSE(any_yellow);
    EXPECT_THAT(at_first, ElementsAre(false, false, true)) << "ok, cancel, delete";
    EXPECT_THAT(after_choice, ElementsAre(true, false, true)) << "no current player: still no cancel";
    EXPECT_EQ(run.result, dialog_result_ok()) << "Escape does not leave without a player";
    EXPECT_EQ(chosen, "bob");
}

// The double click is sent as press, release, press, release at the same point, each point read
// from the list when sent; the dialog closes with ok and bob current, with no button pressed.
TEST(SelectProfileDlg, ADoubleClickOnANameChoosesIt)
{
    GameDriver driver;
    SelectRun run(false);
    std::string chosen;
    at_menu_with(driver, {"ann", "bob"}, "ann");
    run.open(driver)
        .move_mouse([&] { return item_point(run.list(), 1); })
        .mouse_button([&] { return item_point(run.list(), 1); }, SDL_BUTTON_LEFT, true)
        .mouse_button([&] { return item_point(run.list(), 1); }, SDL_BUTTON_LEFT, false)
        .mouse_button([&] { return item_point(run.list(), 1); }, SDL_BUTTON_LEFT, true)
        .mouse_button([&] { return item_point(run.list(), 1); }, SDL_BUTTON_LEFT, false);
    run.closed(driver).then([&] { chosen = listed_current_player(); }).close_window();
    EXPECT_EQ(driver.run(), 0);
    EXPECT_EQ(driver.failure(), "");
    EXPECT_EQ(run.result, dialog_result_ok());
    EXPECT_EQ(chosen, "bob");
}

// Delete asks first: cancel in the question keeps both players, ok removes bob while ann stays
// current.
TEST(SelectProfileDlg, DeletingAsksFirstAndCancelKeepsThePlayer)
{
    GameDriver driver;
    SelectRun run(false);
    std::string legend;
    std::vector<std::string> kept;
    std::vector<bool> after_delete;
    at_menu_with(driver, {"ann", "bob"}, "ann");
    run.open(driver).click([&] { return item_point(run.list(), 1); });
    driver.wait_for("bob selected", [&] { return run.list().selection() == 1; })
        .click([&] { return centre_of(run.dialog->delete_button()); });
    // The cancelled question's legend is kept, to check that it names bob.
    answer(driver, run, "cancel", &legend).then([&] {
        kept = player_names();
        EXPECT_EQ(run.list().count(), 2);
    });
    driver.click([&] { return centre_of(run.dialog->delete_button()); });
    answer(driver, run, "ok")
        .wait_for("bob's item gone", [&] { return run.list().count() == 1; })
        .then([&] {
            EXPECT_THAT(player_names(), ElementsAre("ann"));
            EXPECT_EQ(listed_current_player(), "ann");
            EXPECT_THAT(run.dialog->names(), ElementsAre("ann"));
            // After the deletion nothing is selected, so ok and delete are disabled and only
            // cancel remains, as after_delete records.
            EXPECT_EQ(run.list().selection(), -1);
            EXPECT_EQ(label_of(run.list().item(0)), "ann");
            after_delete = run.enabled();
        })
        .click([&] { return centre_of(run.dialog->cancel_button()); });
    run.closed(driver).close_window();
    EXPECT_EQ(driver.run(), 0);
    EXPECT_EQ(driver.failure(), "");
    EXPECT_NE(legend.find("bob"), std::string::npos) << legend;
    EXPECT_THAT(kept, ElementsAre("ann", "bob"));
    EXPECT_THAT(after_delete, ElementsAre(false, true, false)) << "ok, cancel, delete";
    EXPECT_EQ(run.result, dialog_result_cancel());
}

// The current player deleted, then the last one: nothing to choose, no way back but a new
// player, who is current when the dialog ends with "cancel".
TEST(SelectProfileDlg, DeletingTheCurrentAndTheLastPlayerLeavesOnlyANewPlayer)
{
    GameDriver driver;
    SelectRun run(false);
    NewProfileDlg* typing = nullptr;
    std::vector<bool> current_gone;
    std::vector<bool> all_gone;
    bool hidden_while_typing = false;
    std::string chosen;
    at_menu_with(driver, {"ann", "bob"}, "ann");
    // No item is clicked first: delete acts on the selection the dialog opened with, ann, the
    // current player.
    run.open(driver).click([&] { return centre_of(run.dialog->delete_button()); });
    answer(driver, run, "ok")
        .wait_for("ann's item gone", [&] { return run.list().count() == 1; })
        .then([&] {
            // Deleting the current player leaves no current profile and an empty current name, and
            // all three buttons disabled although the dialog was not forced.
            EXPECT_EQ(Game::instance()->m_profile, nullptr);
            EXPECT_EQ(Game::instance()->m_profile_name, "");
            current_gone = run.enabled();
        })
        .click([&] { return item_point(run.list(), 0); })
        .wait_for("bob selected", [&] { return !run.dialog->delete_button().is_disabled(); })
        .click([&] { return centre_of(run.dialog->delete_button()); });
    answer(driver, run, "ok")
        .wait_for("the list empty", [&] { return run.list().count() == 0; })
        .then([&] {
            EXPECT_THAT(player_names(), IsEmpty());
            all_gone = run.enabled();
        })
        .press_key(SDLK_ESCAPE);
    // The chooser is hidden while the new player's dialog is up, and its result is cancel though
    // Zoe ends up current.
    open_new_player(driver, run, typing)
        .then([&] { hidden_while_typing = !run.dialog->is_visible(run.dialog->state()); })
        .type_text("Zoe")
        .press_key(SDLK_RETURN);
    run.closed(driver).then([&] { chosen = listed_current_player(); }).close_window();
    EXPECT_EQ(driver.run(), 0);
    EXPECT_EQ(driver.failure(), "");
    EXPECT_THAT(current_gone, ElementsAre(false, false, false)) << "ok, cancel, delete";
    EXPECT_THAT(all_gone, ElementsAre(false, false, false));
    EXPECT_TRUE(hidden_while_typing);
    EXPECT_EQ(run.result, dialog_result_cancel());
    EXPECT_EQ(chosen, "Zoe");
}

TEST(SelectProfileDlg, ForcedWithoutPlayersOffersOnlyANewPlayer)
{
    GameDriver driver;
    SelectRun run(true);
    NewProfileDlg* typing = nullptr;
    std::vector<bool> at_first;
    std::string chosen;
    at_menu_with(driver, {}, "");
    // With an empty list only ok and cancel are read; both are disabled.
    run.open(driver).then([&] {
        EXPECT_EQ(run.list().count(), 0);
        at_first = {!run.dialog->ok_button().is_disabled(), !run.dialog->cancel_button().is_disabled()};
    });
    // A new player's dialog left with "cancel" comes back to the choice.
    open_new_player(driver, run, typing)
        .click([&] { return centre_of(typing->cancel_button()); })
        .wait_for("the choice back", [&] { return run.dialog->is_visible(run.dialog->state()); })
        .then([&] { EXPECT_THAT(player_names(), IsEmpty()); });
    // open_new_player clears typing before it searches, so this finds the second new-player
    // dialog, not the one cancelled above.
    open_new_player(driver, run, typing).type_text("Zoe").click([&] { return centre_of(typing->ok_button()); });
    run.closed(driver).then([&] { chosen = listed_current_player(); }).close_window();
    EXPECT_EQ(driver.run(), 0);
    EXPECT_EQ(driver.failure(), "");
    EXPECT_THAT(at_first, ElementsAre(false, false)) << "ok, cancel";
    EXPECT_EQ(run.result, dialog_result_cancel());
    EXPECT_EQ(chosen, "Zoe");
}

/// The players and the current name that "game.cfg" holds on the disk now, as "a,b|current".
std::string players_on_disk()
{
    // Reads whatever the save file holds at the moment of the call, without waiting for any later
    // save.
    std::ifstream in(Game::save_file_path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    SaveData data;
    // A file that does not parse returns the error's message in place of "names|current", so the
    // expectation shows it instead of the step throwing.
    try {
        read_save_data(bytes, data);
    } catch (const std::exception& error) {
        return error.what();
    }
    std::string shown;
    for (const Profile& profile : data.profiles)
        shown += (shown.empty() ? "" : ",") + profile.name;
    return shown + "|" + data.profile_name;
}

// A switch, a new player and a deleted one each reach the disk when the dialog acts, before
// any later save point (Play, options, leaving the game).
TEST(SelectProfileDlg, EveryChangeOfThePlayersIsOnTheDiskAtOnce)
{
    // Three runs, each opened only once the one before has closed, since each open is scripted
    // after the previous closed wait.
    GameDriver driver;
    SelectRun switching(false);
    SelectRun adding(false);
    SelectRun deleting(false);
    NewProfileDlg* typing = nullptr;
    std::vector<std::string> on_disk;
    at_menu_with(driver, {"ann", "bob"}, "ann");
    switching.open(driver).click([&] { return item_point(switching.list(), 1); });
    driver.wait_for("bob selected", [&] { return switching.list().selection() == 1; })
        .click([&] { return centre_of(switching.dialog->ok_button()); });
    switching.closed(driver).then([&] { on_disk.push_back(players_on_disk()); });
    adding.open(driver);
    open_new_player(driver, adding, typing).type_text("Zed").click([&] { return centre_of(typing->ok_button()); });
    adding.closed(driver).then([&] { on_disk.push_back(players_on_disk()); });
    deleting.open(driver).click([&] { return item_point(deleting.list(), 0); });
    driver.wait_for("ann selected", [&] { return deleting.list().selection() == 0; })
        .click([&] { return centre_of(deleting.dialog->delete_button()); });
    // Two items are left, bob and Zed, once ann's deletion lands.
    answer(driver, deleting, "ok")
        .wait_for("ann's item gone", [&] { return deleting.list().count() == 2; })
        .then([&] { on_disk.push_back(players_on_disk()); })
        .click([&] { return centre_of(deleting.dialog->cancel_button()); });
    deleting.closed(driver).close_window();
    EXPECT_EQ(driver.run(), 0);
    EXPECT_EQ(driver.failure(), "");
    // Traced: the switch writes "ann,bob|bob"; the new player Zed is added and made current,
    // "ann,bob,Zed|Zed"; deleting ann, not current, leaves "bob,Zed|Zed".
    EXPECT_THAT(on_disk, ElementsAre("ann,bob|bob", "ann,bob,Zed|Zed", "bob,Zed|Zed"));
}

/// In the chooser over the title: "new", the name typed, Enter.
GameDriver& new_player_typed(GameDriver& driver, const std::string& name)
{
    // Each step waits for its dialog over the title, and Return is pressed only once the box holds
    // the whole name, so Enter never arrives before the text.
    return driver.wait_for("the players", [] { return dialog_over_title<SelectProfileDlg>() != nullptr; })
        .click([] { return centre_of(dialog_over_title<SelectProfileDlg>()->new_button()); })
        .wait_for("the new player's name", [] { return dialog_over_title<NewProfileDlg>() != nullptr; })
        .type_text(name)
        .wait_for("the name typed", [name] { return dialog_over_title<NewProfileDlg>()->name_box().text() == name; })
        .press_key(SDLK_RETURN);
}

// Saved players without a current one: the title's chooser, forced, makes a new player; the
// main menu's "introduce" then deletes that player, the current one, and the menu comes back
// only with another new player current.
TEST(SelectProfileDlg, TheTitleAndTheMainMenuChooseThroughItUntilAPlayerIsCurrent)
{
    // The first run leaves saved players with none current: ann is selected, then the current
    // pointer and name are cleared before the window closes.
    GameDriver driver;
    driver.skip_intro()
        .wait_for("the main menu", main_menu_ready, 20000)
        .then([] {
            Game& game = *Game::instance();
            game.select_profile("ann");
            game.m_profile = nullptr;
            game.m_profile_name.clear();
        })
        .close_window();
    EXPECT_EQ(driver.run(), 0);
    EXPECT_EQ(driver.failure(), "");

    bool forced = false;
    std::string after_forced;
    std::vector<std::string> listed;
    std::vector<bool> after_delete;
    std::string after_menu;
    driver.window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    // The second run expects the title to open the chooser by itself, with a longer timeout.
    driver.skip_intro()
        .wait_for("the forced chooser", [] { return dialog_over_title<SelectProfileDlg>() != nullptr; }, 20000)
        .then([&] { forced = dialog_over_title<SelectProfileDlg>()->cancel_button().is_disabled(); });
    new_player_typed(driver, "Zoe")
        .wait_for("the main menu", main_menu_ready)
        .wait_for("Zoe's name on the title", [] { return title_name_shown() == "Player: Zoe"; })
        .then([&] { after_forced = listed_current_player(); })
        .click([] { return centre_of(dialog_over_title<MainDlg>()->introduce_button()); })
        .wait_for("the players", [] { return dialog_over_title<SelectProfileDlg>() != nullptr; })
        .then([&] { listed = dialog_over_title<SelectProfileDlg>()->names(); })
        .click([] { return centre_of(dialog_over_title<SelectProfileDlg>()->delete_button()); })
        .wait_for("the question", [] { return message_over(*dialog_over_title<SelectProfileDlg>()) != nullptr; })
        .click([] { return message_button(*message_over(*dialog_over_title<SelectProfileDlg>()), "ok"); })
        .wait_for("Zoe gone", [] { return dialog_over_title<SelectProfileDlg>()->list().count() == 2; })
        .then([&] {
            // Zoe, the current player, is deleted: with none current, ok and cancel are both
            // disabled, so only "new" leads on.
            SelectProfileDlg& chooser = *dialog_over_title<SelectProfileDlg>();
            after_delete = {!chooser.ok_button().is_disabled(), !chooser.cancel_button().is_disabled()};
        })
        .press_key(SDLK_ESCAPE);
    new_player_typed(driver, "Max")
        .wait_for("the main menu", main_menu_ready)
        .wait_for("Max's name on the title", [] { return title_name_shown() == "Player: Max"; })
        .then([&] { after_menu = listed_current_player(); })
        .close_window();
    EXPECT_EQ(driver.run(), 0);
    EXPECT_EQ(driver.failure(), "");
    EXPECT_TRUE(forced) << "the title's chooser offers no cancel";
    EXPECT_EQ(after_forced, "Zoe");
    // The list holds the first start's Player and ann beside Zoe, in that order.
    EXPECT_THAT(listed, ElementsAre("Player", "ann", "Zoe"));
    EXPECT_THAT(after_delete, ElementsAre(false, false)) << "ok, cancel: no current player to go back with";
    EXPECT_EQ(after_menu, "Max");
}

}
}
