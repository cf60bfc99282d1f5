/*
 * Upgrade costs, a level derived from a value, and the moves of a profile's game through missions,
 * chapters and trophies. Step n costs (30000·n + 20000) times the difficulty's percentage over
 * 100. total_cost sums the steps, and level_from_value inverts that sum. settle_mission applies a
 * mission's outcome: on a win or skip it calls award_trophy and then advance_mission. That either
 * starts the next chapter or ends the game, and finish_game records the score before clear_game
 * resets the game in progress.
 */
#include "game/shell/progress/profile.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/host/system/assert.h"

namespace kq {

namespace {

// Costs beyond what an int holds stand at the largest int.
int clamp_to_int(std::int64_t value)
{
    return static_cast<int>(std::min<std::int64_t>(value, INT_MAX));
}

}

int Profile::percent_of(int difficulty)
{
    switch (difficulty) {
    case 1:
        return 150;
    case 2:
        return 200;
    default:
        return 100;
    }
}

int Profile::step_cost(int n, int difficulty)
{
    if (n < 1)
        return 0;
    // The arithmetic is done in 64 bits and then clamped. For example, step 1 at difficulty 0
    // costs 50000, and step 2 at difficulty 2 costs 80000 × 200 / 100 = 160000.
    return clamp_to_int((30000 * std::int64_t(n) + 20000) * percent_of(difficulty) / 100);
}

int Profile::total_cost(int n, int difficulty)
{
    std::int64_t total = 0;
    // The sum stops growing once it reaches INT_MAX, so a very large n does not loop through every
    // step. At difficulty 0, n = 2 gives 50000 + 80000 = 130000.
    for (int i = 1; i <= n && total < INT_MAX; ++i)
        total += step_cost(i, difficulty);
    return clamp_to_int(total);
}

int Profile::level_from_value(int value, int difficulty)
{
    std::int64_t rest = value;
    int k = 0;
    // Each step cost is at least 50000, so the loop always ends. For 130000 at difficulty 0: k = 1
    // leaves 80000, k = 2 leaves 0 and keeps going, and k = 3 goes negative, so the result is 2.
    // Any value below 50000 gives 0.
    do {
        ++k;
        rest -= step_cost(k, difficulty);
    } while (rest >= 0);
    return k - 1;
}

bool Profile::has_trophy(int chapter_number) const
{
    // The range is checked before indexing, so chapters 0, 1 and anything past 7 never read the
    // array.
    return chapter_number >= first_trophy_chapter && chapter_number <= last_trophy_chapter &&
           trophies[static_cast<std::size_t>(chapter_number)];
}

bool Profile::check_condition(Condition condition) const
{
    switch (condition) {
    case Condition::always:
        return true;
    case Condition::never:
        return false;
    case Condition::has_trophy:
        return has_trophy(chapter);
    case Condition::has_not_trophy:
        return !has_trophy(chapter);
    }
    // This is reached only for a Condition value that none of the cases above names.
    log_error("Unimplemented code reached.", source_file_name(__FILE__), __LINE__);
    return false;
}

void Profile::new_game(int new_difficulty, ScoreTable& scores)
{
    if (has_game())
        finish_game(scores);
    difficulty = new_difficulty;
    chapter = 1;
    start_chapter();
}

void Profile::restart_chapter(ScoreTable& scores)
{
    // The chapter is saved first because finish_game clears it to 0.
    const int restarted = chapter;
    if (has_game())
        finish_game(scores);
    chapter = restarted;
    start_chapter();
}

void Profile::advance_mission(const Chapters& chapters, ScoreTable& scores)
{
    const auto current = chapters.find(chapter);
    KQ_ASSERT(current != chapters.end());
    ++mission;
    fresh = false;
    // The mission has passed the chapter's last one. The catalogue's chapter count decides between
    // starting the next chapter and ending the game.
    if (mission > static_cast<int>(current->second.missions.size())) {
        if (chapter < static_cast<int>(chapters.size())) {
            ++chapter;
            start_chapter();
        } else {
            finish_game(scores);
        }
    }
    pre_events_shown = false;
}

void Profile::finish_game(ScoreTable& scores)
{
    if (score > 0)
        record_score(scores, name, score);
    clear_game();
}

void Profile::start_chapter()
{
    pre_events_shown = false;
    chapter_quality = 0;
    chapter_wins = 0;
    mission = 1;
    // Lives carried in from earlier are kept if they exceed the chapter's base.
    lives = std::max(lives, has_trophy(lives_trophy_chapter) ? 3 : 2);
}

void Profile::clear_game()
{
    score = 0;
    lives = 2;
    powerups.fill(0);
    chapter = 0;
    trophies.fill(false);
}

void Profile::add_mission_quality(int quality)
{
    // This is a running average weighted by the wins so far, truncated. With an average of 60 over
    // 1 win, a quality of 80 gives (60 + 80) / 2 = 70.
    const std::int64_t sum = std::int64_t(chapter_quality) * chapter_wins + quality;
    chapter_quality = static_cast<int>(sum / (std::int64_t(chapter_wins) + 1));
    ++chapter_wins;
}

bool Profile::award_trophy(GameState outcome, const Chapter& current)
{
    // settle_mission calls this before advance_mission, so mission is still the mission that just
    // ended.
    const bool earned = (outcome == GameState::win || outcome == GameState::skip) &&
                        chapter >= first_trophy_chapter && chapter <= last_trophy_chapter &&
                        mission == static_cast<int>(current.missions.size()) &&
                        chapter_quality >= current.quality_target;
    if (earned)
        trophies[static_cast<std::size_t>(chapter)] = true;
    return earned;
}

void Profile::settle_mission(GameState outcome, const Chapters& chapters, ScoreTable& scores)
{
    if (outcome == GameState::win || outcome == GameState::skip) {
        const auto current = chapters.find(chapter);
        KQ_ASSERT(current != chapters.end());
        award_trophy(outcome, current->second);
        advance_mission(chapters, scores);
    } else if (outcome == GameState::fail) {
        // With no lives left, the chapter restarts. That records the score, and clear_game then
        // resets the lives to 2 before start_chapter.
        if (lives > 0)
            lives -= 1;
        else
            restart_chapter(scores);
    }
}

}
