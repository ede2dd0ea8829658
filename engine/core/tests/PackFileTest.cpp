/*
 * Checks that PackFile finds members and folders, that members are read correctly through the
 * pack's shared host file, and that damaged packs are refused. Each test builds pack bytes with
 * TestPacks, writes them to a temporary folder and opens them; Locate then supplies the size,
 * offset and host from which a FileBinary reads one member. The constructor takes the pack's
 * offset in the file, the path and an expected length, where 0 accepts the intact packs used here.
 */
#include "engine/core/PackFile.h"

#include "engine/core/EngineFile.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/StringUtils.h"
#include "tools/testsupport/engine/FileTestLog.h"
#include "engine/core/tests/PackWriter.h"
#include "tools/testsupport/TempDir.h"

#include "tools/testsupport/ByteWriter.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Kestrix;
using TestFiles::CapturedLog;
using TestSupport::TempDir;

namespace {

// Holds members at the root, one folder down and two folders down, the last of them empty.
const std::vector<std::pair<std::string, std::string>> kMembers = {
    {"b.txt", "bee"},
    {"a.txt", "ay"},
    {"c.txt", "sea"},
    {"sub\\x.txt", "ex"},
    {"sub\\deeper\\empty.bin", ""},
};

// Reads a member through the file object the file manager would build.
std::string ReadMember(const PackFile& pack, const std::string& path, uint32_t threshold) {
    uint32_t size = 0, offset = 0;
    const uint8_t* data = nullptr;
    bool owns = true;
    EngineFile* host = nullptr;
    // A name that is not found gives "<missing>", which cannot be confused with the empty string
    // an empty member gives.
    if (!pack.Locate(path, &size, &data, &owns, &host, &offset)) return "<missing>";
    // The file built below is told not to own the data, so it must not free it.
    EXPECT_FALSE(owns);
    FileBinary file(path, threshold, size, data, owns, host, offset);
    // Sized before the read, so a read that falls short leaves zero bytes behind and fails the
    // comparison.
    std::string bytes(size, '\0');
    file.Read(1, bytes.data(), size);
    return bytes;
}

}  // namespace

TEST(PackFile, LooksUpMembersAndFolders) {
    CapturedLog log;
    TempDir dir;
    dir.Write("p.pak", TestPacks::BuildPack(kMembers));
    const std::wstring path = FromUtf8(dir.File("p.pak"));
    PackFile pack(0, path, 0);
    // `log` is created before the pack because these lines are written during construction.
    EXPECT_TRUE(log.Contains(L"...Pack file " + path + L" found..."));
    EXPECT_TRUE(log.Contains(L"......It contains 5 files...")) << log.Text();
    EXPECT_EQ(5u, pack.GetFileCount());

    struct Case {
        std::string path;
        std::string content;
    };
    // Lookup forgives a doubled "\" between folder and name but not one in front. A folder name,
    // with or without its trailing "\", is not a member.
    const Case cases[] = {
        {"a.txt", "ay"},
        {"c.txt", "sea"},
        {"sub\\x.txt", "ex"},
        {"sub\\\\x.txt", "ex"},  // a doubled "\" in the folder part is passed over
        {"sub\\deeper\\empty.bin", ""},
        {"A.txt", "<missing>"},  // case matters inside packs
        {"sub\\X.txt", "<missing>"},
        {"\\a.txt", "<missing>"},
        {"sub", "<missing>"},
        {"sub\\", "<missing>"},
        {"d.txt", "<missing>"},
        {"nope\\x.txt", "<missing>"},
    };
    for (const Case& c : cases) {
        // The largest member has three bytes, so a threshold of 0 and one of 1024 send the same
        // member down both reading paths.
        EXPECT_EQ(c.content, ReadMember(pack, c.path, 0)) << c.path << " streamed";
        EXPECT_EQ(c.content, ReadMember(pack, c.path, 1024)) << c.path << " in memory";
    }

    EXPECT_EQ(nullptr, pack.FindFolder("missing"));
    // Unlike the member lookup, FindFolder accepts a leading "\" as well as doubled and trailing
    // ones.
    ASSERT_NE(nullptr, pack.FindFolder("\\sub\\\\deeper\\"));
    EXPECT_STREQ("deeper", pack.FindFolder("\\sub\\\\deeper\\")->name);
    std::vector<std::string> folders;
    // Names are added to the vector, one level at a time and with their path from the root: ""
    // gives "sub" but not "sub\deeper". The last two calls differ only in the trailing "\", hence
    // the repeated entry.
    pack.ListFolders("", folders);
    pack.ListFolders("sub", folders);
    pack.ListFolders("sub\\", folders);
    EXPECT_EQ((std::vector<std::string>{"sub", "sub\\deeper", "sub\\deeper"}), folders);
}

