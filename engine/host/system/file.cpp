/*
 * Thin POSIX wrappers for the engine's file access. open_file turns FileOpenMode into open flags
 * and adds an optional flock and a delayed truncation on top. Reads and writes retry on EINTR, and
 * failures return -1 with errno left for last_error_text.
 */
#include "engine/host/system/file.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kq::host {

namespace {

int open_flags(const FileOpenMode& mode)
{
    int flags = O_CLOEXEC;
    if (mode.create)
        flags |= O_CREAT | O_TRUNC;
    if (mode.append)
        flags |= O_APPEND;
    // With neither read nor write set, the file opens read-only.
    if (mode.read && mode.write)
        flags |= O_RDWR;
    else if (mode.write)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    return flags;
}

}

int open_file(const char* path, const FileOpenMode& mode)
{
    const int flags = open_flags(mode);
    // Lock before truncating, so a refused opener leaves the holder's content alone.
    const int fd = ::open(path, flags & ~O_TRUNC, 0666);
    if (fd < 0)
        return -1;
    // flock locks are advisory, so only other openers that also ask for exclusive are refused;
    // LOCK_NB makes them fail instead of waiting.
    if (mode.exclusive && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    if ((flags & O_TRUNC) && ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return -1;
    }
    // The open descriptor keeps a removed file alive until it is closed.
    if (mode.temporary && mode.create)
        ::unlink(path);
    return fd;
}

void close_file(int fd)
{
    ::close(fd);
}

std::int64_t read_file(int fd, void* data, std::uint32_t n)
{
    ssize_t count;
    do
        count = ::read(fd, data, n);
    while (count < 0 && errno == EINTR);
    return count;
}

std::int64_t write_file(int fd, const void* data, std::uint32_t n)
{
    ssize_t count;
    do
        count = ::write(fd, data, n);
    while (count < 0 && errno == EINTR);
    return count;
}

std::string last_error_text()
{
    return std::strerror(errno);
}

std::int64_t seek_file(int fd, std::int64_t offset, int whence)
{
    return ::lseek(fd, offset, whence);
}

std::int64_t file_length(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? info.st_size : -1;
}

bool is_file_at_end(int fd)
{
    const std::int64_t position = ::lseek(fd, 0, SEEK_CUR);
    // When fstat fails the length is -1, so any valid position counts as at the end.
    return position >= 0 && position >= file_length(fd);
}

bool file_exists(const char* path)
{
    struct stat info {};
    return ::stat(path, &info) == 0;
}

std::optional<std::int64_t> file_modified_time(const char* path)
{
    struct stat info {};
    if (::stat(path, &info) != 0)
        return std::nullopt;
    // Example: 2 s and 500 ns give 2'000'000'500.
    return std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

bool remove_file(const char* path)
{
    return ::unlink(path) == 0;
}

void ignore_file_size_signal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

}
