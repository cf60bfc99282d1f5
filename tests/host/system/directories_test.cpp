/*
 * Checks how the personal folder is found from the environment, the current folder and program
 * path, and what create_directory reports: an empty string on success or for an existing folder,
 * and the system's error text otherwise.
 */
#include "engine/host/system/directories.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/host/system/scoped_env.h"

namespace kq::host {
namespace {

using test::ScopedEnv;

TEST(Directories, PersonalDirFromXdgOrHome)
{
    const std::filesystem::path base = std::filesystem::temp_directory_path() / ("kq_dirs_" + std::to_string(::getpid()));
    {
        ScopedEnv xdg("XDG_DATA_HOME", (base / "Xdg").c_str());
        EXPECT_EQ(get_personal_dir(), (base / "Xdg").string() + "/");
    }
    {
        // An empty XDG_DATA_HOME counts as unset, so HOME's .local/share is used.
        ScopedEnv xdg("XDG_DATA_HOME", "");
        ScopedEnv home("HOME", base.c_str());
        EXPECT_EQ(get_personal_dir(), base.string() + "/.local/share/");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", nullptr);
        EXPECT_EQ(get_personal_dir(), std::nullopt);
    }
    std::filesystem::remove_all(base);
}

TEST(Directories, CurrentDirAndModulePath)
{
    EXPECT_EQ(get_current_dir(), std::filesystem::current_path().string() + "/");
    // The module path is that of the running test program.
    EXPECT_EQ(std::filesystem::path(get_module_path()).filename(), "test_host_system");
    const std::string folder = std::filesystem::temp_directory_path() / ("kq_mkdir_" + std::to_string(::getpid()));
    EXPECT_EQ(create_directory(folder), "");
    EXPECT_EQ(create_directory(folder), "") << "a folder already";
    std::filesystem::remove(folder);
    std::ofstream(folder) << "a file";
    // A plain file at the folder's path makes it, and any path beneath it, report "Not a
    // directory"; once it is removed, a two-level path reports a missing parent.
    EXPECT_EQ(create_directory(folder), "Not a directory");
    EXPECT_EQ(create_directory(folder + "/inside"), "Not a directory");
    EXPECT_EQ(create_directory(folder + "/missing/inside"), "Not a directory");
    std::filesystem::remove(folder);
    EXPECT_EQ(create_directory(folder + "/missing/inside"), "No such file or directory");
}

}
}