TEST(PackFile, MembersShareTheHostHandle) {
    TempDir dir;
    const std::string first(5000, '1'), second(7000, '2');
    dir.Write("p.pak", TestPacks::BuildPack({{"one", first}, {"two", second}}));
    PackFile pack(0, FromUtf8(dir.File("p.pak")), 0);
    uint32_t size1 = 0, size2 = 0, offset1 = 0, offset2 = 0;
    EngineFile *host1 = nullptr, *host2 = nullptr;
    // Outputs the caller does not need may be null.
    ASSERT_TRUE(pack.Locate("one", &size1, nullptr, nullptr, &host1, &offset1));
    ASSERT_TRUE(pack.Locate("two", &size2, nullptr, nullptr, &host2, &offset2));
    ASSERT_NE(nullptr, host1);
    // One host serves both members, so neither may count on finding the host's position where its
    // own last read left it.
    EXPECT_EQ(host1, host2);
    FileBinary a("one", 0, size1, nullptr, false, host1, offset1);
    FileBinary b("two", 0, size2, nullptr, false, host2, offset2);
    std::string gotA, gotB;
    char chunk[1000];
    // Interleaved reads must each come from their own member.
    for (int i = 0; i < 7; ++i) {
        // Member "one" is used up after five rounds of 1000 bytes; in the last two its count is 0
        // and nothing is added, while "two" goes on to 7000.
        uint32_t n = 0;
        a.Read(1, chunk, sizeof chunk, &n);
        gotA.append(chunk, n);
        b.Read(1, chunk, sizeof chunk, &n);
        gotB.append(chunk, n);
    }
    EXPECT_EQ(first, gotA);
    EXPECT_EQ(second, gotB);
    // A member ends where it ends, not where the host does.
    uint32_t n = 99;
    // The count starts at 99, so the 0 must have been written by this read.
    a.Read(1, chunk, 1, &n);
    EXPECT_EQ(0u, n);
}

TEST(PackFile, PackInsideAHostAtAnOffset) {
    TempDir dir;
    const std::string pack = TestPacks::BuildPack(kMembers);
    const std::string program = TestPacks::AppendPack(std::string(1000, 'P'), pack);
    dir.Write("program", program);
    // The pack begins 1000 bytes into the file, so its offset and its own length are both passed
    // in.
    PackFile inside(1000, FromUtf8(dir.File("program")), static_cast<uint32_t>(pack.size()));
    EXPECT_EQ("ex", ReadMember(inside, "sub\\x.txt", 0));
    EXPECT_EQ("bee", ReadMember(inside, "b.txt", 1 << 20));
}

