// The stand-ins: this program's own definitions of the three calls take the place of the C
// library's for the whole program, which they call on as they are when no fault is set.
#include "tests/shell/io_faults.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <string>
#include <utility>

#include <dlfcn.h>
#include <sys/types.h>

extern "C" ssize_t readlink(const char* path, char* buffer, std::size_t size) noexcept;

namespace kq::test {
namespace {

// Set while no fault is armed; other threads (the sound's) may call meanwhile.
struct Fault
{
    std::atomic<bool> armed = false;
    IoCall call = IoCall::read;
    int nth = 0;
    int error = 0;
    std::string target;
    std::atomic<int> calls = 0;
};

Fault& fault()
{
    static Fault the_fault;
    return the_fault;
}

bool ends_with(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string path_of(int fd)
{
    char buffer[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t size = readlink(link.c_str(), buffer, sizeof buffer);
    return size > 0 ? std::string(buffer, static_cast<std::size_t>(size)) : std::string();
}

// True when this call is to fail (errno set); a kill does not come back.
bool strikes(IoCall call, const std::string& path, const std::string& other = "")
{
    Fault& f = fault();
    if (!f.armed || f.call != call)
        return false;
    if (!f.target.empty() && !ends_with(path, f.target) && !ends_with(other, f.target))
        return false;
    if (++f.calls != f.nth)
        return false;
    if (f.error == 0)
        std::raise(SIGKILL);
    errno = f.error;
    return true;
}

bool armed_for(IoCall call)
{
    return fault().armed && fault().call == call;
}

template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}

IoFault::IoFault(IoCall call, int nth, int error, std::string target)
{
    Fault& f = fault();
    f.armed = false;
    f.call = call;
    f.nth = nth;
    f.error = error;
    f.target = std::move(target);
    f.calls = 0;
    f.armed = true;
}

IoFault::~IoFault()
{
    fault().armed = false;
}

int IoFault::calls() const
{
    return fault().calls;
}

}

using kq::test::IoCall;

extern "C" ssize_t read(int fd, void* data, std::size_t size)
{
    static const auto real = kq::test::next<ssize_t (*)(int, void*, std::size_t)>("read");
    if (kq::test::armed_for(IoCall::read) && kq::test::strikes(IoCall::read, kq::test::path_of(fd)))
        return -1;
    return real(fd, data, size);
}

extern "C" int fsync(int fd)
{
    static const auto real = kq::test::next<int (*)(int)>("fsync");
    if (kq::test::armed_for(IoCall::fsync) && kq::test::strikes(IoCall::fsync, kq::test::path_of(fd)))
        return -1;
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    static const auto real = kq::test::next<int (*)(const char*, const char*)>("rename");
    if (kq::test::armed_for(IoCall::rename) && kq::test::strikes(IoCall::rename, from, to))
        return -1;
    return real(from, to);
}
