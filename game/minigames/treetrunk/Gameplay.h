#pragma once
// The tree trunk: hexagonal chips turned by clicks until the light from the
// start cell runs through every chip and reaches the finish. The board comes
// from the configuration file the level names; every picture is a layer of
// the game's scene; the stream holds each chip's turn count.

#include "game/minigames/common/MiniGameBase.h"
#include "game/minigames/treetrunk/Board.h"
#include "game/minigames/treetrunk/Cell.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace TheGame {
namespace TreeTrunk {

// Each chip's turn count, in config order.
using SavedRecord = MiniGameCommon::SavedInts<std::vector<int32_t>>;

class Gameplay : public MiniGameCommon::RecordedGame<SavedRecord> {
public:
    static constexpr const char* kCanStartVariable = "tree_trunk_minigame_can_start";
    // The puzzle's own name in a missing layer's abort, whatever the level calls it.
    static constexpr const char* kAbortName = "TreeTrunk";
    static constexpr const char* kRotateSound = "sounds/mini_games/tree_trunk/rotate_chip";
    // A larger board is a damaged file.
    static constexpr int32_t kMaxCells = 64;

    // Aborts naming the config file and what is wrong in it, or the layer
    // the scene lacks.
    explicit Gameplay(const QuestEngine::MiniGameContext& context);

    void Refresh(bool inputBlocked, const Kestrix::FrameInput& input) override;
    // A skip turns every chip forward to its solved angle and locks it.
    void Complete(bool skippedByPlayer) override;
    // Every chip turns back to its start angle.
    void Reset() override;
    SavedRecord Capture() const override;
    // One count 0..5 for every chip.
    bool Accept(const SavedRecord& saved) override;

    // Lights the board anew and completes the game when it is solved.
    void Evaluate();

    const std::vector<std::unique_ptr<Cell>>& GetCells() const { return cells; }
    const Endpoint& GetStart() const { return start; }
    const Endpoint& GetFinish() const { return finish; }

private:
    void ReadConfig();

    std::vector<std::unique_ptr<Cell>> cells;
    Endpoint start;
    Endpoint finish;
    bool wasTurning = true;
};

}  // namespace TreeTrunk
}  // namespace TheGame
