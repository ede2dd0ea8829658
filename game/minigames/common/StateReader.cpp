/*
 * Decodes fields from a byte vector, with every read passing through Take, which checks the length
 * and advances the position first; callers then index backwards from it. After one failed read all
 * later ones give zero, so a game can read its whole list and test IsConsumed() once.
 */
#include "game/minigames/common/StateReader.h"

#include "engine/core/math/Point.h"
#include "engine/core/math/Vector2.h"

#include <cstring>

namespace TheGame {
namespace MiniGameCommon {

uint8_t StateReader::ReadByte() {
    if (!Take(1)) return 0;
    return bytes[position - 1];
}

bool StateReader::ReadBool() { return ReadByte() != 0; }

int32_t StateReader::ReadInt() { return static_cast<int32_t>(ReadU32()); }

float StateReader::ReadFloat() {
    const uint32_t pattern = ReadU32();
    float value = 0.0f;
    std::memcpy(&value, &pattern, sizeof value);
    return value;
}

Kestrix::Point StateReader::ReadPoint() {
    // Separate locals fix the order, since constructor arguments may be evaluated in either order
    // and could swap x and y.
    const int32_t x = ReadInt();
    const int32_t y = ReadInt();
    return Kestrix::Point(x, y);
}

Kestrix::Vector2 StateReader::ReadVector2() {
    const float x = ReadFloat();
    const float y = ReadFloat();
    return Kestrix::Vector2(x, y);
}

bool StateReader::Take(uint32_t width) {
    if (overrun || BytesLeft() < width) {
        overrun = true;
        position = static_cast<uint32_t>(bytes.size());
        return false;
    }
    position += width;
    return true;
}

uint32_t StateReader::ReadU32() {
    if (!Take(4)) return 0;
    uint32_t value = 0;
    // Goes from the highest byte down: 2C 01 00 00 gives 0, 0, 1, then 1 * 256 + 44 = 300.
    for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[position - 4 + i];
    return value;
}

}  // namespace MiniGameCommon
}  // namespace TheGame
