#pragma once
// The ring drawer: seven pictures on seven places joined into three
// overlapping rings of three; a ring's two buttons turn it one step either
// way, and the drawer opens when every place holds its own picture. The
// pictures travel along the ring tracks by their material's frame animation.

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

// Place k: picture k's layer, place k's final and glow layers, the picture on it at the start.
constexpr std::array<PlaceDescription, kPlaces> kPlaceTable = {{
    {"pics/pic_00", "final_00", "glow_00", 6},
    {"pics/pic_01", "final_01", "glow_01", 5},
    {"pics/pic_02", "final_02", "glow_02", 4},
    {"pics/pic_22", "final_22", "glow_22", 0},
    {"pics/pic_10", "final_10", "glow_10", 2},
    {"pics/pic_20", "final_20", "glow_20", 1},
    {"pics/pic_21", "final_21", "glow_21", 3},
}};

struct RingDescription {
    // Indexed by direction.
    std::array<const char*, 2> buttons;
    std::array<int32_t, 3> places;
    // [direction][place of the ring]: first and last frame the picture there plays.
    std::array<std::array<std::array<uint32_t, 2>, 3>, 2> frames;
};

constexpr std::array<RingDescription, kRings> kRingTable = {{
    {{"button_02", "button_01"}, {3, 5, 6}, {{{{{10, 20}, {20, 30}, {0, 10}}}, {{{10, 0}, {20, 10}, {30, 20}}}}}},
    {{"button_03", "button_04"}, {2, 3, 4}, {{{{{51, 61}, {31, 41}, {41, 51}}}, {{{51, 41}, {61, 51}, {41, 31}}}}}},
    {{"button_06", "button_05"}, {0, 1, 2}, {{{{{72, 82}, {82, 92}, {62, 72}}}, {{{72, 62}, {82, 72}, {92, 82}}}}}},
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
