#pragma once
// The ring drawer: seven pictures on seven places joined into three
// overlapping rings of three; a ring's two buttons turn it one step either
// way, and the drawer opens when every place holds its own picture. The
// pictures travel along the ring tracks by their material's frame animation.
// A completed drawer takes no more turns.

#include "game/minigames/common/MiniGameBase.h"

#include <array>
#include <cstdint>
#include <string>

namespace Kestrix {
class AnimationControl;
}

namespace GameTools {
class Sprite2D;
}

namespace TheGame {
namespace SubDrawer {

constexpr int32_t kPlaces = 7;
constexpr int32_t kRings = 3;

struct PlaceDescription {
    const char* picture;
    const char* final;
    const char* glow;
    int32_t startPicture;
};

constexpr std::array<PlaceDescription, kPlaces> kPlaceTable = {{
#include "game/minigames/subdrawer/Places.inc"
}};

struct RingDescription {
    // Indexed by direction.
    const char* buttons[2];
    int32_t places[3];
    // [direction][place of the ring]: first and last frame the picture there plays.
    uint32_t frames[2][3][2];
};

constexpr std::array<RingDescription, kRings> kRingTable = {{
#include "game/minigames/subdrawer/Rings.inc"
}};

// The picture on each place, in place order.
using SavedRecord = MiniGameCommon::SavedInts<std::array<int32_t, kPlaces>>;

class Gameplay : public MiniGameCommon::RecordedGame<SavedRecord> {
public:
    enum DrawerState : int32_t { DrawerIdle = 0, DrawerTurning = 1, DrawerFadingOut = 2, DrawerShowingSolution = 3 };

    static constexpr const char* kRotateSound = "sounds/mini_games/sub_drawer/rotate";
    static constexpr const char* kMatchSound = "sounds/mini_games/sub_drawer/match";
    static constexpr float kFadeSpeed = 2.0f;

    // Aborts naming a layer the scene lacks.
    explicit Gameplay(const QuestEngine::MiniGameContext& context);

    void Refresh(bool inputBlocked, const Kestrix::FrameInput& input) override;
    // A skip fades the pictures out and shows the solution.
    void Complete(bool skippedByPlayer) override;
    SavedRecord Capture() const override;
    // A permutation of 0..6; a skipped game shows its solution whatever was saved.
    bool Accept(const SavedRecord& saved) override;

    int32_t GetDrawerState() const { return drawerState; }
    const std::array<int32_t, kPlaces>& GetArrangement() const { return arrangement; }
    int32_t GetActiveRing() const { return activeRing; }
    int32_t GetDirection(int32_t ring) const { return directions[ring]; }
    bool IsSolved() const;

private:
    // The frame ranges of the ring's three pictures for its direction; plays them with `start`.
    void StartAnimation(int32_t ring, bool start);
    bool IsAnimationFinished(int32_t ring) const;
    bool Clicked(const std::string& button, const Kestrix::FrameInput& input) const;
    void TurnArrangement(int32_t ring);
    void UpdateIdle(const Kestrix::FrameInput& input);
    // Every picture home, the pictures hidden, the finals fading in; no more input.
    void ShowSolution();

    int32_t drawerState = DrawerIdle;
    std::array<int32_t, kPlaces> arrangement{};
    std::array<int32_t, kRings> directions{};
    int32_t activeRing = -1;
    // Per picture or place number, the layers of the tables.
    std::array<GameTools::Sprite2D*, kPlaces> pictures{};
    std::array<GameTools::Sprite2D*, kPlaces> finals{};
    std::array<GameTools::Sprite2D*, kPlaces> glows{};
};

}  // namespace SubDrawer
}  // namespace TheGame
