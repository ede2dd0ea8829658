#pragma once
// The alchemist's ritual: four arrows push a moon token across a hidden
// walled board; it slides until a wall stops it, a slide off the board
// brings it back to the start, and reaching the goal cell solves it.

#include "engine/core/math/Point.h"
#include "game/minigames/alchemistritual/Moon.h"
#include "game/minigames/alchemistritual/WallGrid.h"
#include "game/minigames/common/MiniGameBase.h"

#include <memory>

namespace TheGame {
namespace AlchemistRitual {

// The moon's cell.
struct SavedRecord {
    Kestrix::Point cell;

    bool Sync(Kestrix::FieldArchive& archive);
};

class Gameplay : public MiniGameCommon::RecordedGame<SavedRecord> {
public:
    static const Kestrix::Point kStartCell;
    static const Kestrix::Point kGoalCell;
    static constexpr float kStepX = 42.6f;
    static constexpr float kStepY = 48.3f;
    static constexpr const char* kClickSound = "sounds/mini_games/alchemist_ritual/click";

    // Aborts when the host scene lacks one of the moon's layers.
    explicit Gameplay(const QuestEngine::MiniGameContext& context);
    ~Gameplay() override;

    void Refresh(bool inputBlocked, const Kestrix::FrameInput& input) override;
    // Back to the start cell; a slide under way ends there too.
    void Reset() override;
    SavedRecord Capture() const override;
    // The cell must lie on the board.
    bool Accept(const SavedRecord& saved) override;

    // Where the moon stands on the screen when it rests in `cell`.
    static Kestrix::Vector2 CellPosition(const Kestrix::Point& cell);

    const Kestrix::Point& GetCell() const { return cell; }
    const Moon& GetMoon() const { return *moon; }

private:
    void SetCell(const Kestrix::Point& value);
    void Push(int32_t direction);

    std::unique_ptr<Moon> moon;
    WallGrid grid;
    Kestrix::Point cell;
    const CellSides* sides = nullptr;
};

}  // namespace AlchemistRitual
}  // namespace TheGame
