#pragma once
// The large animated picture of an inventory item: it follows the mouse
// while the item is dragged, flies between the pop-up, the scene and the
// bar, fades, and plays the open, close and refuse animations of the item's
// model.

#include "engine/core/math/Vector2.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kestrix {
class GUIWindow;
}

namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace QuestEngine {

class InventoryItemInfo;

// A GUI position whose x is this or more is "not set".
constexpr float kPositionNotSet = 10000.0f;
inline bool IsPositionSet(const Kestrix::Vector2& point) { return point.x < kPositionNotSet; }

class InventoryItem {
public:
    enum Motion : int32_t { Still = 0, Flying = 1, FollowingCursor = 3 };
    enum Playing : int32_t { PlayingNone = 0, PlayingOpen = 1, PlayingClose = 2, PlayingRefuse = 3 };
    // Units per second of every flight.
    static constexpr float kFlightSpeed = 2000.0f;
    static constexpr float kAnimationSpeed = 40.0f;
    static constexpr float kDefaultFadeSpeed = 10.0f;
    static constexpr int32_t kAttachedDepth = 200;
    static constexpr int32_t kVisibleDepth = 100;
    static constexpr int32_t kHiddenDepth = 1;

    // The big picture for an empty part name or the item's own name, else
    // the part's picture.
    InventoryItem(const std::string& partName, GameTools::DataKeeper* keeper, const InventoryItemInfo* info);
    virtual ~InventoryItem();
    InventoryItem(const InventoryItem&) = delete;
    InventoryItem& operator=(const InventoryItem&) = delete;

    void Update();
    // A start that is not set is the cursor. A flight of no length ends here.
    void FlyTo(Kestrix::GUIWindow* parent, const Kestrix::Vector2& from, const Kestrix::Vector2& via,
               const Kestrix::Vector2& to);
    void FollowCursor(Kestrix::GUIWindow* parent);
    // A picture following the cursor is brought to it now, its box too,
    // rather than at the next update and drawing.
    void CatchUpWithCursor();
    void PlayOpenAnimation();
    void PlayCloseAnimation();
    // Remembers the cursor, which goes back there when the animation is over.
    void PlayRefuseAnimation();
    Kestrix::Vector2 GetPosition() const;
    // Points that are not set are not applied.
    void SetPosition(const Kestrix::Vector2& point);
    void SetShown(bool shown);
    void SetFade(bool in, float speed);
    // The picture's alpha and its window's at once.
    void SetAlpha(float alpha);

    Kestrix::GUIWindow* GetWindow() const;
    GameTools::Sprite2D* GetSprite() const { return sprite.get(); }
    const InventoryItemInfo* GetInfo() const { return info; }
    int32_t GetMotion() const { return motion; }
    int32_t GetPlaying() const { return playing; }
    bool IsFading() const { return fading; }
    bool IsFadeIn() const { return fadeIn; }
    float GetFadeSpeed() const { return fadeSpeed; }
    float GetFlightProgress() const { return flightProgress; }
    float GetFlightRate() const { return flightRate; }
    const Kestrix::Vector2& GetFlightStart() const { return flightStart; }
    const Kestrix::Vector2& GetFlightEnd() const { return flightEnd; }
    const Kestrix::Vector2& GetRefusePoint() const { return refusePoint; }

private:
    void PlayModelSequence(int32_t sequence, int32_t kind);
    void Attach(Kestrix::GUIWindow* parent);
    bool IsModelPlaying() const;

    const InventoryItemInfo* info = nullptr;
    int32_t motion = Still;
    int32_t playing = PlayingNone;
    std::unique_ptr<GameTools::Sprite2D> sprite;
    Kestrix::Vector2 position{kPositionNotSet, kPositionNotSet};
    bool fadeIn = false;
    bool fading = false;
    float fadeSpeed = kDefaultFadeSpeed;
    float flightProgress = 0.0f;
    float flightRate = 0.0f;
    Kestrix::Vector2 flightStart;
    Kestrix::Vector2 flightVia;
    Kestrix::Vector2 flightEnd;
    Kestrix::Vector2 refusePoint;
};

// The cursor in GUI space.
Kestrix::Vector2 CursorPosition();

}  // namespace QuestEngine
