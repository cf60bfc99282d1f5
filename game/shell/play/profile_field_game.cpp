/*
 * Answers a field's questions about the game from a profile: the Game's current profile when built
 * with a Game, otherwise the given one. With no profile, each answer takes a fixed default. Tips
 * go to the Game, but while the aim is held they queue, once per name, until `set_aim_held(false)`
 * shows them in order.
 */
#include "game/shell/play/profile_field_game.h"

#include "game/shell/app/game.h"
#include "game/shell/play/area_point.h"
#include "game/shell/progress/profile.h"

namespace kq {

const Profile* ProfileFieldGame::profile() const
{
    // The Game's profile is read on each call, so a change of current profile is seen at once.
    return m_game ? m_game->m_profile : m_profile;
}

Vector2<float> ProfileFieldGame::pick_area_point(const std::vector<Rect>& areas)
{
    return kq::pick_area_point(areas);
}

void ProfileFieldGame::show_tip(StrCache name, const Vector2<int>& point)
{
    // Without a Game, tips are dropped.
    if (!m_game)
        return;
    // A tip name already waiting is not queued a second time.
    if (m_aim_held) {
        // The field asks for some tips every frame: each waits once.
        for (const WaitingTip& tip : m_waiting_tips)
            if (tip.name == name)
                return;
        m_waiting_tips.push_back({name, point});
    } else
        m_game->show_tip(name, point);
}

Rect ProfileFieldGame::tip_area() const
{
    return m_game ? m_game->tip_area() : Rect{};
}

void ProfileFieldGame::set_aim_held(bool held)
{
    m_aim_held = held;
    if (held || !m_game)
        return;
    std::vector<WaitingTip> waiting;
    // The queue is emptied before the Game is asked, so the loop walks its own copy.
    waiting.swap(m_waiting_tips);
    for (const WaitingTip& tip : waiting)
        m_game->show_tip(tip.name, tip.point);
}

int ProfileFieldGame::difficulty() const
{
    const Profile* current = profile();
    // A difficulty outside 0 to `difficulty_count` - 1 falls back to 0.
    if (!current || current->difficulty < 0 || current->difficulty >= Profile::difficulty_count)
        return 0;
    return current->difficulty;
}

bool ProfileFieldGame::effects_on() const
{
    const Profile* current = profile();
    // With no profile, effects and animated powerups are on and extra points are off.
    return !current || current->effects;
}

bool ProfileFieldGame::extra_points() const
{
    const Profile* current = profile();
    return current && current->extra_points();
}

bool ProfileFieldGame::animated_powerups() const
{
    const Profile* current = profile();
    return !current || current->animated_powerups();
}

int ProfileFieldGame::level_from_value(int progress) const
{
    return Profile::level_from_value(progress, difficulty());
}

bool ProfileFieldGame::has_trophy(int index) const
{
    const Profile* current = profile();
    // An index outside the trophies vector counts as no trophy.
    return current && index >= 0 && index < int(current->trophies.size()) && current->trophies[std::size_t(index)];
}

}
