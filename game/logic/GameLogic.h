#pragma once
// The controller of one running level: one place of the current chapter
// with its close-ups, the diary, the artefact book, the travel map and the
// HUD. It builds the level a slice at a time behind the loading screen,
// runs its scenes and frame steps every frame in a fixed order, and saves
// the level into the chapter folder when it is deleted.

#include "game/logic/DifficultyParameters.h"
#include "game/logic/GameLogicVariableManager.h"
#include "game/logic/LevelParts.h"
#include "engine/gui/GUIWindowHandle.h"
#include "game/shell/LevelLogic.h"
#include "scenetools/layers/SceneEventManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {
class Camera;
class FolderChanges;
class GUIWindow;
class Timer;
}  // namespace Kestrix
namespace GameTools {
class Sprite2D;
}
namespace QuestEngine {
class CommentManager;
class Item;
class Diary;
struct DiaryConfig;
class DropZone;
class EditionState;
class GlintManager;
class GroupManager;
class HiddenObjectsHintManager;
class HintSystem;
class HoAlternativeMinigame;
class LocationInfo;
class MiniGamesManager;
class RapidClickManager;
class SubscreenManager;
class TravelMap;
struct SceneInfo;
}  // namespace QuestEngine
namespace SceneTools {
class SceneCameraAnimation;
class SceneLayer;
class ScenePlayer;
class ScenePlayersGroup;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

class VideoManager;

class GameLogic : public LevelLogicBase {
public:
    static constexpr const char* kDefaultPlaylist = "game_playlist_default";
    static constexpr const char* kDefaultMusic = "music/game";
    static constexpr const char* kScenesFolder = "data\\scenes\\";
    static constexpr int32_t kLoadingDone = -1;
    static constexpr int32_t kLastLoadingStep = 10;
    static constexpr float kDimmedAlpha = 0.7f;
    static constexpr float kLoweredVolume = 0.3f;
    static constexpr float kVolumeFadeSeconds = 1.0f;

    // The six layer windows over the scenes, in the order they are made.
    enum LayerWindow : size_t {
        BooksWindow = 0,
        HintArrowsWindow = 1,
        VideoWindow = 2,
        TopRunesWindow = 3,
        MapWindow = 4,
        AlternativeWindow = 5
    };

    // Whether the topmost hovered layer of the current scene is in the lists
    // SetupScene built; set by the frame steps every frame.
    struct HoveredLayerFlags {
        bool alwaysAllowClicks = false;
        bool doNotDiscardItem = false;
        bool noRapidClicks = false;
    };
    // What this frame's left click did, for the right click that follows it
    // in the same frame: nothing yet, the held item goes back to the bar, the
    // held item was used on a zone, or the click came with no item held.
    enum class ClickState { None, ItemReturns, ItemUsed, NoItemHeld };

    // `parts` names the level, its managers and windows; `levelParts` makes
    // the pieces built on their own and stays the caller's.
    GameLogic(const LevelLogicParts& parts, LevelPartsFactory& levelParts);
    // The teardown: saves the level into the chapter and releases it all.
    ~GameLogic() override;

    bool LoadStep() override;
    void Update() override;
    bool IsGameCompleted() const override { return gameOver; }
    std::string GetCongratsWindowName() const override { return congratsWindowName; }

    void SetupScene(SceneTools::ScenePlayer* scene, const std::string& name);

