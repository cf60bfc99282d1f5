#pragma once

#include <string>

#include "game/shell/progress/chapter.h"
#include "game/shell/progress/save_data.h"

namespace kq {

/// The longest profile name, in bytes: the typing limit of the profile dialogs' name box.
inline constexpr std::size_t profile_name_limit = 20;

/// The name with only its printable bytes (none below 32, no 127), without the spaces
/// before and after it, cut to the name limit.
std::string clean_profile_name(const std::string& name);

/// Whether a name can name a profile: it holds a byte other than a blank or a control
/// character (a byte of 128 or more counts).
bool is_valid_profile_name(const std::string& name);

/// Brings data read from a save file within what the game can play, logging each correction
/// to the "game" log (names escaped): names cleaned, a profile whose name is then invalid named
/// "Player", and one whose name another profile has (names that needed no cleaning keep
/// theirs) given a suffix " 2", " 3"... within the name limit, so no profile is dropped; the
/// current name follows its profile; a score whose name is invalid dropped, two that clean
/// to one name merged to the better; difficulty, volumes, lives, powerup counts, chapter
/// quality and wins clamped; a game whose chapter or mission is not in the catalogue ended.
/// Returns the number of corrections.
int correct_save_data(SaveData& data, const Chapters& chapters);

}
