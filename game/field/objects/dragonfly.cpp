/*
 * A dragonfly runs one action at a time: a step run each update, an arrival action, and a
 * keep-going test checked before the step. A failing test clears all three and stops the body. It
 * earns a job every m_job_period turns; with a job and at least min_pieces pieces it hunts, flying
 * to an isolated catchable piece, carrying it to a drop point round that piece's nearest kin and
 * spending the job. Otherwise it wanders towards points round the screen centre. Each update then
 * keeps any carried piece under it, turns it to its heading and animates it.
 */
#include "game/field/objects/dragonfly.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/base/math_utils.h"
#include "engine/base/screen_size.h"
#include "game/field/field.h"
#include "game/field/objects/vimu.h"
#include "game/field/physics/physics_body.h"

namespace kq {

namespace {

constexpr float arrival_radius = 3.0f;
// Height units a millisecond.
constexpr float climb_rate = 0.002f;
constexpr float height_tolerance = 0.01f;
constexpr float pick_up_tolerance = 20.0f;
constexpr float no_kin_distance = 100000.0f;
constexpr int idle_time = 1000;
constexpr Vector2<float> screen_centre{screen_width / 2.0f, screen_height / 2.0f};
constexpr int drop_tries = 18;
constexpr float drop_step = 0.34906587f;
constexpr int frame_time = 25;
// Walls are 12 pixels thick: a way sampled every 3 pixels cannot pass one unseen.
constexpr float wall_sample_step = 3.0f;

float random_angle()
{
    return random_float(two_pi);
}

Vector2<float> around(const Vector2<float>& centre, float radius, float angle)
{
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

// The piece while it lives on the field, else null.
Vimu* piece_on_field(Vimu* piece)
{
    return piece && piece->body() ? piece : nullptr;
}

// The arrival action that does nothing, used for wandering and idling.
void rest(Dragonfly&) {}

}

void Dragonfly::build_body(const ItemPlacement& placement)
{
    Item::build_body(placement);
    set_height(flight_height);
}

void Dragonfly::on_turn_end()
{
    Item::on_turn_end();
    if (m_field && m_field->clock().turn_count() % m_job_period == 0)
        ++m_jobs;
}

Vimu* Dragonfly::carried() const
{
    return piece_on_field(m_carried.get());
}

void Dragonfly::update(int dt)
{
    Item::update(dt);
    if (!m_body)
        return;
    if (m_keep_going && !m_keep_going(*this)) {
        m_on_arrival = nullptr;
        m_keep_going = nullptr;
        m_step = nullptr;
        stop();
    }
    if (m_step) {
        // The step may end its own action: it runs from a copy.
        const Step step = m_step;
        step(*this, dt);
    } else if (m_jobs > 0 && int(m_field->items().pieces().size()) >= min_pieces) {
        // With no catchable piece, it takes a hungry wander instead.
        if (!hunt())
            wander(true);
    } else {
        wander(false);
    }
    carry_along();
    turn_to_heading();
    animate();
}

void Dragonfly::stop()
{
    set_velocity({0.0f, 0.0f});
    set_angular_velocity(0.0f);
}

void Dragonfly::carry_along()
{
    Vimu* piece = carried();
    if (!piece)
        return;
    piece->set_velocity({0.0f, 0.0f});
    // The carried piece rides just below the dragonfly's height.
    piece->set_height(m_height - height_tolerance);
    piece->set_position(body_position());
}

void Dragonfly::turn_to_heading()
{
    const Vector2<float> v = velocity();
    if (v.length() < std::numeric_limits<float>::epsilon())
        return;
    const float a = wrapped_angle(angle());
    const float b = wrapped_angle(std::atan2(v.y, v.x));
    const float d = wrapped_angle(b - a);
    // Angles are wrapped so d is the signed turn still needed; the turn rate is m_turn_gain times
    // d, with d capped at 1 from above.
    if (std::fabs(d) >= std::numeric_limits<float>::epsilon())
        set_angular_velocity(m_turn_gain * std::min(d, 1.0f));
}

void Dragonfly::animate()
{
    // A dragonfly described without frames keeps its base image.
    if (m_animation.empty())
        return;
    const int frames = int(m_animation.size());
    set_frame(m_animation[std::size_t(m_field->clock().time() / frame_time % frames)]);
}

void Dragonfly::fly_to(const Vector2<float>& target, float height, Action arrival, Condition keep_going)
{
    // Any earlier action is replaced without its arrival being run.
    m_target = target;
    m_target_height = height;
    m_step = [](Dragonfly& self, int elapsed) { self.fly_step(elapsed); };
    m_on_arrival = std::move(arrival);
    m_keep_going = std::move(keep_going);
}

void Dragonfly::climb_towards(float goal, int elapsed)
{
    // The height moves at most climb_rate per ms: 0.032 in 16 ms.
    const float most = climb_rate * float(elapsed);
    set_height(m_height + std::clamp(goal - m_height, -most, most));
}

void Dragonfly::fly_step(int elapsed)
{
    const Vector2<float> to_target = m_target - body_position();
    const float distance = to_target.length();
    if (distance > arrival_radius) {
        // Far from the target it first levels off at flight_height while standing still, then
        // flies straight; to_target scaled by m_speed / distance has length m_speed.
        if (std::fabs(m_height - flight_height) > height_tolerance) {
            stop();
            climb_towards(flight_height, elapsed);
        } else {
            set_velocity(to_target * (m_speed / distance));
        }
        return;
    }
    // Within arrival_radius it snaps onto the target, then climbs or sinks to the target height.
    stop();
    set_position(m_target);
    if (std::fabs(m_height - m_target_height) > height_tolerance) {
        climb_towards(m_target_height, elapsed);
        return;
    }
    set_height(m_target_height);
    // The action is cleared and the arrival moved out before it runs, so an arrival that calls
    // fly_to installs its next action untouched.
    m_step = nullptr;
    const Action arrival = std::move(m_on_arrival);
    m_on_arrival = nullptr;
    m_keep_going = nullptr;
    if (arrival)
        arrival(*this);
}

void Dragonfly::wander(bool hungry)
{
    const Vector2<float> p = body_position();
    const bool inside = p.x >= 0.0f && p.y >= 0.0f && p.x < screen_width && p.y < screen_height;
    if (!inside) {
        // Outside the screen a hungry dragonfly idles for idle_time; a non-hungry one takes no
        // action and tries again on the next update.
        if (hungry)
            idle_wait();
        return;
    }
    fly_to(around(screen_centre, away_radius, random_angle()), flight_height, rest,
           [hungry](const Dragonfly& self) { return self.may_wander(hungry); });
}

void Dragonfly::idle_wait()
{
    const int until = m_field->clock().time() + idle_time;
    // The empty step never arrives; the action ends when the keep-going test fails at until, and
    // the next update chooses again.
    m_step = [](Dragonfly&, int) {};
    m_on_arrival = rest;
    m_keep_going = [until](const Dragonfly& self) { return self.m_field->clock().time() < until; };
}

bool Dragonfly::may_wander(bool hungry) const
{
    // A hungry wander always continues; a plain one is cut off as soon as a hunt becomes possible.
    return hungry || m_jobs <= 0 || int(m_field->items().pieces().size()) < min_pieces;
}

bool Dragonfly::hunt()
{
    std::vector<Vimu*> candidates;
    m_field->items().for_each_piece([this, &candidates](Item* item) {
        auto* piece = dynamic_cast<Vimu*>(item);
        if (piece && is_catchable(*piece))
            candidates.push_back(piece);
    });
    if (candidates.empty())
        return false;
    Vimu* piece = candidates[std::size_t(random_int(int(candidates.size())))];
    const WeakPtr<Vimu> chosen(piece);
    // It aims one unit above the piece and keeps going only while the piece stays on the field
    // within pick_up_tolerance of the spot.
    fly_to(piece->position(), piece->height() + 1.0f,
           [chosen](Dragonfly& self) { self.catch_piece(chosen); },
           [chosen](const Dragonfly& self) { return self.is_at(chosen); });
    return true;
}

bool Dragonfly::is_catchable(const Vimu& piece) const
{
    if (!piece.is_launchable() || !piece.has_group() || piece.is_off_ground() ||
        m_field->items().is_under_awning(piece.position()))
        return false;
    const Vimu* kin = nearest_kin(piece);
    // A piece with no kin is never catchable; one counts as isolated when its nearest kin lies at
    // least isolation_distance away.
    return kin && Vector2<float>::distance(piece.position(), kin->position()) >= isolation_distance;
}

Vimu* Dragonfly::nearest_kin(const Vimu& piece) const
{
    Vimu* nearest = nullptr;
    // Kin farther than no_kin_distance are not found.
    float best = no_kin_distance;
    const auto [first, last] = m_field->items().pieces().equal_range(piece.gen());
    for (auto entry = first; entry != last; ++entry) {
        auto* kin = dynamic_cast<Vimu*>(entry->second);
        if (!kin || kin == &piece || !kin->is_launchable() || !kin->has_group() ||
            m_field->items().is_under_awning(kin->position()))
            continue;
        const float distance = Vector2<float>::distance(piece.position(), kin->position());
        if (distance < best) {
            best = distance;
            nearest = kin;
        }
    }
    return nearest;
}

bool Dragonfly::is_at(const WeakPtr<Vimu>& piece) const
{
    const Vimu* target = piece_on_field(piece.get());
    return target && Vector2<float>::distance(target->position(), m_target) <= pick_up_tolerance;
}

void Dragonfly::catch_piece(const WeakPtr<Vimu>& piece)
{
    // Rechecked on arrival; the kin gives the place to drop the piece.
    if (!is_at(piece))
        return;
    const Vimu* kin = nearest_kin(*piece.get());
    if (!kin)
        return;
    m_carried = piece;
    // The piece is not launchable while carried; drop makes it launchable again.
    piece.get()->set_launchable(false);
    fly_to(drop_point(kin->position()), flight_height, [](Dragonfly& self) { self.drop(); },
           [](const Dragonfly& self) { return self.is_carrying(); });
}

Vector2<float> Dragonfly::drop_point(const Vector2<float>& centre) const
{
    // A piece dropped beyond a wall is off the field for good.
    Vector2<float> fallback = body_position();
    float a = random_angle();
    // drop_tries steps of drop_step sum to about 6.283 radians, so the tries ring the kin once
    // from a random start.
    for (int i = 0; i < drop_tries; ++i) {
        a += drop_step;
        const Vector2<float> p = around(centre, drop_radius, a);
        if (is_beyond_fixed_item(centre, p))
            continue;
        // The last point not behind a wall becomes the fallback, even if an awning or a fixed item
        // covers it.
        fallback = p;
        if (m_field->items().is_under_awning(p))
            continue;
        const Item* there = m_field->items().item_at(p);
        // A point is accepted when it is empty or the item there has positive mass.
        if (!there || there->mass() > 0.0f)
            return p;
    }
    return fallback;
}

bool Dragonfly::is_beyond_fixed_item(const Vector2<float>& centre, const Vector2<float>& point) const
{
    const auto fixed_at = [this](const Vector2<float>& p) {
        for (const SharedPtr<Item>& item : m_field->items().items())
            if (item->body() && item->mass() <= 0.0f && !item->is_awning() && item->contains(p))
                return true;
        return false;
    };
    // A point inside a fixed item counts as not beyond one.
    if (fixed_at(point))
        return false;
    // A 60 pixel way gives 20 samples and checks the 19 points between its ends.
    const int samples = int(Vector2<float>::distance(centre, point) / wall_sample_step);
    for (int i = 1; i < samples; ++i) {
        const float t = float(i) / float(samples);
        const Vector2<float> along = (point - centre) * t;
        if (fixed_at({centre.x + along.x, centre.y + along.y}))
            return true;
    }
    return false;
}

void Dragonfly::drop()
{
    Vimu* piece = carried();
    if (!piece)
        return;
    piece->set_position(body_position());
    piece->set_height(m_height);
    piece->set_launchable(true);
    piece->jump(0.0f);
    m_carried = WeakPtr<Vimu>();
    // One job is spent per drop.
    --m_jobs;
}

}