    // Read by the frame steps and the pieces.
    const LevelLogicParts& GetParts() const { return parts_; }
    const std::string& GetPlaceName() const { return placeName; }
    bool IsLoaded() const { return loaded; }
    bool IsPaused() const { return paused; }
    bool IsHiddenObjectPlace() const { return hiddenObjectPlace; }
    bool AreGroupsCompletedAtLoad() const { return groupsCompletedAtLoad; }
    // The hidden-object scene's completion is handled once.
    void SetGroupsCompleted() { groupsCompletedAtLoad = true; }
    int32_t GetLoadingCounter() const { return loadingCounter; }
    SceneTools::SceneVariableManager& GetVariables() const { return *variables; }
    GameLogicVariableManager& GetLogicVariables() const { return *logicVariables; }
    DifficultyParameters& GetDifficulty() { return difficulty; }
    SceneTools::ScenePlayersGroup& GetSceneGroup() const { return *sceneGroup; }
    SceneTools::ScenePlayer* GetLocationScene() const { return locationScene; }
    QuestEngine::SubscreenManager* GetSubscreens() const { return subscreens.get(); }
    QuestEngine::MiniGamesManager& GetMiniGames() const { return *miniGames; }
    QuestEngine::GroupManager* GetGroups() const { return groupManager.get(); }
    QuestEngine::GlintManager* GetGlints() const { return glints.get(); }
    QuestEngine::Diary* GetDiary() const { return diary.get(); }
    QuestEngine::Diary* GetArtefactBook() const { return artefactBook.get(); }
    QuestEngine::TravelMap* GetTravelMap() const { return travelMap.get(); }
    QuestEngine::HintSystem* GetHintSystem() const { return hintSystem; }
    // Only a place with hidden objects has one.
    const QuestEngine::HiddenObjectsHintManager* GetHiddenObjectsHints() const { return hiddenObjectsHints.get(); }
    ScoreManagerBase* GetScoreManager() const { return scoreManager.get(); }
    ScorePopupQueueBase* GetScorePopups() const { return scorePopups.get(); }
    HintArrowsManagerBase* GetHintArrows() const { return hintArrows.get(); }
    QuestEngine::CommentManager* GetComments() const { return comments.get(); }
    QuestEngine::RapidClickManager* GetRapidClicks() const { return rapidClicks.get(); }
    UIBase* GetUI() const { return ui.get(); }
    InventoryBarBase* GetInventory() const { return inventory.get(); }
    DialogBase* GetDialog() const { return dialog.get(); }
    VideoManager& GetVideoManager() const { return *videoManager; }
    SceneTools::SceneCameraAnimation& GetCameraAnimation() const { return *cameraAnimation; }
    GameTools::Sprite2D& GetDimmingSprite() const { return *dimmingSprite; }
    Kestrix::GUIWindow* GetLayerWindow(size_t index) const { return layerWindows[index].get(); }
    const std::vector<std::unique_ptr<QuestEngine::DropZone>>& GetDropZones() const { return dropZones; }
    const std::vector<SceneTools::SceneLayer*>& GetAlwaysAllowClicksLayers() const { return alwaysAllowClicksLayers; }
    const std::vector<SceneTools::SceneLayer*>& GetDoNotDiscardLayers() const { return doNotDiscardLayers; }
    const std::vector<SceneTools::SceneLayer*>& GetNoRapidClicksLayers() const { return noRapidClicksLayers; }
    const std::vector<std::unique_ptr<GameTools::Sprite2D>>& GetHighlightSprites() const { return highlightSprites; }
    const std::string& GetRewardItemName() const { return rewardItemName; }
    GameLogicStepsBase* GetSteps() const { return steps.get(); }
    bool IsBookOpen() const;
    bool IsMapOpen() const;
    bool IsHoAlternativeOpen() const { return hoAlternative != nullptr; }
    bool IsVolumeLowered() const { return volumeLowered; }
    QuestEngine::HoAlternativeMinigame* GetHoAlternative() const { return hoAlternative.get(); }

    // Places, close-ups, glints and the mahjong alternative.
    void UpdateCurrentScene();
    void CloseSubscreen();
    void GoToPlace(const std::string& place);
    void UpdateTravelMap();
    void UpdateGlints();
    void UpdateHoAlternative();
    void CollectForAlternative(const QuestEngine::Item& object);
    // The first scene of the level holding the object's layer.
    bool FindLayerScene(const std::string& layerPath, SceneTools::ScenePlayer*& scene,
                        SceneTools::SceneLayer*& layer) const;
    void MarkCollected(const std::string& layerPath, const std::string& sceneName);
    std::string GetSceneName(const SceneTools::ScenePlayer* scene) const;
    // Achievements, the camera animation, the menu button and the game end.
    void ReceiveAchievement();
    void UpdateNewAchievementsState();
    void UpdateCameraAnimation();
    void UpdateMenuButton();
    void ProcessMainMenuInit();
    // Developer keys (cheat mode only) and the developer file.
    void HandleCheatKeys();
    void ProcessAddInventoryFile();

    // The frame steps' state.
    SceneTools::ScenePlayer* currentScene = nullptr;
    HoveredLayerFlags hovered;
    ClickState clickState = ClickState::None;
    bool clickFlag = false;
    bool diaryOpen = false;
    bool mapOpen = false;
    bool dialogActiveAtLoad = false;
    bool gameOver = false;
    std::string congratsWindowName;
    std::string cursorName = "default";
    std::string musicName = kDefaultMusic;
    std::string goToText;
    // A close-up asked for by a click, opened by the next CloseSubscreen.
    std::string pendingSubscreen;
    std::string currentSceneName;
    bool highlightsShown = false;

private:
    void CreateLayerWindows();
    void CreateVariables();
    void CreateDiary();
    void CreateArtefactBook();
    std::unique_ptr<QuestEngine::Diary> CreateBook(const QuestEngine::DiaryConfig& config);
    void CreateTravelMap();
    void RestartLoadTimer();
    bool IsLoadSliceOver();
    void LoadFirstStep();
    void LoadSubscreens();
    void LoadSetupScenes();
    void LoadServices();
    void LoadDialogAndLists();
    void LoadLastStep();
    // A name from the level file or a save that becomes part of a file name.
    std::string RequirePlainName(const std::string& name, const char* what) const;
    std::wstring ChapterFile(const std::string& prefix, const std::string& suffix);
    void ApplySavedCameraAndVideo();
    void ServeSoundGroupRequest(int32_t slot, bool mute);
    void UpdateVolumes(bool lowered);
    void UpdateScenePermission(bool clickSpent);
    bool MayClickLeft() const;
    // Saves everything the player keeps and releases the level, part by part.
    void TearDown();
    void SaveProgress(Profile& profile, QuestEngine::EditionState& chapter);
    void SaveAndReleaseOverlays(Profile& profile);
    void SaveAndReleaseScores(Profile& profile);
    void SaveAndReleaseCameraAndVideo();
    void SaveAndReleaseScenes(Profile& profile, QuestEngine::EditionState& chapter);
    void ReleaseLevelPieces(QuestEngine::EditionState& chapter);
    // Moves the game cursor's window under the upper parent, in front of
    // every window of the level, and back where it was.
    void TakeCursor();
    void ReturnCursor();

