#pragma once
// One piece of the jigsaw: a movable picture from the pieces' texture pack,
// whose place in the pack is its home, and the fixed picture that shows
// once it is home. The piece's state says how it moves each frame.

#include "engine/core/math/Vector2.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kestrix {
class GUIWindow;
}

namespace GameTools {
class Sprite2D;
class TexturePack;
}  // namespace GameTools

namespace TheGame {
namespace PuzzleMiniGame {

enum PuzzlePieceState : int32_t {
    New = 0,
    Popping = 1,
    Idle = 2,
    Held = 3,
    Returning = 4,
    Snapping = 5,
    Settling = 6,
    Placed = 7,
    SkipFlight = 8,
};

class PuzzlePiece {
public:
    // Put down closer than this to its home, a piece snaps into place.
    static constexpr float kSnapDistance = 20.0f;
    static constexpr float kReturnRate = 5.0f;
    static constexpr float kSnapRate = 25.0f;
    static constexpr float kSettleRate = 2.5f;
    static constexpr float kSkipFlightRate = 1.0f;

    // Both pictures are layers of `pack`, hung under the board window.
    PuzzlePiece(uint32_t index, const std::string& layerName, const std::string& fixedLayerName,
                GameTools::TexturePack* pack, Kestrix::GUIWindow* board);
    ~PuzzlePiece();
    PuzzlePiece(const PuzzlePiece&) = delete;
    PuzzlePiece& operator=(const PuzzlePiece&) = delete;

    // Enters `value` with its entry actions.
    void SetState(int32_t value);
    void Update(float frameTime);
    // Where the piece would lie at the cursor is closer than kSnapDistance to home.
    bool IsNearHome() const;
    // The point the piece takes under the cursor, in the board's space.
    Kestrix::Vector2 UnderCursor() const;
    int32_t GetDepth() const;
    void SetDepth(int32_t depth);
    bool IsHovered() const;
    bool IsFixed() const { return state == Settling || state == Placed; }

    std::unique_ptr<GameTools::Sprite2D> sprite;
    std::unique_ptr<GameTools::Sprite2D> fixedSprite;
    int32_t state = New;
    Kestrix::GUIWindow* board = nullptr;
    Kestrix::Vector2 home{0.0f, 0.0f};
    Kestrix::Vector2 grabOffset{0.0f, 0.0f};
    uint32_t index = 0;
    float settleProgress = 0.0f;
    float flyProgress = 0.0f;
    Kestrix::Vector2 glideOrigin{0.0f, 0.0f};
    Kestrix::Vector2 pickUpPoint{0.0f, 0.0f};
    float returnProgress = 0.0f;
    float skipDelay = 0.0f;
    float skipClock = 0.0f;
    std::string name;
};

}  // namespace PuzzleMiniGame
}  // namespace TheGame
