// One copy per user and the desktop's opener.

#include "platform/system/Desktop.h"
#include "platform/system/Instance.h"
#include "platform/system/System.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using TestSupport::TempDir;

namespace {

// The process id keeps test runs going at the same time apart, and rand() keeps apart the calls
// within one run.
std::string UniqueName() { return "kestrix-test-" + std::to_string(::getpid()) + "-" + std::to_string(rand()); }

TEST(InstanceGuard, ASecondCopyFindsTheLockAndAsksTheFirstToComeForward) {
    TempDir dir;
    const std::string name = UniqueName();
    // Nothing here makes save/folder, so Acquire has to make the folders on the way to its lock
    // file.
    const std::string lock = dir.File("save/folder/game.lock");
    bool running = true;
    auto first = Platform::InstanceGuard::Acquire(lock, name, running);
    ASSERT_TRUE(first);
    EXPECT_FALSE(running);
    EXPECT_FALSE(first->TakeRestoreRequest());

    bool secondRunning = false;
    // This second copy lives in the same process as the first, so the lock has to conflict between
    // two holders in one process too, not just between processes.
    EXPECT_FALSE(Platform::InstanceGuard::Acquire(lock, name, secondRunning));
    EXPECT_TRUE(secondRunning);
    // The refused Acquire left the request behind. Taking it clears it, which is why the next call
    // answers false.
    EXPECT_TRUE(first->TakeRestoreRequest());
    EXPECT_FALSE(first->TakeRestoreRequest()) << "one request, one answer";

    // Once the first copy ends, the next start is a first copy again.
    first.reset();
    auto next = Platform::InstanceGuard::Acquire(lock, name, running);
    EXPECT_TRUE(next);
    EXPECT_FALSE(running);
}

// Copies of one name that keep their files in different folders are
// different games: each is first, and a second start reaches its own.
TEST(InstanceGuard, CopiesWithOtherSaveFoldersDoNotMeet) {
    TempDir dir;
    const std::string name = UniqueName();
    bool running = true;
    auto a = Platform::InstanceGuard::Acquire(dir.File("a/game.lock"), name, running);
    ASSERT_TRUE(a);
    auto b = Platform::InstanceGuard::Acquire(dir.File("b/game.lock"), name, running);
    ASSERT_TRUE(b);
    EXPECT_FALSE(running);
    // The name is the same for both, so only the lock's path can lead this third start to b. The
    // two checks below show that a was not disturbed.
    EXPECT_FALSE(Platform::InstanceGuard::Acquire(dir.File("b/game.lock"), name, running));
    EXPECT_TRUE(running);
    EXPECT_FALSE(a->TakeRestoreRequest());
    EXPECT_TRUE(b->TakeRestoreRequest());
}

TEST(InstanceGuard, AnUnusableLockPathRunsUnguarded) {
    TempDir dir;
    // A plain file stands where the lock's folder should be, so the lock can be neither made nor
    // opened.
    dir.Write("file", "x");
    bool running = true;
    // Null alone does not mean a second copy. Null with running true means another copy holds the
    // lock; null with running false means there is no guard and the program may go on.
    EXPECT_FALSE(Platform::InstanceGuard::Acquire(dir.File("file/game.lock"), UniqueName(), running));
    EXPECT_FALSE(running);
}

// The opener stands in for xdg-open and writes down its arguments.
std::string WaitForFile(const std::string& path) {
    // At most 500 waits of 10 ms, about 5 seconds, before the opener is given up.
    for (int i = 0; i < 500; ++i) {
        // The script touches the .done file after its output is closed, so the arguments are
        // complete once the marker is there.
        if (Platform::FileExists(path + ".done")) return TestSupport::ReadFile(path);
        Platform::SleepMilliseconds(10);
    }
    return "(opener did not run)";
}

TEST(DesktopOpener, TheTargetIsOneArgumentAndNeverAShellCommand) {
    TempDir dir;
    const std::string out = dir.File("arguments");
    const std::string opener = dir.File("opener");
    // Each argument is printed in its own brackets, so a target split at its spaces would show as
    // several pairs instead of one.
    dir.Write("opener", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > \"" + out + "\"\ntouch \"" + out +
                            ".done\"\n");
    ASSERT_EQ(::chmod(opener.c_str(), 0755), 0);

    // Given to a shell, this text would be cut at the semicolon, create the pwned file and run id
    // twice. As a single argument it arrives unchanged.
    const std::string target = "https://example.org/?a=1;touch " + dir.File("pwned") + " $(id) `id` & b";
    ASSERT_TRUE(Platform::OpenWithDesktop(target, opener));
    EXPECT_EQ(WaitForFile(out), "[" + target + "]");
    EXPECT_FALSE(Platform::FileExists(dir.File("pwned")));

    EXPECT_FALSE(Platform::OpenWithDesktop("-e", opener)) << "an option is not a target";
    EXPECT_FALSE(Platform::OpenWithDesktop("", opener));
    // A machine without the opener (no xdg-utils) is told so.
    EXPECT_FALSE(Platform::OpenWithDesktop("https://example.org/", dir.File("no-such-opener")));
}

// How an opener came out, waited for as a game's frames would poll it.
Platform::DesktopOpening::Outcome Watched(Platform::DesktopOpening& opening) {
    // Stops at the first outcome other than Pending, or after about 5 seconds.
    for (int i = 0; i < 500 && opening.Poll() == Platform::DesktopOpening::Outcome::Pending; ++i)
        Platform::SleepMilliseconds(10);
    // This polls once more after the loop, so an outcome once reached has to stay the same on
    // later polls.
    return opening.Poll();
}

TEST(DesktopOpener, AWatchedOpenerThatFindsNoProgramFails) {
    using Outcome = Platform::DesktopOpening::Outcome;
    TempDir dir;
    struct Case {
        const char* what;
        const char* script;  // the opener's body; none: no opener at all
        Outcome outcome;
    };
    // An opener that is still running when its time is up counts as Opened; only a failing exit
    // status or an opener that cannot be started counts as Failed.
    const Case cases[] = {
        {"opened and ended", "exit 0", Outcome::Opened},
        {"no browser found (xdg-open's status 3)", "exit 3", Outcome::Failed},
        {"waiting on the browser it started", "sleep 5", Outcome::Opened},
        {"no opener on the machine", nullptr, Outcome::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's index names its script, so no case runs another's. The last case writes none,
        // and its opener-3 does not exist.
        const std::string name = "opener-" + std::to_string(&c - cases);
        const std::string opener = dir.File(name);
        if (c.script) {
            dir.Write(name, std::string("#!/bin/sh\n") + c.script + "\n");
            ASSERT_EQ(::chmod(opener.c_str(), 0755), 0);
        }
        Platform::DesktopOpening opening("https://example.org/", opener, 300);
        EXPECT_EQ(Watched(opening), c.outcome);
    }
    // opener-0 exists and ends with status 0, so a failure here can come only from the target.
    Platform::DesktopOpening option("-e", dir.File("opener-0"), 300);
    EXPECT_EQ(option.Poll(), Outcome::Failed) << "an option is not a target";
}

}  // namespace
