/*
 * Turns a prototype sprite into a stream of particles: on each `update`, `emit` turns the timer's
 * step into a count of due particles, `spawn` clones the prototype at a random point of the
 * emitter's shape, and `launch` gives each clone a randomised motion and hands it to a receiving
 * sprite. The rate is kept apart from the other settings, which `store`, `load`, `read_skin` and
 * the property table below all read and write. `m_pending` carries leftover microseconds from one
 * update to the next, and `start` clears it together with the count of emitted particles. Every
 * emitter, copy and new prototype gets its own particle group.
 */
#include "engine/art/emitter_sprite.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/art/motion_controllers.h"
#include "engine/base/bstream.h"
#include "engine/base/clone.h"
#include "engine/base/math_utils.h"
#include "engine/res/skin_path.h"
#include "engine/res/skin_prototypes.h"
#include "engine/res/skin_readers.h"

namespace kq {

namespace {

// `load` accepts versions 0 to 3. Version 1 added orientation and spin, version 2 the edge band,
// and version 3 the emission mode and the particle limit.
constexpr std::uint8_t emitter_version = 3;
// `read_skin` multiplies direction and spread by this, so skins give them in degrees and the
// settings hold radians.
constexpr float degrees_to_radians = 0.0174533f;
// The largest timer step, in ms, that one update turns into particles. That is at most 100000 µs
// of pending time per update.
constexpr std::int64_t max_step_ms = 100;

// Particle groups are numbered far above the small groups that documents give sprites.
constexpr std::int32_t first_particle_group = 0x40000000;

// Numbers run from `first_particle_group` up to, but never reaching, the int32 maximum, then wrap
// back, so the increment never overflows. One counter is shared by every emitter in the process.
std::int32_t new_particle_group()
{
    static std::int32_t next = first_particle_group;
    if (next == std::numeric_limits<std::int32_t>::max())
        next = first_particle_group;
    return next++;
}

// A uniform draw in [a, b) of the process-wide generator.
float random_range(float a, float b)
{
    return a + random_float(b - a);
}

// Microseconds between two particles; 0 for no emission (also for a rate so high that the
// interval truncates to nothing, and for a rate that is not a number).
std::int64_t interval_of(float emission)
{
    if (!(emission > 0.0f))
        return 0;
    // Example: 20 particles a second gives 50000 µs. Above 1000000 a second the quotient is below
    // 1 and truncates to 0.
    return static_cast<std::int64_t>(1000000.0 / double(emission));
}

// A signed value travels as its 32-bit pattern, so `read_i32` gives back negative values
// unchanged.
void write_i32(BStream& stream, std::int32_t value)
{
    write_u32(stream, static_cast<std::uint32_t>(value));
}

std::int32_t read_i32(BStream& stream)
{
    return static_cast<std::int32_t>(read_u32(stream));
}

bool read_flag(BStream& stream)
{
    // Any nonzero byte reads as true.
    return read_u8(stream) != 0;
}

// One float property: a single field, or the middle or the width of a min/max pair.
struct EmitterProperty
{
    // `emission` has no settings field and is handled by the caller. `single` maps one field,
    // while `middle` and `width` are derived from a min/max pair.
    enum Kind { emission, single, middle, width };

