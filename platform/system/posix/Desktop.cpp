#include "platform/system/Desktop.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Platform {

bool OpenWithDesktop(const std::string& target, const std::string& opener) {
    // A leading "-" would be taken as one of the opener's options.
    if (target.empty() || target[0] == '-' || opener.empty()) return false;
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        // The opener runs in a grandchild that init adopts, so it is never
        // left a zombie and the game does not wait for it. A pipe closed by
        // a successful exec tells the child whether the opener started: a
        // missing opener is a failure, not a success.
        int started[2];
        if (::pipe2(started, O_CLOEXEC) != 0) ::_exit(1);
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::close(started[0]);
            ::setsid();
            char* const arguments[] = {const_cast<char*>(opener.c_str()), const_cast<char*>(target.c_str()), nullptr};
            ::execvp(arguments[0], arguments);
            const char failed = 1;
            (void)!::write(started[1], &failed, 1);
            ::_exit(127);
        }
        ::close(started[1]);
        if (grandchild < 0) ::_exit(1);
        char failed = 0;
        ssize_t got = 0;
        do {
            got = ::read(started[0], &failed, 1);
        } while (got < 0 && errno == EINTR);
        ::_exit(got == 0 ? 0 : 2);
    }
    int status = 0;
    pid_t waited = -1;
    do {
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited < 0) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace Platform
