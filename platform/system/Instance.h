#pragma once
// One running copy of the program per user. The first copy holds a lock on a
// file in its save folder and listens on a local socket; a later copy finds
// the lock taken, asks the first copy over the socket to bring its window
// forward, and ends.

#include <memory>
#include <string>

namespace Platform {

class InstanceGuard {
public:
    // `lockPath` is the lock file (its folder is created); `name` names the
    // socket among this user's programs. Returns the guard of the first
    // copy. Null with `alreadyRunning` set when another copy holds the lock
    // (it has been asked to come forward); null without it when no lock
    // could be had at all (the program may run unguarded).
    static std::unique_ptr<InstanceGuard> Acquire(const std::string& lockPath, const std::string& name,
                                                  bool& alreadyRunning);
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;

    // Never waits: true when a later copy of this user asked since the last call.
    bool TakeRestoreRequest();

private:
    InstanceGuard(int lockFd, int socketFd) : lockFd_(lockFd), socketFd_(socketFd) {}
    int lockFd_ = -1;
    int socketFd_ = -1;
};

}  // namespace Platform
