#pragma once
// The ant colony: an ant steered through a maze hidden under fog. Four
// arrows that travel with it, or the arrow keys, send it along a corridor
// until a wall or a side opening stops it; only a circle round the ant is
// clear. A walk that ends on a goal cell wins; a skip walks the ant from
// its start along a stored route to the goal.

#include "engine/core/math/Point.h"
#include "engine/core/math/Vector2.h"
#include "game/minigames/colonyofants/ArrowButton.h"
#include "game/minigames/common/MiniGameBase.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace TheGame {
namespace ColonyOfAntsMinigame {

// The ant as it plays and is saved, its fields in the order of its stream.
struct SavedRecord {
    Kestrix::Point cell;
    // Gameplay::State, from Playing.
    int32_t state = 0;
    bool moving = false;
    bool arrowsShown = true;
    float elapsed = 0.0f;
    float duration = 0.0f;
    Kestrix::Vector2 position;
    Kestrix::Vector2 target;
    Kestrix::Vector2 velocity;
    int32_t routeIndex = 0;
    // Gameplay::Direction, from Up.
    int32_t facing = 2;

    bool Sync(Kestrix::FieldArchive& archive);
};

class Gameplay : public MiniGameCommon::RecordedGame<SavedRecord> {
public:
    enum State : int32_t { Playing = 0, SkipWalk = 1, Finished = 2, SkipWalkDone = 3 };
    // Direction codes of the buttons, the keys, the slides and the route.
    enum Direction : int32_t { Right = 1, Up = 2, Left = 3, Down = 4 };

    static constexpr int32_t kTextColumns = 29;
    static constexpr int32_t kTextRows = 17;
    static constexpr int32_t kRouteLength = 42;
    static constexpr float kCellTime = 0.3f;
    static constexpr const char* kArrowSound = "sounds/mini_games/university_hallway_ants_minigame/arrow_click";
    static constexpr const char* kWalkingSound = "sounds/mini_games/university_hallway_ants_minigame/walking_loop";
    static constexpr const char* kSkippedVariable = "colony_of_ants_skipped";
    // The stored skip route from the start cell to the goal.
    static const std::array<int32_t, kRouteLength> kSkipRoute;

    // Aborts naming the first layer the scene lacks.
    explicit Gameplay(const QuestEngine::MiniGameContext& context);
    ~Gameplay() override;

    void Refresh(bool inputBlocked, const Kestrix::FrameInput& input) override;
    // A win finishes the walk under way; a skip walks the stored route from the start.
    void Complete(bool skipped) override;
    SavedRecord Capture() const override;
    // State 0..3, facing 1..4, route index 0..42 and an open cell.
    bool Accept(const SavedRecord& saved) override;

    // Swaps the stored rows so that text row ty is y = ty; once per process.
    static void PrepareMaze();
    // Follows the route's marks from the start; the cells passed, start first.
    static void TraceRoute(int32_t tx, int32_t ty);
    static bool IsOpen(int32_t tx, int32_t ty);
    static char MazeAt(int32_t tx, int32_t ty);
    static Kestrix::Point StartCell();
    static Kestrix::Vector2 CellCentre(const Kestrix::Point& cell);

    int32_t GetState() const { return ant.state; }
    const Kestrix::Point& GetCell() const { return ant.cell; }
    bool IsMoving() const { return ant.moving; }
    bool AreArrowsShown() const { return ant.arrowsShown; }
    const Kestrix::Vector2& GetPosition() const { return ant.position; }
    int32_t GetFacing() const { return ant.facing; }
    int32_t GetRouteIndex() const { return ant.routeIndex; }
    GameTools::Sprite2D* GetWalkingSprite() const { return walking.get(); }
    GameTools::Sprite2D* GetStayingSprite() const { return staying.get(); }
    GameTools::Sprite2D* GetCircleSprite() const { return circle.get(); }
    GameTools::Sprite2D* GetFogPart(size_t i) const { return fogParts[i]; }
    // Left, right, up, down.
    const ArrowButton& GetButton(size_t i) const { return *buttons[i]; }

private:
    void ResetAnt();
    void StartMove(int32_t cells);
    bool Slide(int32_t direction);
    void Step(int32_t direction);
    void TurnSprites(int32_t direction);
    void UpdateAnt(float dt);
    void UpdateFog();
    void SetFogPart(size_t i, const Kestrix::Vector2& low, const Kestrix::Vector2& high);
    void HandleInput(const Kestrix::FrameInput& input);
    void WalkSkipRoute(float dt);
    void HideArrows();
    void PlayWalking();

    SavedRecord ant;
    bool walkingSound = false;
    std::unique_ptr<GameTools::Sprite2D> walking;
    std::unique_ptr<GameTools::Sprite2D> staying;
    std::unique_ptr<GameTools::Sprite2D> circle;
    std::array<GameTools::Sprite2D*, 4> fogParts{};
    // Left, right, up, down.
    std::array<std::unique_ptr<ArrowButton>, 4> buttons;
};

}  // namespace ColonyOfAntsMinigame
}  // namespace TheGame
