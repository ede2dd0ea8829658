#pragma once
// Hands a web address, a document or a folder to the desktop's opener. The
// target is one argument of the opener's command line and never passes
// through a shell, so no character of it can run a command.

#include <cstdint>
#include <string>

namespace Platform {

// Starts `opener` (looked up on PATH) with the target as its one argument
// and returns without waiting for it. False when the target is empty or
// could be read as an option, or no process could be started.
bool OpenWithDesktop(const std::string& target, const std::string& opener = "xdg-open");

// The opener started as OpenWithDesktop starts it, then watched for up to
// `watchMs` without holding the caller up: an opener that ends with a
// status other than 0 within that time found nothing to open the target
// with (xdg-open without a browser). One that ends with 0, or still runs
// then (waiting on the browser it started), opened it.
class DesktopOpening {
public:
    enum class Outcome { Pending, Opened, Failed };

    explicit DesktopOpening(const std::string& target, const std::string& opener = "xdg-open",
                            int32_t watchMs = 3000);
    ~DesktopOpening();
    DesktopOpening(const DesktopOpening&) = delete;
    DesktopOpening& operator=(const DesktopOpening&) = delete;

    // Pending until the outcome is known; then the same answer every time.
    Outcome Poll();

private:
    int result_ = -1;
    Outcome outcome_ = Outcome::Failed;
};

}  // namespace Platform
