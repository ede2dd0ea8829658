#pragma once
// A hexagonal chip of the tree trunk: six lines, each joining two of the
// twelve points on the chip's rim (two a side), turned in sixths of a full
// turn. Light crosses from a chip into its neighbour wherever a lit line
// ends on a shared side.

#include <array>
#include <cstdint>
#include <string>

namespace GameTools {
class Sprite2D;
}

namespace SceneTools {
class ScenePlayer;
}

namespace TheGame {
namespace TreeTrunk {

// Resting angle in degrees of each turn count; 360 only ends a turn from 5 or a skip.
constexpr float AngleTable[7] = {0.0f, 60.0f, 120.0f, 180.0f, 240.0f, 300.0f, 360.0f};
constexpr int32_t kSides = 6;
constexpr int32_t kPoints = 12;
// Alpha per second of the glow, the flash and the lines; turns per second.
constexpr float kFadeSpeed = 3.0f;
constexpr float kTurnSpeed = 3.0f;

// The board point across a side from board point q: the side's two points are crossed.
int32_t PartnerPoint(int32_t q);

struct Line {
    bool lit = false;
    GameTools::Sprite2D* sprite = nullptr;
    // Ends, as points of the chip's own drawing.
    int32_t from = 0;
    int32_t to = 0;
};

class Cell {
public:
    // A chip without pictures: the board's logic alone.
    Cell() = default;
    // The chip whose layers are `prefix` followed by "/base" and so on, shown
    // at its start turn; a missing layer aborts naming it and the game.
    Cell(const SceneTools::ScenePlayer& scene, const std::string& gameName, const std::string& prefix,
         int32_t startTurnCount, const std::array<std::array<int32_t, 2>, kSides>& lineEnds);

    // Clicks, fades and the running turn of one frame.
    void Update(float frameTime, bool clicked);
    void StartTurn();
    // A turn from the present resting angle to `target`, ending on `count`.
    void TurnTo(int32_t count, float target);
    // Shows the chip at its resting angle.
    void SetTurnCount(int32_t count);
    void PlaceSprites();

    int32_t BoardPoint(int32_t own) const { return (own + 2 * turnCount) % kPoints; }
    int32_t OwnPoint(int32_t board) const { return (board - 2 * turnCount + kPoints) % kPoints; }
    bool HasLitLineAt(int32_t own) const;
    bool HasLitLine() const;

    std::string prefix;
    GameTools::Sprite2D* base = nullptr;
    GameTools::Sprite2D* glow = nullptr;
    GameTools::Sprite2D* lite = nullptr;
    GameTools::Sprite2D* selection = nullptr;
    std::array<Line, kSides> lines{};
    std::array<Cell*, kSides> neighbours{};
    float targetAngle = 0.0f;
    float angle = 0.0f;
    float sourceAngle = 0.0f;
    float progress = 0.0f;
    int32_t startTurnCount = 0;
    int32_t turnCount = 0;
    bool turning = false;
    bool locked = false;
};

}  // namespace TreeTrunk
}  // namespace TheGame
