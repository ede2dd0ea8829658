#include "engine/core/AtomicFile.h"

#include "engine/core/Error.h"
#include "engine/core/StringUtils.h"
#include "platform/system/System.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Kestrix;
using TestSupport::ReadFile;

namespace {

// Bytes that differ at every offset between the two fills, so a mix of old
// and new shows at once.
std::string Pattern(size_t size, char seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + static_cast<char>(i * 7 % 251));
    return bytes;
}

class AtomicFileTest : public ::testing::Test {
protected:
    std::string Target() const { return dir_.File("saves/slot.dat"); }
    std::wstring EnginePath() const { return FromUtf8(Target()); }
    void WriteOld() const { dir_.Write("saves/slot.dat", old_); }

    // Runs `body` in a child process and returns its exit status (or the
    // signal that ended it, negated).
    template <class Body>
    static int InChild(Body body) {
        pid_t child = fork();
        if (child == 0) _exit(body());
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }

    TestSupport::TempDir dir_;
    const std::string old_ = Pattern(150000, 'a');
    const std::string new_ = Pattern(200000, 'b');
};

TEST_F(AtomicFileTest, WritesANewFileAndReplacesAnOldOne) {
    WriteFileAtomically(EnginePath(), new_);
    EXPECT_EQ(ReadFile(Target()), new_);
    WriteFileAtomically(EnginePath(), "short");
    EXPECT_EQ(ReadFile(Target()), "short");
    WriteFileAtomically(EnginePath(), "");
    EXPECT_TRUE(Platform::FileExists(Target()));
    EXPECT_EQ(ReadFile(Target()), "");
    EXPECT_FALSE(Platform::FileExists(Target() + ".tmp"));
}

// A disk that fills up at the start, inside the first chunk, on a chunk
// boundary and one byte short of the end.
TEST_F(AtomicFileTest, AFullDiskLeavesTheOldFileByteForByte) {
    for (uint64_t space : {uint64_t{0}, uint64_t{1000}, uint64_t{65536}, uint64_t{199999}}) {
        SCOPED_TRACE(space);
        WriteOld();
        AtomicFileHooks hooks;
        hooks.diskSpace = space;
        TestSupport::ScopedGlobal<AtomicFileHooks> publish(&hooks);
        EXPECT_THROW(WriteFileAtomically(EnginePath(), new_), FileError);
        EXPECT_EQ(ReadFile(Target()), old_);
        EXPECT_FALSE(Platform::FileExists(Target() + ".tmp"));
    }
}

TEST_F(AtomicFileTest, AFolderThatCannotBeWrittenLeavesTheOldFile) {
    WriteOld();
    const std::string folder = dir_.File("saves");
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    // The super-user writes through permissions, so the save runs as nobody.
    const int status = InChild([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 2;
        try {
            WriteFileAtomically(EnginePath(), new_);
        } catch (const FileError& error) {
            return error.GetMessage().find(L"slot.dat.tmp") != std::wstring::npos ? 0 : 3;
        }
        return 1;
    });
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadFile(Target()), old_);
    EXPECT_FALSE(Platform::FileExists(Target() + ".tmp"));
}

TEST_F(AtomicFileTest, AFailedRenameRemovesTheTemporaryFile) {
    // A folder in the target's place cannot be replaced by a file.
    ASSERT_TRUE(Platform::CreateFolders(Target()));
    EXPECT_THROW(WriteFileAtomically(EnginePath(), new_), FileError);
    EXPECT_TRUE(Platform::FolderExists(Target()));
    EXPECT_FALSE(Platform::FileExists(Target() + ".tmp"));
}

// A crash after each chunk and just before the rename: the old file stays.
TEST_F(AtomicFileTest, ACrashBeforeTheRenameLeavesTheOldFile) {
    for (uint64_t stopAt : {uint64_t{65536}, uint64_t{131072}, uint64_t{200000}, UINT64_MAX}) {
        SCOPED_TRACE(stopAt);
        WriteOld();
        const int status = InChild([&] {
            AtomicFileHooks hooks;
            hooks.afterWrite = [&](uint64_t written) {
                if (written >= stopAt) _exit(0);
            };
            hooks.beforeRename = [] { _exit(0); };
            AtomicFileHooks::Set(&hooks);
            WriteFileAtomically(EnginePath(), new_);
            return 1;
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(ReadFile(Target()), old_);
    }
}

// A process killed at moments spread over its saves leaves one whole file:
// the old one or one of those it was writing, never a mix.
TEST_F(AtomicFileTest, AKilledSaveLeavesAWholeFile) {
    const std::string first = Pattern(1 << 20, 'c');
    const std::string second = Pattern(700000, 'd');
    int replaced = 0;
    for (int delayMs : {0, 1, 2, 4, 7, 11, 16, 23, 31, 45, 60, 90, 130, 200}) {
        SCOPED_TRACE(delayMs);
        WriteOld();
        pid_t child = fork();
        if (child == 0) {
            for (int i = 0;; ++i) WriteFileAtomically(EnginePath(), i % 2 ? second : first);
        }
        Platform::SleepMilliseconds(static_cast<uint32_t>(delayMs));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const std::string now = ReadFile(Target());
        const bool whole = now == old_ || now == first || now == second;
        EXPECT_TRUE(whole) << "a file of " << now.size() << " bytes";
        replaced += now != old_ ? 1 : 0;
    }
    // Most delays are long enough for at least one save to finish.
    EXPECT_GT(replaced, 0);
}

}  // namespace