    LevelLogicParts parts_;
    LevelPartsFactory& levelParts;
    std::string placeName;
    bool hiddenObjectPlace = false;
    bool groupsCompletedAtLoad = false;
    bool loaded = false;
    int32_t loadingCounter = 0;
    bool paused = false;
    bool volumeLowered = false;
    bool hintSystemTaken = false;
    std::string rewardItemName;

    DifficultyParameters difficulty;
    SceneTools::SceneVariableManager* variables = nullptr;
    QuestEngine::HintSystem* hintSystem = nullptr;
    std::unique_ptr<GameLogicVariableManager> logicVariables;
    std::vector<Kestrix::GUIWindowHandle> layerWindows;
    // Where the cursor's window was before the level took it.
    bool cursorTaken = false;
    Kestrix::GUIWindow* cursorHome = nullptr;
    int32_t cursorHomeDepth = 0;
    std::unique_ptr<GameTools::Sprite2D> dimmingSprite;
    std::unique_ptr<ScoreManagerBase> scoreManager;
    std::unique_ptr<ScorePopupQueueBase> scorePopups;
    std::unique_ptr<SceneTools::SceneEffectsFactoryBase> effectsFactory;
    std::unique_ptr<SceneTools::SceneEventManager> eventManager;
    std::unique_ptr<SceneTools::ScenePlayersGroup> sceneGroup;
    std::unique_ptr<QuestEngine::MiniGamesFactoryBase> miniGamesFactory;
    std::unique_ptr<QuestEngine::MiniGamesManager> miniGames;
    std::unique_ptr<QuestEngine::LocationInfo> location;
    Kestrix::Timer* playTimer = nullptr;
    std::unique_ptr<VideoManager> videoManager;
    Kestrix::Camera* camera = nullptr;
    std::unique_ptr<SceneTools::SceneCameraAnimation> cameraAnimation;
    Kestrix::Timer* loadTimer = nullptr;
    QuestEngine::SceneInfo* sceneInfo = nullptr;
    std::unique_ptr<QuestEngine::GroupManager> groupManager;
    std::unique_ptr<InventoryBarBase> inventory;
    SceneTools::ScenePlayer* locationScene = nullptr;
    std::unique_ptr<QuestEngine::SubscreenManager> subscreens;
    std::unique_ptr<QuestEngine::Diary> diary;
    std::unique_ptr<QuestEngine::Diary> artefactBook;
    std::unique_ptr<QuestEngine::TravelMap> travelMap;
    std::unique_ptr<UIBase> ui;
    std::unique_ptr<QuestEngine::HiddenObjectsHintManager> hiddenObjectsHints;
    std::unique_ptr<QuestEngine::GlintManager> glints;
    std::unique_ptr<QuestEngine::CommentManager> comments;
    std::unique_ptr<DialogBase> dialog;
    std::unique_ptr<QuestEngine::RapidClickManager> rapidClicks;
    std::unique_ptr<HintArrowsManagerBase> hintArrows;
    std::unique_ptr<QuestEngine::HoAlternativeMinigame> hoAlternative;
    std::unique_ptr<GameLogicStepsBase> steps;
    std::vector<std::unique_ptr<QuestEngine::DropZone>> dropZones;
    std::vector<SceneTools::SceneLayer*> alwaysAllowClicksLayers;
    std::vector<SceneTools::SceneLayer*> doNotDiscardLayers;
    std::vector<SceneTools::SceneLayer*> noRapidClicksLayers;
    std::vector<std::unique_ptr<GameTools::Sprite2D>> highlightSprites;
    // The data root, watched for the developer's file of inventory items.
    std::unique_ptr<Kestrix::FolderChanges> developerFolder;
    // Whether this level read the place's ".caf" and ".fvs", which only then
    // it may write back.
    bool savedStatesRead = false;
};

}  // namespace TheGame
