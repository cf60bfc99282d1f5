#pragma once

#include <map>
#include <string>

#include "engine/art/image_sprite.h"
#include "engine/art/sprite.h"
#include "engine/res/skin_path.h"
#include "game/field/field_enums.h"
#include "game/field/random_bag.h"

namespace kq {

/// How one bonus behaves on a field, read from the mission's "bonuses".
struct BonusSettings
{
    ImageSprite sprite_on_vimu;
    Sprite sprite_on_panel;
    int number_on_panel = 0;
    int life_time_on_vimu = 0;
    int life_time_on_field = 0;
    /// The bonus's own parameter.
    int data = 0;
    BonusEnd end_type = BonusEnd::on_shot;
    /// The bonus can be drawn on this field.
    bool present = false;
    /// Drawing weight: an entry is drawn in proportion to it.
    float probability = 0.0f;
    std::string name;
    bool twinkling = false;
};

/// The bonuses of a field: how each behaves, how new pieces draw them, and the bonuses in
/// force on the field with their counts (those the level started with and those gained).
class FieldBonuses
{
public:
    /// Reads the mission's "bonuses": the run of pieces that deals one bonus and each bonus's
    /// settings, from which the drawing weights follow.
    void read(const SkinPath& node);
    /// Reads the bonuses the level starts with from the node's text.
    void read_initial(const SkinPath& path);

    /// The settings of the bonus; null, logged, when the field has none.
    const BonusSettings* bonus_settings(Bonus bonus) const;
    BonusSettings* bonus_settings(Bonus bonus)
    {
        return const_cast<BonusSettings*>(static_cast<const FieldBonuses*>(this)->bonus_settings(bonus));
    }
    /// A bonus drawn from the bag by the settings' probabilities; -1 when none can be drawn.
    int draw_bonus();
    /// The bonus of a new piece: one piece of each run of "vimoes_per_bonus" new pieces, at a
    /// random place in the run, draws one; the others get -1.
    int next_bonus();

    /// Adds n to the bonus's count (made at 0 when missing); a bonus the level listed with 0
    /// stays switched off.
    void add_bonus_count(Bonus bonus, int n);
    /// Counts down the bonuses whose settings end at `end`: a count of 1 goes, a higher one
    /// loses 1, 0 or less stays.
    void expire_bonuses(BonusEnd end);
    /// True when the bonus is in force.
    bool has_initial_bonus(Bonus bonus) const { return m_initial_bonuses.count(bonus) > 0; }
    /// The bonuses in force, with their counts.
    const std::map<Bonus, int>& initial_bonuses() const { return m_initial_bonuses; }
    int vimoes_per_bonus() const { return m_vimoes_per_bonus; }

private:
    int m_vimoes_per_bonus = 10;
    int m_bonus_dealt = 0;
    int m_bonus_slot = -1;
    std::map<Bonus, BonusSettings> m_bonus_settings;
    RandomBag m_bonus_bag;
    std::map<Bonus, int> m_initial_bonuses;
};

}
