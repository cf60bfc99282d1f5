/*
 * Checks the game's bottom panel against its skin: the mode decides whether go, cancel or neither
 * shows, a click on the shown button is reported through on_action, the reserve number follows the
 * creation idol's production turns, and bonus badges draw at their slots. The fixture sets the
 * panel up from the real skin and attaches it to the root, so draws and clicks go through the
 * control tree. The badge test instead builds a small mission and skin of its own and reads each
 * badge's place off a recording artist.
 */
#include "game/shell/play/bottom_panel.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/control_initer.h"
#include "game/field/idols/creation_idol.h"
#include "tests/art/art_tree_support.h"
#include "tests/field/vimu_fixture.h"
#include "tests/platform/recording_artist.h"
#include "tests/shell/panel_fixture.h"

namespace kq::test {
namespace {

class BottomPanelTest : public PanelTest
{
protected:
    BottomPanelTest()
    {
        panel.set_up(CIIndependent(SkinPath("panels.bottom")));
        Control::attach_to_parent(&panel, &root());
    }
    ~BottomPanelTest() override { panel.detach(); }

    // Only the state_hidden bit of the control's state flags is read; other bits are ignored.
    static bool hidden(const Control& control) { return (control.state() & Control::state_hidden) != 0; }

    BottomPanel panel;
};

TEST_F(BottomPanelTest, TheModeShowsGoOrCancelOrNeither)
{
    EXPECT_TRUE(hidden(panel.go_button()) && hidden(panel.cancel_button())) << "as the skin says";
    struct Case
    {
        int mode;
        bool go_hidden, cancel_hidden;
    };
    // Modes 1 and 2 each come twice, so setting a mode again and coming back to it after other
    // modes are checked too; modes 0 and 3 both hide both buttons.
    for (const Case c : {Case{1, false, true}, Case{1, false, true}, Case{2, true, false}, Case{0, true, true},
                         Case{3, true, true}, Case{2, true, false}}) {
        panel.set_mode(c.mode);
        EXPECT_EQ(hidden(panel.go_button()), c.go_hidden) << c.mode;
        EXPECT_EQ(hidden(panel.cancel_button()), c.cancel_hidden) << c.mode;
    }
}

TEST_F(BottomPanelTest, GoAndCancelReportWithinTheClickEvenWithoutAField)
{
    std::vector<BottomPanelButton> heard;
    panel.on_action().connect([&](BottomPanelButton button) { heard.push_back(button); }, this);
    panel.set_mode(1);
    // Both clicks land at the same point, 20 pixels into the control at (910, 704), so go and
    // cancel share that place and only the mode decides which one answers.
    click_at({910 + 20, 704 + 20});
    panel.set_mode(2);
    click_at({910 + 20, 704 + 20});
    EXPECT_EQ(heard, (std::vector<BottomPanelButton>{BottomPanelButton::apply, BottomPanelButton::undo}));
}

TEST_F(BottomPanelTest, TheReserveShowsTheIdolsTurnsUntilNoneAreLeft)
{
    // A field of two groups (the academy's second mission): on a field of one colour the idol
    // hands out powerups instead and keeps its turns.
    std::unique_ptr<Field> field = first_mission("missions.chapter1.mission2");
    panel.set_field(field.get());
    auto* idol = dynamic_cast<CreationIdol*>(field->items().idols().at(0).get());
    ASSERT_NE(idol, nullptr);
    // Counted while the reserve shows "10": two digits, eight vertices.
    const std::size_t with_field = vertices_drawn(panel);
    EXPECT_EQ(panel.reserve_text().text(), "10");

    // Each digit of the number is a quad of the font.
    constexpr std::size_t digit = 4;
    // At most ten turns, so the loop ends even if turn_end never lowers the count.
    for (int turn = 0; turn < 10 && idol->production_turns() > 1; ++turn)
        idol->turn_end();
    ASSERT_EQ(idol->production_turns(), 1);
    EXPECT_EQ(vertices_drawn(panel), with_field - digit);
    EXPECT_EQ(panel.reserve_text().text(), "1");
    idol->turn_end();
    // With no turns left both digits go: 2 × 4 vertices fewer than with "10".
    EXPECT_EQ(vertices_drawn(panel), with_field - 2 * digit)
        << "the absent image stands for the piece image, and no number is drawn";
    EXPECT_EQ(panel.reserve_text().text(), "1") << "no reserve left: the number keeps its last text, undrawn";
}

TEST_F(BottomPanelTest, WithoutAFieldOnlyItsOwnLookDraws_AndAFieldThatGoesIsForgotten)
{
    const std::size_t own = vertices_drawn(panel);
    {
        std::unique_ptr<Field> field = first_mission();
        panel.set_field(field.get());
        EXPECT_GT(vertices_drawn(panel), own) << "the frame image and the reserve";
    }
    EXPECT_EQ(panel.field(), nullptr);
    EXPECT_EQ(vertices_drawn(panel), own);
    draw_frame();
}

// Bonus badges from a small mission whose bonuses carry a marker tile at their badge's
// origin, so where each badge draws can be read off the recorded vertices.
const char* const badge_missions = R"(
    badges : mission_keys {
        bonuses {
            vimoes_per_bonus 10
            splinter <bonus> : bonus_keys { number_on_panel 0 sprite_on_panel : badge { } }
            cost_3x <bonus> : bonus_keys { number_on_panel 1 sprite_on_panel : badge { } }
            shock_wave <bonus> : bonus_keys { number_on_panel 2 sprite_on_panel : badge { } }
            accuracy <bonus> : bonus_keys { number_on_panel 1 sprite_on_panel : badge { } }
        }
    }
)";

const char* const badge_panel = R"(
    badge : sprite_keys {
        size [(40, 20)]
        mark <child> "class kq::test::Tile" : sprite_keys { size [(1, 1)] inherit 64 }
    }
    control_keys { x 0 y 0 z 0 sx 100 sy 50 x_snap left y_snap top sx_snap absolute sy_snap absolute
        z_snap normal hidden false disabled false transparency none dblclicks false hw_cursor ""
        sw_cursor "" sprite "" }
    panel : control_keys {
        reserve : text_keys { } vimoes : image_keys { } vimoes_absent : image_keys { }
        left_frame : image_keys { } bonuses_pos [(100, 7)] mission_name : text_keys { }
        go : control_keys { keys [{ }] help "" } cancel : control_keys { keys [{ }] help "" }
    }
)";