    std::int32_t id;
    const char* label;
    Kind kind;
    float EmitterSettings::*first;
    float EmitterSettings::*second;
};

using S = EmitterSettings;

constexpr EmitterProperty emitter_properties[] = {
    {emitter_property_emission, "Emission", EmitterProperty::emission, nullptr, nullptr},
    {emitter_property_speed, "Speed", EmitterProperty::middle, &S::start_speed_min, &S::start_speed_max},
    {emitter_property_speed_spread, "Speed Spread", EmitterProperty::width, &S::start_speed_min, &S::start_speed_max},
    {emitter_property_spin, "Spin", EmitterProperty::single, &S::spin, nullptr},
    {emitter_property_spin_spread, "Spin Spread", EmitterProperty::single, &S::spin_spread, nullptr},
    {emitter_property_gravity, "Gravity", EmitterProperty::middle, &S::gravity_min, &S::gravity_max},
    {emitter_property_gravity_spread, "Gravity Spread", EmitterProperty::width, &S::gravity_min, &S::gravity_max},
    {emitter_property_orientation, "Orientation", EmitterProperty::single, &S::orientation, nullptr},
    {emitter_property_orientation_spread, "Orientation Spread", EmitterProperty::single, &S::orientation_spread,
     nullptr},
    {emitter_property_radial, "Radial Acc", EmitterProperty::middle, &S::radial_acceleration_min,
     &S::radial_acceleration_max},
    {emitter_property_radial_spread, "Radial Acc Spread", EmitterProperty::width, &S::radial_acceleration_min,
     &S::radial_acceleration_max},
    {emitter_property_tangential, "Tangential Acc", EmitterProperty::middle, &S::tangential_acceleration_min,
     &S::tangential_acceleration_max},
    {emitter_property_tangential_spread, "Tangential Acc Spread", EmitterProperty::width,
     &S::tangential_acceleration_min, &S::tangential_acceleration_max},
    {emitter_property_direction, "Direction", EmitterProperty::single, &S::direction, nullptr},
    {emitter_property_direction_spread, "Direction Spread", EmitterProperty::single, &S::spread, nullptr},
};

// Reads or writes one float property of the settings (not the emission).
void access(const EmitterProperty& entry, EmitterSettings& settings, bool get, float& value)
{
    // Precondition: the entry is not of kind `emission`, whose `first` is null; `property` never
    // passes one here.
    float& first = settings.*entry.first;
    if (entry.kind == EmitterProperty::single) {
        if (get)
            value = first;
        else
            first = value;
        return;
    }
    float& second = settings.*entry.second;
    // Example: min 10, max 30 gives middle 20 and width 20.
    const float middle = (first + second) * 0.5f;
    const float width = std::fabs(first - second);
    if (get) {
        value = entry.kind == EmitterProperty::middle ? middle : width;
        return;
    }
    // The middle moves keeping the width, or the width changes keeping the middle.
    const float new_middle = entry.kind == EmitterProperty::middle ? value : middle;
    // Setting the middle to 25 keeps half = (30 - 10) / 2 = 10, giving 15 and 35. Setting the
    // width to 8 keeps middle 20, giving 16 and 24. A reversed pair stays reversed when its middle
    // moves.
    const float half = (entry.kind == EmitterProperty::middle ? second - first : value) * 0.5f;
    first = new_middle - half;
    second = new_middle + half;
}

}

EmitterSprite::EmitterSprite() : m_particle_group(new_particle_group()) {}

// The prototype is cloned, not shared, and the copy takes a fresh group. Pending time and the
// emitted count are not taken from `other`.
EmitterSprite::EmitterSprite(const EmitterSprite& other)
    : Sprite(other),
      ParticleTarget(other),
      m_emission(other.m_emission),
      m_settings(other.m_settings),
      m_particle(rtti::clone(other.m_particle.get())),
      m_particle_group(new_particle_group())
{
}

EmitterSprite::~EmitterSprite() = default;

// The write order must match `load` field for field. Newer fields go at the end so older streams
// stay readable.
void EmitterSprite::store(BStream& stream) const
{
    const EmitterSettings& s = m_settings;
    write_u8(stream, emitter_version);
    Sprite::store(stream);
    write_f32(stream, m_emission);
    for (float value : {s.start_speed_min, s.start_speed_max, s.gravity_min, s.gravity_max,
                        s.radial_acceleration_min, s.radial_acceleration_max, s.tangential_acceleration_min,
                        s.tangential_acceleration_max})
        write_f32(stream, value);
    write_i32(stream, s.attraction_period);
    write_f32(stream, s.direction);
    write_u8(stream, s.direction_relative);
    write_f32(stream, s.spread);
    stream.write_shared(m_particle);
    write_f32(stream, s.orientation);
    write_f32(stream, s.orientation_spread);
    write_u8(stream, s.orient_to_direction);
    write_f32(stream, s.spin);
    write_f32(stream, s.spin_spread);
    write_u8(stream, s.edge_only);
    write_f32(stream, s.edge_width);
    write_i32(stream, s.emission_mode);
    write_u8(stream, s.limited);
    write_i32(stream, s.max_particles);
}

// Fields newer than the stream's version keep whatever values they had before the load.
void EmitterSprite::load(BStream& stream)
{
    EmitterSettings& s = m_settings;
    const std::uint8_t version = read_u8(stream);
    if (version > emitter_version)
        stream.error("unsupported version.");
    Sprite::load(stream);
    m_emission = read_f32(stream);
    for (float* value : {&s.start_speed_min, &s.start_speed_max, &s.gravity_min, &s.gravity_max,
                         &s.radial_acceleration_min, &s.radial_acceleration_max, &s.tangential_acceleration_min,
                         &s.tangential_acceleration_max})
        *value = read_f32(stream);
    s.attraction_period = read_i32(stream);
    s.direction = read_f32(stream);
    s.direction_relative = read_flag(stream);
    s.spread = read_f32(stream);
    SharedPtr<Sprite> particle;
    stream.read_shared(particle);
    // Gives a new particle group whenever the loaded prototype differs from the current one.
    set_particle(particle);
    if (version >= 1) {
        s.orientation = read_f32(stream);
        s.orientation_spread = read_f32(stream);
        s.orient_to_direction = read_flag(stream);
        s.spin = read_f32(stream);
        s.spin_spread = read_f32(stream);
    }
    if (version >= 2) {
        s.edge_only = read_flag(stream);
        s.edge_width = read_f32(stream);
    }
    if (version >= 3) {
        s.emission_mode = read_i32(stream);
        s.limited = read_flag(stream);
        s.max_particles = read_i32(stream);
    }
}

// Reads only the version-0 fields; orientation, spin, edge, mode and limit settings are left as
// they are.
void EmitterSprite::read_skin(const SkinPath& path)
{
    EmitterSettings& s = m_settings;
    Sprite::read_skin(path);
    read_skin_value(path + "emission", &m_emission);
    read_skin_value(path + "start_speed_min", &s.start_speed_min);
    read_skin_value(path + "start_speed_max", &s.start_speed_max);
    read_skin_value(path + "gravity_min", &s.gravity_min);
    read_skin_value(path + "gravity_max", &s.gravity_max);
    read_skin_value(path + "radial_acceleration_min", &s.radial_acceleration_min);
    read_skin_value(path + "radial_acceleration_max", &s.radial_acceleration_max);
    read_skin_value(path + "tangential_acceleration_min", &s.tangential_acceleration_min);
    read_skin_value(path + "tangential_acceleration_max", &s.tangential_acceleration_max);
    read_skin_value(path + "attraction_period", &s.attraction_period);
    read_skin_value(path + "direction", &s.direction);
    s.direction *= degrees_to_radians;
    read_skin_value(path + "direction_relative", &s.direction_relative);
    read_skin_value(path + "spread", &s.spread);
    s.spread *= degrees_to_radians;
    set_particle(SharedPtr<Sprite>(clone_resource<Sprite, Sprite>(path + "particle")));
}

void EmitterSprite::property(std::int32_t operation, std::int32_t id, void* data)
{
    // `answer_own_property` looks the id up in the table. `passed_on` means the id belongs to the
    // base sprite, and a null entry means there is nothing left to do here.
    bool passed_on = false;
    const EmitterProperty* entry = answer_own_property(
        emitter_properties, operation, id, data, passed_on, [](const EmitterProperty&) { return type_name<float>(); },
        [](const EmitterProperty&) { return 1; });
    if (passed_on)
        Sprite::property(operation, id, data);
    if (!entry)
        return;
    // For ids in the table, `data` points to a single float, matching the type and count callbacks
    // above.
    float& value = *static_cast<float*>(data);
    const bool get = operation == property_get;
    if (entry->kind != EmitterProperty::emission)
        access(*entry, m_settings, get, value);
    else if (get)
        value = m_emission;
    else
        set_emission(value);
}

void EmitterSprite::reset()
{
    Sprite::reset();
    // The prototype is reset too, so later clones start from its reset state.
    if (m_particle)
        m_particle->reset();
}

void EmitterSprite::update(const TimeStamp& stamp)
{
    Sprite::update(stamp);
    // The base update runs first, then particles are emitted for this step.
    emit(stamp);
}

void EmitterSprite::start()
{
    Sprite::start();
    // Clearing both means a restarted emitter neither releases a backlog nor counts old particles
    // toward its limit.
    m_pending = 0;
    m_emitted = 0;
}

void EmitterSprite::visit_handles(const std::function<void(ResHandleBase&)>& visit)
{
    Sprite::visit_handles(visit);
    // Handles of the prototype are visited as well, so resources its clones will need are reached.
    if (m_particle)
        m_particle->visit_handles(visit);
}

void EmitterSprite::target_point(std::int32_t, Vector2<float>& out)
{
    // As an attraction target, the emitter offers its own world position whatever the index.
    out = world_position();
}

void EmitterSprite::set_emission(float rate)
{
    m_emission = rate < 0.0f ? 0.0f : rate;
    // Pending time is cut to at most one interval, so raising the rate does not release a burst.
    // Example: 90000 µs pending and a new rate of 20/s (interval 50000) leaves 50000. A rate of 0
    // clears it.
    m_pending = std::min(m_pending, interval_of(m_emission));
}

void EmitterSprite::set_start_speed(float min, float max)
{
    m_settings.start_speed_min = min;
    m_settings.start_speed_max = max;
}

void EmitterSprite::set_particle(const SharedPtr<Sprite>& particle)
{
    if (particle == m_particle)
        return;
    m_particle = particle;
    // A different prototype gets a new group, so particles of different prototypes never share
    // one.
    m_particle_group = new_particle_group();
}

void EmitterSprite::emit(const TimeStamp& stamp)
{
    // The negated comparison also stops on a rate that is not a number.
    if (!m_particle || !(m_emission >= std::numeric_limits<float>::epsilon()) || limit_reached() ||
        !is_shown(true))
        return;
    const SpriteTimer* timer = find_timer();
    if (!timer)
        return;
    const std::int64_t interval = interval_of(m_emission);
    if (interval == 0)
        return;
    // A long pause gives at most one capped step of particles; time running back gives none.
    const std::int64_t step = std::clamp<std::int64_t>(timer->step(), 0, max_step_ms);
    m_pending += step * 1000;
    while (m_pending >= interval) {
        // The limit is checked before each particle, so a large step stops exactly at it.
        if (limit_reached())
            return;
        spawn(stamp);
        // An interval is spent even when `spawn` rejects its point and makes no particle.
        m_pending -= interval;
    }
}

void EmitterSprite::spawn(const TimeStamp& stamp)
{
    const Rect area = local_rect();
    // The point is uniform over the local rectangle, then mapped to the world.
    const float x = random_range(area.x, area.x + area.w);
    const float y = random_range(area.y, area.y + area.h);
    const Vector2<float> at = world_transform().transform_point({x, y});
    if (m_settings.edge_only) {
        // Example: edge width 10 gives h = 5. A point 3 px inside the left edge has `at.x - 5`
        // outside and `at.x + 5` inside, so it is kept.
        const float h = m_settings.edge_width * 0.5f;
        // Inside the band some pair of points across the spawn point sees the edge between them.
        if (hit_test({at.x - h, at.y}) == hit_test({at.x + h, at.y}) &&
            hit_test({at.x, at.y - h}) == hit_test({at.x, at.y + h}))
            return;
    }
    // The point must also hit the sprite's own shape, not just its rectangle.
    if (!hit_test(at))
        return;
    SharedPtr<Sprite> clone(rtti::clone(m_particle.get()));
    if (!clone)
        return;
    clone->set_group(m_particle_group);
    clone->set_position(at);
    // Counted once per clone: in mode 1 the parts count as one, and a clone of any other mode
    // counts though nothing is launched.
    ++m_emitted;
    // Mode 0 launches the whole clone. Mode 1 launches each child of the clone on its own, and any
    // other mode launches nothing.
    if (m_settings.emission_mode == 0) {
        launch(clone, stamp);
        return;
    }
    if (m_settings.emission_mode != 1)
        return;
    std::vector<SharedPtr<Sprite>> parts;
    // Children are gathered before any is removed, so removal does not change the walk.
    clone->for_each_child([&parts](Sprite* child) { parts.emplace_back(child); }, false);
    for (const SharedPtr<Sprite>& part : parts) {
        // The world position is read while the part still hangs under the clone, then set as its
        // position once transformation is no longer inherited.
        const Vector2<float> world = part->world_position();
        clone->remove_child(part.get());
        part->set_inherit(IF_TRANSFORMATION, 0);
        part->set_position(world);
        // A part without a timer gets its own copy of the clone's timer.
        if (!part->timer() && clone->timer())
            part->set_timer(new SpriteTimer(*clone->timer()));
        launch(part, stamp);
    }
}

void EmitterSprite::launch(const SharedPtr<Sprite>& particle, const TimeStamp& stamp)
{
    const EmitterSettings& s = m_settings;
    particle->set_transient(true);
    // A move controller already on the particle is reused; otherwise one is added.
    MoveController* mover = particle->find_child<MoveController>();
    if (!mover) {
        SharedPtr<MoveController> added(new MoveController);
        particle->add_controller(added);
        mover = added.get();
    }
    float angle = s.direction;
    if (s.direction_relative) {
        const Transform& world = world_transform();
        // The emitter's world rotation is taken from the first column of its transform.
        angle += std::atan2(world.m[1], world.m[0]);
    }
    // Example: spread 30° (about 0.524 rad) turns the direction by up to ±0.262 rad.
    angle += random_range(-s.spread * 0.5f, s.spread * 0.5f);
    float rotation = random_range(s.orientation - s.orientation_spread * 0.5f,
                                  s.orientation + s.orientation_spread * 0.5f);
    if (s.orient_to_direction)
        rotation += angle;
    particle->set_rotation(rotation);
    // If an outside target is set and still alive, particles head to it with its next index;
    // otherwise they head to this emitter.
    if (const std::shared_ptr<ParticleTarget*> target = m_target.lock(); target && *target)
        mover->set_attraction_target(m_target, (*target)->next_index());
    else
        mover->set_attraction_target(self(), next_index());
    const float speed = random_range(s.start_speed_min, s.start_speed_max);
    mover->set_velocity({speed * std::cos(angle), speed * std::sin(angle)});
    mover->set_acceleration({0.0f, random_range(s.gravity_min, s.gravity_max)});
    mover->set_radial_acceleration(random_range(s.radial_acceleration_min, s.radial_acceleration_max));
    mover->set_tangential_acceleration(random_range(s.tangential_acceleration_min, s.tangential_acceleration_max));
    mover->set_attraction_period(s.attraction_period);
    // A turn controller is added only when spin or spin spread is nonzero.
    if (s.spin != 0.0f || s.spin_spread != 0.0f) {
        SharedPtr<TurnController> turn(new TurnController);
        turn->set_speed(random_range(s.spin - s.spin_spread * 0.5f, s.spin + s.spin_spread * 0.5f));
        particle->add_controller(turn);
    }
    particle->tick(stamp);
    receiver(stamp)->add_child(particle, nullptr);
}

Sprite* EmitterSprite::receiver(const TimeStamp& stamp)
{
    // The receiver named by the stamp comes first, then the nearest accepting sprite from this
    // emitter upward, and last the root.
    if (stamp.receiver)
        return stamp.receiver;
    for (Sprite* candidate = this; candidate; candidate = candidate->parent_sprite())
        if (candidate->inherit() & IF_ACCEPTOR)
            return candidate;
    return root_sprite();
}

}
