#include "game/shell/progress/save_file.h"

#include <cstdio>
#include <exception>

#include "engine/base/buffer.h"
#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/base/tstream.h"
#include "engine/host/system/atomic_file.h"
#include "engine/host/system/file.h"
#include "game/shell/progress/save_checks.h"

namespace kq {

namespace {

TStream& log()
{
    return get_log("game");
}

// The path with the suffix, or with a number after it when a file of that name is there.
std::string free_name(const std::string& path, const std::string& suffix)
{
    std::string name = path + suffix;
    for (int n = 1; host::file_exists(name.c_str()); ++n)
        name = path + suffix + "." + std::to_string(n);
    return name;
}

// Whether the file holds exactly the bytes; false when it cannot be read.
bool holds(const std::string& name, const std::string& bytes)
{
    try {
        FileBuffer file(name, mode_read);
        return read_all(file) == bytes;
    } catch (const std::exception&) {
        return false;
    }
}

// The copy of the bytes already kept under the path with the suffix (a run killed before it
// wrote the corrected file back leaves one, and the next load corrects the same file again);
// empty when there is none.
std::string kept_copy(const std::string& path, const std::string& suffix, const std::string& bytes)
{
    std::string name = path + suffix;
    for (int n = 1; host::file_exists(name.c_str()); ++n) {
        if (holds(name, bytes))
            return name;
        name = path + suffix + "." + std::to_string(n);
    }
    return {};
}

}

bool SaveFile::load(const Chapters& chapters, SaveData& out)
{
    m_kept = Kept::none;
    m_kept_as.clear();
    if (!host::file_exists(m_path.c_str()))
        return false;
    std::string bytes;
    try {
        FileBuffer file(m_path, mode_read);
        bytes = read_all(file);
    } catch (const std::exception& error) {
        // Not a damaged file: the disk may well give it at the next start.
        log() << "Can not read " << m_path.c_str() << " (" << error.what() << "); it is left as it is" << t_io::endl;
        m_kept = Kept::unread;
        m_kept_as = m_path;
        return false;
    }
    const int version = save_data_version(bytes);
    SaveData read;
    try {
        if (version < 0)
            throw IOException("the file is empty.");
        read_save_data(bytes, read);
    } catch (const std::exception& error) {
        // Only what reads as a save file can be one of a newer version.
        m_kept = Kept::damaged;
        set_aside(".bad", version > save_file_version ? "not a save file" : error.what());
        return false;
    }
    if (version > save_file_version) {
        m_kept = Kept::newer;
        set_aside(".v" + std::to_string(version), "version " + std::to_string(version) + " is newer than this game's");
        return false;
    }
    if (correct_save_data(read, chapters) > 0)
        write_back_corrected(bytes, read);
    out = std::move(read);
    return true;
}

bool SaveFile::save(const SaveData& data)
{
    if (m_kept == Kept::unread) {
        m_failure = m_path + " could not be read and is kept as it is";
        log() << "Not saved over " << m_path.c_str() << ", which could not be read" << t_io::endl;
        return false;
    }
    if (!m_pending_suffix.empty()
        && !(m_pending_copy ? keep_copy(m_pending_suffix, *m_pending_copy)
                            : set_aside(m_pending_suffix, "it was not set aside before"))) {
        m_failure = m_path + " must be kept and could not be set aside";
        log() << "Not saved over " << m_path.c_str() << ", which must be kept" << t_io::endl;
        return false;
    }
    std::string unflushed;
    try {
        m_failure = host::write_file_atomically(m_path, write_save_data(data), &unflushed);
    } catch (const std::exception& error) {
        m_failure = error.what();
    }
    if (m_failure.empty()) {
        // The file is replaced: only a power loss now could still take the rename back.
        if (!unflushed.empty())
            log() << "Saved, but the folder was not flushed: " << unflushed.c_str() << t_io::endl;
        return true;
    }
    log() << "Not saved: " << m_failure.c_str() << t_io::endl;
    return false;
}

void SaveFile::write_back_corrected(const std::string& original, const SaveData& corrected)
{
    m_kept = Kept::corrected;
    m_kept_as = m_path;
    log() << "Corrected " << m_path.c_str() << " on load" << t_io::endl;
    // Without its copy the file as it was is not written over: the next save tries again.
    if (keep_copy(".old", original))
        save(corrected);
}

bool SaveFile::set_aside(const std::string& suffix, const std::string& reason)
{
    const std::string aside = free_name(m_path, suffix);
    log() << "Can not use " << m_path.c_str() << " (" << reason.c_str() << ")" << t_io::endl;
    if (std::rename(m_path.c_str(), aside.c_str()) == 0) {
        log() << "Set aside as " << aside.c_str() << t_io::endl;
        m_pending_suffix.clear();
        m_kept_as = aside;
        return true;
    }
    log() << "Can not set it aside as " << aside.c_str() << ": " << host::last_error_text().c_str() << t_io::endl;
    m_pending_suffix = suffix;
    m_pending_copy.reset();
    m_kept_as = m_path;
    return false;
}

bool SaveFile::keep_copy(const std::string& suffix, const std::string& bytes)
{
    const std::string kept = kept_copy(m_path, suffix, bytes);
    const std::string aside = kept.empty() ? free_name(m_path, suffix) : kept;
    const std::string failure = kept.empty() ? host::write_file_atomically(aside, bytes) : std::string();
    if (failure.empty()) {
        log() << "Kept as it was as " << aside.c_str() << t_io::endl;
        m_pending_suffix.clear();
        m_pending_copy.reset();
        m_kept_as = aside;
        return true;
    }
    log() << "Can not keep it as it was: " << failure.c_str() << t_io::endl;
    m_pending_suffix = suffix;
    m_pending_copy = bytes;
    return false;
}

}
