#include "game/shell/progress/save_checks.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/string_utils.h"
#include "engine/base/tstream.h"

namespace kq {

namespace {

constexpr int max_count = 9999;

// Writes one correction of the profile or entry with the name to the "game" log.
class Corrections
{
public:
    void note(const std::string& owner, const std::string& what)
    {
        // Names come from the file as they are: their bytes go to the log escaped.
        get_log("game") << "game.cfg: " << printable_text(owner).c_str() << ": " << printable_text(what).c_str()
                        << t_io::endl;
        ++m_count;
    }
    int count() const { return m_count; }

private:
    int m_count = 0;
};

std::string quoted(const std::string& name)
{
    return "profile [" + name + "]";
}

void clamp_int(int& value, int low, int high, const char* field, const std::string& owner, Corrections& log)
{
    const int clamped = std::clamp(value, low, high);
    if (clamped == value)
        return;
    log.note(owner, std::string(field) + " " + std::to_string(value) + " set to " + std::to_string(clamped));
    value = clamped;
}

void clamp_volume(float& volume, const char* field, const std::string& owner, Corrections& log)
{
    const float clamped = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.5f;
    if (clamped == volume)
        return;
    log.note(owner, std::string(field) + " out of range, set to " + std::to_string(clamped));
    volume = clamped;
}

bool progress_in_catalogue(const Profile& profile, const Chapters& chapters)
{
    const auto chapter = chapters.find(profile.chapter);
    return chapter != chapters.end() && chapter->second.missions.count(profile.mission) != 0;
}

void correct_profile(Profile& profile, const Chapters& chapters, Corrections& log)
{
    const std::string owner = quoted(profile.name);
    clamp_int(profile.difficulty, 0, Profile::difficulty_count - 1, "difficulty", owner, log);
    clamp_volume(profile.effect_volume, "effect volume", owner, log);
    clamp_volume(profile.music_volume, "music volume", owner, log);
    if (profile.chapter != 0 && !progress_in_catalogue(profile, chapters)) {
        log.note(owner, "chapter " + std::to_string(profile.chapter) + " mission " + std::to_string(profile.mission) +
                            " is not in the catalogue, the game is ended");
        profile.clear_game();
    }
    clamp_int(profile.lives, 0, max_count, "lives", owner, log);
    for (int& count : profile.powerups)
        clamp_int(count, 0, max_count, "powerup count", owner, log);
    clamp_int(profile.chapter_quality, 0, 100, "chapter quality", owner, log);
    clamp_int(profile.chapter_wins, 0, max_count, "chapter wins", owner, log);
}

// The name a profile gets when its own has nothing valid left.
constexpr const char* fallback_name = "Player";

// The name with " 2", " 3"... after it (in place of its last bytes where the limit needs
// them), the first that no name in `taken` is.
std::string distinct_name(const std::string& name, const std::set<std::string>& taken)
{
    for (int n = 2;; ++n) {
        const std::string suffix = " " + std::to_string(n);
        const std::string candidate = name.substr(0, profile_name_limit - suffix.size()) + suffix;
        if (!taken.count(candidate))
            return candidate;
    }
}

// Every profile keeps a name of its own: names that need no cleaning first, in list order;
// then each cleaned name, or the fallback, with a suffix where another profile has it. The
// current name follows the profile that carried it.
void correct_profile_names(SaveData& data, Corrections& log)
{
    std::set<std::string> taken;
    std::set<std::string> given;
    std::vector<bool> kept;
    for (const Profile& profile : data.profiles) {
        const std::string cleaned = clean_profile_name(profile.name);
        if (is_valid_profile_name(cleaned))
            taken.insert(cleaned);
        kept.push_back(cleaned == profile.name && is_valid_profile_name(cleaned) && given.insert(cleaned).second);
    }
    std::string current;
    bool current_found = false;
    auto is_kept = kept.begin();
    for (Profile& profile : data.profiles) {
        const std::string read_name = profile.name;
        if (!*is_kept++) {
            std::string name = clean_profile_name(read_name);
            if (!is_valid_profile_name(name))
                name = fallback_name;
            if (!given.insert(name).second) {
                name = distinct_name(name, taken);
                given.insert(name);
            }
            taken.insert(name);
            log.note(quoted(read_name), "name set to [" + name + "]");
            profile.name = name;
        }
        if (!current_found && read_name == data.profile_name) {
            current = profile.name;
            current_found = true;
        }
    }
    if (!current_found) {
        current = clean_profile_name(data.profile_name);
        if (!is_valid_profile_name(current))
            current.clear();
    }
    if (current != data.profile_name) {
        log.note("current profile [" + data.profile_name + "]", "name set to [" + current + "]");
        data.profile_name = current;
    }
}

void correct_profiles(SaveData& data, const Chapters& chapters, Corrections& log)
{
    correct_profile_names(data, log);
    for (Profile& profile : data.profiles)
        correct_profile(profile, chapters, log);
}

void correct_scores(SaveData& data, Corrections& log)
{
    ScoreTable corrected;
    for (const auto& [read_name, score] : data.score_table) {
        const std::string owner = "score of [" + read_name + "]";
        const std::string name = clean_profile_name(read_name);
        if (!is_valid_profile_name(name)) {
            log.note(owner, "no valid name, dropped");
            continue;
        }
        if (name != read_name)
            log.note(owner, "name cleaned to [" + name + "]");
        // Two entries that clean to one name keep the better score, as a recorded score does.
        const auto [entry, added] = corrected.emplace(name, score);
        if (!added)
            entry->second = std::max(entry->second, score);
    }
    data.score_table = std::move(corrected);
}

}

std::string clean_profile_name(const std::string& name)
{
    std::string cleaned;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte != 127)
            cleaned += c;
    }
    // Spaces around a name do not show in the name box: " Ann" would stand beside "Ann".
    const auto trimmed = [](std::string text) {
        text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    };
    return trimmed(trimmed(cleaned).substr(0, profile_name_limit));
}

bool is_valid_profile_name(const std::string& name)
{
    return std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) > 32; });
}

int correct_save_data(SaveData& data, const Chapters& chapters)
{
    Corrections log;
    correct_profiles(data, chapters, log);
    correct_scores(data, log);
    return log.count();
}

}
