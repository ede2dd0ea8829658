#pragma once
// Reads back the fields a StateWriter wrote, in the same order. The bytes
// come from the player's disk, so the reader never reads past their end:
// a field that does not fit reads as zero and marks the stream as overrun.
// A game reads its fields into a scratch copy and applies them only when
// IsConsumed() holds and it accepts every value.

#include <cstdint>
#include <vector>

namespace Kestrix {
struct Point;
struct Vector2;
}  // namespace Kestrix

namespace TheGame {
namespace MiniGameCommon {

class StateReader {
public:
    // Reads `bytes`, which stay the caller's, from the start.
    explicit StateReader(const std::vector<uint8_t>& bytes) : bytes(bytes) {}

    uint8_t ReadByte();
    // Any non-zero byte is true.
    bool ReadBool();
    int32_t ReadInt();
    float ReadFloat();
    Kestrix::Point ReadPoint();
    Kestrix::Vector2 ReadVector2();

    // Some field did not fit in the bytes left.
    bool IsOverrun() const { return overrun; }
    uint32_t GetPosition() const { return position; }
    uint32_t BytesLeft() const { return static_cast<uint32_t>(bytes.size()) - position; }
    // Every byte was read and none was missing.
    bool IsConsumed() const { return !overrun && BytesLeft() == 0; }

private:
    // False (and the rest of the stream given up) when `width` bytes are not there.
    bool Take(uint32_t width);
    uint32_t ReadU32();

    const std::vector<uint8_t>& bytes;
    uint32_t position = 0;
    bool overrun = false;
};

}  // namespace MiniGameCommon
}  // namespace TheGame
