#pragma once

// An Xvfb server with nothing else on it (no window manager, no session), for as long as it
// lives: tests that need a real X display start their own. Its display name is empty when it did
// not start (Xvfb not installed).
#include <csignal>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kq::test {

class BareXServer
{
public:
    /// A server of one screen of the size and depth, "800x600x24".
    explicit BareXServer(const char* screen = "800x600x24")
    {
        int pipe_fds[2];
        if (::pipe(pipe_fds) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(pipe_fds[0]);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            const std::string fd = std::to_string(pipe_fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipe_fds[1]);
        // The server writes its display number and a new line once it takes connections.
        std::string number;
        char c = 0;
        while (m_pid > 0 && ::read(pipe_fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(pipe_fds[0]);
        if (c == '\n' && !number.empty())
            m_display = ":" + number;
    }

    ~BareXServer()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    BareXServer(const BareXServer&) = delete;
    BareXServer& operator=(const BareXServer&) = delete;

    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

}
