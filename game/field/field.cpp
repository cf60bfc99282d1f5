/*
 * Runs one playing field: a physics world with a contact listener, the field's items, the aim and
 * strikes modes, a clock that can stop time, and the production of new pieces. update(dt) drives
 * each step: the shake and the clock, then, while time is not stopped, darkness, turn end,
 * attraction, item updates, the physics step, contact delivery and score tracking; after that the
 * aim point, dead-item removal, idols, the production check and the layers. set_state and
 * set_game_state switch modes, and strikes mode stops time and mutes the field's sound.
 */
#include "game/field/field.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/math_utils.h"
#include "engine/res/skin_prototypes.h"
#include "game/field/physics/field_units.h"
#include "game/field/skin_description.h"

namespace kq {

namespace {

// The physics world's bounds, taken from the Field's box constants.
b2AABB world_box()
{
    b2AABB box;
    box.lowerBound.Set(Field::box_left, Field::box_top);
    box.upperBound.Set(Field::box_right, Field::box_bottom);
    return box;
}

// Where the dragonfly may enter, all off the screen.
constexpr std::array<Vector2<float>, 4> dragonfly_starts{{
    {-100.0f, 900.0f},
    {-100.0f, -100.0f},
    {1200.0f, -100.0f},
    {1200.0f, 900.0f},
}};

}

Field::Field(const FieldSettings& settings, FieldGame& game)
    : m_game(game),
      m_world(new PhysicsWorld(world_box(), b2Vec2(0.0f, 0.0f), false)),
      m_contact_listener(new ContactListener),
      m_settings(settings)
{
    // The listener is set on the world before any item exists, so it receives the contacts of
    // every step.
    m_world->set_contact_listener(m_contact_listener.get());
    if (m_game.has_dragonfly())
        add_dragonfly();
}

Field::~Field()
{
    // Emitted in the body, before the members are destroyed, so listeners still reach a whole
    // field.
    m_signals.on_destroyed().emit();
}

void Field::add_dragonfly()
{
    // random_int(4) indexes the four starts.
    const Vector2<float> start = dragonfly_starts[random_int(4)];
    // When the description yields no item, no dragonfly is added.
    if (Item* dragonfly = create_described_item(SkinPath("items.dragonfly")))
        add_item(dragonfly, ItemPlacement{start, 0.0f});
}

void Field::add_item(Item* item, const ItemPlacement& placement)
{
    // A null item is logged and dropped.
    if (!item) {
        log_error("No item to add", __FILE__, __LINE__);
        return;
    }
    // The item is listed, then attached with its placement, then put into the draw order.
    m_items.add(item);
    item->attach(*this, placement);
    m_items.enter_draw_order(item);
}

void Field::set_state(GameMode mode)
{
    // Ignored when the mode is unchanged or the game is not running.
    if (mode == m_aim.mode() || m_game_state != GameState::running)
        return;
    // Nothing the old mode picked stays in the air.
    release_held_item();
    // Leaving strikes mode restores full volume and resumes time.
    if (m_aim.mode() == GameMode::strikes) {
        m_sound.set_volume(1.0f);
        end_time_stop();
    }
    m_aim.set_mode(mode);
    if (mode == GameMode::strikes) {
        // Strikes mode starts with five strikes, silences the field's sound and stops time.
        m_aim.set_strikes_left(5);
        m_sound.set_volume(0.0f);
        start_time_stop();
    }
    m_signals.on_mode_changed().emit(mode);
}

void Field::set_game_state(GameState state)
{
    if (state == m_game_state)
        return;
    // Aim mode is forced before m_game_state changes, because set_state returns early unless the
    // game is still running.
    if (state != GameState::running)
        set_state(GameMode::aim);
    m_game_state = state;
    if (state != GameState::running) {
        // Once the game stops running, danger is cleared and the sound stopped.
        m_meter.set_danger(DangerMode::none);
        m_sound.stop();
    }
    m_signals.on_game_state_changed().emit(m_game_state);
}

void Field::update(int dt)
{
    // Zero or negative steps advance nothing at all.
    if (dt <= 0)
        return;
    m_shake.update(dt);
    m_clock.update_stop(dt);
    // While time is stopped, physics, items and contacts are frozen; the aim point, removals,
    // idols, production checks and layers still run.
    if (m_clock.state() != TimeState::stopped) {
        const int scaled = m_clock.advance(dt);
        m_meter.update_darkness(scaled, m_meter.danger() == DangerMode::overdrawn || m_game_state == GameState::fail);
        if (m_clock.turn_due())
            end_turn();
        attract_items();
        update_items(scaled);
        // The world takes seconds: a scaled step of 16 ms becomes 0.016.
        m_world->step(float(scaled) / 1000.0f, 10);
        // Contacts are delivered right after the step that produced them.
        process_contacts();
        m_score.track_flight();
    }
    if (m_aim.held() || m_aim.placed())
        update_aim_point();
    remove_dead_items();
    // Idols get the unscaled dt, so they keep moving while time is stopped.
    m_items.for_each_idol([dt](Idol* idol) { idol->update(dt); });
    check_production();
    m_layers.advance(m_clock.time());
}

void Field::start_time_stop()
{
    m_clock.start_stop();
    Sound().play(m_level.time_stop_sample.get(), false, 0.0f, 1.0f, 0);
    release_held_item();
}

void Field::end_time_stop()
{
    // When start_resume refuses, no sound plays and no turn opens.
    if (!m_clock.start_resume())
        return;
    Sound().play(m_level.time_start_sample.get(), false, 0.0f, 1.0f, 0);
    // The planned strikes open a turn of their own.
    if (m_clock.turn_pending())
        end_turn();
    // A 2000 turn is opened first, then the held-back shots are fired into it.
    m_clock.open_turn(2000);
    fire_held_back_shots();
}

Field::Attractee Field::attractee(Item& item)
{
    return {&item, item.position(), item.electrostatic_charge(), !is_zero(item.electrostatic_charge()),
            item.is_attractor(), item.is_magnetic()};
}

void Field::attract_items()
{
    // Each item is read once a step, not once a pair: the pairs grow with the square of the
    // items. A pair moves only when one of the two is charged or attracts, so pairs of two
    // others are never tried.
    m_grounded.clear();
    m_movers.clear();
    for (const SharedPtr<Item>& item : m_items.items()) {
        if (item->height() > 0.1f || !item->body())
            continue;
        const Attractee a = attractee(*item);
        if (a.charged || a.attractor)
            m_movers.push_back(m_grounded.size());
        m_grounded.push_back(a);
    }
    std::size_t later_mover = 0;
    for (std::size_t a = 0; a < m_grounded.size(); ++a) {
        const Attractee& first = m_grounded[a];
        // later_mover moves to the first mover after a. With movers {1, 4} and a = 2 it points at
        // 4, so item 2 is paired with item 4 only; its pair with item 1 was tried when a was 1.
        while (later_mover < m_movers.size() && m_movers[later_mover] <= a)
            ++later_mover;
        // A mover is paired with every later grounded item, movers or not.
        if (first.charged || first.attractor) {
            for (std::size_t b = a + 1; b < m_grounded.size(); ++b)
                attract(first, m_grounded[b]);
        } else {
            for (std::size_t m = later_mover; m < m_movers.size(); ++m)
                attract(first, m_grounded[m_movers[m]]);
        }
    }
}

void Field::attract(Item& a, Item& b)
{
    // Only b's height and both bodies are checked here before the pair is built.
    if (b.height() > 0.1f || !a.body() || !b.body())
        return;
    attract(attractee(a), attractee(b));
}

void Field::attract(const Attractee& a, const Attractee& b)
{
    // A pair no force can move is left before its distance is taken.
    const bool charged = a.charged && b.charged;
    const int magnetised = int(a.attractor) + int(b.attractor);
    const bool magnetic = magnetised > 0 && a.magnetic && b.magnetic;
    if (!charged && !magnetic)
        return;
    const Vector2<float> d = b.position - a.position;
    const float d2 = d.x * d.x + d.y * d.y;
    // Pairs 60 px apart or closer (d2 ≤ 3600) get no force.
    if (d2 <= 3600.0f)
        return;
    float f = 0.0f;
    // Charges of one sign give a positive force. Charges 2 and 3 at 100 px (d2 = 10000) give f =
    // 0.0006.
    if (charged)
        f = (b.charge / d2) * a.charge;
    // The magnetic pull acts within one group only, once per attractor: at 200 px (d2 = 40000) one
    // attractor adds -2000, two add -4000.
    if (magnetic && a.item->same_group(*b.item))
        f += -8e7f / d2 * float(magnetised);
    if (f == 0.0f)
        return;
    constexpr float full_range2 = 180.0f * 180.0f;
    // Within 180 px the force shrinks by d2 / 32400: at 90 px it is a quarter.
    if (d2 < full_range2)
        f = f * d2 / full_range2;
    // A positive force pushes the two apart, a negative one pulls them together.
    const Vector2<float> push = d.with_length(f);
    b.item->apply_central_force(push);
    a.item->apply_central_force(push * -1.0f);
}

void Field::update_items(int scaled_dt)
{
    // The next item is taken before each update, so an update may add items behind it.
    m_items.for_each_item([scaled_dt](Item* item) { item->update(scaled_dt); });
}

void Field::process_contacts()
{
    for (const ContactResult& result : m_contact_listener->results()) {
        Item* a = result.item1;
        Item* b = result.item2;
        // Contacts missing an item, or of an item with itself, are skipped.
        if (!a || !b || a == b)
            continue;
        ContactInfo info;
        // Impulses are converted to pixel units and kept as magnitudes.
        info.normal_impulse = std::fabs(result.normal_impulse * pixels_per_metre);
        info.tangent_impulse = std::fabs(result.tangent_impulse * pixels_per_metre);
        info.position = to_pixels(result.position);
        info.normal = to_pixels(result.normal);
        if (!a->is_dead())
            a->on_contact(*b, info);
        // b gets the normal reversed. A dead item's callback is skipped, but the other item still
        // gets its own.
        info.normal = info.normal * -1.0f;
        if (!b->is_dead())
            b->on_contact(*a, info);
    }
    // Cleared so each contact is delivered once.
    m_contact_listener->clear();
}

void Field::remove_dead_items()
{
    m_items.remove_dead([this](Item& item) {
        // The body goes before listeners hear of the removal.
        item.destroy_body();
        m_signals.on_item_removed().emit(&item);
    });
}

void Field::shock_wave(const Vector2<float>& point, float strength)
{
    for (const SharedPtr<Item>& item : m_items.items()) {
        // Airborne items, bodiless items and items of mass below 1 are not moved.
        if (item->height() > 0.1f || !item->body() || item->mass() < 1.0f)
            continue;
        const Vector2<float> d = item->body_position() - point;
        const float distance = d.length();
        // An item at the point itself is skipped, since the impulse divides by the distance.
        if (distance < 1.1920929e-7f)
            continue;
        // The impulse's length is strength / distance: strength 1000 at 100 px gives 10, pointing
        // away from the point.
        item->apply_central_impulse(d * (strength / (distance * distance)));
    }
}

ChainState Field::chain_state() const
{
    // A pending turn outranks every other state.
    if (m_clock.turn_pending())
        return ChainState::turn_pending;
    const std::multimap<int, Item*>& pieces = m_items.pieces();
    if (pieces.size() < 2)
        return ChainState::none_possible;
    // Pieces are walked a generation at a time; a chain is possible when a generation holds two or
    // more pieces and one of them is launchable and not under an awning.
    for (auto group = pieces.begin(); group != pieces.end();) {
        const auto end = pieces.upper_bound(group->first);
        if (std::next(group) != end) {
            for (auto entry = group; entry != end; ++entry) {
                const Item& piece = *entry->second;
                if (FieldItems::is_launchable(piece) && !m_items.is_under_awning(piece.position()))
                    return ChainState::possible;
            }
        }
        group = end;
    }
    return ChainState::none_possible;
}

void Field::choose_production(CreatableKind& out, bool restricted, std::vector<CreatableKind>* preferred)
{
    out = CreatableKind();
    const std::multimap<int, Item*>& pieces = m_items.pieces();
    const std::multimap<int, SkinPath>& creatable = m_items.creatable();
    // out keeps its default when the game is not running or nothing can be created.
    if (m_game_state != GameState::running || creatable.empty() || pieces.empty())
        return;
    const bool launchable = m_items.has_launchable_piece();
    std::vector<CreatableKind> candidates;
    for (auto group = pieces.begin(); group != pieces.end(); group = pieces.upper_bound(group->first)) {
        const int gen = group->first;
        // When restricted and some piece is launchable, generations with more than one piece give
        // no candidates.
        if (restricted && launchable && pieces.count(gen) > 1)
            continue;
        const auto [first, last] = creatable.equal_range(gen);
        for (auto kind = first; kind != last; ++kind)
            candidates.push_back({kind->second, gen});
    }
    if (candidates.empty())
        return;
    // The first preferred kind found among the candidates wins and is erased, so it is used once.
    if (preferred) {
        for (auto entry = preferred->begin(); entry != preferred->end(); ++entry) {
            if (std::find(candidates.begin(), candidates.end(), *entry) != candidates.end()) {
                out = *entry;
                preferred->erase(entry);
                return;
            }
        }
    }
    out = candidates[random_int(int(candidates.size()))];
}

void Field::produce_item(const SkinPath& path)
{
    // An empty path produces nothing.
    if (path.empty())
        return;
    Item* item = create_described_item(path);
    if (!item)
        return;
    const Vector2<float> point = production_point(item->size());
    const float angle = random_float(two_pi);
    // The piece starts at a height of 5 plus a random part and is given a jump.
    item->set_height(5.0f + random_float(2.0f));
    // The piece drops in bouncing; the falling flag would sink it as into a hole.
    item->jump(-2.0f - random_float(5.0f));
    add_item(item, ItemPlacement{point, angle});
}

Vector2<float> Field::production_point(const Vector2<float>& size)
{
    const float radius = std::max(size.x, size.y) * 0.5f;
    const auto is_free = [this, radius](const Vector2<float>& point) {
        return !m_items.is_under_awning(point) && !is_occupied(point, radius);
    };
    Vector2<float> point = m_game.pick_area_point(m_level.production_areas);
    // Up to ten random points are drawn from the production areas.
    for (int tries = 1; tries < 10 && !is_free(point); ++tries)
        point = m_game.pick_area_point(m_level.production_areas);
    if (is_free(point))
        return point;
    // Two pieces landing on one another are thrown apart hard enough to pass through a wall.
    const float step = std::max(2.0f * radius, 1.0f);
    const auto grid = [radius, step](const Rect& area) {
        std::vector<Vector2<float>> points;
        // Grid points keep radius from each edge; an area narrower than twice the radius gives
        // none.
        for (float y = area.y + radius; y <= area.y + area.h - radius; y += step)
            for (float x = area.x + radius; x <= area.x + area.w - radius; x += step)
                points.push_back({x, y});
        return points;
    };
    for (const Rect& area : m_level.production_areas)
        for (const Vector2<float>& p : grid(area))
            if (is_free(p))
                return p;
    // The production areas are full: the piece falls in on the open field, as near the drawn
    // point as it is free (a piece thrown off the field could never burn).
    Vector2<float> nearest = point;
    float best = std::numeric_limits<float>::max();
    // When no free point is found, the last drawn point is returned, occupied or not.
    for (const Rect& area : m_level.areas)
        for (const Vector2<float>& p : grid(area)) {
            const float d = Vector2<float>::distance(p, point);
            if (d < best && is_free(p)) {
                best = d;
                nearest = p;
            }
        }
    return nearest;
}

bool Field::is_occupied(const Vector2<float>& point, float radius) const
{
    // A point is occupied when an item's position lies within radius of it, or the item contains
    // it or any of eight rim points 45° apart.
    constexpr int rim_points = 8;
    for (const SharedPtr<Item>& item : m_items.items()) {
        if (!item->body())
            continue;
        if (Vector2<float>::distance(item->position(), point) < radius || item->contains(point))
            return true;
        for (int i = 0; i < rim_points; ++i) {
            const float angle = float(i) * two_pi / float(rim_points);
            const Vector2<float> rim = Vector2<float>::from_polar(angle, radius);
            if (item->contains({point.x + rim.x, point.y + rim.y}))
                return true;
        }
    }
    return false;
}

void Field::check_production()
{
    // Checks run once more than 500 ms of clock time have passed since the last one.
    if (m_last_check + 500 >= m_clock.time())
        return;
    m_last_check = m_clock.time();
    bool produce = false;
    switch (chain_state()) {
    case ChainState::turn_pending:
        m_check_count = 0;
        break;
    case ChainState::none_possible:
        m_check_count = 0;
        produce = true;
        break;
    case ChainState::possible:
        // While a chain is possible, only every third check produces, about every 1.5 s.
        if (++m_check_count == 3) {
            m_check_count = 0;
            produce = true;
        }
        break;
    }
    if (!produce)
        return;
    CreatableKind kind;
    // Unrestricted, with no preferred kinds.
    choose_production(kind, false, nullptr);
    produce_item(kind.path);
}

void Field::floating_text(const Vector2<float>& point, const std::string& text, const Color& colour)
{
    show_floating_text(point, text, colour, true);
}

void Field::placed_floating_text(const Vector2<float>& point, const std::string& text, const Color& colour)
{
    show_floating_text(point, text, colour, false);
}

Vector2<float> Field::place_text(const Vector2<float>& point, const Vector2<float>& size)
{
    return m_layers.place_text(point, size, m_game.tip_area());
}

void Field::show_floating_text(const Vector2<float>& point, const std::string& text, const Color& colour, bool place)
{
    const SkinPath path("effects.floating_text");
    // Empty text shows nothing.
    if (text.empty())
        return;
    TextSprite* sprite = clone_described<TextSprite>(path);
    if (!sprite)
        return;
    // Placed text gets its position from the layers, within the game's tip area; otherwise the
    // point is used as given.
    sprite->set_position(place ? place_text(point, sprite->size()) : point);
    sprite->center_pivot();
    sprite->set_color(colour);
    sprite->set_text(text);
    // The sprite is handed to the top layer inside a SharedPtr.
    m_layers.top_layer().add_child(SharedPtr<Sprite>(sprite));
}

void Field::spawn_effect(const SkinPath& path, const Vector2<float>& point, const Color& colour)
{
    Sprite* effect = clone_described(path);
    if (!effect)
        return;
    // Position and colour are set only when they differ from the clone's own.
    if (effect->position() != point)
        effect->set_position(point);
    if (!(effect->color() == colour))
        effect->set_color(colour);
    // Effects go on the effect layer, handed over inside a SharedPtr.
    m_layers.effect_layer().add_child(SharedPtr<Sprite>(effect));
}

}
