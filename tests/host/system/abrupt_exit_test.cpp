#include "engine/host/system/abrupt_exit.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace kq::test {
namespace {

namespace fs = std::filesystem;

// The exit status of a child that runs the body and then ends abruptly with code 3.
template <class Body>
int run_child(Body body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        body();
        host::exit_abruptly(3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A process that must end at once removes the files it still owns (the lock, the socket): not
// those given back, nor those of the process it was forked from.
TEST(AbruptExit, RemovesTheFilesThisProcessStillOwnsAndEndsWithTheCode)
{
    const fs::path dir = fs::temp_directory_path() / ("kq_abrupt_exit_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path owned = dir / "locker.tmp";
    const fs::path given_back = dir / "given_back";
    const fs::path parents = dir / "activation.sock";
    for (const fs::path& path : {owned, given_back, parents})
        std::ofstream(path) << "x";
    host::remove_at_abrupt_exit(parents.string());

    const int code = run_child([&] {
        host::remove_at_abrupt_exit(owned.string());
        host::remove_at_abrupt_exit(given_back.string());
        host::forget_at_abrupt_exit(given_back.string());
    });
    EXPECT_EQ(code, 3);
    EXPECT_FALSE(fs::exists(owned));
    EXPECT_TRUE(fs::exists(given_back));
    EXPECT_TRUE(fs::exists(parents));

    host::forget_at_abrupt_exit(parents.string());
    fs::remove_all(dir);
}

}
}
