#pragma once
// The controller of one running level: one place of the current chapter
// with its close-ups, the diary, the artefact book, the travel map and the
// HUD. It builds the level a slice at a time behind the loading screen,
// runs its scenes and frame steps every frame in a fixed order, and saves
// the level into the chapter folder when it is deleted.

#include "game/logic/DifficultyParameters.h"
#include "game/logic/LevelBooks.h"
#include "game/logic/LevelCamera.h"
#include "game/logic/GameLogicVariableManager.h"
#include "game/logic/LevelContext.h"
#include "game/logic/LevelHud.h"
#include "game/logic/LevelParts.h"
#include "game/logic/LevelPlaces.h"
#include "game/logic/LevelScores.h"
#include "game/logic/LevelSearch.h"
#include "engine/gui/GUIWindowHandle.h"
#include "game/shell/LevelLogic.h"
#include "scenetools/layers/SceneEventManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The pieces the frame steps share are declared with LevelContext and its parts.
namespace Kestrix {
class Camera;
class FolderChanges;
class Timer;
}  // namespace Kestrix
namespace GameTools {
class Sprite2D;
}
namespace QuestEngine {
class Item;
struct DiaryConfig;
class EditionState;
class GlintManager;
class HoAlternativeMinigame;
struct SceneInfo;
}  // namespace QuestEngine
namespace SceneTools {
class SceneCameraAnimation;
}

namespace LevelSupport {
class LevelProbe;
}

namespace TheGame {

class VideoManager;

class GameLogic : public LevelLogicBase {
public:
    static constexpr const char* kDefaultPlaylist = "game_playlist_default";
    static constexpr const char* kScenesFolder = "data\\scenes\\";
    static constexpr int32_t kLoadingDone = -1;
    // Calls after the one that ran the last building step until the level
    // reports it is ready; the last of them reports it.
    static constexpr int32_t kCallsAfterLastStep = 3;
    static constexpr float kDimmedAlpha = 0.7f;
    static constexpr float kLoweredVolume = 0.3f;
    static constexpr float kVolumeFadeSeconds = 1.0f;
    // The console's variable for leaving for a place.
    static constexpr const char* kGoToVariable = "g_go_to";

    // The six layer windows over the scenes, in the order they are made.
    enum LayerWindow : size_t {
        BooksWindow = 0,
        HintArrowsWindow = 1,
        VideoWindow = 2,
        TopRunesWindow = 3,
        MapWindow = 4,
        AlternativeWindow = 5
    };

    // `parts` names the level, its managers and windows; `levelParts` makes
    // the pieces built on their own and stays the caller's.
    GameLogic(const LevelLogicParts& parts, LevelPartsFactory& levelParts);
    // The teardown: saves the level into the chapter and releases it all.
    ~GameLogic() override;

    bool LoadStep() override;
    void Update(const Kestrix::FrameInput& input) override;
    bool IsGameCompleted() const override { return gameOver; }
    std::string GetCongratsWindowName() const override { return congratsWindowName; }

    // The console's request to leave for a place ("go_to").
    std::string goToText;

private:
    // Tests and benchmarks read the level's pieces through the probe.
    friend class LevelSupport::LevelProbe;

