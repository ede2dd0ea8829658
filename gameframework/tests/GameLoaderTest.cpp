// The loader: where the game is installed, its version and distributor, one
// running copy per user, the fatal error box and the crash report.

#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "gameframework/GameBase.h"
#include "gameframework/GameLoaderBase.h"
#include "gameframework/tests/GameTestWorld.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/TempDir.h"
#include "tools/testsupport/engine/FileTestLog.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <stdexcept>

using namespace FrameworkTests;
using GameFramework::GameLoaderBase;
using GameFramework::LoaderServices;

namespace {

// A loader whose game is replaced by two hooks, one run while the game is created and one in the
// main loop. Either may be left empty.
class TestLoader : public GameLoaderBase {
public:
    TestLoader(const std::wstring& title, LoaderServices services, std::function<void(TestLoader&)> create = {},
               std::function<void(TestLoader&)> loop = {})
        : GameLoaderBase(title, L"Tovrin", {"kestrix"}, std::move(services)),
          create_(std::move(create)),
          loop_(std::move(loop)) {}
    void CreateGame() override {
        // Counted before the hook runs, so an attempt that throws is counted too.
        ++created;
        if (create_) create_(*this);
    }
    bool MainLoop() override {
        if (loop_) loop_(*this);
        // Ends the main loop after a single pass, so that Run returns to the test.
        return false;
    }
    int created = 0;

private:
    std::function<void(TestLoader&)> create_;
    std::function<void(TestLoader&)> loop_;
};

// A loader of a program in its own folder, without crash handlers.
struct LoaderWorld {
    // The temporary folder plays the program's folder, so a loader finds beside it only what the
    // test has written. Without the crash report the test program keeps its own signal handling.
    LoaderWorld() {
        services.executableFolder = Kestrix::FromUtf8(program.Path());
        services.installCrashReport = false;
    }
    // To be called before the loader is made, since the tests ask for its values without running
    // it.
    void Settings(const std::string& lines) const {
        folders.Dir().Write("XDG_CONFIG_HOME/Tovrin/Quorvane/settings.ini", lines);
    }
    ScopedUserFolders folders;
    TestSupport::TempDir program;
    TestSupport::TempDir elsewhere;
    LoaderServices services;
};

// The pack decides first, then the configured path, and with neither the program's own folder is
// used. The first case has both, which shows the order.
TEST(GameLoader, APackBesideTheProgramWinsOverTheInstallPath) {
    struct Case {
        bool packBeside;
        bool installPath;
        bool expectProgramFolder;
    };
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{false, false, true}}) {
        SCOPED_TRACE(testing::Message() << "pack " << c.packBeside << " setting " << c.installPath);
        LoaderWorld world;
        if (c.packBeside) world.program.Write("data/pack0.pak", "pack");
        if (c.installPath) world.Settings("InstallPath=" + world.elsewhere.Path() + "\n");
        TestLoader loader(L"Quorvane", world.services);
        EXPECT_EQ(loader.GetInstallFolder(),
                  Kestrix::FromUtf8(c.expectProgramFolder ? world.program.Path() : world.elsewhere.Path()));
        EXPECT_EQ(loader.GetRegistryKey(), L"SOFTWARE\\Tovrin\\Quorvane");
    }
}

// The number is read as far as its digits go: "7x" gives 7, and "abc", which has none, gives 0 and
// not the 1 used when no version is set.
TEST(GameLoader, VersionFromTheSettings) {
    struct Case {
        const char* settings;
        int32_t version;
    };
    for (const Case& c : {Case{"", 1}, Case{"Version=120\n", 120}, Case{"Version=abc\n", 0}, Case{"Version=7x\n", 7}}) {
        SCOPED_TRACE(c.settings);
        LoaderWorld world;
        world.Settings(c.settings);
        EXPECT_EQ(TestLoader(L"Quorvane", world.services).GetVersion(), c.version);
    }
}

