/*
 * Checks Roller, which moves a chain of items round a closed path: the path keyed by running
 * length, errors for bad paths at load, where the chain is placed, how each member is steered to
 * its point at capped speed and turning rate, how it follows the loop and closes up after a loss,
 * how fire spreads between same-kind neighbours, the head's burst into fireballs once alone, when
 * the roller ends, and where couplings are drawn. RollerField makes or places rollers from
 * rollers.<kind>; chain_of and expect_near read and compare the results.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "game/field/objects/fireball.h"
#include "game/field/objects/roller.h"
#include "game/field/objects/roller_head.h"
#include "game/field/physics/physics_body.h"
#include "tests/base/log_capture.h"
#include "tests/field/vimu_fixture.h"
#include "tests/platform/recording_artist.h"

namespace kq {
namespace {

using testing::HasSubstr;

constexpr float pi = std::numbers::pi_v<float>;

// Rollers round a square of 1200 pixels from (100, 100) clockwise on the screen, chains 60
// pixels apart moving at 100 pixels a second; the roller's own body meets nothing.
const char* const roller_nodes = R"(
    roller_keys : item_keys { size [(10, 10)] ground_cg 0 points_shape linear
        points [{ (100, 100) (400, 100) (400, 400) (100, 400) }]
        members_step 60 members_speed 100 members_rot_speed 3
        coupling_right : image_keys { size [(6, 8)] } coupling_left : image_keys { size [(4, 8)] }
        coupling_centre : image_keys { size [(1, 8)] pivot [(0, 4)] }
        head "class kq::RollerHead" : item_keys { form circle size [(40, 40)] density 1 }
        members [{ }] }
    rollers {
        bare "class kq::Roller" : roller_keys { head "" }
        triangle "class kq::Roller" : roller_keys { head "" points [{ (0, 0) (100, 0) (100, 100) }] }
        closed "class kq::Roller" : roller_keys { head "" points [{ (0, 0) (100, 0) (0, 0) }] }
        smooth "class kq::Roller" : roller_keys { head "" points_shape cubic points [{ (0, 0) (100, 0) (100, 100) }] }
        headless "class kq::Roller" : roller_keys { head "" members [{ red red }] }
        chain "class kq::Roller" : roller_keys { members [{ red red blue red red }] }
        five "class kq::Roller" : roller_keys { head "" members [{ red green blue grey red }] }
        short "class kq::Roller" : roller_keys { members [{ red }] }
        odd "class kq::Roller" : roller_keys { points_shape spiral }
        single "class kq::Roller" : roller_keys { points [{ (10, 10) }] }
        empty "class kq::Roller" : roller_keys { points [{ }] }
        stepless "class kq::Roller" : item_keys { points_shape linear points [{ (0, 0) (1, 1) }] }
        stranger "class kq::Roller" : roller_keys { members [{ nobody }] }
    }
)";

// Holds roller_nodes on top of the piece skin; member names are looked up under items, as the
// stranger case's error shows.
struct RollerField : test::PieceField
{
    RollerField() : test::PieceField({}, "", "plain", roller_nodes) {}

    // A roller of the kind at "rollers.<kind>", not on the field.
    static Roller* make(const char* kind)
    {
        // The cast gives null if the node builds some other item; callers own the roller, holding
        // it in a unique_ptr or deleting it.
        return dynamic_cast<Roller*>(create_from_skin<Item>(SkinPath("rollers") + kind));
    }

    // A roller of the kind on the field.
    Roller* place(const char* kind)
    {
        Roller* roller = make(kind);
        // Placed at the origin with no turn, so the path points read as field coordinates in the
        // tests.
        field.add_item(roller, {{0, 0}, 0.0f});
        return roller;
    }
};

// Member items in the roller's order, the head first when there is one; the pointers are those the
// members held at the call.
std::vector<Item*> chain_of(const Roller& roller)
{
    std::vector<Item*> items;
    for (const RollerMember& member : roller.members())
        items.push_back(member.item.get());
    return items;
}

void expect_near(Vector2<float> actual, Vector2<float> expected, float tolerance, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

TEST(Roller, KeysThePathByTheRunningLengthOfItsClosedLoop)
{
    RollerField f;
    struct Case
    {
        const char* kind;
        std::vector<std::pair<float, Vector2<float>>> keys;
    };
    // The triangle's length round: two sides of 100 and the closing diagonal of 100√2, about
    // 341.42.
    const float diagonal = 100.0f + 100.0f + 100.0f * std::sqrt(2.0f);
    const Case cases[] = {
        {"triangle", {{0, {0, 0}}, {100, {100, 0}}, {200, {100, 100}}, {diagonal, {0, 0}}}},
        // The closing segment has no length: its key is the last point's again.
        {"closed", {{0, {0, 0}}, {100, {100, 0}}, {200, {0, 0}}}},
        {"smooth", {{0, {0, 0}}, {100, {100, 0}}, {200, {100, 100}}, {diagonal, {0, 0}}}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Roller> roller(RollerField::make(c.kind));
        ASSERT_TRUE(roller && roller->path()) << c.kind;
        EXPECT_NEAR(roller->path_length(), c.keys.back().first, 1e-3f) << c.kind;
        Roller::Path::KeyMap keys;
        roller->path()->get_keys(keys);
        ASSERT_EQ(keys.size(), c.keys.size()) << c.kind;
        auto key = keys.begin();
        for (const auto& [time, point] : c.keys) {
            EXPECT_NEAR(key->first, time, 1e-3f) << c.kind;
            EXPECT_EQ(key->second, point) << c.kind;
            // The path passes through its keys, whatever its shape.
            expect_near(roller->path()->value(time), point, 1e-3f, c.kind);
            ++key;
        }
    }

    std::unique_ptr<Roller> triangle(RollerField::make("triangle"));
    expect_near(triangle->point_at(50), {50, 0}, 1e-3f, "along the first side");
    // -50 goes back past the start into the closing side, the same place as 50 before the end.
    expect_near(triangle->point_at(-50), triangle->point_at(diagonal - 50), 1e-3f, "backwards wraps round");
    // Three whole rounds drop away and 150 is 100 along the first side then 50 down the second,
    // giving (100, 50); the looser tolerance covers the float error of the large time.
    expect_near(triangle->point_at(3 * diagonal + 150), {100, 50}, 1e-2f, "any number of rounds on");
}

TEST(Roller, BadPathsAreReportedAtLoad)
{
    RollerField f;
    {
        test::LogCapture log;
        // An unknown points_shape is logged, not thrown: the roller is still built but its reading
        // stops there, with no path, no members and a step of 0.
        std::unique_ptr<Roller> odd(RollerField::make("odd"));
        ASSERT_TRUE(odd);
        EXPECT_THAT(log.text("error"), HasSubstr("Invalid path shape"));
        EXPECT_FALSE(odd->path()) << "no path";
        EXPECT_TRUE(odd->members().empty()) << "the reading ended there";
        EXPECT_EQ(odd->members_step(), 0.0f);
    }
    // Fewer than two points throws, naming the key's path; the lambda deletes any roller that does
    // get made.
    for (const char* kind : {"single", "empty"})
        EXPECT_THAT(test::error_of([kind] { delete RollerField::make(kind); }),
                    HasSubstr(std::string("A roller's path needs two points or more [rollers.") + kind + ".points]"));
    // stepless has points but none of roller_keys, so the missing key reported is members_step; a
    // member name absent from items fails likewise.
    EXPECT_THAT(test::error_of([] { delete RollerField::make("stepless"); }),
                HasSubstr("node not found [rollers.stepless.members_step]"));
    EXPECT_THAT(test::error_of([] { delete RollerField::make("stranger"); }),
                HasSubstr("node not found [items.nobody]"));
}

TEST(Roller, AWrongShapedRollerPlacesAndMovesNothingAndEnds)
{
    RollerField f;
    test::LogCapture log;
    // odd has no members, so its only item is itself; the first update finds the chain empty and
    // removes it.
    f.place("odd");
    EXPECT_EQ(f.field.items().items().size(), 1u);
    f.field.update(10);
    EXPECT_TRUE(f.field.items().items().empty()) << "an empty chain ends its roller";
}

TEST(Roller, PlacesItsChainBehindTheHeadAlongThePath)
{
    RollerField f;
    Roller* roller = f.place("chain");
    const std::vector<Item*> chain = chain_of(*roller);
    // The head plus the five named members, each offset 60 further back, as members_step gives.
    ASSERT_EQ(chain.size(), 6u);
    EXPECT_EQ(chain[0], roller->head().get());
    EXPECT_NE(dynamic_cast<RollerHead*>(chain[0]), nullptr);
    // Backwards from (100, 100) the path comes up the left side.
    const Vector2<float> starts[] = {{100, 100}, {100, 160}, {100, 220}, {100, 280}, {100, 340}, {100, 400}};
    float offset = 0.0f;
    for (std::size_t k = 0; k < chain.size(); ++k, offset += 60.0f) {
        EXPECT_EQ(std::next(roller->members().begin(), long(k))->offset, offset);
        expect_near(chain[k]->position(), starts[k], 1e-3f, "member " + std::to_string(k));
        EXPECT_FALSE(chain[k]->is_launchable());
        EXPECT_FALSE(chain[k]->is_magnetic());
        EXPECT_FALSE(chain[k]->is_dead()) << "a field item in its own right";
    }
    // Seven: the roller itself and each of its six members.
    EXPECT_EQ(f.field.items().items().size(), 7u);
}

TEST(Roller, SteersEachMemberTowardsItsPointAtCappedSpeed)
{
    RollerField f;
    Roller* roller = f.place("five");
    const std::vector<Item*> chain = chain_of(*roller);
    // The chain stands up the left side, member k at (100, 100 + 60 k), and moves on to the
    // right for the first and upwards for the others: 10 pixels in this update of 100 ms.
    chain[1]->set_position({100, 260});  // left far behind
    chain[2]->set_position({100, 210});  // exactly on its target
    // -π/2 less 350 degrees is the same as -π/2 plus 10 degrees, so this member must turn 10
    // degrees back to face up its way.
    chain[3]->set_angle(-pi / 2.0f - 350.0f * pi / 180.0f);
    chain[4]->set_angle(pi);
    roller->update(100);
    EXPECT_FLOAT_EQ(roller->phase(), 10.0f);
    struct Case
    {
        std::size_t member;
        Vector2<float> velocity;
        float turning;
    };
    const Case cases[] = {
        {0, {100, 0}, 0.0f},       // 10 pixels on in 0.1 s, already facing that way
        {1, {0, -200}, -3.0f},     // 110 pixels to go: held to twice the chain's speed; a quarter
                                   // turn wanted at once, held to the turning rate
        {2, {0, 0}, 0.0f},         // on its target: no direction to go or turn to
        {3, {0, -100}, -1.745329f},  // 350 degrees round is 10 back: -0.1745 rad in 0.1 s
        {4, {0, -100}, 3.0f},      // facing away: a quarter turn the other way, held
    };
    for (const Case& c : cases) {
        const std::string what = "member " + std::to_string(c.member);
        expect_near(chain[c.member]->velocity(), c.velocity, 1e-2f, what);
        EXPECT_NEAR(chain[c.member]->body()->angular_velocity(), c.turning, 1e-3f) << what;
    }
}

TEST(Roller, MembersFollowThePathRoundTheLoop)
{
    RollerField f;
    Roller* roller = f.place("headless");
    // At 100 pixels a second a round of 1200 takes 12 s; 14 s of 10 ms steps covers it, with each
    // member checked within 6 pixels of point_at(phase - offset) after every step.
    for (int t = 0; t < 14000; t += 10) {  // more than a full round of 12 s
        f.field.update(10);
        for (const RollerMember& member : roller->members()) {
            const Vector2<float> target = roller->point_at(roller->phase() - member.offset);
            ASSERT_LT(Vector2<float>::distance(member.item->position(), target), 6.0f) << "at " << t;
        }
    }
    // The phase keeps running past the loop's length rather than wrapping: 14 s at 100 gives 1400.
    EXPECT_NEAR(roller->phase(), 1400.0f, 1e-1f);
}

TEST(Roller, MembersBehindAGoneOneCloseUp)
{
    RollerField f;
    Roller* roller = f.place("five");
    std::vector<Item*> chain = chain_of(*roller);
    // five has no head, so chain[2] is the blue piece; the four left have their offsets closed up
    // to 0, 60, 120, 180 by the next update.
    chain[2]->remove();
    roller->update(10);
    const std::vector<float> offsets = {0, 60, 120, 180};
    std::vector<float> actual;
    for (const RollerMember& member : roller->members())
        actual.push_back(member.offset);
    EXPECT_EQ(actual, offsets);
    EXPECT_EQ(chain_of(*roller), (std::vector<Item*>{chain[0], chain[1], chain[3], chain[4]}));
    // The fourth's target jumped 60 pixels on: it chases it at the capped speed.
    EXPECT_NEAR(chain[3]->velocity().length(), 200.0f, 1e-2f);
    EXPECT_FALSE(roller->is_dead());
}

TEST(Roller, APieceSetAlightSetsAlightItsNeighboursOfItsGeneration)
{
    // chain: head, red, red, blue, red, red
    struct Case
    {
        std::size_t lit;
        std::vector<bool> burning;
    };
    // Fire spreads outwards along the chain through members of the same kind and stops at the
    // first other kind; index 0, the head, is skipped by the check loop.
    const Case cases[] = {
        {1, {false, true, true, false, false, false}},  // stops at the blue piece
        {2, {false, true, true, false, false, false}},  // both ways
        {3, {false, false, false, true, false, false}},  // a blue among reds
        {5, {false, false, false, false, true, true}},
    };
    for (const Case& c : cases) {
        RollerField f;
        Roller* roller = f.place("chain");
        const std::vector<Item*> chain = chain_of(*roller);
        // The reference cast throws if the member is not a Vimu; the lit indices, like the loop,
        // start at 1, past the head.
        dynamic_cast<Vimu&>(*chain[c.lit]).ignite(nullptr);
        for (std::size_t k = 1; k < chain.size(); ++k)
            EXPECT_EQ(dynamic_cast<Vimu&>(*chain[k]).is_ignited(), c.burning[k]) << "lit " << c.lit << ", member " << k;
    }

    RollerField f;
    Roller* roller = f.place("chain");
    f.add("red", {700, 600})->ignite(nullptr);
    for (Item* member : chain_of(*roller))
        if (auto* piece = dynamic_cast<Vimu*>(member)) {
            EXPECT_FALSE(piece->is_ignited()) << "a piece off the chain sets nothing alight";
        }
}

TEST(Roller, WithOnlyItsHeadLeftTheHeadBurstsIntoAStarOfFireballs)
{
    RollerField f;
    Roller* roller = f.place("short");
    const std::vector<Item*> chain = chain_of(*roller);
    Item* head = chain[0];
    // One field update first, so the centre is where the head stands when its last member goes.
    f.field.update(10);
    const Vector2<float> centre = head->body_position();
    chain[1]->remove();
    // Seeding, drawing once and seeding again gives the test the same first value the roller's
    // update is expected to draw; a0 scales that value's 0 to 32767 range onto a full turn.
    const std::uint32_t seed = 4321;
    random_seed(seed);
    const float a0 = float(random_next() % 32768) * 2.0f * pi / 32768.0f;
    random_seed(seed);
    roller->update(10);
    EXPECT_TRUE(roller->is_dead()) << "the roller ends in the same update";
    EXPECT_TRUE(head->is_dead());

    std::vector<Fireball*> fireballs;
    for (const SharedPtr<Item>& item : f.field.items().items())
        if (auto* fireball = dynamic_cast<Fireball*>(item.get()))
            fireballs.push_back(fireball);
    // Eight fireballs from the head's centre, each π/4 on from a0; std::remainder folds the angle
    // difference into -π to π so angles past a full turn still compare.
    ASSERT_EQ(fireballs.size(), 8u);
    for (std::size_t i = 0; i < fireballs.size(); ++i) {
        const std::string what = "fireball " + std::to_string(i);
        expect_near(fireballs[i]->position(), centre, 1e-3f, what);
        EXPECT_TRUE(fireballs[i]->is_launched()) << what;
        const Vector2<float> v = fireballs[i]->velocity();
        const float expected = a0 + float(i) * pi / 4.0f;
        EXPECT_NEAR(std::remainder(std::atan2(v.y, v.x) - expected, 2.0f * pi), 0.0f, 1e-3f) << what;
    }

    // The roller was dead after the last update; the next one takes it off the field.
    f.field.update(10);
    EXPECT_EQ(std::count_if(f.field.items().items().begin(), f.field.items().items().end(),
                            [](const SharedPtr<Item>& item) { return dynamic_cast<Roller*>(item.get()); }),
              0);
}

TEST(Roller, AHeadlessRollerEndsOnlyWhenItsChainIsEmpty)
{
    RollerField f;
    Roller* roller = f.place("headless");
    const std::vector<Item*> chain = chain_of(*roller);
    // headless has only two reds and no head: with one left it goes on, and only the empty chain
    // ends it.
    chain[0]->remove();
    roller->update(10);
    EXPECT_FALSE(roller->is_dead()) << "one member left, no head: it goes on";
    chain[1]->remove();
    roller->update(10);
    EXPECT_TRUE(roller->is_dead());
}

TEST(Roller, DrawsACouplingBetweenLiveNeighboursOnly)
{
    RollerField f;
    Roller* roller = f.place("five");
    const std::vector<Item*> chain = chain_of(*roller);
    test::RecordingArtist artist;
    // Pass 0 leaves the couplings where they were built, at the origin.
    roller->draw(0, artist);
    EXPECT_EQ(roller->coupling_left().position(), (Vector2<float>{})) << "only over the highlight pass";

    // The last pair: (100, 280) to (100, 340), straight down the screen.
    roller->draw(1, artist);
    const float down = pi / 2.0f;
    EXPECT_EQ(roller->coupling_left().position(), (Vector2<float>{100, 280}));
    EXPECT_EQ(roller->coupling_right().position(), (Vector2<float>{100, 340}));
    EXPECT_FLOAT_EQ(roller->coupling_left().rotation(), down);
    EXPECT_FLOAT_EQ(roller->coupling_right().rotation(), down);
    // Left sits on the front member and right on the back one; the centre spans the gap less the
    // left piece's width 4 and the right's 6, 60 - 4 - 6 = 50, its pivot moved back 4 past the
    // left piece.
    EXPECT_EQ(roller->coupling_centre().position(), (Vector2<float>{100, 280}));
    EXPECT_EQ(roller->coupling_centre().pivot(), (Vector2<float>{-4, 4}));
    EXPECT_NEAR(roller->coupling_centre().size().x, 60.0f - 4.0f - 6.0f, 1e-4f);
    EXPECT_EQ(roller->coupling_centre().size().y, 8.0f);

    // A member marked gone splits the line: neither of its pairs is drawn.
    chain[4]->remove();
    chain[3]->remove();
    // With members 3 and 4 gone, the last pair still drawn is 1 and 2, so the right coupling lands
    // on member 2 at (100, 220).
    roller->draw(1, artist);
    EXPECT_EQ(roller->coupling_right().position(), (Vector2<float>{100, 220})) << "the last live pair";
}

}
}
