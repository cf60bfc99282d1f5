/*
 * Keeps a field's items and the indexes over them. Owned items live in `m_items`; `m_draw_order`
 * holds the same pointers sorted by height for drawing. Pieces sit in a multimap keyed by gen, and
 * a walk counter guards them: adding or removing a piece during `for_each_piece` trips an assert.
 * Awnings form a list that hides pieces under them from `piece_at` and `nearest_piece`.
 * `remove_dead` is the one place here where items leave, calling the caller's hook first.
 */
#include "game/field/field_items.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/host/system/assert.h"
#include "engine/res/skin_child_iterator.h"
#include "engine/res/skin_readers.h"

namespace kq {

// The hook runs before the item leaves the draw order and is detached, so it still sees the item
// in place.
void FieldItems::remove_dead(const std::function<void(Item&)>& leave)
{
    for (auto entry = m_items.begin(); entry != m_items.end();) {
        Item* item = entry->get();
        if (!item->is_dead()) {
            ++entry;
            continue;
        }
        leave(*item);
        m_draw_order.erase(std::remove(m_draw_order.begin(), m_draw_order.end(), item), m_draw_order.end());
        item->detach();
        entry = m_items.erase(entry);
    }
}

// Among equal heights the new item goes last: for heights [0, 1, 1, 2], a new 1 lands before the
// 2.
void FieldItems::enter_draw_order(Item* item)
{
    // Before the first item higher than it.
    const auto higher = std::find_if(m_draw_order.begin(), m_draw_order.end(),
                                     [item](const Item* other) { return other->height() > item->height(); });
    m_draw_order.insert(higher, item);
}

void FieldItems::on_item_height_changed(Item& item)
{
    const auto found = std::find(m_draw_order.begin(), m_draw_order.end(), &item);
    if (found == m_draw_order.end())
        return;
    // Only the neighbours are checked, which holds while the rest stays sorted; the stable sort
    // keeps items of equal height in their order.
    const bool below_previous = found != m_draw_order.begin() && (*std::prev(found))->height() > item.height();
    const bool above_next = std::next(found) != m_draw_order.end() && (*std::next(found))->height() < item.height();
    if (below_previous || above_next)
        std::stable_sort(m_draw_order.begin(), m_draw_order.end(),
                         [](const Item* a, const Item* b) { return a->height() < b->height(); });
}

void FieldItems::add_awning(Item* item)
{
    // A duplicate awning is logged and ignored.
    if (std::find(m_awnings.begin(), m_awnings.end(), item) != m_awnings.end()) {
        log_error("Awning already added", __FILE__, __LINE__);
        return;
    }
    m_awnings.push_back(item);
}

void FieldItems::remove_awning(Item* item)
{
    const auto found = std::find(m_awnings.begin(), m_awnings.end(), item);
    if (found == m_awnings.end()) {
        log_error("Awning not exist", __FILE__, __LINE__);
        return;
    }
    m_awnings.erase(found);
}

void FieldItems::add_piece(Item& piece)
{
    // The multimap must not change while `for_each_piece` is walking it.
    KQ_ASSERT(m_piece_walks == 0);
    m_pieces.emplace(piece.gen(), &piece);
}

bool FieldItems::remove_piece(Item& piece)
{
    KQ_ASSERT(m_piece_walks == 0);
    // Many pieces can share a gen, so the range is searched for this very pointer; false when the
    // piece is absent.
    const auto [first, last] = m_pieces.equal_range(piece.gen());
    const auto found = std::find_if(first, last, [&piece](const auto& entry) { return entry.second == &piece; });
    if (found == last)
        return false;
    m_pieces.erase(found);
    return true;
}

void FieldItems::for_each_piece(const std::function<void(Item*)>& visit)
{
    ++m_piece_walks;
    // The counter is put back when `visit` throws, so later adds and removes still pass the
    // assert.
    try {
        for (const auto& [gen, piece] : m_pieces)
            visit(piece);
    } catch (...) {
        --m_piece_walks;
        throw;
    }
    --m_piece_walks;
}

void FieldItems::for_each_idol(const std::function<void(Idol*)>& visit)
{
    for (const SharedPtr<Idol>& idol : m_idols)
        visit(idol.get());
}

void FieldItems::for_each_item(const std::function<void(Item*)>& visit)
{
    for (auto entry = m_items.begin(); entry != m_items.end();) {
        // The iterator steps past the entry before `visit` runs.
        Item* item = (entry++)->get();
        visit(item);
    }
}

void FieldItems::index_creatable_items()
{
    m_creatable.clear();
    for (SkinChildIterator child(SkinPath("items"), "creating"); !child.at_end(); child.next()) {
        int gen = 0;
        // `gen` starts at 0 before the read.
        read_skin_value(child.path() + "gen", &gen);
        m_creatable.emplace(gen, child.path());
    }
}

bool FieldItems::has_launchable_piece() const
{
    return std::any_of(m_pieces.begin(), m_pieces.end(),
                       [](const auto& entry) { return is_launchable(*entry.second); });
}

bool FieldItems::single_group_left() const
{
    // The multimap is ordered by gen, so equal first and last keys mean all pieces share one gen;
    // with no pieces it returns false.
    return !m_pieces.empty() && m_pieces.begin()->first == m_pieces.rbegin()->first;
}

Item* FieldItems::item_at(const Vector2<float>& point) const
{
    // The first match in `m_items` order wins.
    for (const SharedPtr<Item>& item : m_items)
        if (item->body() && item->contains(point))
            return item.get();
    return nullptr;
}

bool FieldItems::is_under_awning(const Vector2<float>& point) const
{
    return std::any_of(m_awnings.begin(), m_awnings.end(),
                       [&point](const Item* awning) { return awning->body() && awning->contains(point); });
}

Item* FieldItems::piece_at(const Vector2<float>& point) const
{
    if (is_under_awning(point))
        return nullptr;
    for (const auto& [gen, piece] : m_pieces)
        if (is_launchable(*piece) && piece->body() && piece->contains(point))
            return piece;
    return nullptr;
}

Item* FieldItems::nearest_piece(const Vector2<float>& point, float reach) const
{
    Item* best = nullptr;
    float best_distance = 0.0f;
    for (const auto& [gen, piece] : m_pieces) {
        if (!is_launchable(*piece) || !piece->body())
            continue;
        const Vector2<float> centre = piece->position();
        const float d = Vector2<float>::distance(centre, point);
        // A distance equal to `reach` still counts; the awning test uses the piece's centre, not
        // the point.
        if (d > reach || is_under_awning(centre))
            continue;
        // The strict test keeps the earlier piece, in gen order, on a tie.
        if (!best || d < best_distance) {
            best = piece;
            best_distance = d;
        }
    }
    return best;
}

}
