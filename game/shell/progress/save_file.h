#pragma once

#include <optional>
#include <string>

#include "game/shell/progress/chapter.h"
#include "game/shell/progress/save_data.h"

namespace kq {

/// The player data's file ("game.cfg" in the personal folder). Neither operation throws:
/// every failure is written to the "game" log and the game plays on.
class SaveFile
{
public:
    /// The file at the path.
    explicit SaveFile(std::string path) : m_path(std::move(path)) {}

    /// The file's path.
    const std::string& path() const { return m_path; }

    /// What the last `load` did with a file that it could not use as it was.
    enum class Kept
    {
        none,       ///< nothing: no file, or one used as it was
        unread,     ///< it could not be opened or read: left where it is, untouched
        damaged,    ///< damaged or not a save file: set aside
        newer,      ///< of a newer version: set aside
        corrected,  ///< it needed corrections: kept beside the corrected data
    };

    /// Reads the file into `out`, corrected to what the catalogue can play (see
    /// `correct_save_data`); true when it did. A missing file gives false. A file that could
    /// not be read (a disk's error, which may not come again) stays as it is, and no save is
    /// written over it; a damaged file or one that is not a save file is set aside as
    /// "<path>.bad", one of a newer version N as "<path>.v<N>" (a number is added when that
    /// name is taken), so that the next save does not overwrite it; all three give false. A
    /// file that needed corrections is copied as it was to "<path>.old", then the corrected
    /// data replaces it, so that a kill at any moment leaves the progress at the path. `out`
    /// changes only on success.
    bool load(const Chapters& chapters, SaveData& out);

    /// Replaces the file by the data, whole or not at all, flushed to the disk: a crash or a
    /// full disk at any moment leaves the old file or the new one. False when it failed; the
    /// next save tries again. While a file that must be kept could not be set aside, or the
    /// file could not be read, nothing is written over it.
    bool save(const SaveData& data);

    /// What the last `load` kept.
    Kept kept() const { return m_kept; }
    /// Where the last `load` kept the file: its new name, or the path while it is still there;
    /// empty when it kept none.
    const std::string& kept_as() const { return m_kept_as; }
    /// Why the last `save` failed; empty after one that did not.
    const std::string& failure() const { return m_failure; }

private:
    // Moves the file out of the way under the path with the suffix; false when it could not.
    bool set_aside(const std::string& suffix, const std::string& reason);
    // Writes the file's bytes under the path with the suffix; false when it could not.
    bool keep_copy(const std::string& suffix, const std::string& bytes);
    // The file needed corrections: a copy of it as it was, then the corrected data over it.
    void write_back_corrected(const std::string& original, const SaveData& corrected);

    std::string m_path;
    /// The suffix of a set-aside that failed, retried before the next save; empty when none.
    std::string m_pending_suffix;
    /// The bytes that the pending set-aside copies; none when it moves the file.
    std::optional<std::string> m_pending_copy;
    Kept m_kept = Kept::none;
    std::string m_kept_as;
    std::string m_failure;
};

}
