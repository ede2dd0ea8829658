#pragma once
// What tests and benchmarks read of a running level: its scenes, books and
// managers, and, for a level of the game's own pieces, those pieces as
// their own classes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GameFramework {
class LevelSession;
}
namespace GameTools {
class Sprite2D;
}
namespace Kestrix {
class GUIWindow;
}

namespace QuestEngine {
class Diary;
class DropZone;
class GlintManager;
class GroupManager;
class HiddenObjectsHintManager;
class HintSystem;
class HoAlternativeMinigame;
class MiniGamesManager;
class SubscreenManager;
class TravelMap;
}  // namespace QuestEngine
namespace SceneTools {
class SceneCameraAnimation;
class SceneLayer;
class ScenePlayer;
class ScenePlayersGroup;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {
namespace Mahjong {
class Gameplay;
}
class DifficultyParameters;
class Dialog;
class GameLogic;
class GameLogicSteps;
class GameLogicStepsBase;
class GameLogicVariableManager;
class HintArrowsManager;
class Inventory;
class InventoryBarBase;
class UI;
class VideoManager;
struct LevelContext;
struct LevelFrame;
}  // namespace TheGame

namespace LevelSupport {

// The level a session runs as the game's controller; null while none runs.
TheGame::GameLogic* RunningLevel(const GameFramework::LevelSession& session);
// The mahjong game the level plays in place of its search; null while none
// runs.
TheGame::Mahjong::Gameplay* RunningAlternative(const TheGame::GameLogic& level);

class LevelProbe {
public:
    // A loaded level; its pieces may be stand-ins.
    explicit LevelProbe(const TheGame::GameLogic& level);

    // What the level is and holds; these may be asked while it loads.
    const std::string& PlaceName() const;
    bool IsLoaded() const;
    SceneTools::SceneVariableManager& Variables() const;
    // Null where the place has no search.
    QuestEngine::GroupManager* Groups() const;
    SceneTools::SceneCameraAnimation& CameraAnimation() const;
    // One of the six windows over the scenes (`GameLogic::LayerWindow`).
    Kestrix::GUIWindow* LayerWindow(size_t index) const;
    // What the controller and the steps passed each other this frame.
    const TheGame::LevelFrame& Frame() const;
    // Leaves for a place at once, as the frame does when a step or the
    // scripts ask for it.
    static void GoToPlace(TheGame::GameLogic& level, const std::string& place);

    SceneTools::ScenePlayer* Place() const;
    QuestEngine::SubscreenManager& CloseUps() const;
    SceneTools::ScenePlayersGroup& Scenes() const;
    // The scene of the open close-up, else the place's.
    SceneTools::ScenePlayer* CurrentScene() const;
    QuestEngine::Diary& Diary() const;
    QuestEngine::Diary& ArtefactBook() const;
    QuestEngine::TravelMap& Map() const;
    QuestEngine::MiniGamesManager& MiniGames() const;
    TheGame::VideoManager& Videos() const;
    TheGame::GameLogicVariableManager& Requests() const;
    // Null where the level has none.
    QuestEngine::HintSystem* Hints() const;
    const QuestEngine::HiddenObjectsHintManager* HiddenObjectsHints() const;
    bool IsHiddenObjectPlace() const;
    const std::string& RewardItemName() const;
    // The bar as the level asks it.
    TheGame::InventoryBarBase& BarPiece() const;
    const std::vector<std::unique_ptr<QuestEngine::DropZone>>& DropZones() const;
    const std::vector<SceneTools::SceneLayer*>& AlwaysAllowClicksLayers() const;
    const std::vector<SceneTools::SceneLayer*>& DoNotDiscardLayers() const;
    const std::vector<SceneTools::SceneLayer*>& NoRapidClicksLayers() const;

    // The game's own pieces; a level of stand-ins has none, and asking ends
    // the test.
    TheGame::UI& Hud() const;
    TheGame::Inventory& Bar() const;
    TheGame::Dialog& Dialog() const;
    TheGame::HintArrowsManager& Arrows() const;
    TheGame::GameLogicSteps& Steps() const;

    // The controller's own state: loading, the pause, the lowered volume,
    // the sheet that dims the scenes under a book, the glints, the cheats'
    // highlights, the difficulty and the frame steps as it holds them.
    int32_t LoadingCounter() const;
    bool IsPaused() const;
    bool IsVolumeLowered() const;
    GameTools::Sprite2D& DimmingSprite() const;
    QuestEngine::GlintManager* Glints() const;
    const std::vector<std::unique_ptr<GameTools::Sprite2D>>& HighlightSprites() const;
    const TheGame::DifficultyParameters& Difficulty() const;
    // Null until the level has loaded.
    TheGame::GameLogicStepsBase* StepsPiece() const;
    // The place's search counts as over, as if its last object was found.
    void FinishSearch() const;

    // The hovered layer classified and the frame's left click handled, as
    // the controller runs those two steps, alone.
    void ClassifyAndClick() const;

private:
    friend TheGame::Mahjong::Gameplay* RunningAlternative(const TheGame::GameLogic& level);

    TheGame::LevelContext& Context() const;
    QuestEngine::HoAlternativeMinigame* Alternative() const;

    const TheGame::GameLogic& level_;
};

}  // namespace LevelSupport
