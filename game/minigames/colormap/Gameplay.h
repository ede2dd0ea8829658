#pragma once
// The colour map: thirty regions to be coloured with four colours so that
// no two neighbours share one. A lamp picks the colour, a click on a region
// colours it or, when a neighbour has that colour, makes the neighbour
// blink. Every region coloured wins; a skip shows the stored solution.

#include "game/minigames/colormap/Part.h"
#include "game/minigames/common/MiniGameBase.h"

#include <array>

namespace Kestrix {
class GUIWindow;
}

namespace TheGame {
namespace ColorMap {

// The lamps' layers in colour order: red, green, blue, yellow.
extern const std::array<const char*, kColourCount> ColorMapLampNames;

// The thirty parts' colours, in part order.
using SavedRecord = MiniGameCommon::SavedInts<std::array<int32_t, 30>>;

class Gameplay : public MiniGameCommon::RecordedGame<SavedRecord> {
public:
    static constexpr int32_t kPartCount = 30;
    static constexpr const char* kButtonSound = "sounds/mini_games/boing_puzzle/button_press";
    static constexpr const char* kColouringSound = "sounds/mini_games/boing_puzzle/coloring";
    static constexpr const char* kFailSound = "sounds/mini_games/boing_puzzle/coloring_fail";
    static constexpr const char* kSkipVariable = "complete_boeing_b_17_plane_door_minigame";
    // Neighbours of part n (1..30) at index n - 1, and the stored solution.
    static const std::array<std::vector<int32_t>, kPartCount> kNeighbours;
    static const std::array<int32_t, kPartCount> kSolution;

    // Aborts naming the first layer the scene lacks.
    explicit Gameplay(const QuestEngine::MiniGameContext& context);
    ~Gameplay() override;

    void Refresh(bool inputBlocked, const Kestrix::FrameInput& input) override;
    // A skip shows the solution at once.
    void Complete(bool skipped) override;
    SavedRecord Capture() const override;
    // Each colour 0..3 or 100.
    bool Accept(const SavedRecord& saved) override;

    bool IsComplete() const;
    int32_t GetSelected() const { return selected; }
    // Part n at n - 1.
    const Part& GetPart(int32_t index) const { return parts[size_t(index)]; }
    Kestrix::GUIWindow* GetLamp(int32_t colour) const { return lamps[size_t(colour)]; }

private:
    std::array<Kestrix::GUIWindow*, kColourCount> lamps{};
    std::array<Part, kPartCount> parts;
    int32_t selected = 5;
};

}  // namespace ColorMap
}  // namespace TheGame
