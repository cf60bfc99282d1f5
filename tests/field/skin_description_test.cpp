/*
 * Checks how skin descriptions become sprites and items. A path that names a class clones one; an
 * empty description quietly gives null; a path with nothing behind it gives null and logs one
 * error per path, however often it is asked for. The second test runs a field whose skin lacks
 * every effect and item it reaches and expects each step to carry on.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/field/field.h"
#include "game/field/skin_description.h"
#include "item_fixture.h"
#include "tests/base/log_capture.h"

namespace kq {
namespace {

using test::ProbeItem;

// Counts matches of part, overlaps included, because each search resumes one past the last hit:
// "aa" occurs three times in "aaaa".
int count_of(const std::string& text, const std::string& part)
{
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(SkinDescription, AMissingDescriptionIsLoggedOnceAndSkipped)
{
    auto skin = test::item_skin(std::string(test::sprite_defaults) +
                                R"(effects { glow "class kq::Sprite" : sprite_keys { } blank "" })");
    test::LogCapture log;
    EXPECT_TRUE(is_described(SkinPath("effects.glow")));
    SharedPtr<Sprite> glow(clone_described(SkinPath("effects.glow")));
    EXPECT_NE(glow.get(), nullptr);
    EXPECT_EQ(clone_described(SkinPath("effects.blank")), nullptr) << "an empty description shows nothing";
    EXPECT_EQ(log.text("error").find("effects.blank"), std::string::npos) << "and is no fault";

    // Asked three times, each missing path must still be logged only once.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(clone_described(SkinPath("effects.lost_glow")), nullptr);
        EXPECT_EQ(create_described<Item>(SkinPath("items.lost_piece")), nullptr);
    }
    EXPECT_EQ(count_of(log.text("error"), "Nothing is described at [effects.lost_glow]; skipped"), 1);
    EXPECT_EQ(count_of(log.text("error"), "Nothing is described at [items.lost_piece]; skipped"), 1);
}

// The field in play on a skin that describes none of its effects and none of the items it
// makes: every step that would show or make one goes on without it.
TEST(SkinDescription, PlayGoesOnWithoutTheDescriptionsItReaches)
{
    auto skin = test::item_skin(R"(
        items { plain "class kq::Item" : item_keys { } }
    )");
    test::FakeGame game;
    // The dragonfly is asked for but not described, so the field starts with no items.
    game.dragonfly = true;
    Field field(FieldSettings{.m_powerups = {0, 0, 0, 1, 1}}, game);
    EXPECT_TRUE(field.items().items().empty()) << "no dragonfly described";

    auto* item = new ProbeItem;
    item->read_skin(SkinPath("items.plain"));
    field.add_item(item, {{300, 200}, 0});
    // Points bring a caption. Destroying the body must not throw for want of a floating text
    // effect, and no caption is left behind.
    item->add_points(3, {"Combo", {1, 0, 0, 1}});
    EXPECT_NO_THROW(item->destroy_body()) << "a caption without its floating text";
    EXPECT_TRUE(item->captions().empty());
    EXPECT_NO_THROW(field.floating_text({10, 20}, "text", {1, 1, 1, 1}));
    EXPECT_NO_THROW(field.spawn_effect(SkinPath("effects.bolt_strike"), {10, 20}, {1, 1, 1, 1}));
    // Neither layer 3 nor the effect layer gained a child, since no effect could be made.
    EXPECT_TRUE(field.layers().layer(3).children().empty());
    EXPECT_TRUE(field.layers().effect_layer().children().empty());

    field.select_powerup(Powerup::fireball);
    ASSERT_EQ(field.aim().mode(), GameMode::fireball);
    bool pressed = true;
    // With no fireball described, the press is refused and nothing is placed.
    EXPECT_NO_THROW(pressed = field.on_press({400, 300}));
    EXPECT_FALSE(pressed) << "no fireball to place";
    EXPECT_EQ(field.aim().placed(), nullptr);

    field.select_powerup(Powerup::bolt);
    EXPECT_NO_THROW(field.on_press({400, 300}));
    EXPECT_NO_THROW(field.create_jewel({400, 300}));
    EXPECT_NO_THROW(field.produce_item(SkinPath("items.lost")));
    EXPECT_NO_THROW(field.update(10));
}

}
}
