#pragma once
// The galley map: five chips on points of a map joined by paths. The player
// selects a chip and clicks near a point; the chip travels the shortest
// route there at 560 pixels a second, round the other chips where it can,
// and stops short of any chip it would come within 65 pixels of. The map is
// solved when every chip stands on its goal, the start point of another.

#include "game/minigames/galleyminigame/GalleyBoard.h"
#include "game/minigames/galleyminigame/GalleyChip.h"
#include "questengine/minigames/MiniGameBase.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SceneTools {
class SceneLayer;
}

namespace TheGame {
namespace GalleyMinigame {

class Gameplay : public QuestEngine::MiniGameBase {
public:
    static constexpr int32_t kChipCount = 5;
    struct ChipRow {
        const char* name;
        int32_t start;
        int32_t goal;
    };
    static constexpr std::array<ChipRow, kChipCount> kChipTable = {{
#include "game/minigames/galleyminigame/Chips.inc"
    }};
    static constexpr float kSpeed = 560.0f;
    static constexpr float kStopDistance = 65.0f;
    static constexpr const char* kSelectSound = "sounds/mini_games/galley_minigame/select_chip";
    static constexpr const char* kMoveSound = "sounds/mini_games/galley_minigame/move_loop";

    enum Mode { Idle = 0, Selected = 1, Moving = 2 };

    // Reads the board; aborts naming the layer when the scene lacks one.
    explicit Gameplay(const QuestEngine::MiniGameContext& context);
    ~Gameplay() override;

    void Refresh(bool inputBlocked, const Kestrix::FrameInput& input) override;
    std::unique_ptr<QuestEngine::MiniGameStateBase> CreateState() const override;
    void SaveState(QuestEngine::MiniGameStateBase& state) const override;
    // Five records on points of the board, or the state is refused (logged)
    // and the chips stay where they started.
    bool LoadState(const QuestEngine::MiniGameStateBase& state) override;

    const GalleyBoard& GetBoard() const { return board; }
    const std::vector<GalleyChip>& GetChips() const { return chips; }
    int32_t GetSelected() const { return selected; }
    int32_t GetMode() const { return mode; }
    const std::vector<int32_t>& GetRoute() const { return route; }
    bool IsReturning() const { return returning; }
    int32_t GetSkipPhase() const { return skipPhase; }
    GameTools::Sprite2D* GetPathSprite(int32_t k) const { return pathSprites[size_t(k)].get(); }

private:
    SceneTools::SceneLayer* RequireLayer(const std::string& path) const;
    void BuildBoard();
    void CreateChip(int32_t k, Kestrix::GUIWindow* chipPlace);
    void UpdateFades(float dt);
    void UpdateCursor();
    bool OverWayBack() const;
    bool SelectChip();
    void ChooseDestination();
    void MoveStep(float dt);
    void MoveReturnLeg(GalleyChip& chip, float dt);
    void MoveLeg(GalleyChip& chip, float dt);
    void ArrivalTest();
    void SkipAnimation(float dt);
    void FadeScenePaths(float amount);
    void StartMoveLoop();
    void StopMoveLoop();

    GalleyBoard board;
    std::vector<GalleyChip> chips;
    std::array<std::unique_ptr<GameTools::Sprite2D>, kChipCount> pathSprites;
    std::unique_ptr<GameTools::Sprite2D> clickMask;
    SceneTools::SceneLayer* goBack = nullptr;
    int32_t selected = -1;
    int32_t mode = Idle;
    int32_t destination = 0;
    std::vector<int32_t> route;
    bool returning = false;
    Kestrix::Vector2 returnStart;
    Kestrix::Vector2 returnEnd;
    float skipTimer = 0.0f;
    int32_t skipPhase = 0;
    // This frame's input, read by Refresh before the helpers that read it.
    Kestrix::FrameInput frame;
};

}  // namespace GalleyMinigame
}  // namespace TheGame
