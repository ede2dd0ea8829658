/*
 * Ties a chip to its layers, runs its turn and places its pictures by matrix. A click on the
 * hovered chip starts a turn in Update, which advances the angle each frame and has PlaceSprites
 * rebuild the matrices. Lines fade in or out by the lit flags, which are set from outside.
 */
#include "game/minigames/treetrunk/Cell.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/math/Matrix4.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/common/RequiredLayer.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"

#include <algorithm>

namespace TheGame {
namespace TreeTrunk {

namespace {

using Kestrix::Matrix4;
using Kestrix::Vector2;
using Kestrix::Vector3;

Matrix4 Translate(const Vector2& v) { return Matrix4::Translation(Vector3(v.x, v.y, 0.0f)); }

Matrix4 Scale(float x, float y) {
    Matrix4 m;
    m[0] = x;
    m[5] = y;
    return m;
}

// Scales x, keeps y, flattens z.
Matrix4 ScaleX(float k) {
    Matrix4 m;
    m[0] = k;
    m[10] = 0.0f;
    return m;
}

// The sprites placed by customMatrix need this flag on their windows.
void SetTransformMode(GameTools::Sprite2D* sprite) {
    if (sprite && sprite->GetControl()) sprite->GetControl()->customTransform = true;
}

}  // namespace

Cell::Cell(const SceneTools::ScenePlayer& scene, const std::string& gameName, const std::string& cellPrefix,
           int32_t startCount, const std::array<std::array<int32_t, 2>, kSides>& lineEnds)
    : prefix(cellPrefix), startTurnCount(startCount), turnCount(startCount) {
    auto layer = [&](const std::string& suffix) {
        return MiniGameCommon::RequireLayerSprite(&scene, gameName, prefix + suffix);
    };
    base = layer("/base");
    glow = layer("/glow");
    lite = layer("/lite");
    selection = layer("/selection");
    // The selection is left out: it takes the hover and gets no matrix from PlaceSprites, so it
    // does not turn with the chip.
    for (GameTools::Sprite2D* turning : {base, glow, lite}) SetTransformMode(turning);
    for (int32_t k = 0; k < kSides; ++k) {
        const std::string path = prefix + "/lines/line_" + std::to_string(k + 1);
        lines[k].sprite = MiniGameCommon::RequireContainerSprite(&scene, gameName, path);
        SetTransformMode(lines[k].sprite);
        lines[k].from = lineEnds[k][0];
        lines[k].to = lineEnds[k][1];
    }
    // Comes last, because placing needs the base and all six line sprites.
    SetTurnCount(startCount);
}

// `count` indexes AngleTable, so it must lie between 0 and 6; resting chips use 0 to 5.
void Cell::SetTurnCount(int32_t count) {
    turnCount = count;
    angle = AngleTable[count];
    PlaceSprites();
}

void Cell::PlaceSprites() {
    // A chip without pictures has nothing to place, so its turn count can still be set.
    if (!base) return;
    const Vector2 p = base->GetPosition();
    const Vector2 size = base->GetControl()->GetSize();
    const float theta = -angle * 3.1415927f / 180.0f;
    // The factors 0.8533 and 1.1719 multiply to about 1, so at angle 0 they cancel and the chip
    // keeps its size.
    Matrix4 turn = ScaleX(0.8533f);
    Matrix4::RotateZ(turn, theta);
    const Matrix4 pivot =
        Translate(p) * Translate(size * 0.5f) * turn * ScaleX(1.1719f) * Translate(size * -0.5f);
    base->GetControl()->customMatrix = pivot * Scale(size.x, size.y);
    std::array<GameTools::Sprite2D*, 2 + kSides> others{glow, lite};
    for (int32_t k = 0; k < kSides; ++k) others[2 + k] = lines[k].sprite;
    for (GameTools::Sprite2D* sprite : others) {
        Kestrix::GUIWindow* window = sprite->GetControl();
        // The offset from the base is applied inside the shared pivot, so every picture turns
        // about the base's centre and not its own.
        window->customMatrix =
            pivot * Translate(sprite->GetPosition() - p) * Scale(window->GetSize().x, window->GetSize().y);
    }
}

// The count moves on at the start, not the end, of the turn. From 5 the angle runs from 300 to 360
// and the count becomes 0, which looks the same; aiming at 0 would spin the chip backwards.
void Cell::StartTurn() {
    progress = 0.0f;
    sourceAngle = AngleTable[turnCount];
    ++turnCount;
    targetAngle = AngleTable[turnCount];
    turning = true;
    if (turnCount == kSides) turnCount = 0;
}

// Count and target are separate so that a turn can run to 360 and still end on count 0.
void Cell::TurnTo(int32_t count, float target) {
    progress = 0.0f;
    sourceAngle = AngleTable[turnCount];
    turnCount = count;
    targetAngle = target;
    turning = true;
}

void Cell::Update(float frameTime, bool clicked) {
    const bool hovered = selection && selection->GetControl()->hover;
    // A click during a turn is dropped, not queued.
    if (!turning && !locked && hovered && clicked) {
        lite->SetAlpha(1.0f);
        StartTurn();
    }
    const float fade = kFadeSpeed * frameTime;
    // The fades come before the return below, so they also run on a chip at rest.
    glow->AddAlpha(hovered && !locked ? fade : -fade);
    lite->AddAlpha(-fade);
    for (Line& line : lines) line.sprite->AddAlpha(line.lit ? fade : -fade);
    if (!turning) return;
    // At 3 a second a turn takes a third of a second. The clamp keeps a long frame from carrying
    // the chip past its target.
    progress = std::clamp(progress + kTurnSpeed * frameTime, 0.0f, 1.0f);
    if (progress > 0.9999f) {
        progress = 1.0f;
        turning = false;
    }
    // Half-way from 60 to 120 this gives 90; at progress 1 it is exactly the target.
    angle = (1.0f - progress) * sourceAngle + progress * targetAngle;
    PlaceSprites();
}

// Takes a point of the chip's own drawing, so board points must go through OwnPoint first.
bool Cell::HasLitLineAt(int32_t own) const {
    return std::any_of(lines.begin(), lines.end(),
                       [own](const Line& line) { return line.lit && (line.from == own || line.to == own); });
}

bool Cell::HasLitLine() const {
    return std::any_of(lines.begin(), lines.end(), [](const Line& line) { return line.lit; });
}

}  // namespace TreeTrunk
}  // namespace TheGame
