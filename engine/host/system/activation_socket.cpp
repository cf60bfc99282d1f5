/*
 * A nonblocking Unix datagram socket bound at a path, through which another process asks this one
 * to act: request sends a four-byte process id, and take_requests drains every queued datagram and
 * reports whether any carried this process's own id. The constructor registers the bound path for
 * removal on abrupt exit, and the destructor unlinks and forgets it. A failed construction leaves
 * m_fd negative with the reason in m_failure.
 */
#include "engine/host/system/activation_socket.h"

#include "engine/host/system/abrupt_exit.h"

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kq::host {

namespace {

bool make_address(const std::string& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating NUL, so a path of exactly sizeof sun_path bytes is
    // refused; the memcpy below copies size() + 1 bytes, the NUL included.
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

}

ActivationSocket::ActivationSocket(std::string path) : m_path(std::move(path))
{
    sockaddr_un address;
    if (!make_address(m_path, address)) {
        m_failure = "path longer than " + std::to_string(sizeof address.sun_path - 1) + " bytes";
        return;
    }
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        m_failure = std::strerror(errno);
        return;
    }
    // Only the holder of the instance lock listens, so a file already there is stale.
    ::unlink(m_path.c_str());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        m_failure = std::strerror(errno);
        ::close(fd);
        return;
    }
    m_fd = fd;
    remove_at_abrupt_exit(m_path);
}

ActivationSocket::~ActivationSocket()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    ::unlink(m_path.c_str());
    forget_at_abrupt_exit(m_path);
}

bool ActivationSocket::take_requests()
{
    const auto own_id = static_cast<std::uint32_t>(::getpid());
    bool requested = false;
    while (m_fd >= 0) {
        std::uint32_t id = 0;
        // Longer datagrams are truncated to four bytes and shorter ones give got below sizeof id
        // and are ignored; the loop ends when recv fails, which on this nonblocking socket
        // includes an empty queue.
        const ssize_t got = ::recv(m_fd, &id, sizeof id, 0);
        if (got < 0)
            break;
        requested = requested || (got == sizeof id && id == own_id);
    }
    return requested;
}

bool ActivationSocket::request(const std::string& path, std::uint32_t process_id)
{
    sockaddr_un address;
    if (!make_address(path, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // MSG_DONTWAIT makes a full receiver queue fail the send at once instead of blocking, and
    // request then returns false.
    const bool sent = ::sendto(fd, &process_id, sizeof process_id, MSG_DONTWAIT,
                               reinterpret_cast<const sockaddr*>(&address), sizeof address)
        == sizeof process_id;
    ::close(fd);
    return sent;
}

}
