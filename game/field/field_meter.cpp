/*
 * Feeds the field's meter and the progress that its overflow turns into; after a failed mission
 * add_meter changes nothing, otherwise it ends by emitting on_meter_changed.
 */
#include <cstdint>

#include "game/field/field.h"

namespace kq {

namespace {

const Vector2<int> no_position{-1, -1};

}

void Field::add_meter(int delta)
{
    if (m_game_state == GameState::fail)
        return;
    if (m_meter.add(delta) && m_meter.danger() == DangerMode::none) {
        m_game.show_tip(StrCache("game_meter_underload"), no_position);
        set_danger_mode(DangerMode::empty);
    }
    if (m_meter.danger() != DangerMode::none && m_meter.refilled())
        set_danger_mode(DangerMode::none);
    if (const int units = m_meter.spill_excess(); units > 0) {
        add_progress(units);
        m_signals.on_meter_overload().emit();
        m_game.show_tip(StrCache("game_meter_overload"), no_position);
    }
    m_signals.on_meter_changed().emit();
}

void Field::add_progress(int units)
{
    if (units <= 0)
        return;
    const int before = m_game.level_from_value(m_meter.progress());
    const std::int64_t percent = 100 + 50 * m_game.difficulty();
    // The product is taken in 64 bits and the divisions truncate, so the gain is a multiple of 5:
    // at difficulty 0, 3 units give 300 / 500 = 0 and 5 units give 5; at difficulty 2, 3 units
    // give 600 / 500 * 5 = 5.
    const int gain = int(percent * units / 500 * 5);
    if (gain != 0) {
        m_meter.set_progress(m_meter.progress() + gain);
        m_signals.on_progress_changed().emit();
    }
    const int after = m_game.level_from_value(m_meter.progress());
    // Each level the progress crosses grants one coin, flown in when powerups are animated.
    if (after > before)
        add_powerup(Powerup::coin, after - before, true);
}

}
