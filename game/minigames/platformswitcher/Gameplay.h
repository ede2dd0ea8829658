#pragma once
// The platform switcher: a route of light laid across a staggered grid of
// red, green and blue cells, from the start cell on the left edge to the end
// cell on the right, one neighbour at a time. Entering a cell uses a unit of
// its colour; the route is accepted when it reaches the end with every
// counter at zero, and wiped when it arrives with units left. The head can
// be clicked to step back. A skip replays the stored solution.

#include "engine/core/math/Point.h"
#include "engine/core/math/Vector2.h"
#include "game/minigames/common/MiniGameBase.h"
#include "game/minigames/platformswitcher/Cell.h"
#include "game/minigames/platformswitcher/RouteLine.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kestrix {
class GUITextLabel;
}

namespace TheGame {
namespace PlatformSwitcher {

// The board's saved fields, in the order of its stream.
struct SavedRecord {
    int32_t state = 0;
    Kestrix::Point head;
    int32_t replayPosition = 0;
    // Red, green and blue.
    std::array<int32_t, 3> counters{};
    // Every cell's, row by row (8 by 7).
    std::array<Kestrix::Point, 56> predecessors{};
    // A u32 count, then each strip's two ends.
    std::vector<std::pair<Kestrix::Vector2, Kestrix::Vector2>> segments;

    bool Sync(Kestrix::FieldArchive& archive);
};

class Gameplay : public MiniGameCommon::RecordedGame<SavedRecord> {
public:
    static constexpr int32_t kColumns = 8;
    static constexpr int32_t kRows = 7;
    static constexpr int32_t kCells = kColumns * kRows;
    static constexpr const char* kConfigFile = "data\\mini_games\\qk_wharf_puzzle\\cfg.xml";
    static constexpr const char* kLineShader = "qk_wharf_sub_puzzle_gate/line";
    static constexpr const char* kClickSound = "sounds/mini_games/qk_wharf_puzzle/button_click";
    static constexpr const char* kZeroSound = "sounds/mini_games/qk_wharf_puzzle/zerro_counter";
    static constexpr const char* kCompleteSound = "sounds/mini_games/qk_wharf_puzzle/complete";
    static constexpr const char* kResetSound = "sounds/mini_games/qk_wharf_puzzle/reset_line";
    static const Kestrix::Point kStart;
    static const Kestrix::Point kEnd;

    enum State { Playing = 1, ReplayStep = 3, Finished = 4, ReplayPause = 5 };

    // Reads the configuration; aborts naming the file or the layer when
    // either is missing or wrong.
    explicit Gameplay(const QuestEngine::MiniGameContext& context);
    ~Gameplay() override;

    void Refresh(bool inputBlocked, const Kestrix::FrameInput& input) override;
    // Only records the flag, and starts the replay of a skip; the finishing
    // step completes the game on a later frame.
    void Complete(bool skipped) override;
    SavedRecord Capture() const override;
    // States 1, 3, 4 and 5; the head, every predecessor and the replay
    // position on the board; counters 0 up to their start counts.
    bool Accept(const SavedRecord& saved) override;

    Cell* GetCell(int32_t x, int32_t y);
    const Cell& CellAt(int32_t index) const { return cells[size_t(index)]; }
    void SetCurrentCell(int32_t x, int32_t y);
    void ClearRoute();

    int32_t GetState() const { return state; }
    const Kestrix::Point& GetHead() const { return head; }
    int32_t GetCounter(int32_t colour) const { return counters[size_t(colour)]; }
    const std::vector<std::unique_ptr<RouteLine>>& GetSegments() const { return segments; }
    const GameTools::Sprite2D* GetFlyingHighlight() const { return flying.get(); }
    int32_t GetReplayPosition() const { return replayPosition; }
    // The stored solution the skip replays: "x,y;" per cell after the start.
    const std::string& GetPath() const { return path; }
    // The cell's position in the board window.
    static Kestrix::Vector2 CellPosition(int32_t index, float boardHeight);

private:
    Kestrix::GUIWindow* RequireWindow(const std::string& path) const;
    void ReadConfiguration(std::string& field);
    void UpdatePlaying(float dt);
    void StepBack();
    void StepForward(Cell& next, const Kestrix::Point& at);
    void MoveFlyingHighlight(float dt);
    void ResetRoute();
    void UpdateReplay(float dt);
    void Finish(float dt);
    void FindNeighbours();
    void ShowCounters();
    void ShowLabel(int32_t colour, int32_t value);
    int32_t LabelValue(int32_t colour) const;
    void AddSegment(const Kestrix::Vector2& a, const Kestrix::Vector2& b);
    void DeleteSegments();
    void PlaySound(const char* sound) const;
    Kestrix::Point Neighbour(const Kestrix::Point& at, int32_t k) const;

    std::array<Cell, kCells> cells;
    std::array<Cell*, 6> neighbours{};
    Cell* headCell = nullptr;
    Kestrix::Point head;
    int32_t state = Playing;
    float replayTimer = 0.0f;
    std::array<int32_t, 4> counters{};
    std::array<int32_t, 3> startCounts{};
    std::string path;
    int32_t replayPosition = 0;
    std::vector<std::unique_ptr<RouteLine>> segments;
    std::unique_ptr<GameTools::Sprite2D> flying;
    Kestrix::GUIWindow* board = nullptr;
    Kestrix::GUIWindow* back = nullptr;
    std::array<Kestrix::GUITextLabel*, 3> labels{};
    float boardHeight = 0.0f;
};

}  // namespace PlatformSwitcher
}  // namespace TheGame
