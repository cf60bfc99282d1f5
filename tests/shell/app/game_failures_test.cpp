// The game's services when something they read fails: a Game whose skin breaks leaves no
// Game behind, and an intro that fails leaves the resource manager as it found it.
#include <gtest/gtest.h>

#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/base/mainframe.h"
#include "engine/platform/texture.h"
#include "engine/res/res.h"
#include "engine/res/res_handle.h"
#include "engine/res/skin.h"
#include "engine/ui/ui.h"
#include "game/shell/screens/title_frame.h"
#include "tests/base/temp_dir.h"
#include "tests/shell/game_driver.h"

namespace kq::test {
namespace {

GameDriver& at_title_within_20s(GameDriver& driver)
{
    return driver.skip_intro().wait_for("the title screen", [] { return top_frame_is<TitleFrame>(); }, 20000);
}

// The shell's part of the node reads well; the Game's own score table is missing.
TEST(GameFailures, AGameWhoseSkinBreaksLeavesTheRunningOne)
{
    TempDir folder;
    std::ofstream(folder.file("broken_game.sdt")) << "broken_game { title_music \"music/title.ogg\" }\n";
    GameDriver driver;
    std::string thrown;
    Game* after = nullptr;
    Game* running = nullptr;
    at_title_within_20s(driver)
        .then([&] {
            running = Game::instance();
            Res::instance()->push_path(folder.path());
            Skin::running().use_document(FilePath("broken_game.sdt"));
            Res::instance()->pop_path();
            try {
                Game broken(SkinPath("broken_game"), SharedPtr<UI>(&running->ui()));
            } catch (const std::exception& error) {
                thrown = error.what();
            }
            after = Game::instance();
        })
        .close_window();
    EXPECT_EQ(driver.run(), 0);
    EXPECT_EQ(driver.failure(), "");
    EXPECT_NE(thrown.find("score_table"), std::string::npos) << thrown;
    EXPECT_EQ(after, running);
}

// Whether a texture that is nowhere loads as an empty handle (the intro's fallback) instead
// of failing.
bool missing_texture_is_empty()
{
    try {
        ResHandle<Texture> missing(ResKey{"art/nothing_here.png", 0});
        return missing.get() == nullptr;
    } catch (const std::exception&) {
        return false;
    }
}

// An error while a logo shows (here from a task of the test) leaves the intro.
TEST(GameFailures, AnIntroThatFailsTakesItsFallbackAway)
{
    GameDriver driver;
    bool before = true;
    bool intro_ran = false;
    std::string failure;
    bool after = true;
    at_title_within_20s(driver)
        .then([&] {
            before = missing_texture_is_empty();
            Mainframe::add_task(
                [&] {
                    Mainframe::add_task([] { throw std::runtime_error("broken while a logo shows"); },
                                        reinterpret_cast<Mainframe::TaskId>(&failure), 300, Mainframe::run_once);
                    try {
                        Game::instance()->play_intro("art/logo/");
                    } catch (const std::exception& error) {
                        failure = error.what();
                    }
                    intro_ran = true;
                },
                reinterpret_cast<Mainframe::TaskId>(&intro_ran), 0, Mainframe::run_once);
        })
        .wait_for("the intro", [&] { return intro_ran; })
        .then([&] { after = missing_texture_is_empty(); })
        .close_window();
    EXPECT_EQ(driver.run(), 0);
    EXPECT_EQ(driver.failure(), "");
    EXPECT_FALSE(before);
    EXPECT_EQ(failure, "broken while a logo shows");
    EXPECT_FALSE(after) << "the fallback went with the intro";
}

}
}
