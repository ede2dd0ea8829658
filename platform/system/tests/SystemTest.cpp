/*
 * Checks the system layer against the real file system, environment and kernel: files, folders,
 * path lookup, user folders, the clock and the heap's settings. Tests that touch files work in
 * temporary folders of their own. Environment variables belong to the whole process, so the tests
 * that change them restore or unset them before they end. The allocator test compares what the
 * tuning reports with the kernel's own account of the heap.
 */
#include "platform/system/System.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

using TestSupport::TempDir;

TEST(PlatformFile, WritesReadsAtOffsetsAndReportsSize) {
    TempDir dir;
    Platform::File f;
    ASSERT_TRUE(f.Open(dir.File("a.bin"), Platform::File::Mode::ReadWrite));
    ASSERT_TRUE(f.WriteAt(0, "hello world", 11));
    EXPECT_EQ(f.Size(), 11);
    char buf[16] = {};
    // Sixteen bytes are asked for, but only 11 - 6 = 5 remain. A read that meets the end returns
    // the shorter count, not a failure.
    EXPECT_EQ(f.ReadAt(6, buf, 16), 5);
    EXPECT_EQ(std::string(buf, 5), "world");
    // Starting past the end gives 0 bytes, the same as standing at the end, and not an error
    // value.
    EXPECT_EQ(f.ReadAt(100, buf, 4), 0);
    EXPECT_TRUE(f.Sync());
    ASSERT_TRUE(f.Truncate(5));
    EXPECT_EQ(f.Size(), 5);
}

TEST(PlatformFile, OpenFailsOnMissingFileAndOnFolder) {
    TempDir dir;
    Platform::File f;
    EXPECT_FALSE(f.Open(dir.File("missing"), Platform::File::Mode::Read));
    // On Linux a plain open for reading succeeds on a folder, so Open has to look at what it got
    // and refuse it.
    EXPECT_FALSE(f.Open(dir.Path(), Platform::File::Mode::Read));
    EXPECT_FALSE(f.IsOpen());
}

TEST(PlatformFolders, CreateListCopyAndDeleteWithoutFollowingLinks) {
    TempDir dir;
    TempDir outside;
    outside.Write("keep.txt", "keep");
    ASSERT_TRUE(Platform::CreateFolders(dir.File("x/y/z")));
    dir.Write("x/y/z/f.txt", "data");
    // The link leads out of the tree to be deleted. DeleteTree must remove the link itself; going
    // through it would take keep.txt along.
    ASSERT_EQ(::symlink(outside.Path().c_str(), dir.File("x/link").c_str()), 0);
    auto entries = Platform::ListFolder(dir.File("x"));
    // The two entries are the folder y and the link; the listing does not go down into y.
    EXPECT_EQ(entries.size(), 2u);
    ASSERT_TRUE(Platform::CopyFile(dir.File("x/y/z/f.txt"), dir.File("copy.txt")));
    EXPECT_EQ(dir.Read("copy.txt"), "data");
    EXPECT_TRUE(Platform::DeleteTree(dir.File("x")));
    EXPECT_FALSE(Platform::FolderExists(dir.File("x")));
    EXPECT_EQ(outside.Read("keep.txt"), "keep");
}

TEST(PlatformFolders, FindsPathsThatDifferOnlyInCase) {
    TempDir dir;
    dir.Write("Data/Scenes/A.XML", "<a/>");
    // A match is returned in the spelling on the disk, whatever case was asked for. The two misses
    // differ in where the search ends: at the file in one, at a folder in the other.
    struct Case { std::string asked; bool found; } cases[] = {
        {"Data/Scenes/A.XML", true},
        {"data/scenes/a.xml", true},
        {"DATA/sCeNeS/a.Xml", true},
        {"data/scenes/b.xml", false},
        {"data/other/a.xml", false},
    };
    for (const Case& c : cases) {
        auto found = Platform::FindPathIgnoringCase(dir.File(c.asked));
        EXPECT_EQ(found.has_value(), c.found) << c.asked;
        if (c.found) {
            EXPECT_EQ(*found, dir.File("Data/Scenes/A.XML")) << c.asked;
        }
    }
}

TEST(PlatformPaths, UserFoldersFollowXdg) {
    setenv("XDG_DATA_HOME", "/tmp/xdgdata", 1);
    EXPECT_EQ(Platform::UserDataFolder(), "/tmp/xdgdata");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Platform::UserDataFolder(), Platform::HomeFolder() + "/.local/share");
    EXPECT_FALSE(Platform::ExecutablePath().empty());
}

