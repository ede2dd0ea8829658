/*
 * Moves one piece through its states: SetState records the start of a motion and Update advances
 * it, entering the next state when its amount reaches 1. A piece put down near home goes from
 * Snapping through Settling to Placed, and a skipped one joins that path at Settling. Positions
 * are in the board's space, while the cursor and the grab offset are measured on the screen, so
 * UnderCursor converts between them. The offset taken on entering Held stays in use for the drop
 * that follows.
 */
#include "game/minigames/puzzleminigame/PuzzlePiece.h"

#include "engine/core/math/Color.h"
#include "engine/core/Require.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/common/SceneSprites.h"
#include "gametools/Sprite2D.h"

#include <algorithm>
#include <cmath>

namespace TheGame {
namespace PuzzleMiniGame {

using Kestrix::Vector2;

namespace {

// A motion's amount counts as finished past this.
constexpr float kFinished = 0.9999f;

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return a * (1.0f - t) + b * t; }

// A piece follows the cursor while held and measures its drop from it.
Vector2 Cursor() { return Kestrix::Require<Kestrix::GUIManager>(L"PuzzlePiece").GetCursorPosition(); }

// Advances an amount by `step`; true once it has finished (it is then 1).
bool Advance(float& amount, float step) {
    // Clamping absorbs long frames: 0.1 s at the snap rate of 25 is a step of 2.5, which ends at
    // 1.
    amount = Clamp01(amount + step);
    if (amount <= kFinished) return false;
    amount = 1.0f;
    return true;
}

}  // namespace

PuzzlePiece::PuzzlePiece(uint32_t index, const std::string& layerName, const std::string& fixedLayerName,
                         GameTools::TexturePack* pack, Kestrix::GUIWindow* board)
    : sprite(std::make_unique<GameTools::Sprite2D>(pack, layerName)),
      fixedSprite(std::make_unique<GameTools::Sprite2D>(pack, fixedLayerName)),
      board(board),
      index(index),
      name(layerName) {
    if (Kestrix::GUIWindow* window = sprite->GetControl()) {
        window->SetParent(board);
        window->enabled = true;
        window->UpdateEnabled();
    }
    if (Kestrix::GUIWindow* window = fixedSprite->GetControl()) window->SetParent(board);
    fixedSprite->SetAlpha(0.0f);
    // Read before the layout moves the sprite, so this is the place given by the pack.
    home = sprite->GetPosition();
    MiniGameCommon::Show(sprite.get(), true);
}

PuzzlePiece::~PuzzlePiece() = default;

Vector2 PuzzlePiece::UnderCursor() const {
    // With the board at (100, 40), a cursor at (124, 64) and a grab offset of (16, 16), the
    // piece's corner comes to (8, 8).
    const Vector2 origin = board ? board->GetAbsolutePosition() : Vector2(0.0f, 0.0f);
    return Cursor() - origin - grabOffset;
}

bool PuzzlePiece::IsNearHome() const {
    const Vector2 d = UnderCursor() - home;
    return std::sqrt(d.x * d.x + d.y * d.y) < kSnapDistance;
}

int32_t PuzzlePiece::GetDepth() const { return sprite->GetControl() ? sprite->GetControl()->GetDepth() : 0; }

void PuzzlePiece::SetDepth(int32_t depth) {
    if (Kestrix::GUIWindow* window = sprite->GetControl()) window->SetDepth(depth);
}

bool PuzzlePiece::IsHovered() const { return MiniGameCommon::IsHovered(sprite.get()); }

void PuzzlePiece::SetState(int32_t value) {
    state = value;
    switch (state) {
    case Popping:
        flyProgress = 0.0f;
        MiniGameCommon::Show(sprite.get(), true);
        break;
    case Held:
        // The offset must be set before UnderCursor is called. The cursor then cancels out and
        // pickUpPoint is the piece's present place on the board, to which Returning glides back.
        grabOffset = Cursor() - sprite->GetScreenPosition();
        pickUpPoint = UnderCursor();
        break;
    case Returning:
        returnProgress = 0.0f;
        glideOrigin = UnderCursor();
        break;
    case Snapping:
        flyProgress = 0.0f;
        glideOrigin = UnderCursor();
        break;
    case Settling:
        settleProgress = 0.0f;
        // Below the loose pieces, whose depths start at 50, so a fixed piece does not cover them.
        SetDepth(int32_t(index));
        break;
    case Placed:
        MiniGameCommon::Show(sprite.get(), false);
        fixedSprite->SetAlpha(1.0f);
        // Set again because a restored piece enters Placed directly, without Settling.
        SetDepth(int32_t(index));
        break;
    case SkipFlight:
        // From wherever the piece lies now, moved or not.
        glideOrigin = sprite->GetPosition();
        MiniGameCommon::Show(sprite.get(), true);
        // The piece vanishes at once, waits out its skipDelay unseen and fades in as it flies.
        sprite->SetAlpha(0.0f);
        skipClock = 0.0f;
        flyProgress = 0.0f;
        break;
    default: break;
    }
}

void PuzzlePiece::Update(float frameTime) {
    switch (state) {
    case Popping: SetState(Idle); break;
    case Held: sprite->SetPosition(UnderCursor()); break;
    case Returning: {
        // A glide takes 0.2 s. On the last step the amount is exactly 1, so the piece ends on
        // pickUpPoint.
        const bool done = Advance(returnProgress, kReturnRate * frameTime);
        if (done) state = Idle;
        sprite->SetPosition(Lerp(glideOrigin, pickUpPoint, returnProgress));
        break;
    }
    case Snapping: {
        // Entering Settling resets settleProgress but not flyProgress, so the line below still
        // sees 1 and puts the piece exactly at home.
        if (Advance(flyProgress, kSnapRate * frameTime)) SetState(Settling);
        sprite->SetPosition(Lerp(glideOrigin, home, flyProgress));
        MiniGameCommon::Show(sprite.get(), true);
        break;
    }
    case Settling: {
        // Settling takes 0.4 s. On its last step the piece is already hidden when the colour
        // reaches white.
        if (Advance(settleProgress, kSettleRate * frameTime)) SetState(Placed);
        // From 0.65 grey to white.
        const float v = settleProgress + (1.0f - settleProgress) * 0.65f;
        sprite->SetColor(Kestrix::Color(v, v, v, 1.0f));
        break;
    }
    case SkipFlight: {
        skipClock += frameTime;
        // The flight starts on the first frame past the delay and advances by that whole frame,
        // not just by the excess.
        if (skipClock <= skipDelay) break;
        if (Advance(flyProgress, kSkipFlightRate * frameTime)) SetState(Settling);
        sprite->SetPosition(Lerp(glideOrigin, home, flyProgress));
        MiniGameCommon::Show(sprite.get(), true);
        sprite->SetAlpha(flyProgress);
        break;
    }
    default: break;
    }
}

}  // namespace PuzzleMiniGame
}  // namespace TheGame
