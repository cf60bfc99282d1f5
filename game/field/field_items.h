#pragma once

#include <functional>
#include <list>
#include <map>
#include <vector>

#include "engine/base/shared_ptr.h"
#include "engine/base/vector2.h"
#include "engine/res/skin_path.h"
#include "game/field/idols/idol.h"
#include "game/field/objects/item.h"

namespace kq {

/// The field's item lists: every item in the order added (the lists share them), the drawing
/// order, the pieces by group, the registered awnings, the idols and the kinds of item the
/// field can produce; and what can be asked of them by place.
class FieldItems
{
public:
    /// Shares the item: it joins the items, last.
    void add(Item* item) { m_items.emplace_back(item); }
    /// Enters the item in the drawing order after the items of its height and below.
    void enter_draw_order(Item* item);
    /// Takes every dead item out: `leave` runs on it first, then it leaves the drawing order,
    /// forgets its field and goes.
    void remove_dead(const std::function<void(Item&)>& leave);
    /// Shares the idol, after the others.
    void add_idol(Idol* idol) { m_idols.emplace_back(idol); }

    /// Enters a piece in the pieces by group; not during `for_each_piece`.
    void add_piece(Item& piece);
    /// Takes a piece out of the pieces by group; false when it was not there. Not during
    /// `for_each_piece`.
    bool remove_piece(Item& piece);
    /// Runs `visit` on every piece, by group; the pieces must not change meanwhile.
    void for_each_piece(const std::function<void(Item*)>& visit);
    /// Runs `visit` on every idol, in order.
    void for_each_idol(const std::function<void(Idol*)>& visit);
    /// Runs `visit` on every item in the order added; it may destroy the item it is given.
    void for_each_item(const std::function<void(Item*)>& visit);

    /// Registers an awning item; one already registered is logged and left.
    void add_awning(Item* item);
    /// Unregisters an awning item, keeping the others' order; one not registered is logged.
    void remove_awning(Item* item);
    /// Moves the item in the drawing order after a change of its height, behind the items of
    /// its new height and below.
    void on_item_height_changed(Item& item);
    /// Fills the producible kinds from the children of "items" listed as "creating".
    void index_creatable_items();

    /// True when the piece can be shot: it is launchable and has a group.
    static bool is_launchable(const Item& piece) { return piece.is_launchable() && piece.has_group(); }
    /// True when some piece can be launched.
    bool has_launchable_piece() const;
    /// True when there are pieces and they all share one group.
    bool single_group_left() const;
    /// The first item whose shapes contain the point, or null.
    Item* item_at(const Vector2<float>& point) const;
    /// True when an awning's shapes contain the point.
    bool is_under_awning(const Vector2<float>& point) const;
    /// The first launchable piece under the point, by group; null under an awning.
    Item* piece_at(const Vector2<float>& point) const;
    /// The launchable piece nearest to the point within `reach` pixels, not under an awning.
    Item* nearest_piece(const Vector2<float>& point, float reach) const;

    /// Every item, in the order added.
    const std::list<SharedPtr<Item>>& items() const { return m_items; }
    /// The items in drawing order, from low to high.
    const std::vector<Item*>& draw_order() const { return m_draw_order; }
    /// The pieces by group.
    const std::multimap<int, Item*>& pieces() const { return m_pieces; }
    /// The registered awning items.
    const std::vector<Item*>& awnings() const { return m_awnings; }
    /// The mission's idols.
    const std::vector<SharedPtr<Idol>>& idols() const { return m_idols; }
    /// The producible kinds by gen.
    const std::multimap<int, SkinPath>& creatable() const { return m_creatable; }

private:
    // The idols go after the items; the items go first, while the lists that name them stand.
    std::vector<SharedPtr<Idol>> m_idols;
    std::vector<Item*> m_draw_order;
    std::multimap<int, Item*> m_pieces;
    int m_piece_walks = 0;
    std::multimap<int, SkinPath> m_creatable;
    std::vector<Item*> m_awnings;
    std::list<SharedPtr<Item>> m_items;
};

}
