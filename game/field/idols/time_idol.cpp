/*
 * Drains the field meter on each update while the game runs, unless the mood is good or the aim is
 * in strikes mode. A meter change that reaches the maximum locks good mood, which grants one clock
 * powerup. The freeze sprite is drawn when drain is eased, the mood is good, the aim is in strikes
 * mode or the rate is 0 or less.
 */
#include "game/field/idols/time_idol.h"

#include <algorithm>
#include <cstdint>

#include "engine/res/skin_path.h"
#include "game/field/field.h"

namespace kq {

TimeIdol::~TimeIdol()
{
    if (m_field)
        m_field->signals().on_meter_changed().disconnect(this);
}

void TimeIdol::read_skin(const SkinPath& path)
{
    Idol::read_skin(path);
    m_freeze.read_skin(path + "freeze");
}

void TimeIdol::attached()
{
    m_field->signals().on_meter_changed().connect([this] { on_meter_changed(); }, this);
}

void TimeIdol::mood_changed(IdolMood old_mood, IdolMood new_mood)
{
    Idol::mood_changed(old_mood, new_mood);
    if (new_mood == IdolMood::good && m_field)
        m_field->add_powerup(Powerup::clock, 1, true);
}

int TimeIdol::drain_rate() const
{
    // Clamped to 0..2 to index the three entries of time_difficulty.
    const int difficulty = std::clamp(m_field->game().difficulty(), 0, 2);
    return m_field->level().time_difficulty[std::size_t(difficulty)];
}

bool TimeIdol::drain_eased() const
{
    return m_field->game().eased_drain() && m_field->meter().danger() != DangerMode::none;
}

void TimeIdol::update(int elapsed)
{
    m_field->game().show_tip(StrCache("idol_time"), Vector2<int>{-1, -1});
    if (m_mood == IdolMood::good || m_field->game_state() != GameState::running ||
        m_field->aim().mode() == GameMode::strikes)
        return;
    // Computed in 64 bits before the division: rate 500 over 20 ms gives 500 × 20 × 14 / 100 =
    // 1400, halved to 700 when eased.
    std::int64_t drain = std::int64_t(drain_rate()) * elapsed * 14 / 100;
    if (drain_eased())
        drain = drain * 50 / 100;
    m_field->add_meter(-int(drain));
}

void TimeIdol::on_meter_changed()
{
    if (!m_mood_locked && m_mood != IdolMood::good && m_field->meter().value() >= m_field->meter().maximum())
        lock_good_mood();
}

void TimeIdol::draw(Artist& artist)
{
    Idol::draw(artist);
    if (drain_eased() || m_field->aim().mode() == GameMode::strikes || m_mood == IdolMood::good ||
        drain_rate() <= 0)
        m_freeze.render(artist);
}

}