// Blanks, digits and punctuation are dropped, so "Big Fish-Games 2" becomes "bigfishgames". When
// no letters are left, or the file is absent, broken or lacks the name, the answer is "default". A
// name of 100 letters is cut to 64.
TEST(GameLoader, DistributorKeepsOnlyItsLettersLowerCased) {
    struct Case {
        const char* file;  // null: no file
        const char* distributor;
    };
    // Both strings must outlive the table, which keeps only a pointer into the second.
    const std::string longName(100, 'q');
    const std::string longFile = "<d><distributor name=\"" + longName + "\"/></d>";
    const Case cases[] = {
        {nullptr, "default"},
        {"<d><distributor name=\"Big Fish-Games 2\"/></d>", "bigfishgames"},
        {"<d><distributor name=\"2024 !!\"/></d>", "default"},
        {"<d><distributor/></d>", "default"},
        {"<d><distributor name=\"x\"", "default"},
        {"<d><other name=\"abc\"/></d>", "default"},
        {longFile.c_str(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "(no file)");
        LoaderWorld world;
        if (c.file) world.program.Write("data/distributor.xml", c.file);
        // A null in the table stands for the long name, whose expected result is built here.
        const std::string expected = c.distributor ? c.distributor : std::string(64, 'q');
        EXPECT_EQ(TestLoader(L"Quorvane", world.services).GetDistributor(), expected);
    }
}

// The lock file and the message that brings a running copy forward both depend on this name.
// Titles that differ only in outer white space or capitals must therefore give the same one, or
// two copies would not notice each other.
TEST(GameLoader, CopiesKnowEachOtherByTheTrimmedLowerCasedTitle) {
    EXPECT_EQ(GameLoaderBase::MakeNameBase(L" Quorvane "), L"quorvane");
    EXPECT_EQ(GameLoaderBase::MakeNameBase(L"\tQuorvane\n"), L"quorvane");
    LoaderWorld world;
    TestLoader spaced(L" Quorvane ", world.services);
    EXPECT_TRUE(spaced.Run());
    TestLoader plain(L"Quorvane", world.services);
    EXPECT_TRUE(plain.Run());
    EXPECT_EQ(spaced.GetRestoreMessage(), plain.GetRestoreMessage());
    // Registered window messages start at 0xC000 on Windows, and the number keeps to that range.
    EXPECT_GE(spaced.GetRestoreMessage(), 0xC000u);
    const std::string lock = Kestrix::ToUtf8(spaced.GetSaveFolder()) + "\\quorvane.lock";
    EXPECT_TRUE(Kestrix::IsFile(Kestrix::FromUtf8(lock)));
}

// The second loader runs inside the main loop of the first, while the first still holds the lock.
// It creates no game, ends normally and leaves a request that the first copy's window picks up.
TEST(GameLoader, ASecondStartBringsTheFirstForwardAndEnds) {
    LoaderWorld world;
    Kestrix::WindowCreateInfo info;
    FakeWindow window(info);
    // Publishes the fake window for the length of the test, so that the loader can attach its
    // restore check to it.
    TestSupport::ScopedGlobal<Kestrix::Window> published(&window);
    // Each of these starts with a value that the expectations below reject, so a loop hook that
    // never ran or stopped early fails the test.
    int secondCreated = -1;
    int secondStatus = -1;
    bool restoreBefore = true;
    bool restoreAfter = false;
    bool restoreAgain = true;
    TestLoader first(L"Quorvane", world.services, {}, [&](TestLoader&) {
        ASSERT_TRUE(window.restoreRequested);
        restoreBefore = window.restoreRequested();
        TestLoader second(L"Quorvane", world.services);
        EXPECT_TRUE(second.Run());
        secondCreated = second.created;
        secondStatus = second.GetExitStatus();
        restoreAfter = window.restoreRequested();
        // Asking takes the request away: the first call after the second start answers true, the
        // next one false. Otherwise the window would be brought forward again and again.
        restoreAgain = window.restoreRequested();
    });
    EXPECT_TRUE(first.Run());
    EXPECT_EQ(first.created, 1);
    EXPECT_EQ(secondCreated, 0) << "the second copy creates no game";
    EXPECT_EQ(secondStatus, GameLoaderBase::kExitNormal);
    EXPECT_FALSE(restoreBefore);
    EXPECT_TRUE(restoreAfter);
    EXPECT_FALSE(restoreAgain);

    // The first copy has ended: a new start runs.
    TestLoader third(L"Quorvane", world.services);
    // The first loader object still exists here, so this also shows that the lock is given back at
    // the end of Run and not by the destructor.
    third.Run();
    EXPECT_EQ(third.created, 1);
}

// Whatever is thrown while the game is created ends in the same way: one log line, one box, status
// one. Engine and standard errors show their own text, and a thrown value of any other type gets a
// fixed one.
TEST(GameLoader, AFailureShowsItsTextInTheFatalErrorBoxAndEndsWithStatusOne) {
    struct Case {
        const char* what;
        std::function<void()> fail;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"engine error", [] { throw Kestrix::FileError(L"Can't open 'data\\x.xml'"); }, L"Can't open 'data\\x.xml'"},
        {"the log's abort", [] { Kestrix::LogAbort(L"Hints: Cannot find 'jx_l' location!"); },
         L"Hints: Cannot find 'jx_l' location!"},
        {"standard error", [] { throw std::runtime_error("out of range"); }, L"out of range"},
        {"anything else", [] { throw 42; }, L"Unhandled exception!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoaderWorld world;
        TestFiles::CapturedLog log;
        std::vector<std::pair<std::wstring, std::wstring>> boxes;
        // The log holds the text once, as an abort writes it, when the box shows.
        size_t loggedBeforeBox = 0;
        world.services.showError = [&](const std::wstring& text, const std::wstring& caption) {
            boxes.emplace_back(text, caption);
            const std::wstring all = log.Text(), line = L"PROGRAM ABORTING: " + text + L"\n";
            // Counts every occurrence of the line up to now. An abort has already logged its text
            // when it reaches the loader, so logging it again would give 2, and logging only after
            // the box would give 0.
            for (size_t at = all.find(line); at != std::wstring::npos; at = all.find(line, at + 1)) ++loggedBeforeBox;
        };
        TestLoader loader(L"Quorvane", world.services, [&](TestLoader&) { c.fail(); });
        // Run returns true after a failure too; only the exit status tells the two endings apart.
        EXPECT_TRUE(loader.Run());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].first, c.text);
        EXPECT_EQ(boxes[0].second, L"Fatal Error");
        EXPECT_EQ(loggedBeforeBox, 1u);
        EXPECT_EQ(loader.GetExitStatus(), GameLoaderBase::kExitFatalError);
        // The game was taken down and the lock given back.
        TestLoader next(L"Quorvane", world.services);
        next.Run();
        EXPECT_EQ(next.created, 1);
        EXPECT_EQ(next.GetExitStatus(), GameLoaderBase::kExitNormal);
    }
}

