#pragma once
// The circuit's level file: per level its numbered cells and the lamps of
// its stored solution in order. The file is outside input: coordinates
// beyond the board, more cells than the game keeps, or levels not numbered
// 1 to n end the game naming the file.

#include <cstdint>
#include <string>
#include <vector>

namespace TheGame {
namespace CircuitMinigame {

struct LevelCell {
    // Column from the left, row from the bottom, both 0..4.
    int32_t m = 0;
    int32_t u = 0;
    int32_t number = 0;
};

struct Level {
    int32_t number = 0;
    std::vector<LevelCell> cells;
    // Lamp indices in the order the solution lights them.
    std::vector<int32_t> solution;
};

class LevelFile {
public:
    static constexpr const char* kFileName = "data\\mini_games\\second_floor\\field.xml";
    static constexpr size_t kMaxCells = 36;

    // Reads and checks the whole file; a parser error passes on to the caller.
    explicit LevelFile(const std::string& path = kFileName);

    // The level numbered `number`, or null.
    const Level* Find(int32_t number) const;
    // Levels in the file, numbered 1 to this.
    int32_t GetCount() const { return int32_t(levels.size()); }

private:
    [[noreturn]] void Refuse(const std::wstring& what) const;

    std::string path;
    std::vector<Level> levels;
};

}  // namespace CircuitMinigame
}  // namespace TheGame
