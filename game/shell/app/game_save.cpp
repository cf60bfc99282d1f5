/*
 * Moves the players' data between the Game and "game.cfg" through a `SaveFile`. `save_data` takes
 * a copy of the profiles, the current name, the score table and the flag, and `write_save` writes
 * it. `load` creates the `SaveFile`, then replaces those members with what it read. Failures
 * become queued notices, and `m_told_not_saved` keeps a save failure from being told more than
 * once per run.
 */
#include "game/shell/app/game.h"

#include <exception>

#include "engine/base/directories.h"
#include "engine/base/exception.h"
#include "engine/base/file_path.h"
#include "engine/base/log.h"
#include "engine/base/tstream.h"

namespace kq {

std::string Game::save_file_path()
{
    // The application's own folder inside the user's data folder (company and product).
    const FilePath folder = get_app_dir();
    if (folder.empty())
        throw IOException("the application's data folder is not set");
    return join_path(folder, "game.cfg").str();
}

bool Game::save()
{
    return write_save(save_data());
}

bool Game::save_settled(GameState outcome)
{
    SaveData data = save_data();
    // Only the copy is settled, matched by name, so the in-memory profile still shows the mission
    // unsettled while the file already holds its outcome.
    if (m_profile) {
        for (Profile& profile : data.profiles)
            if (profile.name == m_profile->name)
                profile.settle_mission(outcome, m_chapters, data.score_table);
    }
    return write_save(data);
}

SaveData Game::save_data() const
{
    SaveData data;
    data.profiles = m_profiles;
    data.profile_name = m_profile_name;
    data.score_table = m_score_table;
    data.reserved_flag = m_reserved_flag;
    return data;
}

bool Game::write_save(const SaveData& data)
{
    // Without a path, `load` left `m_save_file` empty: each save is only logged, and the player is
    // not told.
    if (!m_save_file) {
        get_log("game") << "Not saved: no personal folder" << t_io::endl;
        return false;
    }
    if (m_save_file->save(data))
        return true;
    if (!m_told_not_saved) {
        m_told_not_saved = true;
        tell({"ui.notice.not_saved", m_save_file->failure()});
    }
    return false;
}

void Game::tell_cannot_save(const std::string& reason)
{
    m_told_not_saved = true;
    tell({"ui.notice.cannot_save", reason});
}

bool Game::load()
{
    try {
        // A failure to name the path (see `save_file_path`) leaves `m_save_file` empty for the
        // rest of the run.
        m_save_file.emplace(save_file_path());
    } catch (const std::exception& error) {
        get_log("game") << "No save file: " << error.what() << t_io::endl;
        return false;
    }
    SaveData data;
    const bool loaded = m_save_file->load(m_chapters, data);
    // Told even when the load failed, because an unread or set-aside file is what the player must
    // hear about.
    tell_kept(*m_save_file);
    if (!loaded)
        return false;
    // The old pointer refers into the list that is about to be replaced.
    m_profile = nullptr;
    m_profiles = std::move(data.profiles);
    m_profile_name = std::move(data.profile_name);
    m_score_table = std::move(data.score_table);
    m_reserved_flag = data.reserved_flag;
    // `make_current` rather than `select_profile`: it applies the profile's settings without
    // saving what was just read.
    if (!m_profile_name.empty())
        make_current(m_profile_name);
    return true;
}

void Game::tell_kept(const SaveFile& file)
{
    switch (file.kept()) {
    case SaveFile::Kept::none: break;
    case SaveFile::Kept::unread:
        // The notice says that nothing is saved: each failed save is not told again.
        m_told_not_saved = true;
        tell({"ui.notice.unread", file.kept_as()});
        break;
    case SaveFile::Kept::damaged: tell({"ui.notice.set_aside", file.kept_as()}); break;
    case SaveFile::Kept::newer: tell({"ui.notice.newer", file.kept_as()}); break;
    case SaveFile::Kept::corrected: tell({"ui.notice.corrected", file.kept_as()}); break;
    }
}

}
