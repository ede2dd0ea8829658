#include "platform/system/Desktop.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Platform {
namespace {

constexpr char kOpened = 'o';
constexpr char kFailed = 'f';

// Every call below is safe in the child of a process with threads: no
// allocation, no locks.
[[noreturn]] void ReportAndExit(int report, char outcome) {
    if (report >= 0) (void)!::write(report, &outcome, 1);
    ::_exit(outcome == kOpened ? 0 : 2);
}

// In a child of the game: starts the opener in a grandchild of its own and
// waits until the opener's exec is done (a pipe closed by a successful exec
// tells). Without `report` it ends there; with it, it watches the opener
// for up to `watchMs` and writes its outcome into `report`.
[[noreturn]] void RunOpener(const char* target, const char* opener, int report, int32_t watchMs) {
    int started[2];
    if (::pipe2(started, O_CLOEXEC) != 0) ReportAndExit(report, kFailed);
    const pid_t grandchild = ::fork();
    if (grandchild == 0) {
        ::close(started[0]);
        if (report >= 0) ::close(report);
        ::setsid();
        char* const arguments[] = {const_cast<char*>(opener), const_cast<char*>(target), nullptr};
        ::execvp(arguments[0], arguments);
        const char failed = 1;
        (void)!::write(started[1], &failed, 1);
        ::_exit(127);
    }
    ::close(started[1]);
    if (grandchild < 0) ReportAndExit(report, kFailed);
    char failed = 0;
    ssize_t got = 0;
    do {
        got = ::read(started[0], &failed, 1);
    } while (got < 0 && errno == EINTR);
    if (got != 0) ReportAndExit(report, kFailed);
    if (report < 0) ::_exit(0);
    const timespec pause{0, 20 * 1000 * 1000};
    for (int32_t waited = 0; waited < watchMs; waited += 20) {
        int status = 0;
        const pid_t ended = ::waitpid(grandchild, &status, WNOHANG);
        if (ended == grandchild)
            ReportAndExit(report, WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kOpened : kFailed);
        if (ended < 0 && errno != EINTR) break;
        ::nanosleep(&pause, nullptr);
    }
    // Still running: the opener waits on the program it started.
    ReportAndExit(report, kOpened);
}

// Starts the opener through a child that ends at once or after its watch;
// the game waits for that child alone. The opener itself is adopted by init,
// so it is never left a zombie and the game does not wait for it.
bool StartOpener(const std::string& target, const std::string& opener, int report, int32_t watchMs,
                 bool watched) {
    // A leading "-" would be taken as one of the opener's options.
    if (target.empty() || target[0] == '-' || opener.empty()) return false;
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        if (!watched) RunOpener(target.c_str(), opener.c_str(), -1, 0);
        // The watcher goes on in a grandchild, so that the game only waits
        // for this child's fork.
        const pid_t watcher = ::fork();
        if (watcher == 0) RunOpener(target.c_str(), opener.c_str(), report, watchMs);
        ::_exit(watcher < 0 ? 1 : 0);
    }
    int status = 0;
    pid_t waited = -1;
    do {
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited < 0) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool OpenWithDesktop(const std::string& target, const std::string& opener) {
    return StartOpener(target, opener, -1, 0, false);
}

DesktopOpening::DesktopOpening(const std::string& target, const std::string& opener, int32_t watchMs) {
    int report[2];
    if (::pipe2(report, O_CLOEXEC | O_NONBLOCK) != 0) return;
    const bool started = StartOpener(target, opener, report[1], watchMs, true);
    ::close(report[1]);
    if (!started) {
        ::close(report[0]);
        return;
    }
    result_ = report[0];
    outcome_ = Outcome::Pending;
}

DesktopOpening::~DesktopOpening() {
    if (result_ >= 0) ::close(result_);
}

DesktopOpening::Outcome DesktopOpening::Poll() {
    if (outcome_ != Outcome::Pending) return outcome_;
    char outcome = 0;
    const ssize_t got = ::read(result_, &outcome, 1);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return outcome_;
    // A watcher that ended without a word failed to watch.
    outcome_ = got == 1 && outcome == kOpened ? Outcome::Opened : Outcome::Failed;
    ::close(result_);
    result_ = -1;
    return outcome_;
}

}  // namespace Platform
