/*
 * Keeps a static list of paths, each with the id of the process that registered it; exit_abruptly
 * unlinks them and calls _exit, while forgetting drops every entry with that path.
 */
#include "engine/host/system/abrupt_exit.h"

#include <algorithm>
#include <vector>

#include <unistd.h>

namespace kq::host {

namespace {

struct OwnedFile
{
    std::string path;
    pid_t owner;
};

std::vector<OwnedFile>& owned_files()
{
    static std::vector<OwnedFile> files;
    return files;
}

}

void remove_at_abrupt_exit(const std::string& path)
{
    owned_files().push_back({path, ::getpid()});
}

void forget_at_abrupt_exit(const std::string& path)
{
    std::vector<OwnedFile>& files = owned_files();
    files.erase(std::remove_if(files.begin(), files.end(), [&](const OwnedFile& file) { return file.path == path; }),
                files.end());
}

void exit_abruptly(int code)
{
    // A forked child inherits the list, but its id differs from the owners, so it unlinks nothing
    // of its parent's.
    const pid_t self = ::getpid();
    for (const OwnedFile& file : owned_files())
        if (file.owner == self)
            ::unlink(file.path.c_str());
    ::_exit(code);
}

}
