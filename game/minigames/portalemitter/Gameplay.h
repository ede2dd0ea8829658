#pragma once
// The portal emitter: pairs of connectors of one colour on a 10 x 10 grid.
// The player presses a connector, draws a path cell by cell to the other
// connector of its colour and presses it to confirm; a path may not cross
// another colour's connector, and drawing over another colour's path erases
// that path. Solved when no connector is left open; a skip lays out the
// stored solution.

#include "game/minigames/common/MiniGameBase.h"
#include "game/minigames/portalemitter/PortalCell.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TheGame {
namespace PortalEmitter {

// The board's saved fields, in the order of its stream.
struct SavedRecord {
    int32_t state = 0;
    int32_t drawing = 0;
    int32_t level = 0;
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t head = 0;
    // Each cell's kind and colour, row by row (10 by 10).
    std::array<std::pair<int32_t, int32_t>, 100> cells{};

    bool Sync(Kestrix::FieldArchive& archive);
};

class Gameplay : public MiniGameCommon::RecordedGame<SavedRecord> {
public:
    static constexpr int32_t kSide = 10;
    static constexpr int32_t kCells = kSide * kSide;
    static constexpr int32_t kLevel = 2;
    static constexpr int32_t kColours = 7;
    static constexpr const char* kLevelFile = "data\\mini_games\\wires_minigame\\config.xml";
    static constexpr const char* kSkipLayoutFile = "data\\mini_games\\portal_emitter\\field.xml";
    static constexpr const char* kTakeSound = "sounds/mini_games/vostri_village_steel_case_mg/take";
    static constexpr const char* kDrawSound = "sounds/mini_games/vostri_village_steel_case_mg/draw";
    static constexpr const char* kCompletedVariable = "portal_emitter_minigame_completed_3";

    enum State { Idle = 0, Drawing = 1, SkipShown = 2, Reached = 3, Solved = 4 };

    // Reads the level; aborts naming the file when it is missing or a
    // connector is wrong.
    explicit Gameplay(const QuestEngine::MiniGameContext& context);
    ~Gameplay() override;

    void Refresh(bool inputBlocked, const Kestrix::FrameInput& input) override;
    // A skip lays out the stored solution, shown for a second before the win.
    void Complete(bool skipped) override;
    // A path being drawn is written as if it were dropped.
    SavedRecord Capture() const override;
    // Level 2, min and max on the grid, no drawing under way, and every
    // cell's kind and colour one its place can hold.
    bool Accept(const SavedRecord& saved) override;

    void SetCell(int32_t kind, int32_t x, int32_t y, int32_t colour);
    void ClearCell(int32_t cell);
    void ClearColour(int32_t colour);
    bool IsSolved() const;

    const PortalCell& GetCell(int32_t cell) const { return cells[size_t(cell)]; }
    int32_t GetState() const { return state; }
    int32_t GetDrawingColour() const { return drawing; }
    int32_t GetHead() const { return head; }
    int32_t GetMin() const { return minimum; }
    int32_t GetMax() const { return maximum; }
    // The cell under the cursor in the last refresh, -1 off the grid.
    int32_t GetCursorCell() const { return cursorCell; }
    // The middle of the cell on the screen.
    Kestrix::Vector2 GetCellCentre(int32_t cell) const;
    const GameTools::Sprite2D* GetHighlight(int32_t slot) const { return highlights[size_t(slot)].get(); }
    size_t GetConnectorSpriteCount() const { return connectorSprites.size(); }

private:
    void LoadLevel();
    void ReadSkipLayout();
    std::unique_ptr<GameTools::Sprite2D> MakeSprite(const std::string& shader, const Kestrix::Vector2& position,
                                                    const Kestrix::Vector2& size) const;
    void CreateHighlight(int32_t colour, int32_t x, int32_t y);
    void DeleteHighlights();
    void UpdateIdle(int32_t cell, bool inRange, bool pressed);
    void UpdateDrawing(int32_t cell, bool inRange, bool pressed);
    void UpdateReached(int32_t cell, bool pressed);
    // N's piece for a step d into the next cell; the new head's kind, 0 when
    // the step draws nothing.
    int32_t StepPiece(int32_t d);
    void SetHeadPiece(int32_t cell, int32_t colour);
    void CommitPath();
    void PlaySound(const char* sound) const;

    std::array<PortalCell, kCells> cells;
    std::vector<std::unique_ptr<GameTools::Sprite2D>> connectorSprites;
    std::array<std::unique_ptr<GameTools::Sprite2D>, 2> highlights;
    Kestrix::GUIWindow* hostWindow = nullptr;
    int32_t state = Idle;
    int32_t level = kLevel;
    int32_t minimum = 0;
    int32_t maximum = kSide - 1;
    int32_t drawing = 0;
    int32_t head = 0;
    int32_t cursorCell = -1;
    float timer = 0.0f;
};

}  // namespace PortalEmitter
}  // namespace TheGame
