#pragma once
// The jigsaw: 21 pieces of the texture pack "puzzle/layers", laid out by the
// layout file, picked with one click and put down with the next; a piece put
// down near its home flies in and is fixed, and the game completes itself
// once every piece is fixed. It lies dormant until the scene variable
// "activate_horse_puzzle" holds "1".

#include "game/minigames/common/MiniGameBase.h"
#include "game/minigames/puzzleminigame/PuzzlePiece.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace TheGame {
namespace PuzzleMiniGame {

// The fixed pieces' indices: an int32 count, then each index, distinct
// and of a real piece (a stream naming another is refused as it is read).
struct SavedRecord {
    static constexpr int32_t kPieces = 21;

    std::vector<int32_t> fixed;

    bool Sync(Kestrix::FieldArchive& archive);
};

class Gameplay : public MiniGameCommon::RecordedGame<SavedRecord> {
public:
    static constexpr uint32_t kPieceCount = 21;
    // Piece n starts at this depth plus n; a held piece is raised to the top one.
    static constexpr int32_t kDepthBase = 49;
    static constexpr float kSkipFlightGap = 0.2f;
    static constexpr const char* kPack = "puzzle/layers";
    static constexpr const char* kActivationVariable = "activate_horse_puzzle";
    static constexpr const char* kPickSound = "sounds/mini_games/puzzle/pick_piece";
    static constexpr const char* kPutSound = "sounds/mini_games/puzzle/put_piece";
    static constexpr const char* kPlaceSound = "sounds/mini_games/puzzle/place_piece";

    // Aborts when the game's element names no layout file, or the layout
    // cannot be read or names more pieces than there are.
    explicit Gameplay(const QuestEngine::MiniGameContext& context);
    ~Gameplay() override;

    void Refresh(bool inputBlocked, const Kestrix::FrameInput& input) override;
    // A skip sends the loose pieces home one after another.
    void Complete(bool skipped) override;
    SavedRecord Capture() const override;
    // Distinct indices of real pieces, no more than there are.
    bool Accept(const SavedRecord& saved) override;

    const std::vector<std::unique_ptr<PuzzlePiece>>& GetPieces() const { return pieces; }
    const PuzzlePiece* GetHeld() const { return held; }
    const std::string& GetLayoutFile() const { return layoutFile; }
    Kestrix::GUIWindow* GetBoard() const { return board; }

private:
    void ReadLayout();
    void HandleClick();

    Kestrix::GUIWindow* board = nullptr;
    std::string layoutFile;
    const std::string* activation = nullptr;
    std::vector<std::unique_ptr<PuzzlePiece>> pieces;
    std::vector<uint32_t> candidates;
    PuzzlePiece* held = nullptr;
};

}  // namespace PuzzleMiniGame
}  // namespace TheGame
