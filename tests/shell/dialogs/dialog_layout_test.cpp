// Where the dialogs stand on the 1024 x 768 screen as the data tree lays them out: each in the
// middle, none cutting through the game's name on the title, and a dialog opened over another
// one that stays covers it whole, so that no part of the one below shows round its edges.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/base/rect.h"
#include "engine/res/skin.h"
#include "engine/res/skin_readers.h"
#include "tests/shell/data_tree.h"
#include "tests/shell/screen_geometry.h"

namespace kq {
namespace {

using test::describe;
using test::overlap;

const Rect screen{0, 0, 1024, 768};
// The game's name on the title picture, its shadow included.
const Rect title_name{343, 111, 338, 99};

int snapped(const std::string& snap, int offset, int extent, int parent_extent)
{
    if (snap == "center")
        return (parent_extent - extent) / 2 + offset;
    if (snap == "right" || snap == "bottom")
        return parent_extent - extent - offset;
    return offset;
}

// A control's rectangle on the screen as its skin node places it in its parent's rectangle.
Rect snapped_control_rect(const SkinPath& node, const Rect& parent)
{
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    std::string x_snap;
    std::string y_snap;
    read_skin_value(node + "x", &x);
    read_skin_value(node + "y", &y);
    read_skin_value(node + "sx", &w);
    read_skin_value(node + "sy", &h);
    read_skin_value(node + "x_snap", &x_snap);
    read_skin_value(node + "y_snap", &y_snap);
    return {parent.x + float(snapped(x_snap, x, w, int(parent.w))), parent.y + float(snapped(y_snap, y, h, int(parent.h))),
            float(w), float(h)};
}

// A sprite's rectangle, moved by `origin` (where the sprite it stands in begins).
Rect sprite_rect(const SkinPath& node, Vector2<float> origin = {0, 0})
{
    Vector2<float> position;
    Vector2<float> size;
    read_skin_value(node + "position", &position);
    read_skin_value(node + "size", &size);
    return {origin.x + position.x, origin.y + position.y, size.x, size.y};
}

bool contains(const Rect& outer, const Rect& inner)
{
    return outer.x <= inner.x && outer.y <= inner.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// The panels a player sees: a centred dialog's own rectangle; for the dialogs that fill the
// screen, the box drawn in them.
Rect select_profile()
{
    return snapped_control_rect(SkinPath("dialogs.select_profile"), screen);
}

Rect best_scores()
{
    Vector2<float> table;
    read_skin_value(SkinPath("dialogs.score.table.position"), &table);
    return sprite_rect(SkinPath("dialogs.score.table.back"), table);
}

Rect pause_menu()
{
    return sprite_rect(SkinPath("dialogs.ingame.sprite.back"));
}

class DialogLayout : public ::testing::Test
{
protected:
    test::DataTree m_data{"kq_dialog_layout_test_"};
};

TEST_F(DialogLayout, EveryDialogStandsInTheMiddleOfTheScreen)
{
    const struct
    {
        const char* what;
        Rect rect;
    } cases[] = {
        {"the title's options", snapped_control_rect(SkinPath("dialogs.title_options"), screen)},
        {"the best scores", best_scores()},
        {"the player list", select_profile()},
        {"a new player's name", snapped_control_rect(SkinPath("dialogs.new_profile"), screen)},
        {"the new game's mode", snapped_control_rect(SkinPath("dialogs.new_game"), screen)},
        {"the credits", snapped_control_rect(SkinPath("dialogs.credits"), screen)},
        {"the pause menu", pause_menu()},
        {"the pause menu's options", snapped_control_rect(SkinPath("dialogs.ingame_options"), screen)},
        {"the question before leaving", snapped_control_rect(SkinPath("dialogs.exit_confirm"), screen)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " at " + describe(c.rect));
        EXPECT_TRUE(contains(screen, c.rect));
        EXPECT_EQ(c.rect.x + c.rect.w / 2, 512.0f);
        EXPECT_EQ(c.rect.y + c.rect.h / 2, 384.0f);
    }
}

TEST_F(DialogLayout, NoTitleDialogCutsThroughTheGamesName)
{
    const struct
    {
        const char* what;
        Rect rect;
    } cases[] = {
        {"the title's options", snapped_control_rect(SkinPath("dialogs.title_options"), screen)},
        {"the best scores", best_scores()},
        {"the player list", select_profile()},
        {"a new player's name", snapped_control_rect(SkinPath("dialogs.new_profile"), screen)},
        {"the question of a game in progress", snapped_control_rect(SkinPath("dialogs.restart"), screen)},
        {"the credits", snapped_control_rect(SkinPath("dialogs.credits"), screen)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " at " + describe(c.rect));
        EXPECT_TRUE(!overlap(c.rect, title_name) || contains(c.rect, title_name)) << "the name shows in part";
    }
}

TEST_F(DialogLayout, ADialogOpenedOverAnotherCoversIt)
{
    const Rect list = select_profile();
    const struct
    {
        const char* what;
        Rect over;
        Rect under;
    } cases[] = {
        // The question is the list's own child, placed in the list's rectangle.
        {"deleting a player over the list", snapped_control_rect(SkinPath("dialogs.profile_delete"), list), list},
        {"the pause menu's options over it", snapped_control_rect(SkinPath("dialogs.ingame_options"), screen), pause_menu()},
        {"the question before leaving over the pause menu", snapped_control_rect(SkinPath("dialogs.exit_confirm"), screen),
         pause_menu()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + describe(c.over) + " over " + describe(c.under));
        EXPECT_TRUE(contains(c.over, c.under));
    }
}

}
}
