/*
 * Tests pieces: how they read their skin keys, catch fire from a piece of their gen, burn down a
 * fuse, tremble, burst and pay out, and how bonuses behave over turns and when drawn. Most tests
 * use the default PieceField through the VimuTest fixture and drive time with field updates of 10
 * ms. The dying and exploded signals are counted to show that each piece announces each event
 * once. Shared references keep burst pieces readable after the field removes them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/field/objects/vimu.h"
#include "tests/field/vimu_fixture.h"
#include "tests/platform/recording_artist.h"

namespace kq {
namespace {

using test::PieceField;

class VimuTest : public testing::Test
{
protected:
    PieceField m_f;
    // This reference is declared after m_f, so it binds to a field that has already been built.
    Field& m_field = m_f.field;
};

TEST_F(VimuTest, ReadsItsKeysAndEntersTheField)
{
    int changes = 0;
    // Connected before the pieces are added, so that each of the two additions is counted.
    m_field.signals().on_items_changed().connect([&changes] { ++changes; }, this);
    Vimu* red = m_f.add("red", {200, 300});
    Vimu* green = m_f.add("green", {400, 300});

    EXPECT_EQ(red->cost(), 10);
    EXPECT_EQ(red->color(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(red->tremble_type(), TrembleType::scale);
    EXPECT_EQ(green->tremble_type(), TrembleType::move);
    EXPECT_EQ(red->fuse_end(), -1);
    EXPECT_EQ(red->bonus(), -1) << "no bonus can be drawn on this field";
    EXPECT_EQ(red->burn_emitter().get(), nullptr) << "no burn emitter described";
    EXPECT_EQ(changes, 2);
    // Red and green both count as gen 1.
    EXPECT_EQ(m_field.items().pieces().count(1), 2u);
    EXPECT_EQ(m_field.chains().pieces_left(), 2);
    EXPECT_TRUE(red->has_group());
    EXPECT_TRUE(red->is_plain());
}

TEST_F(VimuTest, AShotPieceLightsAPieceOfItsGenAndBothBurstOnTime)
{
    Vimu* shot = m_f.add("red", {200, 300});
    Vimu* target = m_f.add("green", {300, 300});
    Vimu* other = m_f.add("blue", {200, 600});
    std::vector<Item*> dying;
    std::vector<Item*> exploded;
    m_field.signals().on_piece_dying().connect([&dying](Item* piece) { dying.push_back(piece); }, this);
    m_field.signals().on_piece_exploded().connect([&exploded](Item* piece) { exploded.push_back(piece); }, this);
    const SharedPtr<Item> hold_shot(shot);
    const SharedPtr<Item> hold_target(target);

    // Dragging 20 pixels back from the piece shoots it towards the target.
    ASSERT_TRUE(m_f.shoot({200, 300}, {180, 300}));
    // The impulse is 50 times the 20-pixel drag, divided by the mass, to give the speed.
    EXPECT_NEAR(shot->velocity().x, 20.0f * 50.0f / shot->mass(), 1e-2f) << "50 times the drag";
    EXPECT_TRUE(shot->is_struck());

    int lit_at = -1;
    // The loop steps in 10 ms updates until the target is lit or 1000 ms have passed.
    for (int t = 0; t < 1000 && lit_at < 0; t += 10) {
        m_field.update(10);
        if (target->is_ignited())
            lit_at = m_field.clock().time();
    }
    ASSERT_GE(lit_at, 0) << "the target caught fire";
    EXPECT_TRUE(shot->is_ignited()) << "and so did the shot piece, touching it";
    // The fuse burns for 1500 ms from the moment the piece is lit.
    EXPECT_EQ(target->fuse_end(), target->fuse_start() + 1500);
    EXPECT_EQ(shot->chain(), target->chain()) << "one chain";
    EXPECT_NE(shot->chain(), 0);
    // Both pieces announced their dying when they were lit.
    EXPECT_EQ(dying.size(), 2u);
    EXPECT_FALSE(other->is_ignited());
    EXPECT_FALSE(target->has_group()) << "a lit piece chains no more";

    // Trembling by scale follows the fuse's time.
    m_field.update(10);
    // The time on the fuse is converted from ms to seconds.
    const float t = float(m_field.clock().time() - shot->fuse_start()) * 0.001f;
    // The scale tremble swings between 0.9 and 1.0 at 24 radians a second.
    EXPECT_NEAR(shot->tremble_scale(), 0.95f + 0.05f * std::sin(24.0f * t), 1e-5f);
    EXPECT_FLOAT_EQ(target->tremble_scale(), 1.0f);
    EXPECT_NE(target->tremble_offset(), (Vector2<float>{})) << "the green piece trembles by moving";

    // The loop stops one step before the fuse ends, so the next update is the one that reaches it.
    while (m_field.clock().time() < target->fuse_end() - 10)
        m_field.update(10);
    EXPECT_FALSE(target->has_exploded());
    m_field.update(10);
    EXPECT_TRUE(target->has_exploded());
    EXPECT_FALSE(target->is_dead()) << "it bursts at its next update";
    m_field.update(10);
    m_field.update(10);
    EXPECT_TRUE(target->is_dead());
    EXPECT_TRUE(shot->is_dead());
    EXPECT_EQ(exploded.size(), 2u);
    // Only the blue piece that was never lit is left.
    EXPECT_EQ(m_field.items().items().size(), 1u);
    EXPECT_EQ(m_field.chains().pieces_left(), 1);

    // Each burst scores the cost; its payout reaches progress and meter.
    EXPECT_EQ(target->score(), 10);
    // The progress is two bursts of cost 10.
    EXPECT_EQ(m_field.meter().progress(), 20);
    EXPECT_EQ(m_field.meter().value(), 500000 - 1000 + 2 * 10000);
    EXPECT_TRUE(m_field.chains().chain_counts().empty()) << "the chain closed with its last piece";
}

TEST_F(VimuTest, CatchesFireOnlyFromABurningPieceOfItsGen)
{
    Vimu* a = m_f.add("red", {200, 300});
    Vimu* b = m_f.add("green", {300, 300});
    Vimu* c = m_f.add("blue", {400, 300});
    // Two plain pieces do not group, even when they are the same gen.
    EXPECT_FALSE(a->same_group(*b)) << "two plain pieces of one gen";
    a->strike({}, a->position());
    EXPECT_TRUE(a->same_group(*b));
    EXPECT_TRUE(b->same_group(*a));
    EXPECT_FALSE(c->same_group(*a)) << "a struck piece and another gen";
    EXPECT_FALSE(a->same_group(*c));
    // Setting every piece burning makes even another gen count, which is why c is checked against
    // itself here.
    m_field.chains().set_all_burning(true);
    EXPECT_TRUE(c->same_group(*c) && b->is_burning());
    m_field.chains().set_all_burning(false);

    b->ignite(nullptr);
    EXPECT_FALSE(a->same_group(*b)) << "a lit piece lights nothing by the gen rule";
}

TEST_F(VimuTest, DiesOnceAndChainsByTheDyingCause)
{
    Vimu* a = m_f.add("red", {100, 100});
    Vimu* b = m_f.add("red", {200, 100});
    Vimu* c = m_f.add("red", {300, 100});
    Vimu* bystander = m_f.add("red", {400, 100});
    int dying = 0;
    m_field.signals().on_piece_dying().connect([&dying](Item*) { ++dying; }, this);

    a->ignite(nullptr);
    const int fuse = a->fuse_end();
    // 100 ms of fuse burn before the second ignition, so a restart would show as a later fuse end.
    m_field.update(100);
    a->ignite(nullptr);
    EXPECT_EQ(a->fuse_end(), fuse) << "a second ignition does not restart the fuse";
    // a is already dying, so b joins a's chain.
    b->ignite(a);
    EXPECT_EQ(b->chain(), a->chain()) << "lit by a dying piece: its chain";
    c->ignite(bystander);
    EXPECT_NE(c->chain(), a->chain()) << "lit by a piece that is not dying: a chain of its own";
    // The chain a started has two pieces and c's own chain has one.
    EXPECT_EQ(m_field.chains().chain_counts(), (std::map<int, int>{{a->chain(), 2}, {c->chain(), 1}}));

    int explosions = 0;
    m_field.signals().on_piece_exploded().connect([&explosions](Item*) { ++explosions; }, this);
    bystander->explode();
    // A second explode must not signal again.
    bystander->explode();
    EXPECT_EQ(explosions, 1);
    bystander->ignite(a);
    EXPECT_TRUE(bystander->has_exploded());
    EXPECT_EQ(bystander->fuse_end(), -1) << "an exploded piece is not lit again";
    EXPECT_EQ(bystander->chain(), 0);
    EXPECT_EQ(dying, 3) << "each piece announced its dying once";
}

TEST_F(VimuTest, TurnEndCountsTheBonusDownAndForgetsAStrike)
{
    Vimu* a = m_f.add("red", {100, 100});
    Vimu* b = m_f.add("blue", {300, 100});
    a->set_bonus(int(Bonus::magnetic));
    // This field has no bonus settings, so the turn count is 0.
    EXPECT_EQ(a->bonus_turns(), 0) << "no settings on this field";
    EXPECT_TRUE(a->is_attractor());
    a->strike({}, a->position());
    b->ignite(nullptr);
    b->strike({}, b->position());
    m_field.end_turn();
    EXPECT_FALSE(a->is_struck());
    // The strike is cleared at the turn end only for a piece that is not lit.
    EXPECT_TRUE(b->is_struck()) << "a lit piece stays struck";
    EXPECT_EQ(a->bonus(), int(Bonus::magnetic)) << "a count of 0 stays until the burst";
}

TEST(VimuDraw, TheCarriedBonusTwinklesOverThePiece)
{
    // A twinkling setting for cost_3x is what makes the bonus sprite be drawn over the piece.
    PieceField f({}, R"(bonus : mission_keys {
        bonuses { vimoes_per_bonus 10 cost_3x <bonus> : bonus_keys { twinkling true } } })", "bonus");
    Vimu* piece = f.add("red", {300, 200});
    piece->set_angle(0.5f);
    // Running 200 ms first shows that bonus_time records the clock at the moment the bonus is set.
    f.run(200);
    piece->set_bonus(int(Bonus::cost_3x));
    EXPECT_EQ(piece->bonus_turns(), 2);
    EXPECT_EQ(piece->bonus_time(), 200);
    f.run(400);
    test::RecordingArtist artist;
    // Preparing the quads before drawing lets the draw passes be inspected.
    piece->prepare_quads();
    // Pass 0 leaves the bonus sprite where it was.
    piece->draw(0, artist);
    const ImageSprite& sprite = f.field.bonuses().bonus_settings(Bonus::cost_3x)->sprite_on_vimu;
    EXPECT_EQ(sprite.position(), (Vector2<float>{}) ) << "not over the main pass";
    piece->draw(1, artist);
    EXPECT_EQ(sprite.position(), (Vector2<float>{300, 200}));
    EXPECT_FLOAT_EQ(sprite.rotation(), 0.5f);
    // s maps the sine onto [0, 1] over 400 ms since the bonus was set. sin(1.0) ≈ 0.841 gives s ≈
    // 0.921, so red is about 0.724 and alpha about 0.816.
    const float s = (std::sin(400 * 0.0025f) + 1.0f) * 0.5f;
    EXPECT_NEAR(sprite.color().r, 1.0f - 0.3f * s, 1e-5f);
    EXPECT_NEAR(sprite.color().a, 1.0f - 0.2f * s, 1e-5f);

    // The bonus runs out after its turns.
    f.field.end_turn();
    // With 2 bonus turns, the second turn end removes the bonus.
    f.field.end_turn();
    EXPECT_EQ(piece->bonus(), -1);
}

TEST_F(VimuTest, APieceSinkingWithALitFuseExplodes)
{
    Vimu* a = m_f.add("red", {100, 100});
    Vimu* b = m_f.add("blue", {300, 100});
    a->ignite(nullptr);
    // A lit piece that falls off bursts at once, while an unlit one does not.
    a->on_fallen();
    b->on_fallen();
    EXPECT_TRUE(a->has_exploded());
    EXPECT_FALSE(b->has_exploded());
}

}
}
