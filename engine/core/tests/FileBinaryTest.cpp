/*
 * Exercises FileBinary over bytes held in memory, files streamed from disk and files opened for
 * writing, with and without a write buffer. Tests that write temporary files close them by leaving
 * an inner scope before looking at the disk, so they compare the finished layout. InMemory lets a
 * reading test state its exact input, and RecordingHook keeps what each flush handed over, so
 * block sizes and order can be checked apart from the file's content.
 */
#include "engine/core/FileBinary.h"

#include "engine/core/Error.h"
#include "engine/core/StringUtils.h"
#include "tools/testsupport/engine/FileTestLog.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Kestrix;
using TestFiles::CapturedLog;
using TestSupport::TempDir;

namespace {

std::wstring W(const std::string& path) { return FromUtf8(path); }

// A file read from memory, over bytes the caller keeps alive.
std::unique_ptr<FileBinary> InMemory(const std::string& bytes) {
    return std::make_unique<FileBinary>("memory", 0, static_cast<uint32_t>(bytes.size()),
                                        reinterpret_cast<const uint8_t*>(bytes.data()));
}

// Keeps block sizes and joined bytes apart: blocks shows where the buffer was cut, seen shows that
// nothing was lost or reordered.
class RecordingHook : public FlushWriteBufferCallbackBase {
public:
    void OnFlush(const uint8_t* data, uint32_t count) override {
        blocks.push_back(count);
        seen.append(reinterpret_cast<const char*>(data), count);
    }
    std::vector<uint32_t> blocks;
    std::string seen;
};

}  // namespace

TEST(FileBinaryStrings, WriteBytesAndReadBack) {
    CapturedLog log;
    TempDir dir;
    // The length byte counts the terminator, so 254 characters give 255, the largest value it can
    // hold; 300 characters must be cut to 254.
    const std::string long254(254, 'x');
    const std::string long300(300, 'y');
    const std::wstring outsideBmp = L"\U0001F600";
    {
        FileBinary file(W(dir.File("s.bin")), true, 0);
        file.WriteString("");
        file.WriteWString(L"");
        file.WriteString(long254);
        file.WriteString(long300);
        file.WriteWString(outsideBmp);
        file.WriteWString(L"\u00e9");
    }
    const std::string bytes = dir.Read("s.bin");
    // Sizes are passed explicitly because a plain literal would end at its first zero byte. An
    // empty string still stores its terminator, which is two bytes in the wide form.
    std::string expected = std::string("\x01\x00", 2) + std::string("\x01\x00\x00", 3);
    expected += "\xFF" + long254 + std::string(1, '\0');
    expected += "\xFF" + std::string(254, 'y') + std::string(1, '\0');
    // U+1F600 becomes the pair D83D DE00, low byte first. The length is two units plus the
    // terminator, 3, not a count of characters or bytes.
    expected += std::string("\x03\x3D\xD8\x00\xDE\x00\x00", 7);
    expected += std::string("\x02\xE9\x00\x00\x00", 5);
    EXPECT_EQ(expected, bytes);
    EXPECT_TRUE(log.HasKind(MessageWarning)) << "cutting a string is reported";

    auto file = InMemory(bytes);
    std::string narrow;
    std::wstring wide;
    file->ReadString(narrow);
    EXPECT_EQ("", narrow);
    file->ReadWString(wide);
    EXPECT_EQ(L"", wide);
    file->ReadString(narrow);
    EXPECT_EQ(long254, narrow);
    file->ReadString(narrow);
    EXPECT_EQ(std::string(254, 'y'), narrow);
    file->ReadWString(wide);
    EXPECT_EQ(outsideBmp, wide);
    file->ReadWString(wide);
    EXPECT_EQ(L"\u00e9", wide);
    EXPECT_EQ(file->GetSize(), file->GetPosition());
}

TEST(FileBinaryStrings, WideStringCutKeepsSurrogatePairsWhole) {
    CapturedLog log;
    TempDir dir;
    // 253 units, then a pair that would straddle the limit.
    const std::wstring text = std::wstring(253, L'a') + L"\U0001F600";
    {
        FileBinary file(W(dir.File("w.bin")), true, 0);
        // In UTF-16 units this is 253 + 2 = 255, one more than the 254 that fit. A cut at 254
        // would leave half a pair, so the whole pair goes and 253 units remain.
        file.WriteWString(text);
    }
    const std::string bytes = dir.Read("w.bin");
    auto file = InMemory(bytes);
    std::wstring back;
    file->ReadWString(back);
    EXPECT_EQ(std::wstring(253, L'a'), back);
}

