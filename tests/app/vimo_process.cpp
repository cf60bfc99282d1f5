/*
 * Starts the built program as a child process, with XDG_DATA_HOME replaced and stderr sent to a
 * file. Tests can then signal it and wait for its exit code. A child's status is read once with a
 * non-blocking waitpid and kept. A child that was never reaped is killed and reaped when its
 * VimoProcess is destroyed. VimoTest gives each test process its own scratch folder, named after
 * its pid, and removes it before and after the test. The fixture builds children on that folder
 * and reads their error files and logs.
 */
#include "vimo_process.h"

#include <csignal>
#include <fstream>
#include <iterator>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kq::test {

namespace {

// This process's environment with the user data folder replaced.
std::vector<std::string> environment_with(const fs::path& data_home)
{
    const std::string name = "XDG_DATA_HOME=";
    std::vector<std::string> variables;
    // rfind(name, 0) is a prefix test. Every inherited XDG_DATA_HOME entry (for example
    // "XDG_DATA_HOME=/home/u/.local/share") is dropped, so the child sees exactly one.
    for (char** variable = environ; *variable; ++variable)
        if (std::string(*variable).rfind(name, 0) != 0)
            variables.emplace_back(*variable);
    variables.push_back(name + data_home.string());
    return variables;
}

}

std::string read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file yields an empty string, because the failed stream gives no characters.
    return {std::istreambuf_iterator<char>(in), {}};
}

VimoProcess::VimoProcess(const fs::path& program, const fs::path& data_home, const fs::path& error_file)
{
    std::vector<std::string> variables = environment_with(data_home);
    std::vector<char*> envp;
    // envp points into the strings of `variables`, which must stay alive until posix_spawn
    // returns.
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stderr goes to error_file, truncated on each start.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_file.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // As a shell starts it: the signal of a file-size limit ends the program unless the
    // program itself says otherwise, even while this test ignores it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    // A pid of -1 makes signal, ended and the destructor do nothing.
    if (posix_spawn(&m_pid, path.c_str(), &actions, &attributes, argv, envp.data()) != 0)
        m_pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

VimoProcess::~VimoProcess()
{
    // Only a child that has not been reaped is killed, and waitpid then reaps it.
    if (m_pid > 0 && !m_status) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

void VimoProcess::signal(int number) const
{
    if (m_pid > 0)
        ::kill(m_pid, number);
}

std::optional<int> VimoProcess::exit_code()
{
    // If polling gives up, m_status stays empty and the result is nullopt.
    eventually([this] { return ended(); });
    // A child ended by a signal also gives nullopt.
    if (!m_status || !WIFEXITED(*m_status))
        return std::nullopt;
    return WEXITSTATUS(*m_status);
}

bool VimoProcess::ended()
{
    int status = 0;
    // WNOHANG returns 0 while the child runs. The status is kept, so a reaped pid is never waited
    // on again.
    if (m_pid > 0 && !m_status && ::waitpid(m_pid, &status, WNOHANG) == m_pid)
        m_status = status;
    return m_status.has_value();
}

VimoTest::VimoTest()
    : scratch(fs::temp_directory_path() / ("kq_vimo_test_" + std::to_string(::getpid())))
{
    // Clears what an earlier run with the same pid may have left.
    fs::remove_all(scratch);
    fs::create_directories(data_home);
}

VimoTest::~VimoTest()
{
    fs::remove_all(scratch);
}

VimoProcess VimoTest::start(const fs::path& program, const std::string& error_name) const
{
    return VimoProcess(program, data_home, scratch / error_name);
}

std::string VimoTest::error_text(const std::string& error_name) const
{
    return read_text(scratch / error_name);
}

std::string VimoTest::log(const std::string& name) const
{
    return read_text(app_dir / (name + ".log"));
}

fs::path VimoTest::built_program()
{
    return fs::path(KQ_BIN_DIR) / "vimo";
}

}
