#pragma once
// One chalk line on the floor: a strip from `start` to `end`, both in the
// coordinates of the lines window it is drawn under, in a colour's line
// material. The line owns its sprite.

#include "engine/core/math/Vector2.h"

#include <cstdint>
#include <memory>

namespace Kestrix {
class GUIWindow;
class Shader;
}  // namespace Kestrix

namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace TheGame {
namespace RunesOnTheFloorMinigame {

// 0 none, 1 blue, 2 green, 3 red.
constexpr int32_t kColourCount = 4;

// The line material of a colour 1..3, plain or bright (ribs of a completed rune).
Kestrix::Shader* LineShader(const GameTools::DataKeeper& keeper, int32_t colour, bool bright = false);

class ChalkLine {
public:
    static constexpr float kThickness = 8.0f;
    // The texture's length in units; a strip shows at most this part of it.
    static constexpr float kTextureLength = 610.0f;
    static constexpr float kMaxTextureSpan = 0.5957f;

    ChalkLine(const GameTools::DataKeeper& keeper, Kestrix::GUIWindow* parent, int32_t colour);
    ~ChalkLine();
    ChalkLine(const ChalkLine&) = delete;
    ChalkLine& operator=(const ChalkLine&) = delete;

    // Lays the strip from start to end; nothing while an end is still unset.
    void Update();
    void SetVisible(bool visible);
    bool IsVisible() const;

    GameTools::Sprite2D& GetSprite() const { return *sprite; }

    Kestrix::Vector2 start{0.0f, 0.0f};
    Kestrix::Vector2 end{0.0f, 0.0f};

private:
    Kestrix::GUIWindow* parent = nullptr;
    std::unique_ptr<GameTools::Sprite2D> sprite;
};

}  // namespace RunesOnTheFloorMinigame
}  // namespace TheGame