TEST(FileBinaryStrings, ReadingTakesTheTextBeforeTheFirstZero) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    // The literals are split after the length because a hex escape takes in the hex digits that
    // follow: "\x03ab" would be one escape, not three bytes. In the second case the length covers
    // a, zero and b, yet the text ends at a.
    const Case cases[] = {
        {std::string("\x03" "ab\0", 4), "ab"},
        {std::string("\x03" "a\0b", 4), "a"},
        {std::string("\x02" "ab", 3), "ab"},  // no terminator: all L bytes
        {std::string("\x00", 1), ""},
    };
    for (const Case& c : cases) {
        auto file = InMemory(c.bytes);
        std::string text = "old";
        file->ReadString(text);
        EXPECT_EQ(c.text, text);
    }
    const std::string bools("\x00\x01\x02", 3);
    auto file = InMemory(bools);
    // Each value starts as the opposite of what is expected, so a read that leaves the variable
    // alone is noticed.
    bool values[3] = {true, false, false};
    for (bool& v : values) file->ReadBool(v);
    EXPECT_FALSE(values[0]);
    EXPECT_TRUE(values[1]);
    EXPECT_TRUE(values[2]);
}

TEST(FileBinaryOpening, ThresholdDecidesBetweenMemoryAndStreaming) {
    TempDir dir;
    dir.Write("ten.bin", "0123456789");
    const std::wstring path = W(dir.File("ten.bin"));
    struct Case {
        uint32_t threshold;
        bool inMemory;
    };
    // The limit is inclusive: ten bytes with threshold 10 are loaded whole, with 9 they are
    // streamed. GetData is null for a streamed file, which tells the two apart.
    for (const Case& c : {Case{10, true}, Case{9, false}, Case{0, false}}) {
        FileBinary file(path, false, c.threshold);
        EXPECT_EQ(c.inMemory, file.GetData() != nullptr) << c.threshold;
        EXPECT_EQ(10u, file.GetSize());
        char buffer[10];
        file.Seek(4, FromStart);
        file.Read(1, buffer, 6);
        EXPECT_EQ("456789", std::string(buffer, 6));
    }
}

TEST(FileBinaryOpening, MissingFileNamesItsPath) {
    TempDir dir;
    const std::wstring path = W(dir.File("missing.bin"));
    try {
        FileBinary file(path, false, 0);
        FAIL() << "opened a missing file";
    } catch (const FileError& e) {
        EXPECT_EQ(L"Failed to open '" + path + L"' file", e.GetMessage());
    }
}

TEST(FileBinarySeek, ClampsAndReports) {
    // FromEnd counts backwards, so offset 4 in ten bytes is position 6 and a negative offset lies
    // past the end. A target outside 0 to 10 is clamped and Seek returns false: from 3, moving by
    // 8 aims at 11 and stops at 10. Position 10 itself is a valid target.
    struct Case {
        uint32_t start;
        int32_t offset;
        SeekOrigin origin;
        uint32_t position;
        bool exact;
    };
    // Ten bytes.
    const Case cases[] = {
        {3, 0, FromEnd, 10, true},
        {3, 11, FromEnd, 0, false},
        {3, 4, FromEnd, 6, true},
        {3, -1, FromEnd, 10, false},
        {3, 11, FromStart, 10, false},
        {3, -1, FromStart, 0, false},
        {3, 10, FromStart, 10, true},
        {3, 2, FromCurrent, 5, true},
        {3, -4, FromCurrent, 0, false},
        {3, 8, FromCurrent, 10, false},
    };
    TempDir dir;
    dir.Write("ten.bin", "0123456789");
    // Threshold 0 streams the ten bytes and 100 loads them, so both kinds must clamp alike.
    for (uint32_t threshold : {0u, 100u}) {
        FileBinary streamed(W(dir.File("ten.bin")), false, threshold);
        for (const Case& c : cases) {
            streamed.Seek(static_cast<int32_t>(c.start), FromStart);
            EXPECT_EQ(c.exact, streamed.Seek(c.offset, c.origin)) << c.offset << " " << c.origin;
            EXPECT_EQ(c.position, streamed.GetPosition()) << c.offset << " " << c.origin;
        }
    }
    // A streamed file reads from where the seek left it.
    FileBinary streamed(W(dir.File("ten.bin")), false, 0);
    streamed.Seek(3, FromEnd);
    char tail[3];
    streamed.Read(1, tail, 3);
    EXPECT_EQ("789", std::string(tail, 3));
}

