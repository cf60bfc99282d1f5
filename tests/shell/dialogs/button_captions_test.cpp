// Every button's caption stands inside its button, on one line, clear of both edges: the
// real game at its screen size with its own font, each dialog of the title and of a mission
// opened as a player opens it, and every button on the screen measured while it shows.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "engine/art/text_sprite.h"
#include "engine/base/mainframe.h"
#include "engine/res/skin_child_iterator.h"
#include "engine/ui/button.h"
#include "engine/ui/control_initer.h"
#include "engine/ui/dialog.h"
#include "engine/ui/message_dialog.h"
#include "engine/ui/ui.h"
#include "game/shell/dialogs/ingame_dlg.h"
#include "game/shell/dialogs/main_dlg.h"
#include "game/shell/dialogs/select_profile_dlg.h"
#include "game/shell/dialogs/title_options_dlg.h"
#include "game/shell/play/game_frame.h"
#include "game/shell/screens/progress_frame.h"
#include "tests/shell/game_driver.h"
#include "tests/shell/profile_dialogs.h"
#include "tests/shell/screen_geometry.h"

namespace kq::test {
namespace {

// The least room between a caption and each side of its button, in pixels: the button's
// picture has a rim this wide.
constexpr int side_margin = 8;

// A caption as the button shows it: its text, how many lines it takes and where its block
// stands in the button's own rectangle.
struct Caption
{
    std::string text;
    std::size_t lines = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    Vector2<int> button;

    bool fits() const
    {
        return lines == 1 && left >= side_margin && left + width <= button.x - side_margin && top >= 0 &&
               top + height <= button.y;
    }

    std::string describe() const
    {
        std::ostringstream out;
        out << "\"" << text << "\" on " << lines << " line(s), " << width << "x" << height << " at (" << left << ", "
            << top << ") in a " << button.x << "x" << button.y << " button";
        return out.str();
    }
};

int aligned(ArtAlign align, float start, float room, int extent)
{
    switch (align) {
    case ArtAlign::center: return int(start + (room - float(extent)) / 2);
    case ArtAlign::end: return int(start + room) - extent;
    default: return int(start);
    }
}

// The caption of a button whose look has a "label" text, or none.
std::unique_ptr<Caption> caption_of(Button& button)
{
    auto* label = button.sprite() ? dynamic_cast<TextSprite*>(button.sprite()->find(StrCache("label"), false)) : nullptr;
    if (!label || !label->font())
        return nullptr;
    const std::u16string& text = label->display_text();
    if (text.empty())
        return nullptr;
    const Font& font = *label->font();
    const Rect room = bounds_of(*label);
    const std::vector<TextSprite::Line> lines = TextSprite::break_lines(text, font, room.w);
    auto caption = std::make_unique<Caption>();
    caption->text.assign(text.begin(), text.end());
    caption->lines = lines.size();
    for (const TextSprite::Line& line : lines)
        caption->width = std::max(caption->width, int(line.width));
    caption->height = int(lines.size()) * font.height();
    caption->left = aligned(label->halign(), room.x, room.w, caption->width);
    caption->top = aligned(label->valign(), room.y, room.h, caption->height);
    caption->button = button.size();
    return caption;
}

// What the screens showed while the game ran: the caption of every button the first time it
// showed with that text, and the dialogs (nodes under "dialogs") that were open.
struct Shown
{
    std::map<std::string, Caption> captions;
    std::set<std::string> dialogs;

