#pragma once

// Writes that fail as on a full disk: the process's file-size limit lowered while a test
// wants it. The signal of an over-long write is ignored while the object lives, so such a
// write fails with EFBIG instead of ending the process; the destructor lifts the limit and
// puts the signal's handler back, even when the test stops half way.
#include <csignal>

#include <sys/resource.h>

namespace kq::test {

class FileSizeLimit
{
public:
    FileSizeLimit() : m_read(::getrlimit(RLIMIT_FSIZE, &m_saved) == 0), m_handler(std::signal(SIGXFSZ, SIG_IGN)) {}
    ~FileSizeLimit()
    {
        lift();
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    /// Lets no file grow past `bytes`; false when the limit could not be set.
    bool limit_to(rlim_t bytes)
    {
        rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        return m_read && ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    /// Puts the limit the process had back; false when it could not.
    bool lift() { return m_read && ::setrlimit(RLIMIT_FSIZE, &m_saved) == 0; }

private:
    rlimit m_saved{};
    bool m_read;
    void (*m_handler)(int);
};

}
