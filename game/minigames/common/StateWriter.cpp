/*
 * Appends fields to the caller's byte vector. Integers, floats, points and vectors all end in
 * WriteU32, which sets the byte order by shifting.
 */
#include "game/minigames/common/StateWriter.h"

#include "engine/core/math/Point.h"
#include "engine/core/math/Vector2.h"

#include <cstring>

namespace TheGame {
namespace MiniGameCommon {

void StateWriter::WriteByte(uint8_t value) { bytes.push_back(value); }

void StateWriter::WriteBool(bool value) { bytes.push_back(value ? 1 : 0); }

void StateWriter::WriteInt(int32_t value) { WriteU32(static_cast<uint32_t>(value)); }

void StateWriter::WriteFloat(float value) {
    uint32_t pattern = 0;
    // Copies the bits without converting the number: 1.0f is written as 0x3F800000, not as 1.
    std::memcpy(&pattern, &value, sizeof pattern);
    WriteU32(pattern);
}

void StateWriter::WritePoint(const Kestrix::Point& value) {
    WriteInt(value.x);
    WriteInt(value.y);
}

void StateWriter::WriteVector2(const Kestrix::Vector2& value) {
    WriteFloat(value.x);
    WriteFloat(value.y);
}

void StateWriter::WriteU32(uint32_t value) {
    // The lowest byte goes first, so 300 becomes 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
}

}  // namespace MiniGameCommon
}  // namespace TheGame