    void look(Control& control)
    {
        const std::string path = control.path().text();
        if (path.starts_with("dialogs.") && path.find('.', 8) == std::string::npos)
            dialogs.insert(path.substr(8));
        if (auto* button = dynamic_cast<Button*>(&control); button && button->is_visible(button->state()))
            if (std::unique_ptr<Caption> caption = caption_of(*button))
                captions.emplace(path + " " + caption->text, *caption);
        for (Control* child : control.children())
            if (child && child->is_visible(child->state()))
                look(*child);
    }
};

// Looks at the whole screen every 10 ms of the game's time, inside every modal loop too.
void watch(const std::shared_ptr<Shown>& shown)
{
    Mainframe::add_task([shown] { shown->look(*game().ui().root()); }, reinterpret_cast<Mainframe::TaskId>(shown.get()), 10,
                        Mainframe::periodic);
}

// The open dialog of that skin node anywhere on the screen, or null.
Dialog* open_dialog(Control& control, const std::string& node)
{
    if (auto* dialog = dynamic_cast<Dialog*>(&control); dialog && control.path().text() == node)
        return dialog;
    for (Control* child : control.children())
        if (Dialog* found = child ? open_dialog(*child, node) : nullptr)
            return found;
    return nullptr;
}

Dialog* open_dialog(const std::string& node)
{
    return open_dialog(*game().ui().root(), "dialogs." + node);
}

// Waits for the dialog, lets it show a while (its captions are measured) and answers it.
GameDriver& answer(GameDriver& driver, const std::string& node, const char* result)
{
    return driver.wait_for(node, [node] { return open_dialog(node) != nullptr; })
        .pause(100)
        .then([node, result] { open_dialog(node)->close(StrCache(result)); })
        .wait_for(node + " closed", [node] { return open_dialog(node) == nullptr; });
}

// Opens a message dialog of that node as the screens open theirs, from a task of its own.
GameDriver& open_message(GameDriver& driver, const std::string& node)
{
    return driver.then([node] {
        Mainframe::add_task(
            [node] {
                MessageDialog dialog;
                dialog.set_up(CIIndependent(SkinPath("dialogs." + node)));
                dialog.run_modal(*game().ui().root());
            },
            0, 0, Mainframe::run_once);
    });
}

bool map_shows()
{
    auto* map = dynamic_cast<ProgressFrame*>(top_frame());
    return map && !game().frame_manager().is_fading();
}

bool mission_waits()
{
    return game_frame() && game_frame()->field() && !game().frame_manager().is_fading() && game().tip_pages().empty() &&
           game().hider_holds() == 0;
}

GameDriver& title_dialogs(GameDriver& driver)
{
    driver.click([] { return centre_of(dialog_over_title<MainDlg>()->options_button()); })
        .wait_for("the options", [] { return open_dialog("title_options") != nullptr; })
        .click([] { return centre_of(dynamic_cast<TitleOptionsDlg*>(open_dialog("title_options"))->credits_button()); });
    answer(driver, "credits", "cancel");
    answer(driver, "title_options", "cancel").wait_for("the menu", main_menu_ready);
    driver.click([] { return centre_of(dialog_over_title<MainDlg>()->score_button()); });
    answer(driver, "score", "cancel").wait_for("the menu", main_menu_ready);
    driver.click([] { return centre_of(dialog_over_title<MainDlg>()->introduce_button()); })
        .wait_for("the players", [] { return open_dialog("select_profile") != nullptr; })
        .click([] { return centre_of(dynamic_cast<SelectProfileDlg*>(open_dialog("select_profile"))->new_button()); })
        .wait_for("a new player", [] { return open_dialog("new_profile") != nullptr; })
        .type_text("Player")
        .press_key(SDLK_RETURN);
    answer(driver, "profile_present", "ok");
    answer(driver, "new_profile", "cancel")
        .click([] { return centre_of(dynamic_cast<SelectProfileDlg*>(open_dialog("select_profile"))->delete_button()); });
    answer(driver, "profile_delete", "cancel");
    answer(driver, "select_profile", "cancel").wait_for("the menu", main_menu_ready);
    open_message(driver, "notice");
    answer(driver, "notice", "ok").wait_for("the menu", main_menu_ready);
    // A game in progress, started again from its beginning: the academy's first mission.
    driver.then([] {
        game().map_screens().events = [](Control&, const Chapter&, const std::vector<MissionEvent>&) {};
        Profile& player = *game().m_profile;
        player.new_game(0, game().m_score_table);
        player.chapter = 2;
        player.mission = 3;
    });
    driver.click([] { return centre_of(dialog_over_title<MainDlg>()->play_button()); });
    answer(driver, "restart", "new");
    answer(driver, "restart_type", "game");
    return answer(driver, "new_game", "casual");
}

GameDriver& mission_dialogs(GameDriver& driver)
{
    // The map's tips, then Play; the mission's first tips are read and closed.
    driver.wait_for("the map", map_shows, 30000).then([] { game().m_profile->powerups[std::size_t(Powerup::coin)] = 2; });
    driver.press_until("the mission", mission_waits, SDLK_RETURN, 60000);
    driver.press_key(SDLK_ESCAPE)
        .wait_for("the pause menu", [] { return open_dialog("ingame") != nullptr; })
        .click([] { return centre_of(dynamic_cast<IngameDlg*>(open_dialog("ingame"))->options_button()); });
    answer(driver, "ingame_options", "cancel").wait_for("the game again", mission_waits);
    driver.press_key(SDLK_ESCAPE)
        .wait_for("the pause menu", [] { return open_dialog("ingame") != nullptr; })
        .click([] { return centre_of(dynamic_cast<IngameDlg*>(open_dialog("ingame"))->exit_button()); });
    answer(driver, "exit_confirm", "cancel").wait_for("the game again", mission_waits);
    driver.press_key(SDLK_1);
    answer(driver, "coin_use", "cancel").wait_for("the game again", mission_waits);
    driver.then([] { field().set_game_state(GameState::fail); });
    answer(driver, "coin_request", "cancel");
    open_message(driver, "coin_forced");
    answer(driver, "coin_forced", "ok");
    // The end of the whole game, as the map offers it.
    for (const char* node : {"game_completed", "game_failed"}) {
        open_message(driver, node);
        answer(driver, node, "cancel");
    }
    return driver.wait_for("the mission's end", [] { return open_dialog("endgame") != nullptr; }).pause(100);
}

TEST(ButtonCaptions, EveryCaptionOfTheTitleAndOfAMissionFitsInsideItsButton)
{
    GameDriver driver;
    auto shown = std::make_shared<Shown>();
    std::set<std::string> all;
    driver.skip_intro().wait_for("the main menu", main_menu_ready, 20000).then([shown, &all] {
        watch(shown);
        for (SkinChildIterator dialog(SkinPath("dialogs")); !dialog.at_end(); dialog.next())
            all.insert(dialog.name().c_str());
    });
    title_dialogs(driver);
    mission_dialogs(driver).close_window();
    EXPECT_EQ(driver.run(), 0);
    EXPECT_EQ(driver.failure(), "");

    // Every dialog the game has was opened, those without buttons aside.
    ASSERT_GT(all.size(), 20u);
    for (const std::string& node : all)
        EXPECT_TRUE(shown->dialogs.count(node) || node == "event") << "dialog " << node << " was not opened";
    EXPECT_NE(shown->captions.lower_bound("dialogs.restart_type.game "), shown->captions.lower_bound("dialogs.restart_type.game!"))
        << "the captions are measured";

    for (const auto& [button, caption] : shown->captions) {
        EXPECT_TRUE(caption.fits()) << button << ": " << caption.describe();
    }
}

}
}
