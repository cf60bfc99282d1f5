/*
 * Handles the field's pieces as they are built, die and leave chains, pays combo points and
 * mastery, and runs the steps of a turn's end. `on_piece_dying` takes the piece out of the index,
 * settles the shot in flight, joins the piece to a chain, then judges ricochet, trail and long
 * shot before flushing captions. `on_piece_dead` later leaves the chain, counts the piece
 * destroyed (which may drop a jewel) and can win the game. `end_turn` settles a missed shot,
 * closes the turn, fires held-back strikes, expires turn bonuses and may bring bonuses to pieces.
 * Mastery goes to the first mastery idol found.
 */
#include <algorithm>
#include <string>

#include "engine/base/math_utils.h"
#include "game/field/effects/vimu_pursue_effect.h"
#include "game/field/field.h"
#include "game/field/idols/idol.h"
#include "game/field/idols/mastery_idol.h"
#include "game/field/objects/treasure.h"
#include "game/field/objects/vimu.h"
#include "game/field/skin_description.h"

namespace kq {

namespace {

const Color green{0.0f, 1.0f, 0.0f, 1.0f};
const Color cyan{0.0f, 1.0f, 1.0f, 1.0f};
const Color orange{1.0f, 0.6f, 0.2f, 1.0f};
const Color violet{0.3f, 0.26f, 0.58f, 1.0f};

// Flight longer than this, in pixels, makes a long shot.
constexpr float long_shot_length = 750.0f;
// The trail pays from this many shots in a row on; it stops growing at the cap.
constexpr int trail_start = 5;
// Trail pay is (5 * c - 20) * 2 with c capped: 5 shots give 10 points, and 10 or more give 60.
constexpr int trail_cap = 10;
// Every this many destroyed pieces a profile that collects jewels gets one.
constexpr int pieces_per_jewel = 12;
// A jewel disappears at the end of the fifth turn after the one it was dropped in.
constexpr int jewel_life = 5;
// Bonuses are brought at turn counts 12, 37, 62, ...
constexpr int bring_period = 25;
// The turn count modulo 25 must equal 12.
constexpr int bring_turn = 12;
// At most three pieces get a bonus per bring.
constexpr int bring_rounds = 3;
// Brought bonuses fly in from this far from the screen's centre.
constexpr float bring_distance = 600.0f;
const Vector2<float> screen_centre{512.0f, 384.0f};

}

void Field::on_piece_built(Item& piece)
{
    m_items.add_piece(piece);
    m_signals.on_items_changed().emit();
    m_score.count_built();
}

int Field::on_piece_dying(Item& piece, Item* cause)
{
    m_items.remove_piece(piece);
    m_signals.on_items_changed().emit();
    m_signals.on_piece_dying().emit(&piece);
    // Only the shot's recorded last piece, while the shot is in flight, settles the shot; no
    // fast-shot pay is made while `difficulty()` is 2.
    if (&piece == m_score.last_piece() && m_score.shot_in_flight()) {
        m_score.set_shot_in_flight(false);
        m_signals.on_shot_scored().emit();
        // A shot that cut the previous turn short and still hit home was fast.
        if (m_score.turn_cut() && m_game.difficulty() != 2)
            pay_fast_shot(piece);
        m_score.set_turn_cut(false);
        // Once the shot has scored, an overdrawn meter drops back to empty.
        if (m_meter.danger() == DangerMode::overdrawn)
            set_danger_mode(DangerMode::empty);
    }
    if (&piece == m_aim.held())
        release_held_item();
    // A piece set alight by a dying piece dies in that piece's chain; any other opens one.
    const auto* dying_cause = dynamic_cast<const Vimu*>(cause);
    // A null or non-Vimu cause gives 0 to `join_chain`; the chain it returns is handed back to the
    // caller.
    const int chain = m_score.join_chain(piece, dying_cause ? dying_cause->chain() : 0);
    judge_ricochet(piece);
    judge_trail(piece);
    judge_long_shot(piece);
    // Flushed after all three judges, which may each have added a caption through `pay_bonus`.
    piece.flush_captions();
    return chain;
}

void Field::pay_bonus(Item& piece, int points, bool combo, const std::string& text, const Color& colour)
{
    piece.add_points(points, ItemCaption{text, colour});
    // Combo pay also goes to the Vimu's own score; the long shot passes false, so only the item's
    // points grow.
    if (combo)
        if (auto* vimu = dynamic_cast<Vimu*>(&piece))
            vimu->add_score(points);
}

void Field::show_tip_at(const char* tip, const Item& piece)
{
    const Vector2<float> centre = piece.body_position();
    m_game.show_tip(StrCache(tip), Vector2<int>{int(centre.x), int(centre.y)});
}

void Field::pay_fast_shot(Item& piece)
{
    show_tip_at("combo_fast", piece);
    pay_bonus(piece, 25, true, "{#combo.fast_shot}", orange);
    add_mastery(2);
}

void Field::judge_ricochet(Item& piece)
{
    int rebounds = 0;
    // `end_ricochet` returns false when the piece ends no ricochet; otherwise it fills the rebound
    // count.
    if (!m_score.end_ricochet(piece, rebounds))
        return;
    if (rebounds > 0) {
        show_tip_at("combo_ricochet", piece);
        // For example, 2 rebounds pay 40 points and 3 mastery, and 5 rebounds pay 100 points and 4
        // mastery, since mastery stops growing at 3 rebounds.
        pay_bonus(piece, rebounds * 20, true, "{#combo.ricochet} " + std::to_string(rebounds) + "{#combo.mul}", cyan);
        add_mastery(std::min(rebounds, 3) + 1);
    }
}

void Field::judge_trail(Item& piece)
{
    if (!m_score.extend_trail(piece))
        return;
    const int trail = m_score.trail_count();
    if (trail >= trail_start) {
        const int c = std::min(trail, trail_cap);
        const bool capped = trail > trail_cap;
        std::string text = "{#combo.trail} " + std::to_string(c) + "{#combo.mul}";
        if (capped)
            text += " {#combo.max}";
        show_tip_at("combo_trail", piece);
        pay_bonus(piece, (5 * c - 20) * 2, true, text, green);
        add_mastery(capped ? 2 : 1);
    }
}

void Field::judge_long_shot(Item& piece)
{
    if (!m_score.end_flight(piece))
        return;
    if (m_score.flight_length() > long_shot_length) {
        show_tip_at("combo_long", piece);
        pay_bonus(piece, 50, false, "{#combo.long_shot}", violet);
        add_mastery(6);
    }
}

void Field::on_piece_dead(Item& piece)
{
    leave_chain(piece);
    // The piece may already have left the index in `on_piece_dying`; the change signal fires only
    // when something was removed.
    if (m_items.remove_piece(piece))
        m_signals.on_items_changed().emit();
    count_destroyed();
    // A win is set only while the game is still running.
    if (m_score.count_gone() && m_game_state == GameState::running)
        set_game_state(GameState::win);
}

void Field::leave_chain(Item& piece)
{
    const auto* vimu = dynamic_cast<const Vimu*>(&piece);
    const int count = m_score.leave_chain(piece, vimu ? vimu->chain() : 0);
    // A chain of 3 pays 100 points and 3 mastery; a chain of 9 pays 700 points and 11 mastery, as
    // mastery counts at most 5 pieces past the second.
    if (count <= 2)
        return;
    show_tip_at("combo_chain", piece);
    pay_bonus(piece, (count - 2) * 100, true, "{#combo.chain} " + std::to_string(count) + "{#combo.mul}", green);
    m_signals.on_chain().emit(count);
    add_mastery(2 * std::min(count - 2, 5) + 1);
}

void Field::count_destroyed()
{
    const int destroyed = m_score.count_destroyed();
    // Every twelfth destroyed piece drops a jewel, but only when the game has jewels.
    if (m_game.has_jewels() && destroyed % pieces_per_jewel == 0)
        create_jewel(m_game.pick_area_point(m_level.areas));
}

void Field::create_jewel(const Vector2<float>& point)
{
    // The draw picks the description's name: a `random_int(3)` of 1 reads "items.jewel2".
    const int size = random_int(3) + 1;
    Item* jewel = create_described_item(SkinPath("items") + ("jewel" + std::to_string(size)).c_str());
    // Without a description no jewel is dropped, and nothing is logged.
    if (!jewel)
        return;
    add_item(jewel, ItemPlacement{point, 0.0f});
    // A jewel dropped in turn 40 gets expiry turn 45.
    if (auto* treasure = dynamic_cast<Treasure*>(jewel))
        treasure->set_expiry_turn(m_clock.turn_count() + jewel_life);
}

void Field::add_mastery(int points)
{
    // Only the first mastery idol is paid; with none the points are lost.
    for (const SharedPtr<Idol>& idol : m_items.idols()) {
        if (auto* mastery = dynamic_cast<MasteryIdol*>(idol.get())) {
            mastery->add_mastery(points);
            return;
        }
    }
}

void Field::count_hit(Item& piece)
{
    m_score.count_hit(piece, m_clock.time());
}

void Field::end_turn()
{
    // A shot still in flight at the turn's end hit nothing to score; an overdrawn meter then fails
    // a running game.
    if (m_score.shot_in_flight()) {
        m_score.set_shot_in_flight(false);
        m_signals.on_turn_step().emit();
        if (m_game_state == GameState::running && m_meter.danger() == DangerMode::overdrawn)
            set_game_state(GameState::fail);
    }
    m_score.set_last_piece(nullptr);
    m_clock.close_turn();
    // The shot's piece lived through the turn: the trail of shots is broken.
    m_score.break_trail_if_alive();
    m_items.for_each_item([](Item* item) { item->on_turn_end(); });
    m_items.for_each_idol([](Idol* idol) { idol->turn_end(); });
    // Held-back strikes fire after items and idols have ended their turn.
    fire_held_back_shots();
    m_bonuses.expire_bonuses(BonusEnd::on_turn);
    // The trophy is checked first; the turn count must also fall on a bring turn.
    if (m_game.has_trophy(2) && m_clock.turn_count() % bring_period == bring_turn)
        bring_bonuses();
}

void Field::bring_bonuses()
{
    std::vector<Vimu*> candidates;
    m_items.for_each_piece([&candidates](Item* item) {
        auto* piece = dynamic_cast<Vimu*>(item);
        // Only pieces without a bonus, marked -1, can be chosen.
        if (piece && piece->bonus() == -1)
            candidates.push_back(piece);
    });
    if (candidates.empty())
        return;
    // The sound plays once, before any draw, even if every draw then fails.
    Sound().play(m_level.bowl_sample.get(), false, 0.0f, 1.0f, 0);
    for (int round = 0; round < bring_rounds && !candidates.empty(); ++round) {
        // The chosen piece leaves the candidates, so no piece is chosen twice.
        const auto chosen = candidates.begin() + random_int(int(candidates.size()));
        Vimu* piece = *chosen;
        candidates.erase(chosen);
        const int bonus = m_bonuses.draw_bonus();
        // An empty bag skips this round, but the piece has still been used up.
        if (bonus == -1)
            continue;
        const SkinPath path("effects.bonus_bring");
        BonusBringEffect* effect = clone_described<BonusBringEffect>(path);
        if (!effect)
            continue;
        effect->set_target(WeakPtr<Vimu>(piece));
        // The effect starts 600 pixels from the centre toward the piece: a piece at (812, 384)
        // gives direction (1, 0) and a start of (1112, 384).
        const Vector2<float> away = piece->body_position() - screen_centre;
        const float distance = away.length();
        // A piece right at the centre gets its bonus from straight above.
        const Vector2<float> direction = distance > 0.0f ? away * (1.0f / distance) : Vector2<float>{0.0f, -1.0f};
        const Vector2<float> offset = direction * bring_distance;
        effect->set_position(Vector2<float>{screen_centre.x + offset.x, screen_centre.y + offset.y});
        effect->set_bonus(bonus);
        m_layers.effect_layer().add_child(SharedPtr<Sprite>(effect));
    }
}

void Field::fire_held_back_shots()
{
    // The records are taken over; pieces that are gone or have no body are skipped, Vimus are
    // struck, and other items get the bare impulse.
    const std::vector<MoveRecord> records = m_aim.take_records();
    for (const MoveRecord& record : records) {
        Item* item = record.piece.get();
        if (!item || !item->body())
            continue;
        if (auto* piece = dynamic_cast<Vimu*>(item))
            piece->strike(record.impulse, record.origin);
        else
            item->apply_impulse(record.impulse, record.origin);
    }
}

}
