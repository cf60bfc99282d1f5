/*
 * Implements the life cycle shared by sprite-tree members: a parent link, an optional timer owned
 * by the member, an owned controller list and a state word whose masked bits gate activity. State
 * flows down through set_state, on_state_changed and pass_state_to. Activity is recomputed from
 * the bits of the whole ancestor chain. Time flows down through tick, which advances the timer,
 * starts the member and calls update on each controller; rewind, reset and update drop transient
 * controllers while walking the list. The binary form writes the parent as a reference, and load
 * accepts only an object whose own load is still running around it, tracked by a static stack of
 * ReadingScope entries.
 */
#include "engine/art/sprite_base.h"

#include <algorithm>
#include <vector>

#include "engine/base/bstream.h"
#include "engine/base/clone.h"
#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/res/skin_environment.h"
#include "engine/res/skin_path.h"
#include "engine/res/skin_readers.h"

namespace kq {

namespace {

// Version of the base binary form: load accepts 0 up to this value, reading extra from version 1
// and the controller list from version 2.
constexpr std::uint8_t base_version = 2;

// The members whose binary form is being read, outermost first. A stored parent must be one
// of them: any other object would be a parent that does not hold the member.
std::vector<const SpriteBase*>& objects_being_read()
{
    // One stack is shared by every load in the program; ReadingScope pushes on construction and
    // pops on destruction, so entries stay in nesting order.
    static std::vector<const SpriteBase*> objects;
    return objects;
}

// Reads a parent reference. In a sound stream the parent is always an object being read
// around this one, so its id is known; any other id is refused before anything is created,
// so that damaged input cannot leave an object that nobody owns.
SpriteBase* read_parent_ref(BStream& stream, const SpriteBase* self)
{
    // null_ref stands for an absent parent and gives a null result without any lookup.
    const std::uint32_t id = read_u32(stream);
    if (id == null_ref)
        return nullptr;
    const SpriteBase* parent = nullptr;
    // Each object still being read is compared by the id the stream gave it, the object itself
    // skipped; when several match, the last (innermost) one is kept.
    for (const SpriteBase* object : objects_being_read()) {
        if (object != self && stream.find_id(dynamic_cast<const void*>(object)) == static_cast<std::int32_t>(id))
            parent = object;
    }
    // Any other id, including one naming an object whose load is not in progress, goes to
    // stream.error.
    if (!parent)
        stream.error("invalid parent reference.");
    return const_cast<SpriteBase*>(parent);
}

}

SpriteBase::ReadingScope::ReadingScope(const SpriteBase* object)
{
    objects_being_read().push_back(object);
}

SpriteBase::ReadingScope::~ReadingScope()
{
    objects_being_read().pop_back();
}

SpriteBase::SpriteBase() = default;

// m_parent, m_started and m_active are not copied, so the copy starts unattached, stopped and
// inactive; the state settings and the state word are copied as they are.
SpriteBase::SpriteBase(const SpriteBase& other)
    : SharedObject(other),
      SkinIO(other),
      PropertyOwner(other),
      m_state_mask(other.m_state_mask),
      m_state_value(other.m_state_value),
      m_extra(other.m_extra),
      m_state(other.m_state),
      m_transient(other.m_transient)
{
    if (other.m_timer) {
        // The timer is copied rather than shared and is owned by the copy, so resetting it here
        // cannot touch the source's timer.
        m_timer = new SpriteTimer(*other.m_timer);
        m_timer->set_owner(this);
        m_timer->reset();
    }
    stop();
    if (m_timer)
        m_timer->reset();
    rewind(false);
    // Controllers are cloned last; copy_members skips any controller that rtti::clone returns null
    // for and links each clone to this copy through adopt_copy.
    copy_members(other.m_controllers, m_controllers);
}

SpriteBase::~SpriteBase()
{
    // Members may outlive the list when held elsewhere; they must not point back here.
    m_controllers.walk([this](const SharedPtr<SpriteBase>& controller) {
        if (controller->m_parent == this)
            controller->detach_silently();
    });
    m_controllers.clear();
    // The owner is cleared only when it is this object, so a timer that another member has taken
    // over keeps that owner.
    if (m_timer && m_timer->owner() == this)
        m_timer->set_owner(nullptr);
    m_timer.reset();
}

Sprite* SpriteBase::root_sprite()
{
    return m_parent ? m_parent->root_sprite() : nullptr;
}

Sprite* SpriteBase::owner_sprite()
{
    return m_parent ? m_parent->sprite() : nullptr;
}

Sprite* SpriteBase::sprite()
{
    return m_parent ? m_parent->sprite() : nullptr;
}

SpriteLogic* SpriteBase::logic()
{
    return m_parent ? m_parent->logic() : nullptr;
}

bool SpriteBase::is_finished()
{
    // A timer with Cyclic::none makes the answer false until timer_ran_out; any other cyclic mode,
    // or no timer, leaves the answer to the controllers, and an empty list gives true.
    if (m_timer && m_timer->cyclic() == SpriteTimer::Cyclic::none && !timer_ran_out())
        return false;
    bool finished = true;
    m_controllers.walk([&finished](const SharedPtr<SpriteBase>& controller) {
        if (finished && !controller->is_finished())
            finished = false;
    });
    return finished;
}

void SpriteBase::for_each(const std::function<void(SpriteBase*)>& visit, std::uint32_t flags)
{
    if (!visit)
        throw std::bad_function_call();
    if (flags & walk_self)
        visit(this);
    if (!(flags & (walk_members | walk_subtree)))
        return;
    // Example: flags 5 (self and subtree) hands 6 to members, which skip themselves but pass 7
    // further down; flags 6 hands 7, so every object below is visited.
    const std::uint32_t below = member_flags(flags);
    m_controllers.walk([&](const SharedPtr<SpriteBase>& controller) { controller->for_each(visit, below); });
}

std::uint32_t SpriteBase::member_flags(std::uint32_t flags)
{
    // Bits above walk_subtree pass down unchanged.
    std::uint32_t result = flags & ~std::uint32_t(7);
    if (flags & walk_members)
        result |= walk_self;
    if (flags & walk_subtree)
        result |= walk_members | walk_subtree;
    return result;
}

void SpriteBase::reset()
{
    // Erasing inside the walk is allowed because the walk holds the visited member; a transient
    // controller is detached first, so it no longer points here once released.
    m_controllers.walk([this](const SharedPtr<SpriteBase>& controller) {
        if (controller->m_transient) {
            controller->detach();
            m_controllers.erase(controller.get());
        } else {
            controller->reset();
        }
    });
    // This object is stopped only after its members are reset; its timer is then reset, and
    // rewind(false) drops any transient controllers left.
    stop();
    if (m_timer)
        m_timer->reset();
    rewind(false);
}

void SpriteBase::update(const TimeStamp& stamp)
{
    m_controllers.walk([this, &stamp](const SharedPtr<SpriteBase>& controller) {
        // The controller ticks before the transient check, so its timer has reached this stamp
        // when timer_ran_out is asked.
        controller->tick(stamp);
        if (controller->m_transient && controller->timer_ran_out()) {
            controller->detach();
            m_controllers.erase(controller.get());
        }
    });
}

void SpriteBase::on_state_changed()
{
    refresh_active();
    // pass_state_to calls each controller's on_state_changed, which repeats this step one level
    // down, so a change spreads through the whole subtree.
    m_controllers.walk([this](const SharedPtr<SpriteBase>& controller) { pass_state_to(*controller); });
}

void SpriteBase::on_active_changed(bool active)
{
    // Any change of activity stops the object first; only on becoming active are the timer reset,
    // the controllers rewound and the object started again.
    stop();
    if (active) {
        if (m_timer)
            m_timer->reset();
        rewind(false);
        start();
    }
    // A member's activity depends on this object's bits through is_active_chain, so each member is
    // recomputed after this object changes.
    m_controllers.walk([](const SharedPtr<SpriteBase>& controller) { refresh_member_activity(*controller); });
}

void SpriteBase::start()
{
    m_started = true;
    // m_active is set directly here, without on_active_changed, from the masked bits of this
    // object and of every ancestor.
    m_active = is_active_chain(true);
}

void SpriteBase::on_parent_changed()
{
    stop();
    if (m_timer)
        m_timer->reset();
    rewind(true);
}

// The base rewind ignores its flag; overrides may use it.
void SpriteBase::rewind(bool)
{
    // Transient controllers are detached and dropped; every other one is stopped, has its timer
    // reset and is rewound deeply, so the whole subtree returns to its start.
    m_controllers.walk([this](const SharedPtr<SpriteBase>& controller) {
        if (controller->m_transient) {
            controller->detach();
            m_controllers.erase(controller.get());
            return;
        }
        controller->stop();
        if (controller->m_timer)
            controller->m_timer->reset();
        controller->rewind(true);
    });
}

void SpriteBase::visit_handles(const std::function<void(ResHandleBase&)>& visit)
{
    m_controllers.walk([&visit](const SharedPtr<SpriteBase>& controller) {
        // Transient controllers are skipped, so their handles are not reported.
        if (!controller->m_transient)
            controller->visit_handles(visit);
    });
}

void SpriteBase::set_parent(SpriteBase* parent)
{
    // Setting the same parent again does nothing and does not rewind.
    if (parent == m_parent)
        return;
    m_parent = parent;
    on_parent_changed();
}

void SpriteBase::set_state(std::uint32_t state)
{
    if (state == m_state)
        return;
    m_state = state;
    on_state_changed();
}

void SpriteBase::set_flags(std::uint32_t mask, std::uint32_t value)
{
    // Example: state 0b1100, mask 0b0110 and value 0b0011 give 0b1000 | 0b0010 = 0b1010.
    set_state((m_state & ~mask) | (value & mask));
}

bool SpriteBase::is_active_chain(bool walk_up) const
{
    // The walk follows m_parent and gives false at the first object whose own bits do not match;
    // it gives true after a matching root.
    return holds_up_chain(
        this, walk_up, [](const SpriteBase& object) { return object.m_parent; },
        [](const SpriteBase& object) { return object.own_bits_match(); });
}

void SpriteBase::refresh_active()
{
    // on_active_changed runs only when the cached flag actually flips.
    if (store_flag(m_active, is_active_chain(true)))
        on_active_changed(m_active);
}

void SpriteBase::stop()
{
    // A second stop does not call on_stop again; m_started is cleared only after on_stop, so the
    // hook still sees the object as started.
    if (!m_started)
        return;
    on_stop();
    m_started = false;
}

void SpriteBase::detach()
{
    stop();
    // Unlike set_parent, this skips on_parent_changed, so the timer is not reset and the
    // controllers are not rewound.
    m_parent = nullptr;
}

void SpriteBase::set_timer(SpriteTimer* timer)
{
    if (timer == m_timer.get())
        return;
    // The outgoing timer loses its owner and is reset only when it had an owner.
    if (m_timer && m_timer->owner()) {
        m_timer->set_owner(nullptr);
        m_timer->reset();
    }
    m_timer = timer;
    // The owner is set before any reset, because SpriteTimer::reset reads a parameter's value
    // through its owner's logic.
    if (timer && timer->owner() != this) {
        timer->set_owner(this);
        timer->reset();
    }
    stop();
    if (timer)
        timer->reset();
    rewind(true);
}

SpriteTimer* SpriteBase::find_timer()
{
    // The search walks up through m_parent and stops at the first object that has a timer.
    for (SpriteBase* object = this; object; object = object->m_parent)
        if (object->m_timer)
            return object->m_timer.get();
    return nullptr;
}

void SpriteBase::tick(const TimeStamp& stamp)
{
    // A member whose own masked bits do not match neither advances its timer nor updates its
    // controllers; ancestors' bits are not checked here.
    if (!own_bits_match())
        return;
    // A timer is advanced only when its parameter, taken as unsigned, equals the stamp's clock; a
    // parameter of -1 compares as 0xFFFFFFFF.
    if (m_timer && static_cast<std::uint32_t>(m_timer->parameter()) == stamp.clock) {
        // A started timer that already stands at this time ends the whole tick, so the same stamp
        // delivered twice does no second update.
        if (m_timer->is_started() && m_timer->current_time() == stamp.time)
            return;
        m_timer->advance(stamp.time);
    }
    if (!m_started)
        start();
    update(stamp);
}

void SpriteBase::add_controller(const SharedPtr<SpriteBase>& controller)
{
    // A null controller is logged with this file and line, then ignored.
    if (!controller) {
        log_error("Can't add NULL controller", source_file_name(__FILE__), __LINE__);
        return;
    }
    if (m_controllers.contains(controller.get()))
        return;
    // set_parent rewinds the controller only when its parent really changes; the state word is
    // handed over before appending, so the controller joins already in step.
    controller->set_parent(this);
    pass_state_to(*controller);
    m_controllers.push_back(controller);
}

void SpriteBase::remove_controller(SpriteBase* controller)
{
    if (!controller)
        return;
    // The controller is stopped and unlinked before erasure, so it no longer points here if
    // something else still holds it.
    controller->detach();
    m_controllers.erase(controller);
}

const SpriteLogic::StateField* SpriteBase::find_state_field(StrCache name)
{
    const SpriteLogic* nearest = logic();
    if (!nearest)
        return nullptr;
    const int index = nearest->find_state_field(name);
    // A negative index means the logic has no such field.
    return index < 0 ? nullptr : &nearest->state_fields()[static_cast<std::size_t>(index)];
}

void SpriteBase::set_state_field(StrCache name, std::uint32_t value)
{
    const SpriteLogic::StateField* field = find_state_field(name);
    if (!field)
        return;
    // Widths and shifts come from files: bits outside the word are dropped, not shifted in UB.
    const std::uint64_t bits = field->width >= 32 ? 0xFFFFFFFFull : (std::uint64_t(1) << std::max(field->width, 0)) - 1;
    // Example: width 3, shift 4 and value 11 give bits 7, mask 0x70 and placed 0xB0, so only 0x30
    // is written and the value is cut to the field's width; a shift outside 0 to 31 gives mask 0
    // and leaves the word unchanged.
    const std::uint64_t mask = field->shift < 0 || field->shift >= 32 ? 0 : (bits << field->shift) & 0xFFFFFFFFull;
    const std::uint64_t placed = field->shift < 0 || field->shift >= 32 ? 0 : std::uint64_t(value) << field->shift;
    set_state((m_state & ~static_cast<std::uint32_t>(mask)) | static_cast<std::uint32_t>(placed & mask));
}

bool SpriteBase::timer_ran_out() const
{
    // The comparison is strict, so a timer exactly at its duration has not yet run out; an
    // unstarted timer never has.
    return m_timer && m_timer->is_started() && m_timer->elapsed() > m_timer->duration();
}

void SpriteBase::pass_state_to(SpriteBase& member) const
{
    // The word is written straight into the member rather than through set_state; the
    // on_state_changed that follows carries it on to the member's own controllers.
    if (member.m_state == m_state)
        return;
    member.m_state = m_state;
    member.on_state_changed();
}

void SpriteBase::refresh_member_activity(SpriteBase& member)
{
    member.refresh_active();
}

void SpriteBase::store(BStream& stream) const
{
    // const_cast is needed only because walk is not const.
    SpriteBase& self = const_cast<SpriteBase&>(*this);
    // The field order must match load: version, SharedObject part, timer reference, mask, value,
    // parent reference, extra, then the count and each controller.
    write_u8(stream, base_version);
    SharedObject::store(stream);
    stream.write_object_ref(m_timer.get());
    write_u32(stream, m_state_mask);
    write_u32(stream, m_state_value);
    stream.write_object_ref(m_parent);
    write_u32(stream, m_extra);
    write_u32(stream, static_cast<std::uint32_t>(m_controllers.size()));
    self.m_controllers.walk([&stream](const SharedPtr<SpriteBase>& controller) { stream.write_shared(controller); });
}

void SpriteBase::load(BStream& stream)
{
    // The scope lasts for the whole load, so controllers read below can find this object on the
    // stack when their own loads read their stored parent.
    ReadingScope reading(this);
    const std::uint8_t version = read_u8(stream);
    if (version > base_version)
        stream.error("unsupported version.");
    SharedObject::load(stream);
    SpriteTimer* timer = stream.read_object_ref<SpriteTimer>();
    // The old timer loses its owner only when that owner is this object.
    if (m_timer && m_timer->owner() == this)
        m_timer->set_owner(nullptr);
    m_timer = timer;
    if (m_timer) {
        m_timer->set_owner(this);
        m_timer->reset();
    }
    m_state_mask = read_u32(stream);
    m_state_value = read_u32(stream);
    m_parent = read_parent_ref(stream, this);
    // Older forms lack these fields, and the current values are kept.
    if (version >= 1)
        m_extra = read_u32(stream);
    if (version >= 2) {
        std::vector<SharedPtr<SpriteBase>> controllers;
        read_binary(stream, controllers);
        // The old list is cleared only after the new one has been read in full.
        m_controllers.clear();
        for (const SharedPtr<SpriteBase>& controller : controllers) {
            // Each controller read must be non-null, name this object as its stored parent and
            // appear once; anything else goes to stream.error.
            if (!controller || controller->m_parent != this || m_controllers.contains(controller.get()))
                stream.error("invalid controller reference.");
            m_controllers.push_back(controller);
        }
    }
}

void SpriteBase::read_skin(const SkinPath& path)
{
    const SkinPath timer_path = path + "timer";
    // The timer node is optional; when present, a new timer replaces the current one.
    if (require_skin_environment().try_find_node(timer_path, false)) {
        SpriteTimerPtr timer(new SpriteTimer);
        if (m_timer && m_timer->owner() == this)
            m_timer->set_owner(nullptr);
        m_timer = timer;
        // The owner is set before reset and read_skin, so reset can reach the owner's logic.
        timer->set_owner(this);
        timer->reset();
        timer->read_skin(timer_path);
    }
    int mask = 0;
    int value = 0;
    read_skin_value(path + "state_mask", &mask);
    read_skin_value(path + "state_value", &value);
    // Negative skin values become high bit patterns; for example, -1 becomes 0xFFFFFFFF.
    m_state_mask = static_cast<std::uint32_t>(mask);
    m_state_value = static_cast<std::uint32_t>(value);
}

}
