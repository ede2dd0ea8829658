#pragma once
// One flat piece of the bonfire board: seven looks borrowed from the scene
// (three resting off the board, three drawn on it through the piece's own
// matrix, and the shadow), its 3 x 3 mask as it is turned, and the cell
// windows that catch the cursor while it lies on the board.

#include "engine/core/math/Matrix4.h"
#include "engine/core/math/Vector2.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GameTools {
class Sprite2D;
}
namespace SceneTools {
class ScenePlayer;
}

namespace TheGame {
namespace Bonfire {

using Mask = std::array<int32_t, 9>;

enum Look : int32_t {
    LookRest = 0,
    LookRestHover = 1,
    LookRestUnused = 2,
    LookBoard = 3,
    LookBoardHover = 4,
    LookHeld = 5,
    LookShadow = 6,
};

constexpr int32_t kPieceCount = 6;
constexpr int32_t kLookCount = 7;
// The held look is drawn above everything; at the close it sinks to the board.
constexpr int32_t kHeldDepth = 500;
constexpr int32_t kClosingDepth = 50;

// What a saved piece holds.
struct PieceRecord {
    int32_t look = 0;
    Mask mask{};
    Kestrix::Vector2 position;
    float angle = 0.0f;
    Kestrix::Vector2 hitArea;
};

class Piece {
public:
    static const std::array<const char*, kPieceCount> kNames;
    static const std::array<const char*, kLookCount> kSuffixes;
    static const std::array<Mask, kPieceCount> kMasks;

    // The looks of the piece `type` from the scene; aborts naming a missing one.
    Piece(int32_t type, const SceneTools::ScenePlayer* scene, const std::string& game,
          const Kestrix::Vector2& cellSize);
    ~Piece();
    Piece(const Piece&) = delete;
    Piece& operator=(const Piece&) = delete;

    void ApplyTransform();
    void SetLook(int32_t n);
    void ShowHeldLook() { SetLook(LookHeld); }
    void ShowRestingLook() { SetLook(LookRest); }
    // A quarter turn clockwise.
    void Rotate();
    // Lays the piece on the board with its centre at `point`.
    void PlaceAt(const Kestrix::Vector2& point);
    void BuildHitCells(const Kestrix::Vector2& point);
    bool IsUnderCursor() const;
    // One frame of the fade; whether it still runs.
    bool UpdateFade(float dt);
    void StartClosingFade();
    // The closing look fades in over the look shown, which stays.
    void StartClosingOverShown();
    void MoveTo(const Kestrix::Vector2& point);

    PieceRecord Record() const;
    void Restore(const PieceRecord& record);
    static int32_t CellCount(const Mask& mask);

    int32_t GetType() const { return type; }
    const std::string& GetName() const { return name; }
    int32_t GetLook() const { return look; }
    const Mask& GetMask() const { return mask; }
    float GetAngle() const { return angle; }
    Kestrix::Vector2 GetPosition() const { return Kestrix::Vector2(x, y); }
    const Kestrix::Matrix4& GetMatrix() const { return matrix; }
    GameTools::Sprite2D* GetLookSprite(int32_t n) const { return looks[size_t(n)]; }
    const std::vector<std::unique_ptr<GameTools::Sprite2D>>& GetHitCells() const { return hitCells; }
    int32_t GetFade() const { return fade; }
    void SetFade(int32_t value) { fade = value; }

private:
    std::string name;
    int32_t type = 0;
    int32_t look = 0;
    std::array<GameTools::Sprite2D*, kLookCount> looks{};
    Mask mask{};
    Kestrix::Matrix4 matrix;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float angle = 0.0f;
    std::unique_ptr<GameTools::Sprite2D> hitArea;
    std::vector<std::unique_ptr<GameTools::Sprite2D>> hitCells;
    Kestrix::Vector2 cellSize;
    int32_t fade = 0;
};

}  // namespace Bonfire
}  // namespace TheGame