TEST(PackFile, DamagedPacksAreRefused) {
    // The positions given below hold for this pack only: a longer name or a second member would
    // move the fields that come after it.
    const std::string good = TestPacks::BuildPack({{"a", "xyz"}});
    // The directory of this pack: count at 17, name length at 21, name at
    // 22..23, offset at 24, size at 28, folder count at 32.
    auto patched = [&](size_t at, uint32_t value) {
        TestSupport::ByteWriter bytes;
        // Overwrites four bytes in a copy and leaves `good` intact for the next case.
        bytes.Raw(good).PatchU32(at, value);
        return bytes.data;
    };
    auto withByte = [&](size_t at, char value) {
        std::string bytes = good;
        bytes[at] = value;
        return bytes;
    };
    std::string deep;
    // A path of 100 nested folders, which must be refused instead of being followed to the bottom.
    for (int i = 0; i < 100; ++i) deep += "f\\";
    const std::wstring format = L"\nIncorrect pack file format!";
    struct Case {
        const char* name;
        std::string bytes;
        std::wstring logged;
        uint32_t expectedLength = 0;
    };
    // Each damaged case breaks one rule. The size 4 claims one byte more than "xyz" has. The
    // offset 0xFFFFFFFE plus size 3 wraps to 1 in 32 bits, so a check on the plain sum would let
    // it through. "KXP" is too short even for the first four-byte read.
    const Case cases[] = {
        {"length one less than the file", patched(0, static_cast<uint32_t>(good.size() - 1)), format},
        {"wrong tag", withByte(4, 'X'), format},
        {"version 200", TestPacks::BuildPack({{"a", "xyz"}}, 200), L"\nIncorrect pack file version, current is 201!"},
        {"directory longer than the pack", patched(13, 1000), format},
        {"file count beyond the directory", patched(17, 0xFFFFFFFF), format},
        {"name length beyond the directory", withByte(21, '\x7F'), format},
        {"name without terminator", withByte(23, 'x'), format},
        {"member beyond the pack", patched(28, 4), format},
        {"member offset wraps", patched(24, 0xFFFFFFFE), format},
        {"folder count beyond the directory", patched(32, 3), format},
        {"too deeply nested", TestPacks::BuildPack({{deep + "a", "x"}}), format},
        {"too short for a header", "KXP", L"\nFailed to read 4 bytes from '"},
        {"expected length differs", good, format, static_cast<uint32_t>(good.size() + 1)},
    };
    for (const Case& c : cases) {
        // A new log for each case, so a message from an earlier one cannot satisfy the checks.
        CapturedLog log;
        TempDir dir;
        dir.Write("bad.pak", c.bytes);
        try {
            PackFile pack(0, FromUtf8(dir.File("bad.pak")), c.expectedLength);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const FileError&) {
            // FileError is also an Error, so its handler has to come first; a failed read inside
            // the constructor must leave it as a plain Error.
            ADD_FAILURE() << c.name << ": the file error reached the creator";
        } catch (const Error& e) {
            // The exception itself says nothing about the cause; that is found only in the log,
            // checked next.
            EXPECT_EQ(L"Unknown error", e.GetMessage()) << c.name;
        }
        EXPECT_TRUE(log.Contains(c.logged)) << c.name << "\n" << ToNarrow(log.Text());
        EXPECT_TRUE(log.HasKind(MessageError)) << c.name;
    }
}

TEST(PackFile, NoSingleByteDamageReadsOutOfBounds) {
    CapturedLog log;
    TempDir dir;
    const std::string good = TestPacks::BuildPack(kMembers);
    const std::string path = dir.File("p.pak");
    // Puts each of four values at each position in turn, so counts, lengths, offsets and names are
    // all hit. One file is rewritten every time.
    for (size_t at = 0; at < good.size(); ++at) {
        for (char value : {'\x00', '\x01', '\x7F', '\xFF'}) {
            std::string bytes = good;
            bytes[at] = value;
            TestSupport::WriteFile(path, bytes);
            try {
                PackFile pack(0, FromUtf8(path), 0);
                // Whatever was accepted must read inside the pack.
                for (const auto& member : kMembers) ReadMember(pack, member.first, 0);
                std::vector<std::string> folders;
                // The folder may have lost its name to the damage, so listing has to cope with one
                // that is not there.
                pack.ListFolders("sub", folders);
            } catch (const FileError&) {
                // A plain Error is a proper refusal and passes; only the more specific type counts
                // as a failure.
                ADD_FAILURE() << "a file error escaped at byte " << at;
            } catch (const Error&) {
            }
        }
    }
}
