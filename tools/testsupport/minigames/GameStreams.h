#pragma once
// A puzzle's saved stream in the tests: what SaveState writes, a stream
// handed to LoadState as if read from the chapter folder (the chapter's
// refusal seen in the log), and streams laid out by hand as little-endian
// int32 fields.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace TheGame {
namespace MiniGameCommon {
class MiniGameBase;
}
}  // namespace TheGame

namespace MiniGameTests {

class MiniGameWorld;

std::vector<uint8_t> SavedStream(const TheGame::MiniGameCommon::MiniGameBase& game);
void RestoreStream(TheGame::MiniGameCommon::MiniGameBase& game, const std::vector<uint8_t>& bytes);
// False when the game refused the stream (the base logs the refusal); the
// world's log is cleared first.
bool RestoreStream(MiniGameWorld& world, TheGame::MiniGameCommon::MiniGameBase& game,
                   const std::vector<uint8_t>& bytes);
// False when the game logged any error taking the stream; the log is kept.
bool LoadStream(MiniGameWorld& world, TheGame::MiniGameCommon::MiniGameBase& game, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> Int32Bytes(const std::vector<int32_t>& values);
// The stream with the int32 at byte `at` set to `value`.
std::vector<uint8_t> WithInt32(std::vector<uint8_t> bytes, size_t at, int32_t value);
// The stream one byte short, and with one byte more.
std::vector<uint8_t> CutShort(std::vector<uint8_t> bytes);
std::vector<uint8_t> WithTrailingByte(std::vector<uint8_t> bytes);

// A stream the game must refuse, and words its logged refusal holds (none
// where a test only asks whether it was refused).
struct DamagedStream {
    DamagedStream(std::string label, std::vector<uint8_t> bytes, std::wstring reason = L"")
        : label(std::move(label)), bytes(std::move(bytes)), reason(std::move(reason)) {}

    std::string label;
    std::vector<uint8_t> bytes;
    std::wstring reason;
};
// The damage any stream can take (nothing at all, `good` one byte short and
// with one byte more), then the game's own cases.
std::vector<DamagedStream> FramingDamage(const std::vector<uint8_t>& good, std::vector<DamagedStream> more);

}  // namespace MiniGameTests
