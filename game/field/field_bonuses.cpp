/*
 * Reads a field's bonus settings and deals bonuses to new pieces. `read` fills `m_bonus_settings`
 * from the mission's "bonus" children and turns each entry's probability into one bag weight, in
 * the map's key order. `draw_bonus` maps a bag index back to the bonus at that position in the
 * same order, so the weights and the map must stay in step. `next_bonus` picks one slot in each
 * run of pieces. The counts of bonuses in force are filled by `read_initial`, raised by
 * `add_bonus_count` and lowered by `expire_bonuses`.
 */
#include "game/field/field_bonuses.h"

#include <iterator>
#include <vector>

#include "engine/art/skin_enum.h"
#include "engine/base/log.h"
#include "engine/base/math_utils.h"
#include "engine/base/string_stream.h"
#include "engine/res/skin_child_iterator.h"
#include "engine/res/skin_readers.h"
#include "game/field/field_forms.h"

namespace kq {

void FieldBonuses::read(const SkinPath& node)
{
    const SkinPath period = node + "bonuses" + "vimoes_per_bonus";
    read_skin_value(period, &m_vimoes_per_bonus);
    if (m_vimoes_per_bonus < 1) {
        // Bonuses are dealt once per run of this many pieces: a run needs one piece at least.
        log_error(("A run of pieces needs one piece at least; taken as 1 [" + period.text() + "]").c_str(),
                  __FILE__, __LINE__);
        m_vimoes_per_bonus = 1;
    }
    for (SkinChildIterator child(node + "bonuses", "bonus"); !child.at_end(); child.next()) {
        Bonus bonus{};
        StringStream name(child.name().c_str());
        name >> bonus;
        // `operator[]` makes default settings for a new bonus; a second child naming the same
        // bonus reads over the same entry.
        BonusSettings& settings = m_bonus_settings[bonus];
        const SkinPath& path = child.path();
        settings.sprite_on_vimu.read_skin(path + "sprite_on_vimu");
        settings.sprite_on_panel.read_skin(path + "sprite_on_panel");
        read_skin_value(path + "number_on_panel", &settings.number_on_panel);
        read_skin_value(path + "life_time_on_vimu", &settings.life_time_on_vimu);
        read_skin_value(path + "life_time_on_field", &settings.life_time_on_field);
        read_skin_value(path + "data", &settings.data);
        read_skin_enum(path + "end_type", &settings.end_type);
        read_skin_value(path + "present", &settings.present);
        read_skin_value(path + "probability", &settings.probability);
        read_skin_value(path + "name", &settings.name);
        read_skin_value(path + "twinkling", &settings.twinkling);
    }
    // One weight per map entry, in key order: a probability of 20 gives 5 and 50 gives 2, while an
    // absent bonus or a zero probability gives 0.
    std::vector<float> weights;
    for (const auto& [bonus, settings] : m_bonus_settings)
        weights.push_back(settings.present && !is_zero(settings.probability) ? 100.0f / settings.probability : 0.0f);
    m_bonus_bag.set_weights(std::move(weights));
}

void FieldBonuses::read_initial(const SkinPath& path)
{
    read_form(path, m_initial_bonuses, read_bonus_list);
}

const BonusSettings* FieldBonuses::bonus_settings(Bonus bonus) const
{
    const auto found = m_bonus_settings.find(bonus);
    if (found == m_bonus_settings.end()) {
        log_error("Unreachable point reached.", __FILE__, __LINE__);
        return nullptr;
    }
    return &found->second;
}

int FieldBonuses::draw_bonus()
{
    const int index = m_bonus_bag.next();
    if (index == -1)
        return -1;
    // The bag's index counts entries in key order, as the weights were built; `std::next` walks
    // the map to it.
    return int(std::next(m_bonus_settings.begin(), index)->first);
}

int FieldBonuses::next_bonus()
{
    const int period = m_vimoes_per_bonus;
    // The slot is chosen when a run starts: with a period of 10, a `random_int(10)` of 3 at dealt
    // 0 sets the slot to 3, so the fourth piece draws, and at dealt 10 the next run picks its own
    // slot.
    if (m_bonus_dealt % period == 0)
        m_bonus_slot = m_bonus_dealt + random_int(period);
    // The slot's piece still gets -1 when the bag has nothing to draw.
    const int bonus = m_bonus_dealt == m_bonus_slot ? draw_bonus() : -1;
    ++m_bonus_dealt;
    return bonus;
}

void FieldBonuses::add_bonus_count(Bonus bonus, int n)
{
    const auto found = m_initial_bonuses.find(bonus);
    // A bonus that is missing is made at 0 by `operator[]` and then gets n.
    if (found != m_initial_bonuses.end() && found->second == 0)
        return;
    m_initial_bonuses[bonus] += n;
}

void FieldBonuses::expire_bonuses(BonusEnd end)
{
    for (auto entry = m_initial_bonuses.begin(); entry != m_initial_bonuses.end();) {
        // A bonus without settings has no end: it is left as it is, without a log line.
        const auto settings = m_bonus_settings.find(entry->first);
        if (settings == m_bonus_settings.end() || settings->second.end_type != end || entry->second <= 0) {
            ++entry;
        } else if (entry->second == 1) {
            // `erase` hands back the next entry, so the loop goes on without stepping.
            entry = m_initial_bonuses.erase(entry);
        } else {
            --entry->second;
            ++entry;
        }
    }
}

}
