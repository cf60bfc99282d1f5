// What the player is told about their saved progress: a file set aside at the start, a start
// on a folder that takes no write, a save that failed. Each shows once, in the notice over
// the screen, with the dictionary's words and the file or the reason.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "engine/ui/message_dialog.h"
#include "engine/ui/ui.h"
#include "game/shell/app/game.h"
#include "game/shell/progress/save_data.h"
#include "tests/host/system/file_size_limit.h"
#include "tests/shell/game_driver.h"
#include "tests/shell/io_faults.h"
#include "tests/shell/profile_dialogs.h"

namespace kq::test {
namespace {

MessageDialog* notice_under(Control& control)
{
    for (Control* child : control.children()) {
        if (auto* dialog = dynamic_cast<MessageDialog*>(child); dialog && dialog->path().text() == "dialogs.notice")
            return dialog;
        if (MessageDialog* found = notice_under(*child))
            return found;
    }
    return nullptr;
}

/// The notice on the screen, or null.
MessageDialog* notice()
{
    Game* game = Game::instance();
    return game ? notice_under(*game->ui().root()) : nullptr;
}

/// What a notice read, and where it stood.
struct Told
{
    std::string text;
    Vector2<int> centre;
};

/// Waits for the notice, reads it, and closes it with its button.
GameDriver& read_and_close_notice(GameDriver& driver, Told& told)
{
    return driver.wait_for("the notice", [] { return notice() != nullptr; }, 20000)
        .then([&told] {
            MessageDialog& shown = *notice();
            Game::instance()->ui().draw_frame();
            told.text = shown_text(shown.legend().sprite());
            told.centre = centre_of(shown);
        })
        .click([] { return message_button(*notice(), "ok"); })
        .wait_for("the notice closed", [] { return notice() == nullptr; });
}

void write_save(GameDriver& driver, const std::string& bytes)
{
    std::filesystem::create_directories(driver.app_dir());
    std::ofstream(driver.app_dir() + "game.cfg", std::ios::binary) << bytes;
}

std::string read_save(GameDriver& driver)
{
    std::ifstream in(driver.app_dir() + "game.cfg", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(GameNotices, AFileSetAsideAtTheStartIsToldWithWhereItIsKept)
{
    SaveData colliding;
    colliding.profiles.emplace_back().name = "Ana\x01";
    colliding.profiles.emplace_back().name = "Ana";
    colliding.profile_name = "Ana";
    const std::string good = write_save_data(colliding);
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* kept_as;
        const char* words;
        // With an error, the first such call on "game.cfg" fails (once: a move is retried before
        // the next save, which then writes a new file).
        IoCall failing = IoCall::read;
        int error = 0;
        bool saved_over = true;  // the file's bytes are gone from the path at the menu
        const char* before_path = "kept as ";
    };
    const Case cases[] = {
        {"damaged", "\x01\x05", "game.cfg.bad", "Your saved progress could not be read, so the game starts without it."},
        {"not a save file", "\x7F" "ELF", "game.cfg.bad", "Your saved progress could not be read"},
        {"corrected", good, "game.cfg.old", "Some of your saved progress had to be put right"},
        {"damaged, not moved", "\x01\x05", "game.cfg", "Your saved progress could not be read, so the game starts without it.",
         IoCall::rename, EACCES},
        {"newer", "\x02" + good.substr(1), "game.cfg.v2",
         "Your saved progress was made by a newer version of the game, so this one starts without it."},
        {"not read", good, "game.cfg", "could not be read just now. It is left as it is and nothing is saved over it",
         IoCall::read, EIO, false, "progress in "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameDriver driver;
        write_save(driver, c.bytes);
        std::optional<IoFault> fault;
        if (c.error != 0)
            fault.emplace(c.failing, 1, c.error, "game.cfg");
        Told told;
        bool menu_after = false;
        std::size_t waiting = 1;
        bool on_disk = false;
        std::string bytes_at_menu;
        driver.skip_intro();
        read_and_close_notice(driver, told)
            .wait_for("the main menu", main_menu_ready)
            .then([&] {
                menu_after = true;
                waiting = Game::instance()->notices_waiting();
                on_disk = std::filesystem::exists(driver.app_dir() + "game.cfg");
                bytes_at_menu = read_save(driver);
            })
            .close_window();
        EXPECT_EQ(driver.run(), 0);
        EXPECT_EQ(driver.failure(), "");
        EXPECT_NE(told.text.find(c.words), std::string::npos) << told.text;
        EXPECT_NE(told.text.find(c.before_path + driver.app_dir() + c.kept_as), std::string::npos) << told.text;
        EXPECT_EQ(told.centre, (Vector2<int>{512, 384}));
        EXPECT_TRUE(menu_after);
        EXPECT_EQ(waiting, 0u);
        EXPECT_EQ(bytes_at_menu == c.bytes, !c.saved_over);
        if (c.saved_over) {
            EXPECT_TRUE(on_disk) << "a kill now must not leave the player without a save";
        }
        EXPECT_EQ(told.text.find("could not be saved"), std::string::npos) << told.text;
    }
}

// The instance lock's file takes no byte: the game starts, says that progress can not be
// saved, and plays on without telling each failed save again.
TEST(GameNotices, AStartOnAFullDiskPlaysAndTellsThatProgressCannotBeSaved)
{
    GameDriver driver;
    Told told;
    bool told_again = true;
    driver.skip_intro();
    read_and_close_notice(driver, told)
        .wait_for("the main menu", main_menu_ready)
        .then([] { Game::instance()->select_profile("Zed"); })
        .pause(300)
        .then([&] { told_again = notice() != nullptr || Game::instance()->notices_waiting() > 0; })
        .close_window();
    int code = -1;
    {
        test::FileSizeLimit limit;
        ASSERT_TRUE(limit.limit_to(0));
        code = driver.run();
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(driver.failure(), "");
    EXPECT_NE(told.text.find("The game's folder can not be written (" + driver.app_dir() + "locker.tmp: File too large)"),
              std::string::npos)
        << told.text;
    EXPECT_NE(told.text.find("your progress will not be saved"), std::string::npos) << told.text;
    EXPECT_FALSE(told_again);
}

// A save that fails while the game runs is told over the screen at once, the first time only.
TEST(GameNotices, AFailedSaveIsToldOnceWithItsReason)
{
    GameDriver driver;
    Told told;
    bool told_again = true;
    test::FileSizeLimit limit;
    driver.skip_intro()
        .wait_for("the main menu", main_menu_ready, 20000)
        .then([&] {
            ASSERT_TRUE(limit.limit_to(0));
            Game::instance()->select_profile("Zed");
        });
    read_and_close_notice(driver, told)
        .then([] { Game::instance()->select_profile("Max"); })
        .pause(300)
        .then([&] {
            told_again = notice() != nullptr || Game::instance()->notices_waiting() > 0;
            limit.lift();
        })
        .close_window();
    EXPECT_EQ(driver.run(), 0);
    limit.lift();
    EXPECT_EQ(driver.failure(), "");
    EXPECT_NE(told.text.find("Your progress could not be saved: " + driver.app_dir() + "game.cfg: File too large."),
              std::string::npos)
        << told.text;
    EXPECT_FALSE(told_again);
}

// A save renamed into place is on the disk even when its folder could not be flushed after:
// the player is not told that it failed.
TEST(GameNotices, ASaveWhoseFolderWasNotFlushedIsNotToldAsFailed)
{
    GameDriver driver;
    std::optional<IoFault> fault;
    bool told = true;
    std::string saved;
    driver.skip_intro()
        .wait_for("the main menu", main_menu_ready, 20000)
        .then([&] {
            const std::string folder = driver.app_dir();
            fault.emplace(IoCall::fsync, 1, EIO, folder.substr(0, folder.size() - 1));
            Game::instance()->select_profile("Zed");
        })
        .pause(300)
        .then([&] {
            told = notice() != nullptr || Game::instance()->notices_waiting() > 0;
            saved = read_save(driver);
        })
        .close_window();
    EXPECT_EQ(driver.run(), 0);
    EXPECT_EQ(driver.failure(), "");
    ASSERT_TRUE(fault);
    EXPECT_GE(fault->calls(), 1) << "the folder's flush failed";
    fault.reset();
    EXPECT_FALSE(told);
    EXPECT_NE(saved.find("Zed"), std::string::npos);
}

}
}
