// The shared typed fields over FileBinary: each field's bytes both ways
// through one field list, and the count check that every reader of counted
// records uses before it allocates.

#include "engine/core/FileFields.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/math/Vector2.h"
#include "tools/testsupport/ByteWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Kestrix;
using TestSupport::ByteWriter;

namespace {

// The name matters here: a refusal message checked below quotes 'fields.bin'.
std::unique_ptr<FileBinary> InMemory(const std::string& bytes) {
    return std::make_unique<FileBinary>("fields.bin", 0, static_cast<uint32_t>(bytes.size()),
                                        reinterpret_cast<const uint8_t*>(bytes.data()));
}

// One of every field kind, each with a value that no default matches.
struct EveryField {
    // The same list runs for saving and loading, so the order of these calls is the byte layout in
    // both directions. Moving a line changes the format. The 4 given to List is the size in bytes
    // of one element, used to check the count against the bytes left.
    void Sync(FieldArchive& archive) {
        archive.Field(byte);
        archive.Field(unsignedValue);
        archive.Field(signedValue);
        archive.Field(single);
        archive.Field(twice);
        archive.Field(flag);
        archive.Field(point);
        archive.ShortString(shortText);
        archive.CountedString(countedText);
        archive.WideString(wideText);
        archive.List(list, 4, L"list item");
    }

    uint8_t byte = 0;
    uint32_t unsignedValue = 0;
    int32_t signedValue = 0;
    float single = 0.0f;
    double twice = 0.0;
    bool flag = false;
    Vector2 point;
    std::string shortText;
    std::string countedText;
    std::wstring wideText;
    std::vector<uint32_t> list;
};

// Writes into memory instead of a disk file; the flush comes first so that nothing is still
// waiting when the written bytes are taken.
std::string Saved(const EveryField& record) {
    FileBinary file(std::wstring(L"fields.bin"), WriteToMemory{});
    SaveFields(record, file);
    file.Flush();
    return file.GetWritten();
}

}  // namespace

TEST(FileFields, OneFieldListWritesLittleEndianFieldsAndReadsThemBack) {
    EveryField record;
    record.byte = 0xA5;
    // Four different bytes, so a wrong byte order cannot pass: little-endian gives 04 03 02 01.
    record.unsignedValue = 0x01020304u;
    record.signedValue = -2;
    record.single = 1.5f;
    record.twice = -0.25;
    record.flag = true;
    record.point = Vector2(3.0f, -4.0f);
    record.shortText = "ab";
    record.countedText = "xyz";
    record.wideText = L"\u00e9!";
    record.list = {7, 9};

    // Spelled out by hand rather than saved by a second archive, so a mistake made alike in
    // writing and reading still shows.
    ByteWriter expected;
    const double twice = -0.25;
    expected.U8(0xA5).U8(4).U8(3).U8(2).U8(1).I32(-2).F32(1.5f).Raw(&twice, 8).U8(1).F32(3.0f).F32(-4.0f);
    // The string forms differ. The short one has a length byte that counts the terminator, so "ab"
    // starts with 3. The counted and wide ones have a 32-bit count without the terminator, 3 for
    // "xyz" and 2 for the wide text, but still store it. The list has a count and no terminator.
    expected.Short("ab").U32(3).Raw("xyz").U8(0).U32(2).U16(0xE9).U16('!').U16(0).U32(2).U32(7).U32(9);
    EXPECT_EQ(Saved(record), expected.data);

    auto file = InMemory(expected.data);
    EveryField read;
    LoadFields(read, *file);
    EXPECT_EQ(file->GetPosition(), expected.data.size());
    EXPECT_EQ(read.byte, 0xA5);
    EXPECT_EQ(read.unsignedValue, 0x01020304u);
    EXPECT_EQ(read.signedValue, -2);
    EXPECT_EQ(read.single, 1.5f);
    EXPECT_EQ(read.twice, -0.25);
    EXPECT_TRUE(read.flag);
    EXPECT_EQ(read.point.x, 3.0f);
    EXPECT_EQ(read.point.y, -4.0f);
    EXPECT_EQ(read.shortText, "ab");
    EXPECT_EQ(read.countedText, "xyz");
    EXPECT_EQ(read.wideText, L"\u00e9!");
    EXPECT_EQ(read.list, (std::vector<uint32_t>{7, 9}));
}