TEST(FileBinaryRead, RunningPastTheEnd) {
    const std::string bytes = "abcdef";
    // Four bytes are asked for with two left. Given a count to fill in, the short read reports 2
    // bytes; without one it throws. Either way the two bytes are delivered and the position ends
    // at 6.
    for (bool withGot : {true, false}) {
        auto file = InMemory(bytes);
        file->Seek(4, FromStart);
        char out[4] = {0, 0, 0, 0};
        uint32_t got = 99;
        if (withGot) {
            file->Read(4, out, 1, &got);
            EXPECT_EQ(2u, got);
        } else {
            try {
                file->Read(4, out, 1);
                FAIL() << "short read without a count did not fail";
            } catch (const FileError& e) {
                EXPECT_EQ(L"Failed to read 4 bytes from 'memory' file", e.GetMessage());
            }
        }
        EXPECT_EQ("ef", std::string(out, 2));
        EXPECT_EQ(6u, file->GetPosition());
    }
    auto file = InMemory(bytes);
    uint32_t got = 99;
    file->Read(4, nullptr, 0, &got);
    EXPECT_EQ(0u, got);
}

TEST(FileBinaryWrite, BufferedBlocksPassTheHookInFileOrder) {
    TempDir dir;
    const std::wstring path = W(dir.File("b.bin"));
    RecordingHook hook;
    std::string expected;
    {
        FileBinary file(path, true, 0);
        file.EnableWriteBuffer(&hook);
        const std::string a(30000, 'a'), b(30000, 'b'), c(30000, 'c');
        // Size times count is what matters: both calls add 30000 bytes. The two fit in the buffer
        // together, but a third would make 90000, so the waiting 60000 go out as one block and c
        // waits until Flush.
        file.Write(30000, a.data(), 1);
        file.Write(1, b.data(), 30000);
        EXPECT_EQ(0u, file.GetSize()) << "buffered bytes are not counted yet";
        EXPECT_TRUE(hook.blocks.empty());
        file.Write(30000, c.data(), 1);
        ASSERT_EQ(std::vector<uint32_t>{60000}, hook.blocks);
        EXPECT_EQ(60000u, file.GetSize());
        file.Flush();
        ASSERT_EQ((std::vector<uint32_t>{60000, 30000}), hook.blocks);

        // A large write sends what waits first, then itself.
        const std::string small(100, 's'), large(40000, 'L');
        file.Write(100, small.data(), 1);
        file.Write(40000, large.data(), 1);
        EXPECT_EQ((std::vector<uint32_t>{60000, 30000, 100, 40000}), hook.blocks);
        expected = a + b + c + small + large;

        // A disabled hook sees nothing; the bytes still reach the file.
        hook.enabled = false;
        file.Write(3, "xyz", 1);
        expected += "xyz";
    }
    EXPECT_EQ((std::vector<uint32_t>{60000, 30000, 100, 40000}), hook.blocks);
    // The hook saw 130100 of the 130103 bytes; the last three came after it was disabled, so only
    // the prefix is compared.
    EXPECT_EQ(expected.substr(0, hook.seen.size()), hook.seen);
    EXPECT_EQ(expected, dir.Read("b.bin"));
}

TEST(FileBinaryWrite, SeekingOverwritesInPlace) {
    TempDir dir;
    const std::wstring path = W(dir.File("o.bin"));
    {
        FileBinary file(path, true, 0);
        file.EnableWriteBuffer(nullptr);
        file.Write(6, "abcdef", 1);
        // The seek has to push out the waiting bytes first, which is why GetSize is 6 right after
        // it; otherwise abcdef could land at the new position.
        EXPECT_TRUE(file.Seek(2, FromStart));
        EXPECT_EQ(6u, file.GetSize());
        file.Write(2, "XY", 1);
    }
    EXPECT_EQ("abXYef", dir.Read("o.bin"));
}

TEST(FileBinaryWrite, RefusedWritesRaiseOrAreLogged) {
    CapturedLog log;
    {
        // The device takes no byte.
        FileBinary file(L"/dev/full", true, 0);
        // Without a buffer the failure surfaces in the call itself. With one, the later write only
        // stores its ten bytes, and the failure comes at the flush on closing, where it is logged.
        EXPECT_THROW(file.Write(4, "abcd", 1), FileError);
        EXPECT_EQ(0u, file.GetPosition());
        file.EnableWriteBuffer(nullptr);
        file.Write(10, "0123456789", 1);
    }  // the destructor's flush fails and must not throw
    EXPECT_TRUE(log.Contains(L"Failed to write 10 bytes from '/dev/full' file")) << log.Text();

    // A file opened for reading takes no bytes either.
    const std::string bytes = "abc";
    auto file = InMemory(bytes);
    EXPECT_THROW(file->Write(1, "x", 1), FileError);
}
