#pragma once
// A puzzle played by its scenes' own layers and scripts: the stub turns the
// scene variable the level names into the mini-game's completion, so the
// quest engine, the hints and the skip button treat it like any other game.
// Any non-empty text in the variable completes it; a skip writes "1".

#include "game/minigames/common/MiniGameBase.h"

#include <string>

namespace TheGame {
namespace ScriptStubMiniGame {

class Gameplay : public MiniGameCommon::MiniGameBase {
public:
    static constexpr const char* kVariableAttribute = "complete_mini_game_variable";

    // Aborts naming the mini-game when its element has no variable.
    explicit Gameplay(const QuestEngine::MiniGameContext& context);

    // Input blocking does not matter: the scripts play the puzzle.
    void Refresh(bool inputBlocked, const Kestrix::FrameInput& input) override;
    void Complete(bool skipped) override;
    // The scenes keep the puzzle's state; the stream is empty.
    void SaveFields(Kestrix::FieldArchive& archive) const override;
    bool LoadFields(Kestrix::FieldArchive& archive) override;

private:
    std::string* completeVariable = nullptr;
};

}  // namespace ScriptStubMiniGame
}  // namespace TheGame
