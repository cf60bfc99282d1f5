/*
 * Checks how a Field reads a mission from skin text. Level settings, the meter and bonus settings
 * are read first. Items are then placed from single, array, picture and scattered entries, and
 * bonuses are drawn by probability. Zero divisors are refused and logged, a missing key stops the
 * load while keeping what was already built, and bonus counts grow and expire. skin_with_missions
 * joins the default sprite keys, a full set of mission keys and a bank of items a, b and c to each
 * test's missions. random_seed makes the random draws repeatable.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "game/field/field.h"
#include "item_fixture.h"
#include "tests/base/log_capture.h"

namespace kq {
namespace {

using test::error_of;
using testing::HasSubstr;

// Every key of the field's texts, bonuses and missions, at values of their own, and items of
// three gens.
const char* const mission_keys = R"(
    text_keys : sprite_keys { font "" text "" valign center halign center brilliance 0 }
    bonus_keys { sprite_on_vimu : image_keys { } sprite_on_panel : sprite_keys { } number_on_panel 1
        life_time_on_vimu 2 life_time_on_field 3 data 4 end_type on_turn present true probability 100
        name "" twinkling false }
    mission_keys {
        bonuses { vimoes_per_bonus 3 }
        max_meter 200 start_meter 70 throw_difficulty [(1 2 3)] time_difficulty [(4, 5, 6)]
        initial_bonuses [{ slipperiness, 0 }] area [{ ((0, 0), (1024, 768)) }]
        vimu_production_area [{ ((100, 0), (800, 100)) ((100, 600), (800, 100)) }]
        danger_sample "sounds/danger.ogg" end_danger_sample "" bowl_sample "" time_start_sample ""
        time_stop_sample "" back "" accuracy : image_keys { } arrow_head : image_keys { }
        arrow_tail : image_keys { } friction_coefficient 0.5 dark true darkening : image_keys { }
        launch_nember : text_keys { }
    }
    items {
        a "class kq::Item" : item_keys { gen 1 }
        b "class kq::Item" : item_keys { gen 2 }
        c "class kq::Item" : item_keys { gen 3 }
        ruby <creating> "class kq::Item" : item_keys { gen 1 }
    }
)";

std::unique_ptr<test::TestSkinEnvironment> skin_with_missions(const std::string& missions)
{
    return test::item_skin(std::string(test::sprite_defaults) + mission_keys + missions);
}

// The items' skin paths and positions, in the field's order.
std::vector<std::string> placed(const Field& field)
{
    std::vector<std::string> out;
    // The field's item order is the order in which the mission placed its items, which the tests
    // below rely on.
    for (const SharedPtr<Item>& item : field.items().items())
        out.push_back(item->skin_path().text() + " " + std::to_string(int(item->position().x)) + "," +
                      std::to_string(int(item->position().y)));
    return out;
}

class FieldLoad : public testing::Test
{
protected:
    test::FakeGame m_game;
    Field m_field{FieldSettings{}, m_game};
};

TEST_F(FieldLoad, ReadsTheSettingsAndPlacesItemsInOrder)
{
    // Test mission: the magnetic bonus overrides two bonus keys, the array has angle 0.5 and a 2 x
    // 3 grid, "none" is a 0 x 4 array that places nothing, and the picture's six codes form two
    // rows of three.
    auto skin = skin_with_missions(R"(
        missions { m1 : mission_keys {
            bonuses { vimoes_per_bonus 4 magnetic <bonus> : bonus_keys { name "Magnet" data 9 } }
            wall <item> "class kq::Item" : item_keys { position [(100, 200)] angle 90 }
            grid <array> "class kq::Item" : item_keys { angle 0.5 array_position [(300, 300)]
                array_step [(40, 50)] array_size [(2, 3)] }
            none <array> "class kq::Item" : item_keys { angle 0 array_position [(0, 0)]
                array_step [(1, 1)] array_size [(0, 4)] }
            pic <picture> { start_position [(600, 100)] step 30 row 3 vimus [{ 0 -1 1 0 0 -2 }] bank [{ a b }] }
        } }
    )");
    // The seed fixes the one random bank draw made by the picture's code 1.
    random_seed(1);
    m_field.read_skin(SkinPath("missions.m1"));

    EXPECT_EQ(m_field.bonuses().vimoes_per_bonus(), 4);
    EXPECT_EQ(m_field.meter().maximum(), 200);
    EXPECT_EQ(m_field.meter().value(), 70);
    EXPECT_EQ(m_field.level().throw_difficulty, (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(m_field.level().time_difficulty, (std::array<int, 3>{4, 0, 5})) << "a comma reads as the number 0";
    EXPECT_EQ(m_field.bonuses().initial_bonuses(), (std::map<Bonus, int>{{Bonus::slipperiness, 0}}));
    EXPECT_TRUE(m_field.bonuses().has_initial_bonus(Bonus::slipperiness)) << "listed with 0 is still listed";
    EXPECT_EQ(m_field.level().areas, (std::vector<Rect>{{0, 0, 1024, 768}}));
    EXPECT_EQ(m_field.level().production_areas.size(), 2u);
    EXPECT_FLOAT_EQ(m_field.level().friction_coefficient, 0.5f);
    EXPECT_TRUE(m_field.level().dark);
    const BonusSettings* magnet = m_field.bonuses().bonus_settings(Bonus::magnetic);
    ASSERT_NE(magnet, nullptr);
    EXPECT_EQ(magnet->name, "Magnet");
    EXPECT_EQ(magnet->data, 9);
    EXPECT_EQ(magnet->end_type, BonusEnd::on_turn);
    // Only the ruby entry is marked <creating>, so it is the single creatable item.
    EXPECT_EQ(m_field.items().creatable().size(), 1u);

    const std::vector<std::string> items = placed(m_field);
    // The expected ten items are 1 wall, 2 x 3 = 6 grid items, none from the 0 x 4 array, and 3
    // from the picture.
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[0], "missions.m1.wall 100,200");
    EXPECT_NEAR(m_field.items().items().front()->angle(), 1.5707963f, 1e-5f) << "degrees become radians";
    // The grid is placed column by column: x stays 300 while y steps 300, 350, 400 by 50, then x
    // moves 40 to 340.
    EXPECT_EQ(std::vector<std::string>(items.begin() + 1, items.begin() + 7),
              (std::vector<std::string>{"missions.m1.grid 300,300", "missions.m1.grid 300,350",
                                        "missions.m1.grid 300,400", "missions.m1.grid 340,300",
                                        "missions.m1.grid 340,350", "missions.m1.grid 340,400"}));
    // Picture code i sits at start + (i % row, i / row) x step. Code -1 at index 1 is at (630,
    // 100) and takes bank entry a; code 0 places nothing.
    EXPECT_EQ(items[7], "items.a 630,100");
    EXPECT_THAT(items[8], testing::AnyOf("items.a 660,100", "items.b 660,100")) << "a code of 1 draws from the bank";
    // Code -2 at index 5 is in column 2 of row 1, (600 + 60, 100 + 30), and takes bank entry b.
    EXPECT_EQ(items[9], "items.b 660,130");
}

TEST_F(FieldLoad, ScatteringsTakeTheBankInOrderOrDrawnEvenly)
{
    // Test mission: "once" has no count and takes a, b, c in order inside its rect. "twice" places
    // 6 items drawn evenly from the bank. "empty" has an empty bank and places nothing.
    auto skin = skin_with_missions(R"(
        missions { m1 : mission_keys {
            once <vimoes> { rect [((500, 500), (100, 50))] bank [{ a b c }] }
            twice <vimoes> { rect [((0, 0), (10, 10))] bank [{ a b c }] count 6 }
            empty <vimoes> { rect [((0, 0), (10, 10))] bank [{ }] count 6 }
        } }
    )");
    // The expected positions of the first three items are found by replaying the same seed. Each
    // item draws y, then x, each scaled by / 32768 over the rect's 50 height and 100 width, then
    // one more value that is discarded.
    random_seed(7);
    std::vector<float> expected;
    for (int i = 0; i < 3; ++i) {
        const float y = 500 + float(random_next()) * 50 / 32768;
        const float x = 500 + float(random_next()) * 100 / 32768;
        random_next();
        expected.push_back(x);
        expected.push_back(y);
    }
    // The seed is reset so the field's draws match the replay just made.
    random_seed(7);
    m_field.read_skin(SkinPath("missions.m1"));

    std::map<std::string, int> names;
    int index = 0;
    for (const SharedPtr<Item>& item : m_field.items().items()) {
        if (index < 3) {
            EXPECT_EQ(item->skin_path().text(), std::string("items.") + char('a' + index));
            EXPECT_NEAR(item->position().x, expected[2 * index], 1e-3f);
            EXPECT_NEAR(item->position().y, expected[2 * index + 1], 1e-3f);
        } else {
            ++names[item->skin_path().text()];
        }
        ++index;
    }
    // There are 3 items from "once", 6 from "twice", and none from the empty bank.
    EXPECT_EQ(index, 9);
    EXPECT_EQ(names, (std::map<std::string, int>{{"items.a", 2}, {"items.b", 2}, {"items.c", 2}}));
}

TEST_F(FieldLoad, BonusesAreDrawnByProbabilityOncePerRun)
{
    auto skin = skin_with_missions(R"(
        missions { m1 : mission_keys {
            bonuses {
                vimoes_per_bonus 5
                magnetic <bonus> : bonus_keys { probability 100 }
                spirit <bonus> : bonus_keys { probability 50 }
                treasure <bonus> : bonus_keys { present false }
                explode <bonus> : bonus_keys { probability 0 }
            }
        } }
    )");
    m_field.read_skin(SkinPath("missions.m1"));
    random_seed(4);
    std::map<int, int> drawn;
    // Over 300 draws the counts come out exactly in the 100 : 50 ratio of the probabilities. The
    // treasure (not present) and explode (probability 0) bonuses never appear.
    for (int i = 0; i < 300; ++i)
        ++drawn[m_field.bonuses().draw_bonus()];
    EXPECT_EQ(drawn, (std::map<int, int>{{int(Bonus::magnetic), 200}, {int(Bonus::spirit), 100}}));

    // With vimoes_per_bonus 5, each run of five next_bonus calls yields exactly one bonus and -1
    // for the other four.
    for (int run = 0; run < 20; ++run) {
        int bonuses = 0;
        for (int i = 0; i < 5; ++i)
            bonuses += m_field.bonuses().next_bonus() != -1;
        EXPECT_EQ(bonuses, 1) << "run " << run;
    }

    test::LogCapture log;
    // The accuracy bonus has no settings in this mission, so asking for them returns null and logs
    // the unreachable-point error.
    EXPECT_EQ(m_field.bonuses().bonus_settings(Bonus::accuracy), nullptr);
    EXPECT_THAT(log.text("error"), HasSubstr("\nUnreachable point reached.\n"));
}

TEST_F(FieldLoad, DataThatWouldDivideByZeroIsRefusedAndLogged)
{
    auto skin = skin_with_missions(R"(
        missions { m1 : mission_keys {
            bonuses { vimoes_per_bonus 0 }
            pic <picture> { start_position [(0, 0)] step 30 row 0 vimus [{ 1 1 }] bank [{ a }] }
        } }
    )");
    test::LogCapture log;
    m_field.read_skin(SkinPath("missions.m1"));
    // vimoes_per_bonus 0 is replaced by 1, and the error names its skin path.
    EXPECT_EQ(m_field.bonuses().vimoes_per_bonus(), 1);
    EXPECT_THAT(log.text("error"), HasSubstr("[missions.m1.bonuses.vimoes_per_bonus]"));
    EXPECT_THAT(log.text("error"), HasSubstr("[missions.m1.pic.row]"));
    // The picture with row 0 is refused as a whole, so none of its codes place an item.
    EXPECT_TRUE(m_field.items().items().empty());
    EXPECT_EQ(m_field.bonuses().next_bonus(), -1) << "no bonus settings: nothing to draw, and no division by zero";
}

TEST_F(FieldLoad, AMissingKeyStopsTheLoadKeepingWhatWasBuilt)
{
    auto skin = skin_with_missions(R"(
        missions { m1 : mission_keys {
            wall <item> "class kq::Item" : item_keys { position [(100, 200)] angle 0 }
            grid <array> "class kq::Item" : item_keys { angle 0 array_position [(0, 0)] array_step [(1, 1)] }
        } }
    )");
    // error_of returns the text of the error the load raises. It names the full path of the
    // missing array_size.
    EXPECT_THAT(error_of([&] { m_field.read_skin(SkinPath("missions.m1")); }),
                HasSubstr("node not found [missions.m1.grid.array_size]"));
    // The wall placed before the failing array stays, and the meter read earlier keeps its start
    // value of 70.
    EXPECT_EQ(m_field.items().items().size(), 1u);
    EXPECT_EQ(m_field.meter().value(), 70);
}

TEST_F(FieldLoad, BonusCountsGrowAndExpireByTheirEnd)
{
    auto skin = skin_with_missions(R"(
        missions { m1 : mission_keys {
            initial_bonuses [{ slipperiness, 0 magnetic, 1 }]
            bonuses {
                magnetic <bonus> : bonus_keys { end_type on_shot }
                spirit <bonus> : bonus_keys { end_type on_shot }
                accuracy <bonus> : bonus_keys { end_type on_turn }
            }
        } }
    )");
    m_field.read_skin(SkinPath("missions.m1"));
    // Adding to a bonus listed at 0 leaves it at 0. Magnetic goes from 1 to 2. Spirit, accuracy
    // and explode are new. Explode has no settings here.
    m_field.bonuses().add_bonus_count(Bonus::slipperiness, 3);
    m_field.bonuses().add_bonus_count(Bonus::magnetic, 1);
    m_field.bonuses().add_bonus_count(Bonus::spirit, 1);
    m_field.bonuses().add_bonus_count(Bonus::accuracy, 2);
    m_field.bonuses().add_bonus_count(Bonus::explode, 1);
    using Counts = std::map<Bonus, int>;
    EXPECT_EQ(m_field.bonuses().initial_bonuses(), (Counts{{Bonus::slipperiness, 0}, {Bonus::magnetic, 2}, {Bonus::spirit, 1},
                                                 {Bonus::accuracy, 2}, {Bonus::explode, 1}}))
        << "a bonus listed with 0 stays off";

    test::LogCapture log;
    // Expiring on_shot takes one from each on_shot bonus: magnetic goes 2 to 1 and spirit 1 to 0.
    // A count that reaches 0 leaves the map.
    m_field.bonuses().expire_bonuses(BonusEnd::on_shot);
    EXPECT_EQ(m_field.bonuses().initial_bonuses(),
              (Counts{{Bonus::slipperiness, 0}, {Bonus::magnetic, 1}, {Bonus::accuracy, 2}, {Bonus::explode, 1}}));
    // On_turn takes accuracy from 2 to 1. The second on_shot takes magnetic from 1 to 0, which
    // removes it.
    m_field.bonuses().expire_bonuses(BonusEnd::on_turn);
    m_field.bonuses().expire_bonuses(BonusEnd::on_shot);
    EXPECT_EQ(m_field.bonuses().initial_bonuses(), (Counts{{Bonus::slipperiness, 0}, {Bonus::accuracy, 1}, {Bonus::explode, 1}}))
        << "bonuses without settings never expire";
    // With no error logged, the captured error text is a lone newline.
    EXPECT_EQ(log.text("error"), "\n") << "and are no error";
}

}
}
