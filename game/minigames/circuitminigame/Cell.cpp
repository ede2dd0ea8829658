#include "game/minigames/circuitminigame/Cell.h"

#include "engine/graphics/Shader.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/DataKeeper.h"
#include "gametools/Sprite2D.h"

#include <string>

namespace TheGame {
namespace CircuitMinigame {

namespace {

constexpr float kCellSize = 64.0f;
constexpr float kFaintAlpha = 0.1f;

}  // namespace

Cell::Cell(int32_t number, const Kestrix::Vector2& position, GameTools::Sprite2D* parent,
           GameTools::DataKeeper& dataKeeper)
    : keeper(dataKeeper) {
    sprite = std::make_unique<GameTools::Sprite2D>(Kestrix::Vector2(1.0f, 1.0f),
                                                   keeper.GetShader(kPictureFolder + PictureName(number)), position,
                                                   Kestrix::Vector2(kCellSize, kCellSize));
    if (parent) sprite->SetParent(parent);
    sprite->SetAlpha(kFaintAlpha);
    // A cell shows what it needs from the start, a satisfied one included.
    SetRemaining(number);
}

Cell::~Cell() = default;

std::string Cell::PictureName(int32_t n) {
    if (n == 0) return "green_0";
    if (n < 0) return "red_0";
    return "red_" + std::to_string(n);
}

void Cell::SetRemaining(int32_t n) {
    remaining = n;
    picture = PictureName(n);
    if (Kestrix::Shader* shader = keeper.GetShader(kPictureFolder + picture))
        sprite->SetShaderDescriptor(*shader);
    Kestrix::GUIWindow* window = sprite->GetControl();
    if (!window) return;
    window->visible = true;
    window->UpdateVisibility();
}

}  // namespace CircuitMinigame
}  // namespace TheGame
