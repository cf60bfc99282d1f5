/*
 * Tests CreationIdol, an idol that makes new pieces: its hand of kinds shown in up to four slots,
 * the batch it drops for free at the start, the whole hand dropped at each turn end for a meter
 * penalty per piece, and its moods as the piece count reaches its maximum or a single group is
 * left. CreationField builds a field from one mission whose yard lays out the given pieces and
 * holds the idol with the given keys. Textures with known handles are registered before the skin
 * is read, so draw output can be matched against each picture, and the random seed is set first so
 * every run draws the same hands.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "game/field/idols/creation_idol.h"
#include "game/field/objects/vimu.h"
#include "tests/art/art_res_support.h"
#include "tests/field/drawn_quads.h"
#include "tests/field/field_object_fixture.h"
#include "tests/field/item_fixture.h"
#include "tests/field/vimu_fixture.h"

namespace kq {
namespace {

// Pieces of three producible kinds: ruby (gen 1) and jade (gen 2) with their in-hand
// pictures, opal (gen 3) without one; a shot costs 1000 of a meter of 500000. A mission
// "<name> : yard { idol keys }" lays out pieces by the picture's codes: -1 ruby, -2 jade,
// -3 opal, 40 pixels apart.
const char* const creation_skin = R"(
    items {
        ruby <creating> "class kq::Vimu" : piece_keys { gen 1 color [(1, 0, 0)]
            inhand_sprite : image_keys { texture "ruby.png" size [(20, 20)] } }
        jade <creating> "class kq::Vimu" : piece_keys { gen 2 color [(0, 0.5, 0)]
            inhand_sprite : image_keys { texture "jade.png" size [(20, 20)] } }
        opal <creating> "class kq::Vimu" : piece_keys { gen 3 color [(0, 0, 1)] }
    }
    idol_keys {
        present true sprite : image_keys { texture "idol.png" } rainbow "class kq::ImageSprite" : image_keys { }
        vimu_back : image_keys { texture "back.png" size [(30, 30)] }
    }
)";

// Texture handles of the pictures.
constexpr TextureHandle ruby_picture = 1;
constexpr TextureHandle jade_picture = 2;
constexpr TextureHandle back_picture = 3;
constexpr TextureHandle idol_picture = 4;

// A field of one mission of `pieces` (picture codes) and an idol of `keys`.
class CreationField
{
public:
    // Assembles the whole skin text: the defaults, the three kinds and the idol's look, then a
    // mission whose yard lays out the pieces from (300, 300) with a bank listing ruby, jade and
    // opal.
    CreationField(const std::string& pieces, const std::string& keys)
        : m_skin(test::item_skin(std::string(test::sprite_defaults) + test::mission_defaults + creation_skin +
                                 "mission : mission_keys {" +
                                 " yard <picture> { start_position [(300, 300)] step 50 row 8 vimus [{ " + pieces +
                                 " }] bank [{ ruby jade opal }] } creation <idol> \"class kq::CreationIdol\" : idol_keys { " + keys + " } }"))
    {
        // The textures go in before read_skin, which builds the sprites that use them.
        texture("ruby.png", ruby_picture);
        texture("jade.png", jade_picture);
        texture("back.png", back_picture);
        texture("idol.png", idol_picture);
        game.points = {{500, 50}};
        // Seeding just before reading the skin makes the idol's random draws the same on every
        // run.
        random_seed(3);
        field.read_skin(SkinPath("mission"));
    }

    // The mission places a single idol, the first in the field's list.
    CreationIdol& idol() { return dynamic_cast<CreationIdol&>(*field.items().idols().at(0)); }

    // The gens of the idol's hand, in order.
    std::vector<int> hand_gens()
    {
        std::vector<int> gens;
        for (const CreatableKind& kind : idol().hand())
            gens.push_back(kind.gen);
        return gens;
    }

    // The pieces on the field of the gen.
    std::vector<Vimu*> pieces_of(int gen)
    {
        std::vector<Vimu*> found;
        // The pieces are keyed by gen, so equal_range yields the pieces of one gen.
        const auto [first, last] = field.items().pieces().equal_range(gen);
        for (auto entry = first; entry != last; ++entry)
            found.push_back(dynamic_cast<Vimu*>(entry->second));
        return found;
    }

    // Starts the death of every piece of the gen, as a chain does.
    void kill(int gen)
    {
        // Calls the field's dying handler directly with no cause, so no chain has to run.
        for (Vimu* piece : pieces_of(gen))
            field.on_piece_dying(*piece, nullptr);
    }

    // Shoots the first launchable piece and runs the field until its turn ends.
    void play_turn()
    {
        // The first key among the pieces is the lowest gen, so this takes the first piece of that
        // group.
        Vimu* piece = pieces_of(field.items().pieces().begin()->first).front();
        const Vector2<float> at = piece->position();
        ASSERT_TRUE(field.on_press(at));
        // Away from the row of pieces.
        field.aim().set_aim_point({at.x, at.y - 30.0f});
        field.update_aim_point();
        field.launch();
        // Updates in 10 ms steps until the turn count moves, that is until the shot's turn has
        // ended.
        const int turns = field.clock().turn_count();
        while (field.clock().turn_count() == turns)
            field.update(10);
    }

private:
    void texture(const std::string& name, TextureHandle handle)
    {
        m_resources.add(name, SharedPtr<Texture>(new test::PlainTexture(handle, 32, 32)));
    }

    // Declared before game and field, the skin and resources are built first and destroyed last,
    // so they outlive the field.
    std::unique_ptr<test::TestSkinEnvironment> m_skin;
    test::TestResources m_resources;

public:
    test::FakeGame game;
    // The field is built from game by this member initialiser, before the constructor body reads
    // the skin into it, so game must stay declared above it.
    Field field{FieldSettings{}, game};
};

using Gens = std::vector<int>;

TEST(CreationIdol, ReadsItsCountsAndPlacesItsSlots)
{
    // Every count key is given and read back unchanged.
    CreationField f("-1 -2", "initial_count 0 production_count 3 max_count 20 product_penalty 700 production_turns 5");
    const CreationIdol& idol = f.idol();
    EXPECT_EQ(idol.production_count(), 3);
    EXPECT_EQ(idol.max_count(), 20);
    EXPECT_EQ(idol.product_penalty(), 700);
    EXPECT_EQ(idol.production_turns(), 5);
    // Each slot's background and piece sprite both sit at that slot's fixed position.
    for (int i = 0; i < CreationIdol::slot_count; ++i) {
        EXPECT_EQ(idol.slot(i).back.position(), CreationIdol::slot_positions[std::size_t(i)]) << i;
        EXPECT_EQ(idol.slot(i).piece.position(), CreationIdol::slot_positions[std::size_t(i)]) << i;
        EXPECT_EQ(idol.slot(i).back.size(), (Vector2<float>{30, 30})) << "read from vimu_back";
    }

    // With no keys the counts default to 0, and a maximum of 0 is already reached, so the idol
    // starts bad with an empty hand.
    CreationField bare("-1 -2", "");
    EXPECT_EQ(bare.idol().production_count(), 0);
    EXPECT_EQ(bare.idol().max_count(), 0) << "missing counts stay 0";
    EXPECT_EQ(bare.idol().mood(), IdolMood::bad) << "a maximum of 0 pieces is always reached";
    EXPECT_TRUE(bare.idol().hand().empty());
}

TEST(CreationIdol, DropsItsFirstBatchFreeAndShowsItsFirstHand)
{
    // Three pieces laid out plus an initial batch of two make five items, and the meter stays at
    // its full 500000.
    CreationField f("-1 -1 -2", "initial_count 2 production_count 3 max_count 20 product_penalty 700 production_turns 5");
    EXPECT_EQ(f.field.items().items().size(), 5u) << "three laid out, two dropped";
    EXPECT_EQ(f.field.meter().value(), 500000) << "the first batch costs nothing";
    EXPECT_EQ(f.idol().mood(), IdolMood::normal);
    ASSERT_EQ(f.idol().hand().size(), 3u);
    // A hand of three fits the four slots, so all three are shown.
    EXPECT_EQ(f.idol().shown(), 3);
    for (int i = 0; i < 3; ++i) {
        const CreationIdol::Slot& slot = f.idol().slot(i);
        const CreatableKind& kind = f.idol().hand()[std::size_t(i)];
        EXPECT_EQ(slot.kind, kind.path) << i;
        // Ruby's red or jade's green, with alpha 1 added to the kind's colour.
        const Color tint = kind.gen == 1 ? Color{1, 0, 0, 1} : Color{0, 0.5f, 0, 1};
        EXPECT_EQ(slot.back.color(), tint) << "the background takes the kind's colour";
        EXPECT_EQ(slot.piece.size(), (Vector2<float>{20, 20})) << "the kind's in-hand picture";
    }

    // An initial count of 0 drops nothing, yet a hand of production_count is still drawn.
    CreationField none("-1 -2", "initial_count 0 production_count 2 max_count 20 production_turns 5");
    EXPECT_EQ(none.field.items().items().size(), 2u) << "no first batch";
    EXPECT_EQ(none.idol().hand().size(), 2u) << "but a first hand";
}

TEST(CreationIdol, DropsTheWholeHandAtTheTurnEndWithAPenaltyEach)
{
    // Six kinds a hand, two production turns and a penalty of 700 for each dropped piece.
    CreationField f("-1 -1 -2 -2", "production_count 6 max_count 40 product_penalty 700 production_turns 2");
    EXPECT_EQ(f.idol().hand().size(), 6u);
    EXPECT_EQ(f.idol().shown(), 4) << "four slots at most";
    std::vector<std::string> expected;
    for (const CreatableKind& kind : f.idol().hand())
        expected.push_back(kind.path.text());
    const int meter = f.field.meter().value();

    f.play_turn();
    std::vector<std::string> dropped;
    // Skipping the four laid-out pieces leaves those dropped at the turn end, which must match the
    // hand's paths in order.
    auto item = f.field.items().items().begin();
    std::advance(item, 4);
    for (; item != f.field.items().items().end(); ++item)
        dropped.push_back((*item)->skin_path().text());
    EXPECT_EQ(dropped, expected) << "the hand, in order";
    // The meter pays the shot, throw_cost times 500, and 700 for each of the six dropped pieces,
    // 4200 in all.
    EXPECT_EQ(f.field.meter().value(), meter - f.field.throw_cost() * 500 - 6 * 700);
    EXPECT_EQ(f.idol().production_turns(), 1);
    // Production turns count down by one per turn end, and a new hand of six is drawn.
    EXPECT_EQ(f.idol().hand().size(), 6u) << "a new hand";

    f.play_turn();
    EXPECT_EQ(f.idol().production_turns(), 0);
    // Once production is over the hand is empty; adding a lone opal then offers exactly its kind.
    EXPECT_TRUE(f.idol().hand().empty()) << "production over: only a group of one piece is offered";
    f.field.add_item(create_from_skin<Vimu>(SkinPath("items.opal")), ItemPlacement{{600, 600}, 0});
    EXPECT_EQ(f.hand_gens(), (Gens{3})) << "one kind a turn";
}

TEST(CreationIdol, KeepsTheKindsOfItsHandWhenTheFieldChanges)
{
    CreationField f("-1 -1 -2 -2 -3", "production_count 4 max_count 40 production_turns 5");
    const std::vector<CreatableKind> before = f.idol().hand();
    // Each new ruby makes the idol draw its hand again, and the kinds must come out the same.
    for (int i = 0; i < 5; ++i) {
        auto* piece = create_from_skin<Vimu>(SkinPath("items.ruby"));
        f.field.add_item(piece, ItemPlacement{{100.0f + 50.0f * float(i), 600}, 0});
    }
    EXPECT_EQ(f.idol().hand(), before) << "every new piece drew the hand again";
}

TEST(CreationIdol, TurnsBadAtItsMaximumAndDropsNothing)
{
    CreationField f("-1 -1 -2 -2 -3", "production_count 3 max_count 6 product_penalty 700 production_turns 4");
    EXPECT_EQ(f.idol().mood(), IdolMood::normal);
    auto* piece = create_from_skin<Vimu>(SkinPath("items.jade"));
    // The sixth piece reaches max_count 6, which turns the idol bad and empties its hand.
    f.field.add_item(piece, ItemPlacement{{600, 600}, 0});
    EXPECT_EQ(f.idol().mood(), IdolMood::bad) << "six pieces";
    EXPECT_TRUE(f.idol().hand().empty());
    EXPECT_EQ(f.idol().shown(), 0);

    const std::size_t items = f.field.items().items().size();
    const int meter = f.field.meter().value();
    // A bad idol drops nothing and charges nothing at the turn end, while production_turns still
    // counts down from 4 to 3.
    f.field.end_turn();
    EXPECT_EQ(f.field.items().items().size(), items);
    EXPECT_EQ(f.field.meter().value(), meter);
    EXPECT_EQ(f.idol().production_turns(), 3) << "only the countdown runs";

    // Killing the only opal brings the count to five, under the maximum, so the idol is normal
    // again with a full hand of three.
    f.kill(3);
    EXPECT_EQ(f.idol().mood(), IdolMood::normal) << "below the maximum again";
    EXPECT_EQ(f.idol().hand().size(), 3u);
}

TEST(CreationIdol, OneGroupLeftPleasesItForGoodWithHandPowerups)
{
    CreationField f("-1 -2 -2", "production_count 3 max_count 40 product_penalty 700 production_turns 4");
    // Killing both jades leaves only the ruby's group, which pleases the idol for good: its mood
    // locks, it grants production_count hand powerups and shows its rainbow on the effect layer.
    f.kill(2);
    EXPECT_EQ(f.idol().mood(), IdolMood::good);
    EXPECT_TRUE(f.idol().is_mood_locked());
    EXPECT_EQ(f.field.powerups(Powerup::hand), 3) << "production_count hand powerups";
    EXPECT_EQ(f.idol().rainbow()->parent(), &f.field.layers().effect_layer()) << "the rainbow shows";
    EXPECT_EQ(f.hand_gens(), (Gens{1})) << "one kind a turn from now on";

    const std::size_t items = f.field.items().items().size();
    // While pleased the turn end drops one piece, for the single kind in hand, and
    // production_turns stays at 4.
    f.field.end_turn();
    EXPECT_EQ(f.field.items().items().size(), items + 1);
    EXPECT_EQ(f.idol().production_turns(), 4) << "no countdown while pleased";
    EXPECT_TRUE(f.idol().hand().empty()) << "its group now has two pieces";
    // Forty more jades push the count past max_count 40, but the locked good mood holds and no
    // more powerups are granted.
    for (int i = 0; i < 40; ++i)
        f.field.add_item(create_from_skin<Vimu>(SkinPath("items.jade")), ItemPlacement{{20.0f * float(i), 650}, 0});
    EXPECT_EQ(f.idol().mood(), IdolMood::good) << "the mood stays locked past the maximum";
    EXPECT_EQ(f.field.powerups(Powerup::hand), 3);
}

TEST(CreationIdol, OneGroupLeftAfterProductionGivesNothing)
{
    CreationField f("-1 -1 -2 -2", "production_count 3 max_count 40 production_turns 1");
    // With production_turns 1 a single turn end ends production.
    f.field.end_turn();
    EXPECT_EQ(f.idol().production_turns(), 0);
    // One group left after production neither pleases the idol nor grants powerups.
    f.kill(2);
    EXPECT_EQ(f.idol().mood(), IdolMood::normal);
    EXPECT_FALSE(f.idol().is_mood_locked());
    EXPECT_EQ(f.field.powerups(Powerup::hand), 0);
}

TEST(CreationIdol, AHandHoldsOneKindAtLeastWhateverItsCount)
{
    // Negative counts in the data make one piece a turn, not billions.
    for (const int count : {-1, -5, 0, 1}) {
        // Counts of 0 or below, and 1, all give a hand of exactly one kind.
        CreationField f("-1 -2", "production_count " + std::to_string(count) + " max_count 40 production_turns 3");
        EXPECT_EQ(f.idol().hand().size(), 1u) << count;
    }
}

TEST(CreationIdol, AKindWithoutAPictureShowsAnEmptySlot)
{
    // A field of one opal offers only opal, which has no in-hand picture.
    CreationField f("-3", "production_count 1 max_count 40 production_turns 3");
    ASSERT_EQ(f.hand_gens(), (Gens{3}));
    // The background still takes opal's blue, while the piece sprite is hidden.
    EXPECT_EQ(f.idol().slot(0).back.color(), (Color{0, 0, 1, 1}));
    EXPECT_FALSE(f.idol().slot(0).piece.is_visible());
}

TEST(CreationIdol, AsksForItsTipAndDrawsTheSlotsInUse)
{
    CreationField f("-1 -2", "production_count 2 max_count 40 production_turns 3");
    // One update makes the idol ask for its idol_creation tip, at (-1, -1).
    f.field.update(10);
    ASSERT_FALSE(f.game.tips.empty());
    EXPECT_EQ(f.game.tips.front(), (std::pair<std::string, Vector2<int>>{"idol_creation", {-1, -1}}));
    EXPECT_TRUE(f.idol().slot(3).back.is_started()) << "every background runs, shown or not";

    test::RecordingArtist artist;
    // Records the idol's draw calls into a fresh scene.
    artist.begin_scene();
    f.idol().draw(artist);
    // Keeps each quad's texture and first corner.
    std::vector<TextureHandle> drawn;
    std::vector<Vector2<float>> corners;
    for (const test::DrawnQuad& quad : test::drawn_quads(artist)) {
        drawn.push_back(quad.texture);
        corners.push_back({quad.x(0), quad.y(0)});
    }
    std::vector<TextureHandle> pictures;
    for (const CreatableKind& kind : f.idol().hand())
        pictures.push_back(kind.gen == 1 ? ruby_picture : jade_picture);
    // The idol picture comes first, then the backgrounds of the two slots in use, then their
    // pieces; slots 2 and 3 are not drawn even though their backgrounds run.
    EXPECT_EQ(drawn, (std::vector<TextureHandle>{idol_picture, back_picture, back_picture, pictures[0], pictures[1]}));
    ASSERT_EQ(corners.size(), 5u);
    // Each quad's first corner is at its slot's position, so the second piece lies over the second
    // background.
    EXPECT_EQ(corners[1], CreationIdol::slot_positions[0]);
    EXPECT_EQ(corners[2], CreationIdol::slot_positions[1]);
    EXPECT_EQ(corners[4], CreationIdol::slot_positions[1]);
}

}
}
