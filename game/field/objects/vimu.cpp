/*
 * Implements the game piece's life. On contact, the other item's same_group decides whether this
 * piece ignites. Ignition records the fuse window and joins a chain through start_dying. Each
 * update recomputes burning, which mirrors the piece into the field's burning pieces and shows the
 * burn emitter. It also trembles the piece and calls explode when field time reaches the fuse end.
 * explode only flags the piece, and the next update bursts it and marks it dead. The burst scores
 * the cost and fires the carried bonus. destroy_body later reports the death and pays the
 * collected score into the field. Bonuses count down at each turn end.
 */
#include "game/field/objects/vimu.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/art/motion_controllers.h"
#include "engine/art/skin_enum.h"
#include "engine/base/math_utils.h"
#include "engine/platform/artist.h"
#include "engine/res/skin_environment.h"
#include "engine/res/skin_readers.h"
#include "game/field/effects/vimu_pursue_effect.h"
#include "game/field/field.h"
#include "game/field/idols/fire_idol.h"
#include "game/field/physics/physics_body.h"
#include "game/field/skin_description.h"

namespace kq {

namespace {

// Tints the particles the emitter spawns.
void tint_particles(EmitterSprite& emitter, const Color& colour)
{
    Sprite* particle = emitter.particle();
    // The colour is only set when it differs.
    if (particle && !(particle->color() == colour))
        particle->set_color(colour);
}

EmitterSprite* first_emitter(Sprite& sprite)
{
    EmitterSprite* found = nullptr;
    // Only the first EmitterSprite child is kept, and later ones are ignored.
    sprite.for_each_child([&found](Sprite* child) {
        if (!found)
            found = dynamic_cast<EmitterSprite*>(child);
    }, false);
    return found;
}

// Bonuses without a tip map to nullptr, and show_bonus_tip then shows nothing.
const char* bonus_tip(int bonus)
{
    switch (Bonus(bonus)) {
    case Bonus::splinter: return "bonus_splinter";
    case Bonus::cost_3x: return "bonus_cost3x";
    case Bonus::shock_wave: return "bonus_shockwave";
    case Bonus::accuracy: return "bonus_accuracy";
    case Bonus::slipperiness: return "bonus_slipperiness";
    case Bonus::powerful_strike: return "bonus_powerful_strike";
    case Bonus::spirit: return "bonus_spirit";
    case Bonus::treasure: return "bonus_treasure";
    default: return nullptr;
    }
}

// Casting truncates toward zero: (12.9, -3.7) becomes (12, -3).
Vector2<int> truncated(const Vector2<float>& p)
{
    return {int(p.x), int(p.y)};
}

// The colour of a bonus's name shown over its bursting piece.
const Color label_colour{0.4f, 1.0f, 0.7f, 1.0f};
const Color white{1.0f, 1.0f, 1.0f, 1.0f};

}

Vimu::~Vimu() = default;

Vector2<float> Vimu::scale() const
{
    const Vector2<float> s = Item::scale();
    return {s.x * m_tremble_scale, s.y * m_tremble_scale};
}

Vector2<float> Vimu::position() const
{
    const Vector2<float> p = body_position();
    return {p.x + m_tremble_offset.x, p.y + m_tremble_offset.y};
}

bool Vimu::has_group() const
{
    return gen() != -1 && m_fuse_end == -1;
}

bool Vimu::same_group(const Item& piece) const
{
    const auto* other = dynamic_cast<const Vimu*>(&piece);
    // any_activator on either piece waives the gen match.
    const bool any_gen = carries(Bonus::any_activator) || (other && other->carries(Bonus::any_activator));
    if (!piece.has_group() || (!any_gen && piece.gen() != gen()))
        return false;
    // Once the gens match, this piece, its partner or the whole field must be burning.
    if (m_ignited || m_struck || (m_field && m_field->chains().all_burning()))
        return true;
    return other && (other->m_ignited || other->m_struck);
}

void Vimu::build_body(const ItemPlacement& placement)
{
    Item::build_body(placement);
    if (!m_body)
        return;
    // Only a piece with neither bonus nor lit fuse is dealt a bonus.
    if (is_plain())
        set_bonus(m_field->bonuses().next_bonus());
    m_field->on_piece_built(*this);
}

void Vimu::destroy_body()
{
    // Without a body the field is not told and no score is paid, so these happen once, with the
    // body.
    if (!m_body) {
        Item::destroy_body();
        return;
    }
    // Leaving the burning set first keeps a dead piece out of the field's burning pieces.
    set_burning(false);
    m_field->on_piece_dead(*this);
    release_score();
    Item::destroy_body();
}

void Vimu::on_contact(Item& other, const ContactInfo& info)
{
    Item::on_contact(other, info);
    m_field->count_hit(*this);
    if (other.same_group(*this)) {
        // This piece catches fire with the other as cause, so it joins the other's chain if that
        // one is dying.
        ignite(&other);
        other.on_chained_by(*this);
    }
}

void Vimu::on_turn_end()
{
    Item::on_turn_end();
    // Only a positive count counts down. For example, one turn left reaches 0, the bonus is
    // dropped and the twinkle time restarts. A count of 0 never expires.
    if (m_bonus_turns > 0 && --m_bonus_turns < 1) {
        m_bonus = -1;
        if (m_field) {
            m_bonus_turns = 0;
            m_bonus_time = m_field->clock().time();
        }
    }
    // A strike lasts only until the turn ends, unless it led to a lit fuse.
    if (m_fuse_end == -1)
        m_struck = false;
}

void Vimu::update(int dt)
{
    Item::update(dt);
    // explode() only sets the flag, so the burst happens here, one update later. The piece is then
    // marked dead and nothing else runs.
    if (m_exploded) {
        burst();
        m_dead = true;
        return;
    }
    const bool burning = is_burning();
    set_burning(burning);
    if (burning)
        follow_with_emitter();
    if (m_fuse_end != -1) {
        tremble();
        if (m_field->clock().time() >= m_fuse_end)
            explode();
    }
    if (!m_body)
        return;
    if (carries(Bonus::any_activator))
        m_field->game().show_tip(StrCache("bonus_any_activator"), truncated(body_position()));
    else if (carries(Bonus::magnetic))
        m_field->game().show_tip(StrCache("bonus_magnetic"), truncated(body_position()));
}

void Vimu::follow_with_emitter()
{
    if (!m_burn_emitter || !m_body)
        return;
    const Vector2<float> p = body_position();
    if (m_burn_emitter->position() != p)
        m_burn_emitter->set_position(p);
    const b2Vec2 v = m_body->linear_velocity();
    // 10 × 0.1 cancels, so emission is speed + 5: a speed of 30 gives 35.
    m_burn_emitter->set_emission(v.Length() * 10.0f * 0.1f + 5.0f);
}

void Vimu::draw(int pass, Artist& artist)
{
    Item::draw(pass, artist);
    if (pass != 1 || !m_field || !m_body)
        return;
    draw_bonus(artist);
    // The lookup runs once. When the field has no fire idol, m_fire_idol stays null and no halo is
    // drawn.
    if (!m_fire_idol_known) {
        m_fire_idol_known = true;
        for (const SharedPtr<Idol>& idol : m_field->items().idols()) {
            m_fire_idol = dynamic_cast<FireIdol*>(idol.get());
            if (m_fire_idol)
                break;
        }
    }
    if (m_fire_idol)
        m_fire_idol->draw_piece(*this, artist);
}

void Vimu::draw_bonus(Artist& artist)
{
    if (m_bonus == -1)
        return;
    BonusSettings* settings = m_field->bonuses().bonus_settings(Bonus(m_bonus));
    if (!settings)
        return;
    ImageSprite& sprite = settings->sprite_on_vimu;
    sprite.set_position(position());
    sprite.center_pivot();
    sprite.set_rotation(angle());
    sprite.set_scale(scale());
    const Color white{1.0f, 1.0f, 1.0f, 1.0f};
    Color colour = white;
    if (settings->twinkling) {
        // s runs between 0 and 1 with a period of about 2513 ms, so the colour moves from white
        // toward (0.7, 0.7, 0.7, 0.8) and back.
        const float s = (std::sin(float(m_field->clock().time() - m_bonus_time) * 0.0025f) + 1.0f) * 0.5f;
        colour = white + (Color{0.7f, 0.7f, 0.7f, 0.8f} - white) * s;
    }
    sprite.set_color(colour);
    sprite.render(artist);
}

void Vimu::tremble()
{
    // t is in seconds since the fuse was lit.
    const float t = float(m_field->clock().time() - m_fuse_start) * 0.001f;
    switch (m_tremble_type) {
    case TrembleType::scale: {
        const float k = carries(Bonus::any_activator) ? 54.0f : 24.0f;
        // The scale swings between 0.9 and 1.0, more than twice as fast for an any_activator
        // piece.
        m_tremble_scale = 0.95f + 0.05f * std::sin(k * t);
        break;
    }
    case TrembleType::move: {
        // The jitter reach grows with time: a is 1 at the start and 2 after one second, with each
        // axis drawn in [-a, a).
        const float a = t * t + 1.0f;
        m_tremble_offset.x = -a + random_float(2.0f * a);
        m_tremble_offset.y = -a + random_float(2.0f * a);
        break;
    }
    default:
        break;
    }
}

void Vimu::on_fallen()
{
    Item::on_fallen();
    if (m_fuse_end != -1)
        explode();
}

void Vimu::read_skin(const SkinPath& path)
{
    Item::read_skin(path);
    const SkinPath& node = skin_path();
    read_skin_value(node + "cost", &m_cost);
    read_skin_value(node + "color", &m_color);
    read_skin_value(node + "sacrifice", &m_sacrifice);
    read_skin_enum(node + "tremble_type", &m_tremble_type);
    // A piece without a burn emitter burns without the effect.
    const SkinPath burn_emitter = node + "burn_emitter";
    // The emitter is cloned only when the node exists, so a missing key leaves m_burn_emitter
    // empty.
    if (require_skin_environment().try_find_node(burn_emitter, true))
        m_burn_emitter = SharedPtr<EmitterSprite>(clone_resource<EmitterSprite, Sprite>(burn_emitter));
    if (m_burn_emitter)
        tint_particles(*m_burn_emitter, m_color);
}

void Vimu::show_bonus_tip()
{
    const char* tip = bonus_tip(m_bonus);
    if (tip && m_field && m_body)
        m_field->game().show_tip(StrCache(tip), truncated(body_position()));
}

void Vimu::burst()
{
    m_score += m_cost;
    if (m_field->game().extra_points())
        m_score += 5;
    m_field->shake().add(0.5f);
    if (!m_body)
        return;
    const Vector2<float> p = body_position();
    // A piece without a bonus, or a bonus without settings, skips the bonus step and its label.
    if (const BonusSettings* settings = m_bonus == -1 ? nullptr : m_field->bonuses().bonus_settings(Bonus(m_bonus))) {
        if (settings->life_time_on_field > 0)
            m_field->bonuses().add_bonus_count(Bonus(m_bonus), settings->life_time_on_field);
        const int extra = fire_bonus(*settings, p);
        add_points(extra, ItemCaption{settings->name, label_colour});
    }
    if (Sprite* explosion = clone_described(SkinPath("effects.vimu_explosion"))) {
        explosion->set_position(p);
        if (!(explosion->color() == m_color))
            explosion->set_color(m_color);
        m_field->layers().top_layer().add_child(SharedPtr<Sprite>(explosion));
    }
}

int Vimu::fire_bonus(const BonusSettings& settings, const Vector2<float>& p)
{
    const int data = settings.data;
    switch (Bonus(m_bonus)) {
    case Bonus::splinter:
        send_splinter(p);
        break;
    case Bonus::cost_3x: {
        // With data 3 and cost 10 the extra is 20, so the piece scores 30 for its cost in all.
        const int extra = (data - 1) * m_cost;
        m_score += extra;
        return extra;
    }
    case Bonus::shock_wave:
        shock_wave(data, p);
        break;
    case Bonus::spirit:
        release_spirits(data, p);
        break;
    case Bonus::treasure:
        m_field->create_jewel(p);
        break;
    case Bonus::explode:
        m_field->shock_wave(p, float(data) * 2000.0f);
        break;
    default:
        // The others act while carried or through the field's bonus counts.
        break;
    }
    return 0;
}

void Vimu::send_splinter(const Vector2<float>& p)
{
    std::vector<Vimu*> kin;
    // Kin are the other pieces of the same gen.
    m_field->items().for_each_piece([this, &kin](Item* item) {
        auto* piece = dynamic_cast<Vimu*>(item);
        if (piece && piece != this && piece->gen() == gen())
            kin.push_back(piece);
    });
    if (kin.empty())
        return;
    auto* effect = clone_described<SplinterEffect>(SkinPath("effects.splinter"));
    Vimu* target = kin[std::size_t(random_int(int(kin.size())))];
    // The target joins this piece's chain before the splinter reaches it.
    target->start_dying(this);
    if (!effect) {
        // Without its flight the splinter strikes at once.
        target->explode();
        return;
    }
    effect->set_target(WeakPtr<Vimu>(target));
    effect->set_position(p);
    // The colour is 80% of the way from white to the piece's colour: red (1, 0, 0) gives (1, 0.2,
    // 0.2).
    const Color colour = white + (m_color - white) * 0.8f;
    effect->set_color(colour);
    if (EmitterSprite* sparks = first_emitter(*effect))
        tint_particles(*sparks, colour);
    m_field->layers().top_layer().add_child(SharedPtr<Sprite>(effect));
}

void Vimu::shock_wave(int radius, const Vector2<float>& p)
{
    m_field->spawn_effect(SkinPath("effects.shock_wave"), p, m_color);
    // Comparing squared distances avoids a square root. The test is strict, so a piece exactly at
    // the radius is spared. Pieces without a gen or a body are skipped.
    const float reach2 = float(radius) * float(radius);
    m_field->items().for_each_item([&p, reach2](Item* item) {
        auto* piece = dynamic_cast<Vimu*>(item);
        if (!piece || piece->gen() == -1 || !piece->body())
            return;
        const Vector2<float> d = piece->body_position() - p;
        if (d.x * d.x + d.y * d.y < reach2)
            piece->explode();
    });
}

void Vimu::release_spirits(int count, const Vector2<float>& p)
{
    if (m_field->items().pieces().count(gen()) == 0)
        return;
    // The spirit's description is picked by gen: gen 2 reads items.spirit2.
    const SkinPath path = SkinPath("items") + ("spirit" + std::to_string(gen())).c_str();
    for (int i = 0; i < count; ++i)
        if (Item* spirit = create_described<Item>(path))
            m_field->add_item(spirit, ItemPlacement{p, 0.0f});
}

void Vimu::ignite(Item* cause)
{
    // A lit fuse or an exploded piece ignores further ignition, so the fuse start is never pushed
    // back.
    if (m_fuse_end != -1 || m_exploded || !m_field)
        return;
    m_fuse_start = m_field->clock().time();
    m_fuse_end = m_fuse_start + fuse_time;
    m_ignited = true;
    start_dying(cause);
}

void Vimu::start_dying(Item* cause)
{
    // m_chain 0 means not yet dying, and the chain number comes from the field.
    if (m_chain == 0 && m_field)
        m_chain = m_field->on_piece_dying(*this, cause);
}

void Vimu::explode()
{
    if (m_exploded)
        return;
    // Clearing the fuse end stops trembling and the fuse check in update.
    m_fuse_end = -1;
    m_exploded = true;
    set_burning(false);
    show_bonus_tip();
    if (m_field)
        m_field->signals().on_piece_exploded().emit(this);
}

void Vimu::set_burning(bool on)
{
    // Calls that change nothing return at once, so the add and remove in the field's burning set
    // stay paired.
    if (on == m_burning || !m_field)
        return;
    if (on) {
        m_field->chains().add_burning(*this);
        // The emitter joins the effect layer only when effects are on. Removal goes through its
        // actual parent, so it works either way.
        if (m_burn_emitter && m_field->game().effects_on())
            m_field->layers().effect_layer().add_child(m_burn_emitter);
    } else {
        m_field->chains().remove_burning(*this);
        if (m_burn_emitter)
            if (Sprite* parent = m_burn_emitter->parent_sprite())
                parent->remove_child(m_burn_emitter.get());
    }
    m_burning = on;
}

void Vimu::strike(const Vector2<float>& impulse, const Vector2<float>& point)
{
    m_struck = true;
    apply_impulse(impulse, point);
}

void Vimu::set_bonus(int bonus)
{
    m_bonus = bonus;
    if (!m_field)
        return;
    const BonusSettings* settings = bonus == -1 ? nullptr : m_field->bonuses().bonus_settings(Bonus(bonus));
    // A bonus with no settings, or no bonus, gets 0 turns and so never counts down.
    m_bonus_turns = settings ? settings->life_time_on_vimu : 0;
    m_bonus_time = m_field->clock().time();
}

bool Vimu::is_burning() const
{
    return m_ignited || m_struck || (m_field && m_field->chains().all_burning());
}

void Vimu::release_score()
{
    if (m_score != 0) {
        m_field->add_progress(m_score);
        // The meter gets the score scaled by 1000, and nothing is paid when the score is 0.
        m_field->add_meter(m_score * 1000);
    }
    if (m_field->game().effects_on())
        send_dust();
}

void Vimu::send_dust()
{
    const Vector2<float> p = body_position();
    const Vector2<float> d = m_field->meter().dust_target(p) - p;
    const float distance = d.length();
    Sprite* dust = clone_described(SkinPath("effects.magic_dust"));
    if (!dust)
        return;
    auto* mover = new MoveController;
    // A dust that starts on its target has nowhere to fly.
    if (distance > 0.0f)
        mover->set_velocity(d * (500.0f / distance));
    dust->add_controller(SharedPtr<SpriteBase>(mover));
    dust->set_position(p);
    if (SpriteTimer* timer = dust->timer()) {
        // The timer's period is twice the distance, and at least 1: a distance of 250 gives 500.
        timer->set_period(std::max(1, int(distance * 2.0f)));
        timer->reset();
    }
    if (EmitterSprite* sparks = first_emitter(*dust)) {
        tint_particles(*sparks, m_color);
        // Sparks scale with the score: a score of 40 emits at 20.
        sparks->set_emission(float(m_score) * 0.5f);
    }
    m_field->layers().top_layer().add_child(SharedPtr<Sprite>(dust));
}

}
