// The fields of a game's stream against bytes laid out by hand, read back
// from the same bytes, and a read past the end refused.

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileFields.h"
#include "engine/core/math/Point.h"
#include "engine/core/math/Vector2.h"
#include "game/minigames/common/MiniGameBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace StateStreamTesting {

using Kestrix::FieldArchive;
using Bytes = std::vector<uint8_t>;

using TheGame::MiniGameCommon::SyncPoint;

// Saves into a file held in memory and hands back a copy of its bytes, since the file itself ends
// with this function. The caller supplies just the field calls, so the same kind of function
// serves Read below.
Bytes Written(const std::function<void(FieldArchive&)>& fields) {
    Kestrix::FileBinary file(std::wstring(L"stream"), Kestrix::WriteToMemory{});
    FieldArchive archive(file, FieldArchive::Saving);
    fields(archive);
    return Bytes(file.GetWritten().begin(), file.GetWritten().end());
}

// Runs `fields` over `bytes` for reading; false when they do not fit.
bool Read(const Bytes& bytes, const std::function<void(FieldArchive&)>& fields, uint64_t* left = nullptr) {
    // An empty vector may give a null data pointer, so an empty stream is passed as a real address
    // with size zero. The byte is never part of the stream.
    static const uint8_t kNone = 0;
    Kestrix::FileBinary file("stream", 0, uint32_t(bytes.size()), bytes.empty() ? &kNone : bytes.data());
    FieldArchive archive(file, FieldArchive::Loading);
    try {
        fields(archive);
    } catch (const Kestrix::FileError&) {
        // The refusal leaves before `left` is written, so the caller's value stays as it was.
        // Fields read before the failing one keep what they were given.
        return false;
    }
    // The count is taken after `fields` has run: zero means the calls used up the stream exactly,
    // more means they read too little.
    if (left) *left = Kestrix::BytesLeft(file);
    return true;
}

// Writing and reading are both held against the same literal bytes. Were the written bytes simply
// read back, a mistake made alike in both directions, such as a swapped byte order, would pass
// unseen.
TEST(StateStreamTest, EachFieldHasItsLittleEndianBytesAndReadsBack) {
    const struct {
        const char* label;
        std::function<void(FieldArchive&)> write;
        Bytes bytes;
        // The numbers and flags start from a value other than the expected one, so a Field that
        // leaves its argument alone fails the case.
        std::function<bool(FieldArchive&)> readsBack;
    } cases[] = {
        {"int 1", [](FieldArchive& a) { int32_t v = 1; a.Field(v); }, {1, 0, 0, 0},
         [](FieldArchive& a) { int32_t v = 0; a.Field(v); return v == 1; }},
        {"int -2", [](FieldArchive& a) { int32_t v = -2; a.Field(v); }, {0xFE, 0xFF, 0xFF, 0xFF},
         [](FieldArchive& a) { int32_t v = 0; a.Field(v); return v == -2; }},
        {"int 0x12345678", [](FieldArchive& a) { int32_t v = 0x12345678; a.Field(v); }, {0x78, 0x56, 0x34, 0x12},
         [](FieldArchive& a) { int32_t v = 0; a.Field(v); return v == 0x12345678; }},
        {"float 1.0", [](FieldArchive& a) { float v = 1.0f; a.Field(v); }, {0, 0, 0x80, 0x3F},
         [](FieldArchive& a) { float v = 0.0f; a.Field(v); return v == 1.0f; }},
        {"Point (4, 4)", [](FieldArchive& a) { Kestrix::Point p(4, 4); SyncPoint(a, p); },
         {4, 0, 0, 0, 4, 0, 0, 0},
         [](FieldArchive& a) { Kestrix::Point p; SyncPoint(a, p); return p == Kestrix::Point(4, 4); }},
        {"Point (1, -1)", [](FieldArchive& a) { Kestrix::Point p(1, -1); SyncPoint(a, p); },
         {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
         [](FieldArchive& a) { Kestrix::Point p; SyncPoint(a, p); return p == Kestrix::Point(1, -1); }},
        {"Vector2 (1, -2)", [](FieldArchive& a) { Kestrix::Vector2 v(1.0f, -2.0f); a.Field(v); },
         {0, 0, 0x80, 0x3F, 0, 0, 0, 0xC0},
         [](FieldArchive& a) {
             Kestrix::Vector2 v;
             a.Field(v);
             // Exact comparison is sound here because 1 and -2 have exact float forms. The bits of
             // -2 are 0xC0000000, which low byte first gives 0, 0, 0, 0xC0.
             return v.x == 1.0f && v.y == -2.0f;
         }},
        {"bool true, false", [](FieldArchive& a) { bool t = true, f = false; a.Field(t), a.Field(f); }, {1, 0},
         [](FieldArchive& a) { bool t = false, f = true; a.Field(t), a.Field(f); return t && !f; }},
        {"byte", [](FieldArchive& a) { uint8_t v = 0xAB; a.Field(v); }, {0xAB},
         [](FieldArchive& a) { uint8_t v = 0; a.Field(v); return v == 0xAB; }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Written(c.write), c.bytes) << c.label;
        bool same = false;
        // Starts at one, so the zero expected below has to come from Read.
        uint64_t left = 1;
        // The field function returns nothing, so the verdict of readsBack is carried out through
        // `same`.
        EXPECT_TRUE(Read(c.bytes, [&](FieldArchive& a) { same = c.readsBack(a); }, &left)) << c.label;
        EXPECT_TRUE(same) << c.label;
        EXPECT_EQ(left, 0u) << c.label;
    }
}

TEST(StateStreamTest, AnyNonZeroByteReadsAsTrue) {
    // The starting values are the opposite of what the bytes should give: 0x02 and 0xFF must turn
    // a and b true, 0x00 must turn c false.
    bool a = false, b = false, c = true;
    uint64_t left = 1;
    EXPECT_TRUE(Read({0x02, 0xFF, 0x00}, [&](FieldArchive& archive) {
        archive.Field(a);
        archive.Field(b);
        archive.Field(c);
    }, &left));
    EXPECT_TRUE(a);
    EXPECT_TRUE(b);
    EXPECT_FALSE(c);
    EXPECT_EQ(left, 0u);
}

TEST(StateStreamTest, AFieldThatDoesNotFitIsRefused) {
    uint8_t first = 0;
    int32_t second = 0;
    // Three bytes are left after the first: the int does not fit.
    EXPECT_FALSE(Read({7, 1, 2, 3}, [&](FieldArchive& archive) {
        archive.Field(first);
        archive.Field(second);
    }));
    // The refusal does not undo what came before it: the first byte was read as 7 and stays.
    EXPECT_EQ(first, 7);
    bool flag = false;
    // With no bytes at all, even a field of a single byte is refused.
    EXPECT_FALSE(Read({}, [&](FieldArchive& archive) { archive.Field(flag); }));
}

}  // namespace StateStreamTesting