// Joins pairs of bytes with the low one first; an odd last byte is ignored. The casts to unsigned
// char prevent sign extension: where char is signed, a low byte of 0xE9 would otherwise become
// 0xFFE9.
std::u16string ReadUtf16(const std::string& bytes) {
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return text;
}

// Widens character by character, which is right for plain ASCII only.
std::u16string U16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// The undefined-behaviour checker would stop the program before the write
// reaches the machine; the crash is what is under test.
__attribute__((no_sanitize("null"))) void WriteThroughNull() {
    // Both the pointer and its target are volatile, so the compiler can neither assume the null
    // value nor leave out the write.
    volatile int* volatile target = nullptr;
    *target = 1;
}

// The crash happens in a child process, and the parent then reads the report the child left. The
// handler has to write the file and still let the process die by its original signal.
TEST(GameLoaderDeathTest, ACrashWritesTheReportAndEndsByItsSignal) {
    LoaderWorld world;
    world.Settings("Version=107\n");
    world.program.Write("data/distributor.xml", "<d><distributor name=\"Test Dist\"/></d>");
    world.services.installCrashReport = true;
    const std::string reportName = "XDG_DATA_HOME/Tovrin/Quorvane/testdist/error_report.txt";
    const std::string report = world.folders.Dir().File(reportName);
    // An earlier, longer report must not leave its tail behind.
    world.folders.Dir().Write(reportName, std::string(40000, 'x'));

    // If the write did not crash, the child would leave with status 0 and not by the signal, and
    // the expectation would fail.
    EXPECT_EXIT(
        {
            TestLoader loader(L"Quorvane", world.services, [](TestLoader&) { WriteThroughNull(); });
            loader.Run();
            std::_Exit(0);
        },
        testing::KilledBySignal(SIGSEGV), "");

    const std::string bytes = TestSupport::ReadFile(report);
    ASSERT_FALSE(bytes.empty());
    // Two bytes per character, so 8000 characters come to 16000 bytes. The old report of 40000
    // bytes would exceed this if it were not cut off.
    ASSERT_LT(bytes.size(), 16000u) << "at most 8000 characters";
    EXPECT_EQ(bytes.size() % 2, 0u);
    const std::u16string text = ReadUtf16(bytes);
    // Setting this environment variable prints the report, for looking at it by eye.
    if (std::getenv("KX_SHOW_CRASH_REPORT")) std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    EXPECT_EQ(text[0], u'\n') << "no byte-order mark; the first carriage return is dropped";
    EXPECT_EQ(text.find(u"xxxx"), std::u16string::npos);
    // The exception code is the signal number in hexadecimal: B is 11, a segmentation fault on
    // Linux. The write address is zero because the write went through a null pointer, and the
    // version and distributor come from the files written above.
    for (const char* line : {"\nSystem:  ", "\r\nProcess:  ", "\r\nGame Version: 107\tDistributor: testdist",
                             "\r\nModule:  ", "\r\nException Code:  0000000B", "\r\nWrite Address:  0000000000000000",
                             "\r\nInstruction: ", "\r\nCall Stack:", "  Exception Offset"}) {
        EXPECT_NE(text.find(U16(line)), std::u16string::npos) << line;
    }
#if defined(__x86_64__)
    // RAX exists on this processor only, so other builds leave the register check out.
    EXPECT_NE(text.find(U16("\r\nRegisters:\r\nRAX: ")), std::u16string::npos);
#endif
}

}  // namespace