// FileBinary's own strings (a length byte counting the terminator), raw
// bytes, and lists of those strings, a set in ascending byte order.
TEST(FileFields, ShortStringListsSetsWideStringsAndRawBytesGoBothWays) {
    struct Record {
        void Sync(FieldArchive& archive) {
            archive.ShortWideString(name);
            // No count is stored for raw bytes, so saving and loading must pass the same size.
            archive.Bytes(block, sizeof block);
            archive.ShortStringList(list, L"name");
            archive.ShortStringSet(set, L"id");
        }
        std::wstring name;
        uint8_t block[3] = {};
        std::vector<std::string> list;
        std::set<std::string> set;
    };
    Record record;
    record.name = L"\u00e9";
    record.block[0] = 1;
    record.block[2] = 0xFF;
    record.list = {"b", ""};
    // std::set keeps its elements ordered, so "a" is written before "z" although it was given
    // second; the list above keeps its own order.
    record.set = {"z", "a"};
    FileBinary out(std::wstring(L"fields.bin"), WriteToMemory{});
    SaveFields(record, out);
    out.Flush();
    ByteWriter expected;
    expected.U8(2).U16(0xE9).U16(0).U8(1).U8(0).U8(0xFF).U32(2).Short("b").Short("").U32(2).Short("a").Short("z");
    EXPECT_EQ(out.GetWritten(), expected.data);

    Record read;
    // Old contents must be replaced, not added to.
    read.list = {"old"};
    read.set = {"old"};
    auto file = InMemory(expected.data);
    LoadFields(read, *file);
    EXPECT_EQ(file->GetPosition(), expected.data.size());
    EXPECT_EQ(read.name, L"\u00e9");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(read.block), 3), std::string("\x01\x00\xFF", 3));
    EXPECT_EQ(read.list, record.list);
    EXPECT_EQ(read.set, record.set);

    // A text count the bytes left cannot hold is refused before the list is made.
    const std::string tooMany = ByteWriter().U32(4).Short("a").data;
    auto damaged = InMemory(tooMany);
    std::vector<std::string> texts;
    FieldArchive archive(*damaged, FieldArchive::Loading);
    EXPECT_THROW(archive.ShortStringList(texts, L"name"), FileError);
}

TEST(FileFields, AnyNonZeroByteReadsAsTrue) {
    const std::string bytes("\x02\x00", 2);
    auto file = InMemory(bytes);
    EXPECT_TRUE(ReadBool(*file));
    EXPECT_FALSE(ReadBool(*file));
}

// Each reader of a count refuses, before it allocates, a count whose records
// the bytes left cannot hold; a count that just fits passes.
TEST(FileFields, ACountPastTheBytesLeftIsRefusedByEveryCountedReader) {
    struct Case {
        const char* name;
        std::string bytes;
        std::function<void(FileBinary&)> read;
        const wchar_t* error;  // null: reads
    };
    auto list = [](FileBinary& file) {
        std::vector<uint32_t> items;
        FieldArchive archive(file, FieldArchive::Loading);
        archive.List(items, 4, L"list item");
    };
    auto counted = [](FileBinary& file) {
        std::string text;
        ReadCountedString(file, text);
    };
    auto wide = [](FileBinary& file) {
        std::wstring text;
        ReadWideString(file, text);
    };
    // Text counts are checked with the terminator included: 3 becomes 4 against 3 bytes left, and
    // the error quotes 4. Three list items need 12 bytes with 8 left. The wide count 0x7FFFFFFF
    // plus its terminator, times two bytes, is 2^32, which 32-bit arithmetic would turn into 0 and
    // let through. The bare count needs 5 * 2 = 10 bytes with 9 left.
    const Case cases[] = {
        {"list that fits", ByteWriter().U32(2).U32(1).U32(2).data, list, nullptr},
        {"list one record short", ByteWriter().U32(3).U32(1).U32(2).data, list,
         L"Too many list item in 'fields.bin': the list item count 3 exceeds the 8 bytes left"},
        {"list count near 2^32", ByteWriter().U32(0xFFFFFFFFu).data, list, L"list item count 4294967295"},
        {"counted string that fits", ByteWriter().U32(2).Raw("ab").U8(0).data, counted, nullptr},
        {"counted string past the end", ByteWriter().U32(3).Raw("ab").U8(0).data, counted, L"text count 4"},
        {"wide string past the end", ByteWriter().U32(0x7FFFFFFFu).U16('a').U16(0).data, wide, L"text count"},
        {"bare count", ByteWriter().U32(5).Zeros(9).data,
         [](FileBinary& file) { ReadCount(file, 2, L"pair"); }, L"Too many pair"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = InMemory(c.bytes);
        if (c.error == nullptr) {
            EXPECT_NO_THROW(c.read(*file));
            EXPECT_EQ(file->GetPosition(), c.bytes.size());
            continue;
        }
        try {
            c.read(*file);
            ADD_FAILURE() << "read";
        } catch (const FileError& e) {
            // Only a piece of the message is compared, so a case gives as much of the wording as
            // it needs.
            EXPECT_NE(e.GetMessage().find(c.error), std::wstring::npos) << e.what();
        }
    }
}

TEST(FileFields, CountFitsAtTheEdgeWithoutWrapping) {
    auto file = InMemory(std::string(12, '\0'));
    // Twelve bytes hold three records of 4 but not four. Records of size 0 take no room, so 1000
    // of them fit.
    EXPECT_TRUE(CountFits(*file, 3, 4));
    EXPECT_FALSE(CountFits(*file, 4, 4));
    EXPECT_TRUE(CountFits(*file, 1000, 0));
    // count * size would wrap to 0 in 64 bits.
    EXPECT_FALSE(CountFits(*file, uint64_t{1} << 32, uint64_t{1} << 32));
    // What counts is the space after the position, not the file's size: at the end a count of 0
    // still fits and a single byte does not.
    file->Seek(12, FromStart);
    EXPECT_TRUE(CountFits(*file, 0, 4));
    EXPECT_FALSE(CountFits(*file, 1, 1));
}