// The documents folder is what a stand-in for the desktop's xdg-user-dir
// answers when that is an absolute folder that is there or can be made;
// otherwise the home's Documents.
TEST(PlatformPaths, TheDocumentsFolderIsTheDesktopsOwn) {
    TempDir dir;
    // Writing a file inside it is what makes the home folder exist; a-file is there so that a
    // folder below it cannot be made.
    dir.Write("home/.keep", "");
    dir.Write("a-file", "");
    const std::string home = dir.File("home");
    struct Case {
        const char* name;
        std::string script;  // empty: no xdg-user-dir on the PATH
        std::string folder;
    };
    // The failing case prints a usable folder and then exits with 1, so the exit status must be
    // checked as well as the text.
    const Case cases[] = {
        {"an existing folder", "echo '" + dir.Path() + "'", dir.Path()},
        {"a folder yet to be made", "echo '" + dir.File("new/Docs") + "'", dir.File("new/Docs")},
        {"a relative path", "echo Docs", home + "/Documents"},
        {"under a file", "echo '" + dir.File("a-file/Docs") + "'", home + "/Documents"},
        {"a failure", "echo '" + dir.Path() + "'; exit 1", home + "/Documents"},
        {"no answer", "true", home + "/Documents"},
        {"no such program", "", home + "/Documents"},
    };
    const char* was = std::getenv("PATH");
    // Copied at once, because a later setenv may invalidate the pointer getenv returned.
    const std::string path = was ? was : "";
    const char* hadHome = std::getenv("HOME");
    const std::string oldHome = hadHome ? hadHome : "";
    setenv("HOME", home.c_str(), 1);
    // Points at a folder that was not made, so the settings of the user running the tests cannot
    // sway the answer.
    setenv("XDG_CONFIG_HOME", dir.File("config").c_str(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so the case without a program does not find the script of
        // the case before.
        TempDir bin;
        if (!c.script.empty()) {
            // The script answers only when asked for DOCUMENTS. It names its shell by full path
            // and uses shell built-ins, so it runs although PATH holds nothing but this folder.
            bin.Write("xdg-user-dir", "#!/bin/sh\n[ \"$1\" = DOCUMENTS ] || exit 2\n" + c.script + "\n");
            ASSERT_EQ(chmod(bin.File("xdg-user-dir").c_str(), 0755), 0);
        }
        // The stand-in alone: the desktop's own is not asked.
        setenv("PATH", bin.Path().c_str(), 1);
        EXPECT_EQ(Platform::DocumentsFolder(), c.folder);
    }
    setenv("PATH", path.c_str(), 1);
    setenv("HOME", oldHome.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
}

TEST(PlatformClock, IsMonotonic) {
    uint64_t a = Platform::MonotonicNanoseconds();
    Platform::SleepMilliseconds(2);
    uint64_t b = Platform::MonotonicNanoseconds();
    // 2 ms are 2,000,000 ns. The sleep may take longer but must not end early.
    EXPECT_GE(b - a, 2000000u);
}

namespace {

// The bytes of the heap's mappings marked for huge pages ("hg" among the
// flags /proc/self/smaps lists).
size_t HugePageHeapBytes() {
    // Each mapping in smaps begins with a header line holding its address range and name, and its
    // VmFlags line comes later. The loop remembers the heap's size from the header until those
    // flags arrive. Marking part of the heap splits it into several mappings, so the sizes are
    // summed.
    std::ifstream maps("/proc/self/smaps");
    size_t bytes = 0, size = 0;
    bool heap = false;
    for (std::string line; std::getline(maps, line);) {
        if (line.find("[heap]") != std::string::npos) {
            heap = true;
            const size_t dash = line.find('-');
            // The range is hexadecimal, start-end: 00400000-00500000 gives 0x100000, which is 1
            // MiB.
            size = std::stoull(line.substr(dash + 1, line.find(' ') - dash - 1), nullptr, 16) -
                   std::stoull(line.substr(0, dash), nullptr, 16);
        } else if (heap && line.rfind("VmFlags:", 0) == 0) {
            // The added spaces let hg match only as a whole word, also when it is the last flag on
            // the line.
            if ((" " + line + " ").find(" hg ") != std::string::npos) bytes += size;
            // Without this the flags of the mappings after the heap would be counted with its
            // size.
            heap = false;
        }
    }
    return bytes;
}

}  // namespace

// The heap's growth is marked for huge pages once, and a block taken and
// given back (the heap grown, then trimmed) leaves the marked range mapped.
TEST(PlatformAllocator, MarksTheHeapsGrowthForHugePagesOnce) {
    const Platform::AllocatorSettings first = Platform::TuneAllocator();
    if (!first.applied) GTEST_SKIP() << "the allocator here takes no settings";
    // A second call must report the same size, neither marking more nor losing the first result.
    EXPECT_EQ(Platform::TuneAllocator().hugePageBytes, first.hugePageBytes);
    std::ifstream hugePages("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(hugePages, modes);
    // The kernel puts the mode in force in brackets. An empty line means the file could not be
    // read.
    if (modes.empty() || modes.find("[never]") != std::string::npos)
        GTEST_SKIP() << "the system gives no huge pages";
    // The marked range may fall short of the trim threshold by up to 4 MiB.
    EXPECT_GE(first.hugePageBytes, first.trimThreshold - (size_t(4) << 20));
    // One MiB under the mmap threshold, so the block comes from the heap and not from a mapping of
    // its own. The volatile pointer keeps the compiler from dropping the malloc and free as a pair
    // without effect.
    void* volatile block = std::malloc(first.mmapThreshold - (size_t(1) << 20));
    ASSERT_NE(block, nullptr);
    std::free(block);
    EXPECT_GE(HugePageHeapBytes(), first.hugePageBytes);
}
