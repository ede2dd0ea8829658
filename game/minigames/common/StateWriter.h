#pragma once
// The byte stream a mini-game writes its state into: fields one after the
// other, little-endian whatever the machine, with no tags, lengths or
// versions. The game reads them back in the same order (StateReader).

#include <cstdint>
#include <vector>

namespace Kestrix {
struct Point;
struct Vector2;
}  // namespace Kestrix

namespace TheGame {
namespace MiniGameCommon {

class StateWriter {
public:
    // Appends to the end of `bytes`, which stays the caller's.
    explicit StateWriter(std::vector<uint8_t>& bytes) : bytes(bytes) {}

    void WriteByte(uint8_t value);
    // 1 or 0.
    void WriteBool(bool value);
    void WriteInt(int32_t value);
    // The IEEE-754 single-precision pattern as an integer.
    void WriteFloat(float value);
    // x, then y.
    void WritePoint(const Kestrix::Point& value);
    void WriteVector2(const Kestrix::Vector2& value);

private:
    void WriteU32(uint32_t value);

    std::vector<uint8_t>& bytes;
};

}  // namespace MiniGameCommon
}  // namespace TheGame
