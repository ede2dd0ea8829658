/*
 * Draws a coloured strip between two points given in the parent window's coordinates. The
 * constructor hangs the sprite's window under the parent; after that, the owner sets start and end
 * and calls Update, since changing the points alone moves nothing. LineShader turns a colour
 * number into a material, both for the constructor and for callers that recolour a line through
 * GetSprite.
 */
#include "game/minigames/runesonthefloorminigame/ChalkLine.h"

#include "engine/gui/GUIWindow.h"
#include "game/minigames/common/LineStrip.h"
#include "gametools/DataKeeper.h"
#include "gametools/Sprite2D.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace TheGame {
namespace RunesOnTheFloorMinigame {

namespace {

const char* const kColourNames[kColourCount] = {"", "blue", "green", "red"};

bool Unset(const Kestrix::Vector2& point) { return point.x < 0.0001f && point.y < 0.0001f; }

}  // namespace

Kestrix::Shader* LineShader(const GameTools::DataKeeper& keeper, int32_t colour, bool bright) {
    // None and numbers outside the table give null instead of a lookup. Colour 2 with bright set
    // asks for "lynns_room_minigame/line_green2".
    if (colour < 1 || colour >= kColourCount) return nullptr;
    return keeper.GetShader(std::string("lynns_room_minigame/line_") + kColourNames[colour] + (bright ? "2" : ""));
}

ChalkLine::ChalkLine(const GameTools::DataKeeper& keeper, Kestrix::GUIWindow* parent, int32_t colour)
    : parent(parent),
      sprite(std::make_unique<GameTools::Sprite2D>(Kestrix::Vector2(1.0f, 1.0f), LineShader(keeper, colour),
                                                   Kestrix::Vector2(0.0f, 0.0f), Kestrix::Vector2(256.0f, kThickness))) {
    Kestrix::GUIWindow* window = sprite->GetControl();
    if (!window) return;
    window->SetParent(parent);
    window->SetDepth(1);
    window->customTransform = true;
    SetVisible(true);
    sprite->SetAlpha(1.0f);
}

ChalkLine::~ChalkLine() = default;

void ChalkLine::Update() {
    Kestrix::GUIWindow* window = sprite->GetControl();
    if (!window || Unset(start) || Unset(end)) return;
    const Kestrix::Vector2 d = end - start;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // The span grows with length so the chalk grain isn't stretched: 305 units show 305 / 610 =
    // 0.5 of the texture. From about 363 units on, the cap of 0.5957 holds.
    MiniGameCommon::SetLineStripTexture(*window, std::min(length / kTextureLength, kMaxTextureSpan), 0.5f, 1.0f);
    MiniGameCommon::PlaceLineStrip(*window, start, end, kThickness,
                                   parent ? parent->GetAbsolutePosition() : Kestrix::Vector2(0.0f, 0.0f));
}

void ChalkLine::SetVisible(bool visible) {
    Kestrix::GUIWindow* window = sprite->GetControl();
    // UpdateVisibility runs only on a real change, so callers may repeat the same value each
    // frame.
    if (!window || window->visible == visible) return;
    window->visible = visible;
    window->UpdateVisibility();
}

bool ChalkLine::IsVisible() const { return sprite->GetControl() && sprite->GetControl()->visible; }

}  // namespace RunesOnTheFloorMinigame
}  // namespace TheGame
