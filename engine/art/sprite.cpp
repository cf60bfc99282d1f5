/*
 * A tree of sprites, each holding children, an optional deformer and logic, a local transform and
 * colour, and world-space quads that are built on demand. Setters compare against the current
 * value and call invalidate, which clears the prepared flag on this sprite and its subtree. World
 * queries, hit_test, update and render call ensure_prepared. It prepares the parent first when
 * transformation is inherited, composes scale, rotation and position with the parent's world
 * matrix, and deforms each vertex. Per-child inherit bits choose what passes down from the parent:
 * transform, rect, state, colour, data, global colour and parent deformers. Closed children are
 * detached during update, and transient children are dropped on reset and closed on deep rewind.
 */
#include "engine/art/sprite.h"

#include <cmath>

#include "engine/art/sprite_deformer.h"
#include "engine/base/clone.h"
#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/base/math_utils.h"
#include "engine/platform/artist.h"
#include "engine/res/res_handle_base.h"

namespace kq {

namespace {

constexpr float min_scale = 0.001f;

float floor_scale(float value)
{
    if (std::fabs(value) >= min_scale)
        return value;
    // -0.0 has its sign bit set but compares equal to 0, so it becomes +min_scale just as 0 does.
    return std::signbit(value) && value != 0.0f ? -min_scale : min_scale;
}

}

Sprite::Sprite() = default;

// Logic is cloned, not shared. The world matrix, quads, prepared flag and data provider are left
// at their defaults, so the copy builds its own geometry on first use.
Sprite::Sprite(const Sprite& other)
    : SpriteBase(other),
      Resource(other),
      m_name(other.m_name),
      m_position(other.m_position),
      m_pivot(other.m_pivot),
      m_size(other.m_size),
      m_rotation(other.m_rotation),
      m_scale(other.m_scale),
      m_depth(other.m_depth),
      m_color(other.m_color),
      m_render_state(other.m_render_state),
      m_clickability(other.m_clickability),
      m_shape(other.m_shape),
      m_logic(rtti::clone(other.m_logic.get())),
      m_inherit(other.m_inherit),
      m_hidden(other.m_hidden),
      m_group(other.m_group),
      m_visible(other.m_visible)
{
    if (other.m_deformer) {
        // The deformer is cloned and adopted by the copy, and the children are copied afterwards.
        m_deformer = SharedPtr<SpriteBase>(rtti::clone(other.m_deformer.get()));
        if (m_deformer)
            adopt_copy(*m_deformer);
    }
    copy_members(other.m_children, m_children);
}

Sprite::~Sprite()
{
    m_quads.clear();
    m_data_provider = nullptr;
    // Children and the deformer may outlive this sprite when held elsewhere; they must not
    // point back here.
    m_children.walk([this](const SharedPtr<Sprite>& child) {
        // Only children that still point here are detached, without notifications.
        if (child->parent() == this)
            child->detach_silently();
    });
    m_children.clear();
    if (m_deformer && m_deformer->parent() == this)
        m_deformer->detach_silently();
    m_deformer.reset();
    m_logic.reset();
}

Sprite* Sprite::root_sprite()
{
    // A null result from the base means this sprite is the topmost one.
    Sprite* above = SpriteBase::root_sprite();
    return above ? above : this;
}

bool Sprite::is_finished()
{
    // Transient sprites and sprites whose own bits do not match count as finished, so they never
    // hold up their parent.
    if (is_transient() || !own_bits_match())
        return true;
    if (!SpriteBase::is_finished())
        return false;
    // Every child must also be finished. Once one child is not, the rest are not asked.
    bool finished = true;
    m_children.walk([&finished](const SharedPtr<Sprite>& child) {
        if (finished && !child->is_finished())
            finished = false;
    });
    return finished;
}

SpriteLogic* Sprite::logic()
{
    return m_logic ? m_logic.get() : SpriteBase::logic();
}

void Sprite::for_each(const std::function<void(SpriteBase*)>& visit, std::uint32_t flags)
{
    SpriteBase::for_each(visit, flags);
    if (!(flags & (walk_members | walk_subtree)))
        return;
    // Children get member_flags(flags), while the deformer receives the original flags.
    const std::uint32_t below = member_flags(flags);
    m_children.walk([&](const SharedPtr<Sprite>& child) { child->for_each(visit, below); });
    if (m_deformer)
        m_deformer->for_each(visit, flags);
}

void Sprite::for_each_sprite(const std::function<void(Sprite*)>& visit, std::uint32_t flags)
{
    // An empty visitor is rejected before any walking, even when no sprite would be visited.
    if (!visit)
        throw std::bad_function_call();
    if (flags & walk_self)
        visit(this);
    if (!(flags & (walk_members | walk_subtree)))
        return;
    const std::uint32_t below = member_flags(flags);
    m_children.walk([&](const SharedPtr<Sprite>& child) { child->for_each_sprite(visit, below); });
}

void Sprite::reset()
{
    m_children.walk([this](const SharedPtr<Sprite>& child) {
        // Transient children are detached and removed, and the others are reset recursively before
        // the base reset.
        if (child->is_transient()) {
            child->detach();
            m_children.erase(child.get());
        } else {
            child->reset();
        }
    });
    SpriteBase::reset();
}

void Sprite::update(const TimeStamp& stamp)
{
    SpriteBase::update(stamp);
    // A transient sprite closes itself once its timer has run out, and its parent's next update
    // then detaches it.
    if (is_transient() && timer_ran_out())
        close();
    if (m_deformer)
        m_deformer->tick(stamp);
    // Prepared before the children tick, so a child reading its parent's world sees current
    // values.
    ensure_prepared();
    m_children.walk([this, &stamp](const SharedPtr<Sprite>& child) {
        if (child->is_closed()) {
            child->detach();
            m_children.erase(child.get());
        } else {
            child->tick(stamp);
        }
    });
}

void Sprite::on_state_changed()
{
    SpriteBase::on_state_changed();
    invalidate();
    // The deformer always receives the state, but a child receives it only when it has IF_STATE.
    if (m_deformer)
        pass_state_to(*m_deformer);
    m_children.walk([this](const SharedPtr<Sprite>& child) {
        if (child->m_inherit & IF_STATE)
            pass_state_to(*child);
    });
}

void Sprite::on_active_changed(bool active)
{
    SpriteBase::on_active_changed(active);
    m_children.walk([](const SharedPtr<Sprite>& child) { refresh_member_activity(*child); });
}

void Sprite::start()
{
    SpriteBase::start();
    // A snapshot of visibility at start, taking ancestors into account. refresh_visibility later
    // compares against it.
    m_visible = is_shown(true);
}

void Sprite::on_parent_changed()
{
    SpriteBase::on_parent_changed();
    invalidate();
}

void Sprite::rewind(bool deep)
{
    SpriteBase::rewind(deep);
    // The deformer is stopped, its timer reset and deep-rewound, whether or not deep is set.
    if (m_deformer) {
        m_deformer->stop();
        if (m_deformer->timer())
            m_deformer->timer()->reset();
        m_deformer->rewind(true);
    }
    if (!deep)
        return;
    m_children.walk([deep](const SharedPtr<Sprite>& child) {
        // On a deep rewind, transient children are closed rather than rewound.
        if (child->is_transient()) {
            child->close();
            return;
        }
        child->stop();
        if (child->timer())
            child->timer()->reset();
        child->rewind(deep);
    });
}

void Sprite::visit_handles(const std::function<void(ResHandleBase&)>& visit)
{
    SpriteBase::visit_handles(visit);
    if (m_deformer)
        m_deformer->visit_handles(visit);
    m_children.walk([&visit](const SharedPtr<Sprite>& child) {
        // Handles of transient children are not visited.
        if (!child->is_transient())
            child->visit_handles(visit);
    });
}

void Sprite::resolve()
{
    // Loads every handle that list_dependencies reports.
    list_dependencies([](ResHandleBase& handle) { handle.load(); });
}

void Sprite::on_visible_changed(bool)
{
    m_children.walk([](const SharedPtr<Sprite>& child) { child->refresh_visibility(); });
}

void Sprite::on_data_changed()
{
    invalidate();
    m_children.walk([](const SharedPtr<Sprite>& child) {
        if (child->m_inherit & IF_DATA)
            child->on_data_changed();
    });
}

void Sprite::ensure_prepared()
{
    if (m_prepared)
        return;
    prepare();
    m_prepared = true;
}

void Sprite::prepare()
{
    // The parent first: its prepare hands this sprite the settings it inherits, which the
    // geometry below must already see.
    Sprite* above = parent_sprite();
    // Transformation is inherited only when the bit is set and a parent sprite exists.
    const bool transformed = (m_inherit & IF_TRANSFORMATION) && above;
    if (transformed)
        above->ensure_prepared();
    build_geometry();
    const Transform local = Transform::compose(m_scale, m_rotation, m_position);
    // With a parent the world is parent world times local. Otherwise the local transform serves as
    // the world.
    m_world = transformed ? above->m_world.affine_product(local) : local;
    // Marked prepared so that deformers asking for this sprite's world see it as ready.
    m_prepared = true;
    for (Quad& quad : m_quads) {
        for (QuadVertex& vertex : quad.v) {
            const Vector2<float> world = m_world.transform_point({vertex.x, vertex.y});
            vertex.x = world.x;
            vertex.y = world.y;
            deform(vertex);
        }
    }
    // Cleared again so that only ensure_prepared marks the sprite ready, once prepare returns.
    m_prepared = false;
    // Children take their inherited copies after this sprite's geometry is built. Those setters
    // invalidate the child when a value changes.
    m_children.walk([this](const SharedPtr<Sprite>& child) { apply_parent_copies(*child); });
}

void Sprite::deform(QuadVertex& vertex)
{
    // The sprite's own deformer is applied first, then each ancestor's deformer, for as long as
    // each sprite on the way up has inherit_parent_deformers. Only deformers that are
    // SpriteDeformer take part.
    if (auto* own = dynamic_cast<SpriteDeformer*>(m_deformer.get()))
        own->deform(vertex);
    for (Sprite* current = this; current->m_inherit & inherit_parent_deformers;) {
        Sprite* above = current->parent_sprite();
        if (!above)
            break;
        if (auto* inherited = dynamic_cast<SpriteDeformer*>(above->m_deformer.get()))
            inherited->deform(vertex);
        current = above;
    }
}

void Sprite::apply_parent_copies(Sprite& child)
{
    // The IF_RECT, IF_STATE and IF_COLOR bits each choose one thing that is copied from this
    // sprite to the child.
    if (child.m_inherit & IF_RECT) {
        child.set_pivot(m_pivot);
        child.set_size(m_size);
    }
    if (child.m_inherit & IF_STATE)
        pass_state_to(child);
    if (child.m_inherit & IF_COLOR)
        child.set_color(m_color);
}

void Sprite::draw(Artist& artist)
{
    artist.set_render_state(m_render_state);
}

void Sprite::render(Artist& artist)
{
    // A hidden sprite (m_hidden of 1) or a closed one (2) skips drawing its whole subtree.
    if (!own_bits_match() || m_hidden != 0)
        return;
    ensure_prepared();
    draw(artist);
    const bool global_color = (m_inherit & IF_GLOBALCOLOR) != 0;
    // The global colour is multiplied around the children only, and popped before after_children.
    if (global_color)
        artist.multiply_global_color(m_color);
    m_children.walk([&artist](const SharedPtr<Sprite>& child) { child->render(artist); });
    if (global_color)
        artist.pop_global_color();
    after_children(artist);
}

bool Sprite::hit_test(const Vector2<float>& point)
{
    switch (m_shape) {
    // The parent shape uses the parent's test, and with no parent sprite the point misses.
    case SpriteShape::parent: {
        Sprite* above = parent_sprite();
        return above && above->hit_test(point);
    }
    case SpriteShape::rectangle:
    case SpriteShape::ellipse:
        break;
    default:
        return false;
    }
    ensure_prepared();
    Transform inverse;
    // The point is mapped into local space through the inverse world matrix.
    m_world.inverse(inverse);
    const Vector2<float> local = inverse.transform_point(point);
    Rect rect = local_rect();
    // Negative extents are flipped so the range check works. For example, x=10 with w=-20 becomes
    // x=-10 with w=20.
    if (rect.w < 0.0f) {
        rect.x += rect.w;
        rect.w = -rect.w;
    }
    if (rect.h < 0.0f) {
        rect.y += rect.h;
        rect.h = -rect.h;
    }
    // The range is half-open: the left and top edges hit, the right and bottom edges miss.
    if (!(local.x >= rect.x && local.y >= rect.y && local.x < rect.x + rect.w && local.y < rect.y + rect.h))
        return false;
    if (m_shape == SpriteShape::rectangle)
        return true;
    // Offsets are measured from the centre in units of width and height. A point is inside the
    // ellipse when dx² + dy² <= 0.25. For example, the middle of the right edge gives dx = 0.5 and
    // is just inside.
    const float dx = (local.x - (rect.x + rect.w * 0.5f)) / rect.w;
    const float dy = (local.y - (rect.y + rect.h * 0.5f)) / rect.h;
    return dx * dx + dy * dy <= 0.25f;
}

bool Sprite::contains_ancestor(const Sprite* candidate) const
{
    // The walk starts at this sprite, so the sprite itself counts as a match.
    for (const SpriteBase* object = this; object; object = object->parent())
        if (object == candidate)
            return true;
    return false;
}

void Sprite::add_child(const SharedPtr<Sprite>& child, Sprite* before)
{
    if (!child) {
        log_error("Can't add null sprite", source_file_name(__FILE__), __LINE__);
        return;
    }
    // A child here already, this sprite or one above it would break the tree.
    if (m_children.contains(child.get()) || contains_ancestor(child.get()))
        return;
    // held keeps the child alive while the old parent drops it, in case that was its last
    // reference.
    const SharedPtr<Sprite> held = child;
    if (SpriteBase* old_parent = child->parent()) {
        // When the old parent is itself a sprite, it removes the child from its list. Otherwise
        // the child only detaches.
        if (Sprite* old_sprite = old_parent->sprite(); old_sprite == old_parent)
            old_sprite->remove_child(child.get());
        else
            child->detach();
    }
    child->set_parent(this);
    // Placement order is: ahead of an existing before sprite; otherwise, for a grouped child,
    // ahead of the first child whose group matches; otherwise at the end.
    if (before && m_children.contains(before))
        m_children.insert_before(child, [before](Sprite* entry) { return entry == before; });
    else if (!before && child->m_group != -1)
        m_children.insert_before(child, [group = child->m_group](Sprite* entry) { return entry->m_group == group; });
    else
        m_children.push_back(child);
    apply_parent_copies(*child);
}

void Sprite::remove_child(Sprite* child)
{
    if (!child)
        return;
    child->detach();
    m_children.erase(child);
}

void Sprite::clear_children()
{
    m_children.walk([this](const SharedPtr<Sprite>& child) {
        if (child->parent() == this)
            child->detach_silently();
    });
    m_children.clear();
}

void Sprite::clear()
{
    // Children, controllers and the deformer are each detached silently only if they still point
    // here, and then the lists are emptied.
    clear_children();
    controllers().walk([this](const SharedPtr<SpriteBase>& controller) {
        if (controller->parent() == this)
            controller->detach_silently();
    });
    controllers().clear();
    if (m_deformer && m_deformer->parent() == this)
        m_deformer->detach_silently();
    m_deformer.reset();
    invalidate();
}

Sprite* Sprite::find(StrCache name, bool active_only)
{
    // The search is depth-first, with this sprite tested before its children in child order. With
    // active_only, an inactive sprite is skipped but its children are still searched.
    if (m_name == name && (!active_only || own_bits_match()))
        return this;
    Sprite* found = nullptr;
    m_children.walk([&](const SharedPtr<Sprite>& child) {
        if (!found)
            found = child->find(name, active_only);
    });
    return found;
}

Sprite* Sprite::find_near(StrCache name)
{
    // Searches the sprite's own subtree first. It then climbs the ancestors, checking each
    // ancestor and its direct children, so the nearest match wins. Only active sprites match.
    if (Sprite* found = find(name, true))
        return found;
    const auto matches = [name](const Sprite& sprite) { return sprite.m_name == name && sprite.own_bits_match(); };
    for (Sprite* ancestor = parent_sprite(); ancestor; ancestor = ancestor->parent_sprite()) {
        if (matches(*ancestor))
            return ancestor;
        Sprite* found = nullptr;
        ancestor->m_children.walk([&](const SharedPtr<Sprite>& child) {
            if (!found && matches(*child))
                found = child.get();
        });
        if (found)
            return found;
    }
    return nullptr;
}

void Sprite::for_each_child(const std::function<void(Sprite*)>& visit, bool recursive)
{
    if (!visit)
        throw std::bad_function_call();
    m_children.walk([&](const SharedPtr<Sprite>& child) {
        visit(child.get());
        if (recursive)
            child->for_each_child(visit, true);
    });
}

void Sprite::set_position(Vector2<float> position)
{
    // Equal values return early, so the prepared state survives no-op sets.
    if (position == m_position)
        return;
    m_position = position;
    invalidate();
}

void Sprite::set_pivot(Vector2<float> pivot)
{
    if (pivot == m_pivot)
        return;
    m_pivot = pivot;
    invalidate();
}

void Sprite::set_size(Vector2<float> size)
{
    if (size == m_size)
        return;
    m_size = size;
    invalidate();
}

void Sprite::set_rotation(float rotation)
{
    if (rotation == m_rotation)
        return;
    m_rotation = rotation;
    invalidate();
}

void Sprite::set_color(const Color& color)
{
    if (color == m_color)
        return;
    m_color = color;
    invalidate();
}

void Sprite::set_alpha(float alpha)
{
    set_color(Color{m_color.r, m_color.g, m_color.b, alpha});
}

void Sprite::set_rgb(const Color3& rgb)
{
    set_color(Color{rgb.r, rgb.g, rgb.b, m_color.a});
}

void Sprite::set_render_state(std::uint32_t render_state)
{
    if (render_state == m_render_state)
        return;
    m_render_state = render_state;
    invalidate();
}

void Sprite::set_scale(Vector2<float> scale)
{
    if (scale == m_scale)
        return;
    // Both axes are floored so that the transform keeps a non-zero scale.
    m_scale = {floor_scale(scale.x), floor_scale(scale.y)};
    invalidate();
}

void Sprite::normalize_angle(float& angle)
{
    angle = wrapped_angle(angle);
}

void Sprite::rotate_by(float angle)
{
    // The sum is wrapped before it is stored.
    if (angle == 0.0f)
        return;
    float rotation = m_rotation + angle;
    normalize_angle(rotation);
    set_rotation(rotation);
}

void Sprite::center_pivot()
{
    set_pivot(m_size * 0.5f);
}

void Sprite::set_local_rect(const Rect& rect)
{
    // The pivot is the negated rect origin. For example, the rect (-16, -8, 32, 16) gives the
    // pivot (16, 8).
    set_pivot({-rect.x, -rect.y});
    set_size(Vector2<float>{rect.w, rect.h});
}

void Sprite::set_rect(const RectI& rect)
{
    // The position is the pivot plus the rect origin, so the top-left lands at the rect origin.
    // For example, pivot (16, 8) and rect (100, 50, …) give position (116, 58).
    set_position(Vector2<float>{m_pivot.x + float(rect.x), m_pivot.y + float(rect.y)});
    set_size(Vector2<float>{float(rect.w), float(rect.h)});
    set_rotation(0.0f);
    set_scale(Vector2<float>{1.0f, 1.0f});
}

RectI Sprite::local_rect_int() const
{
    // int() truncates toward zero.
    return {int(-m_pivot.x), int(-m_pivot.y), int(m_size.x), int(m_size.y)};
}

RectI Sprite::parent_rect_int() const
{
    RectI rect = local_rect_int();
    rect.x += int(m_position.x);
    rect.y += int(m_position.y);
    return rect;
}

const Transform& Sprite::world_transform()
{
    ensure_prepared();
    return m_world;
}

Vector2<float> Sprite::world_position()
{
    ensure_prepared();
    // The translation is read from elements 6 and 7 of the world matrix.
    return {m_world.m[6], m_world.m[7]};
}

const Sprite::Quads& Sprite::world_quads()
{
    ensure_prepared();
    return m_quads;
}

void Sprite::set_inherit(std::uint32_t mask, std::uint32_t value)
{
    // Bits in mask are cleared, then value is ORed in. For example, inherit 0b1010 with mask
    // 0b0010 and value 0 gives 0b1000.
    m_inherit = (m_inherit & ~mask) | value;
    invalidate();
}

bool Sprite::is_shown(bool walk_up) const
{
    // Requires m_hidden == 0 on this sprite and, when walk_up is set, on each parent sprite above
    // it.
    return holds_up_chain(
        this, walk_up, [](const Sprite& sprite) { return sprite.parent_sprite(); },
        [](const Sprite& sprite) { return sprite.m_hidden == 0; });
}

void Sprite::refresh_visibility()
{
    // on_visible_changed runs only when store_flag reports a change to m_visible.
    if (store_flag(m_visible, is_shown(true)))
        on_visible_changed(m_visible);
}

void Sprite::set_hidden(bool hidden)
{
    // A closed sprite keeps its m_hidden value of 2.
    if (is_closed())
        return;
    m_hidden = hidden ? 1 : 0;
    refresh_visibility();
}

void Sprite::close()
{
    if (is_closed())
        return;
    // 2 marks the sprite closed, and like any non-zero value it stops rendering.
    m_hidden = 2;
    on_close();
    refresh_visibility();
}

void Sprite::set_deformer(const SharedPtr<SpriteBase>& deformer)
{
    if (deformer == m_deformer)
        return;
    // The old deformer is detached only while it still points here.
    if (m_deformer && m_deformer->parent() == this)
        m_deformer->detach();
    m_deformer = deformer;
    if (m_deformer)
        m_deformer->set_parent(this);
    invalidate();
}

void Sprite::set_data_provider(DataProvider provider)
{
    m_data_provider = std::move(provider);
    on_data_changed();
}

bool Sprite::query_data(const std::string& key, std::string& value)
{
    for (Sprite* current = this; current;) {
        // The first provider that answers wins. The walk moves to the parent only while the
        // current sprite has IF_DATA.
        if (current->m_data_provider && current->m_data_provider(key, value))
            return true;
        current = (current->m_inherit & IF_DATA) ? current->parent_sprite() : nullptr;
    }
    return false;
}

void Sprite::invalidate()
{
    // Stops at a sprite that is already unprepared, so repeated setter calls cost nothing extra.
    if (!m_prepared)
        return;
    m_prepared = false;
    m_children.walk([](const SharedPtr<Sprite>& child) { child->invalidate(); });
}

void Sprite::merge_from(Sprite& target, Sprite& source)
{
    // What moves takes a copy of source's timer when it has none, and source's transient flag.
    const auto prepare_move = [&source](SpriteBase& moved) {
        moved.detach();
        if (!moved.timer() && source.timer())
            moved.set_timer(new SpriteTimer(*source.timer()));
        moved.set_transient(source.is_transient());
    };
    // Each child is taken out of source before being added to target, which gives it target as its
    // parent.
    source.m_children.walk([&](const SharedPtr<Sprite>& child) {
        source.m_children.erase(child.get());
        prepare_move(*child);
        target.add_child(child, nullptr);
    });
    source.controllers().walk([&](const SharedPtr<SpriteBase>& controller) {
        source.controllers().erase(controller.get());
        prepare_move(*controller);
        target.add_controller(controller);
    });
    // The deformer moves last. source is invalidated because it no longer deforms its vertices.
    if (source.m_deformer) {
        const SharedPtr<SpriteBase> deformer = source.m_deformer;
        source.m_deformer.reset();
        source.invalidate();
        prepare_move(*deformer);
        target.set_deformer(deformer);
    }
}

}