    // The pieces of the loaded level, as the frame steps see them.
    LevelContext& GetContext() const;
    Kestrix::GUIWindow* GetLayerWindow(size_t index) const { return layerWindows[index].get(); }
    // Leaving for a place: the close-ups close and the level finishes. The
    // steps ask for it through the frame.
    void GoToPlace(const std::string& place);
    // Places, close-ups, glints and the mahjong alternative.
    void SetupScene(SceneTools::ScenePlayer* scene, const std::string& name);
    void UpdateCurrentScene();
    void CloseSubscreen();
    void UpdateGlints();
    void UpdateHoAlternative();
    void CollectForAlternative(const QuestEngine::Item& object);
    // Achievements, the camera animation, the menu button and the game end.
    void ReceiveAchievement();
    void UpdateNewAchievementsState();
    void UpdateCameraAnimation();
    void UpdateMenuButton();
    void ProcessMainMenuInit();
    // Developer keys (cheat mode only) and the developer file.
    void HandleCheatKeys();
    void ProcessAddInventoryFile();
    void CreateLayerWindows();
    void CreateDimmingSprite();
    void CreateVariables();
    std::unique_ptr<QuestEngine::Diary> CreateDiary();
    std::unique_ptr<QuestEngine::Diary> CreateArtefactBook();
    std::unique_ptr<QuestEngine::Diary> CreateBook(const QuestEngine::DiaryConfig& config);
    std::unique_ptr<QuestEngine::TravelMap> CreateTravelMap();
    void RestartLoadTimer();
    bool IsLoadSliceOver();
    void LoadSlices();
    // The building steps, in order; each is true when it is done, false
    // when it goes on in the next call (the close-ups load one a call).
    bool LoadFirstStep();
    bool LoadPlaceScene();
    bool LoadSubscreens();
    bool LoadSetupScenes();
    bool LoadServices();
    bool LoadDialogAndLists();
    bool LoadLastStep();
    // The building steps by name, in the order they run; the loading counter
    // stands at the next one.
    enum class LoadingStep : int32_t {
        SceneInfo,
        PlaceScene,
        CloseUps,
        SetupScenes,
        Services,
        DialogAndLists,
        ScoresAndSteps,
        Count
    };
    static constexpr int32_t kLoadingStepCount = static_cast<int32_t>(LoadingStep::Count);
    bool RunLoadingStep(LoadingStep step);
    // A name from the level file or a save that becomes part of a file name.
    std::string RequirePlainName(const std::string& name, const char* what) const;
    std::wstring ChapterFile(const std::string& prefix, const std::string& suffix);
    void ApplySavedCameraAndVideo();
    // The frame, in the order Update runs it.
    bool StartFrame(bool mousePressed, bool& bookOpen);
    void UpdateLastAchievement();
    void UpdateClicks(bool mousePressed, bool clickSpent);
    void UpdateScenesAndSound(bool bookOpen);
    void UpdateHudAndBooks();
    void ServeScriptRequests();
    void CreateContext();
    // What the parts factory makes the level's pieces from, as they stand.
    LevelPartsInputs PartsInputs() const;
    void ServeSoundGroupRequest(int32_t slot, bool mute);
    void UpdateVolumes(bool lowered);
    void UpdateScenePermission(bool clickSpent);
    bool MayPlayerAct() const;
    // A window stands over the current scene: the pause, the give-item
    // pop-up, a dialog, a book, the map or the mahjong board.
    bool IsSceneCovered() const;
    bool MayClickLeft() const;
    // Saves everything the player keeps and releases the level, part by part.
    void TearDown();
    void SaveProgress(Profile& profile, QuestEngine::EditionState& chapter);
    void SaveAndReleaseCameraAndVideo();
    void SaveAndReleaseScenes(Profile& profile, QuestEngine::EditionState& chapter);
    void ReleaseScenes();
    void ReleaseLevelPieces();
    // Moves the game cursor's window under the upper parent, in front of
    // every window of the level, and back where it was.
    void TakeCursor();
    void ReturnCursor();

    LevelLogicParts parts_;
    LevelPartsFactory& levelParts;
    std::string placeName;
    bool loaded = false;
    int32_t loadingCounter = 0;
    bool gameOver = false;
    std::string congratsWindowName;
    LevelFrame frame_;
    bool volumeLowered = false;
    // Whether a window stood over the current scene last frame.
    bool sceneCovered = false;
    bool hintSystemTaken = false;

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
    std::unique_ptr<LevelScores> scores_;
    std::unique_ptr<SceneTools::SceneEffectsFactoryBase> effectsFactory;
    std::unique_ptr<SceneTools::SceneEventManager> eventManager;
    // The scenes as places: made with the scene group, kept to the end of
    // the teardown.
    std::unique_ptr<LevelPlaces> places_;
    std::unique_ptr<QuestEngine::MiniGamesFactoryBase> miniGamesFactory;
    std::unique_ptr<QuestEngine::MiniGamesManager> miniGames;
    Kestrix::Timer* playTimer = nullptr;
    std::unique_ptr<VideoManager> videoManager;
    std::unique_ptr<LevelCamera> camera_;
    // The camera has had the pose of a model that no longer moves.
    bool cameraAtRest_ = false;
    // What the new-achievements state text was last made from (received,
    // progress and required count of each) and the text itself.
    std::vector<int32_t> achievementsShown_;
    // Where each achievement's request variable was found (null: missing)
    // while the chapter's stamp was this: every frame reads every request.
    std::vector<const std::string*> achievementRequestsKept_;
    uint64_t achievementRequestsStamp_ = 0;
    // Where the last achievement stood in the manager's list when last looked for.
    size_t lastAchievementAt_ = 0;
    std::string achievementsStateShown_;
    Kestrix::Timer* loadTimer = nullptr;
    QuestEngine::SceneInfo* sceneInfo = nullptr;
    LevelSearch search_;
    LevelHud hud_;
    LevelBooks books_;
    std::unique_ptr<QuestEngine::GlintManager> glints;
    std::unique_ptr<QuestEngine::HoAlternativeMinigame> hoAlternative;
    std::unique_ptr<GameLogicStepsBase> steps;
    // Made when the level has loaded, dropped first at teardown.
    std::unique_ptr<LevelContext> context_;
    std::vector<std::unique_ptr<GameTools::Sprite2D>> highlightSprites;
    bool highlightsShown = false;
    // The data root, watched for the developer's file of inventory items.
    std::unique_ptr<Kestrix::FolderChanges> developerFolder;
    // Frames and seconds since the watch was last read; the first frame reads it.
    struct DeveloperPoll {
        int32_t frames = 0;
        float seconds = 1.0f;
    } developerPoll;
    // Whether this level read the place's ".caf" and ".fvs", which only then
    // it may write back.
    bool savedStatesRead = false;
};

}  // namespace TheGame