TEST(BottomPanelBadges, BadgesSitInARowOverlappingByThreePixelsAndShowTheirCounts)
{
    register_test_sprites();
    PieceField setup({}, badge_missions, "badges", badge_panel);
    Field& field = setup.field;
    BottomPanel panel;
    panel.set_up(CIIndependent(SkinPath("panel")));
    panel.set_field(&field);
    RecordingArtist recorder;
    // The x of each marker drawn, in order: the quads one pixel wide.
    const auto marks = [&] {
        recorder.batches.clear();
        recorder.begin_scene();
        panel.draw(recorder);
        recorder.end_scene();
        std::vector<float> xs;
        for (const RecordedBatch& batch : recorder.batches)
            for (std::size_t v = 0; v + 1 < batch.vertices.size(); v += 4)
                if (batch.vertices[v + 1].x - batch.vertices[v].x == 1.0f)
                    xs.push_back(batch.vertices[v].x);
        return xs;
    };
    // All counts start at zero, and a bonus with a count of zero draws no badge.
    EXPECT_TRUE(marks().empty()) << "no active bonus, no badge";

    field.bonuses().add_bonus_count(Bonus::splinter, 2);
    field.bonuses().add_bonus_count(Bonus::cost_3x, 1);
    field.bonuses().add_bonus_count(Bonus::shock_wave, 5);
    // A badge's x is 100 + 37 × its number_on_panel: 40 wide less the 3-pixel overlap, so slots 0,
    // 1 and 2 give 100, 137 and 174.
    EXPECT_EQ(marks(), (std::vector<float>{100, 137, 174}));
    std::string count;
    ASSERT_TRUE(field.bonuses().bonus_settings(Bonus::shock_wave)->sprite_on_panel.query_data("count", count));
    EXPECT_EQ(count, "5");

    // Expiring lowers each count by one: cost_3x at 1 disappears, while splinter and shock_wave
    // keep their slots rather than closing up.
    field.bonuses().expire_bonuses(BonusEnd::on_shot);
    EXPECT_EQ(marks(), (std::vector<float>{100, 174})) << "a count of 1 went";
    field.bonuses().bonus_settings(Bonus::splinter)->sprite_on_panel.query_data("count", count);
    EXPECT_EQ(count, "1") << "the count is read at every draw";

    field.bonuses().add_bonus_count(Bonus::accuracy, 3);
    field.bonuses().add_bonus_count(Bonus::cost_3x, 2);
    // Accuracy and cost_3x share number_on_panel 1 and so both draw at 137, the higher bonus id
    // after the other.
    EXPECT_EQ(marks(), (std::vector<float>{100, 137, 174, 137})) << "by bonus id: the higher one over the other";
    field.bonuses().add_bonus_count(Bonus::magnetic, 1);
    // Magnetic has no entry in the mission's bonuses, so its count adds no badge.
    EXPECT_EQ(marks().size(), 4u) << "a bonus without settings shows no badge";
}

}
}
