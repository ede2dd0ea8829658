#include "platform/system/Instance.h"

#include "platform/system/System.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace Platform {

namespace {

// An abstract socket: it goes away with its process, so a crashed first copy
// leaves nothing stale behind. The user's id keeps users apart, and the lock
// file's path copies that keep their files in different folders (the lock
// decides which copy is first; the socket must lead to that copy).
socklen_t SocketAddress(const std::string& lockPath, const std::string& name, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    char folder[17];
    std::snprintf(folder, sizeof folder, "%016zx", std::hash<std::string>()(lockPath));
    const std::string text = "kestrix/" + std::to_string(::getuid()) + "/" + folder + "/" + name;
    const size_t length = std::min(text.size(), sizeof address.sun_path - 1);
    std::memcpy(address.sun_path + 1, text.data(), length);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

void AskFirstCopy(const std::string& lockPath, const std::string& name) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    sockaddr_un address;
    const socklen_t length = SocketAddress(lockPath, name, address);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        const char request[] = "restore\n";
        ssize_t written = ::send(fd, request, sizeof request - 1, MSG_NOSIGNAL);
        (void)written;
    }
    ::close(fd);
}

int Listen(const std::string& lockPath, const std::string& name) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    sockaddr_un address;
    const socklen_t length = SocketAddress(lockPath, name, address);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::unique_ptr<InstanceGuard> InstanceGuard::Acquire(const std::string& lockPath, const std::string& name,
                                                      bool& alreadyRunning) {
    alreadyRunning = false;
    const size_t slash = lockPath.rfind('/');
    if (slash != std::string::npos && slash > 0) CreateFolders(lockPath.substr(0, slash));
    const int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0) return nullptr;
    if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        const bool taken = errno == EWOULDBLOCK;
        ::close(lockFd);
        if (taken) {
            alreadyRunning = true;
            AskFirstCopy(lockPath, name);
        }
        return nullptr;
    }
    // Without the socket the guard still keeps a second copy out; it only
    // cannot bring this one forward.
    return std::unique_ptr<InstanceGuard>(new InstanceGuard(lockFd, Listen(lockPath, name)));
}

InstanceGuard::~InstanceGuard() {
    if (socketFd_ >= 0) ::close(socketFd_);
    if (lockFd_ >= 0) ::close(lockFd_);
}

bool InstanceGuard::TakeRestoreRequest() {
    if (socketFd_ < 0) return false;
    bool requested = false;
    for (;;) {
        const int connection = ::accept4(socketFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection < 0) break;
        // Only a copy run by the same user may raise the window.
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid())
            requested = true;
        ::close(connection);
    }
    return requested;
}

}  // namespace Platform
