// The stream's encodings against bytes laid out by hand, read back from the
// same bytes, and a reader that never goes past the end.

#include "engine/core/math/Point.h"
#include "engine/core/math/Vector2.h"
#include "game/minigames/common/StateReader.h"
#include "game/minigames/common/StateWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace TheGame::MiniGameCommon;
using Bytes = std::vector<uint8_t>;

namespace {

TEST(StateStreamTest, EachFieldHasItsLittleEndianBytesAndReadsBack) {
    const struct {
        const char* label;
        std::function<void(StateWriter&)> write;
        Bytes bytes;
        std::function<bool(StateReader&)> readsBack;
    } cases[] = {
        {"int 1", [](StateWriter& w) { w.WriteInt(1); }, {1, 0, 0, 0},
         [](StateReader& r) { return r.ReadInt() == 1; }},
        {"int -2", [](StateWriter& w) { w.WriteInt(-2); }, {0xFE, 0xFF, 0xFF, 0xFF},
         [](StateReader& r) { return r.ReadInt() == -2; }},
        {"int 0x12345678", [](StateWriter& w) { w.WriteInt(0x12345678); }, {0x78, 0x56, 0x34, 0x12},
         [](StateReader& r) { return r.ReadInt() == 0x12345678; }},
        {"float 1.0", [](StateWriter& w) { w.WriteFloat(1.0f); }, {0, 0, 0x80, 0x3F},
         [](StateReader& r) { return r.ReadFloat() == 1.0f; }},
        {"Point (4, 4)", [](StateWriter& w) { w.WritePoint(Kestrix::Point(4, 4)); }, {4, 0, 0, 0, 4, 0, 0, 0},
         [](StateReader& r) { return r.ReadPoint() == Kestrix::Point(4, 4); }},
        {"Point (1, -1)", [](StateWriter& w) { w.WritePoint(Kestrix::Point(1, -1)); },
         {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
         [](StateReader& r) { return r.ReadPoint() == Kestrix::Point(1, -1); }},
        {"Vector2 (1, -2)", [](StateWriter& w) { w.WriteVector2(Kestrix::Vector2(1.0f, -2.0f)); },
         {0, 0, 0x80, 0x3F, 0, 0, 0, 0xC0},
         [](StateReader& r) {
             const Kestrix::Vector2 v = r.ReadVector2();
             return v.x == 1.0f && v.y == -2.0f;
         }},
        {"bool true, false", [](StateWriter& w) { w.WriteBool(true), w.WriteBool(false); }, {1, 0},
         [](StateReader& r) { return r.ReadBool() && !r.ReadBool(); }},
        {"byte", [](StateWriter& w) { w.WriteByte(0xAB); }, {0xAB},
         [](StateReader& r) { return r.ReadByte() == 0xAB; }},
    };
    for (const auto& c : cases) {
        Bytes bytes{0x55};  // the writer appends after what is there
        StateWriter writer(bytes);
        c.write(writer);
        Bytes expected{0x55};
        expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(bytes, expected) << c.label;
        StateReader reader(c.bytes);
        EXPECT_TRUE(c.readsBack(reader)) << c.label;
        EXPECT_TRUE(reader.IsConsumed()) << c.label;
    }
}

TEST(StateStreamTest, AnyNonZeroByteReadsAsTrue) {
    const Bytes bytes{0x02, 0xFF, 0x00};
    StateReader reader(bytes);
    EXPECT_TRUE(reader.ReadBool());
    EXPECT_TRUE(reader.ReadBool());
    EXPECT_FALSE(reader.ReadBool());
    EXPECT_TRUE(reader.IsConsumed());
}

TEST(StateStreamTest, AFieldThatDoesNotFitReadsAsZeroAndMarksTheOverrun) {
    const Bytes bytes{7, 1, 2, 3};
    StateReader reader(bytes);
    EXPECT_EQ(reader.ReadByte(), 7);
    EXPECT_FALSE(reader.IsOverrun());
    EXPECT_EQ(reader.BytesLeft(), 3u);
    EXPECT_FALSE(reader.IsConsumed());
    // Three bytes are left: the int does not fit, nor anything after it.
    EXPECT_EQ(reader.ReadInt(), 0);
    EXPECT_TRUE(reader.IsOverrun());
    EXPECT_EQ(reader.GetPosition(), 4u);
    EXPECT_EQ(reader.ReadByte(), 0);
    EXPECT_EQ(reader.ReadFloat(), 0.0f);
    EXPECT_EQ(reader.ReadPoint(), Kestrix::Point(0, 0));
    EXPECT_FALSE(reader.IsConsumed());

    const Bytes none;
    StateReader empty(none);
    EXPECT_TRUE(empty.IsConsumed());
    EXPECT_FALSE(empty.ReadBool());
    EXPECT_FALSE(empty.IsConsumed());
}

}  // namespace
