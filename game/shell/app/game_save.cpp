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
    if (!m_save_file) {
        get_log("game") << "Not saved: no personal folder" << t_io::endl;
        return false;
    }
    SaveData data;
    data.profiles = m_profiles;
    data.profile_name = m_profile_name;
    data.score_table = m_score_table;
    data.reserved_flag = m_reserved_flag;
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
        m_save_file.emplace(save_file_path());
    } catch (const std::exception& error) {
        get_log("game") << "No save file: " << error.what() << t_io::endl;
        return false;
    }
    SaveData data;
    const bool loaded = m_save_file->load(m_chapters, data);
    if (!m_save_file->kept_as().empty())
        tell({loaded ? "ui.notice.corrected" : "ui.notice.set_aside", m_save_file->kept_as()});
    if (!loaded)
        return false;
    m_profile = nullptr;
    m_profiles = std::move(data.profiles);
    m_profile_name = std::move(data.profile_name);
    m_score_table = std::move(data.score_table);
    m_reserved_flag = data.reserved_flag;
    if (!m_profile_name.empty())
        make_current(m_profile_name);
    // A corrected file was set aside: the corrected progress goes back at once, so that no
    // start finds the player without a save.
    if (!m_save_file->kept_as().empty())
        save();
    return true;
}

}
