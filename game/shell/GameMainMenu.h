#pragma once
// The main menu: the scene "data\ui\main_menu_loaded_qk.xml" with its own
// resources and full-screen video, built at start-up, deleted while a level
// runs and built again on the way back. Each frame it publishes the current
// profile's progress, play time and score to the menu's scripts and takes
// their difficulty choice back into the profile.

#include "engine/core/FrameInput.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kestrix {
class GUIWindow;
}

namespace GameTools {
class DataKeeper;
class SoundLibrary;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace GameFramework {
class ProfileBase;
class ProfileManagerBase;
}  // namespace GameFramework

namespace QuestEngine {
struct DifficultySettings;
}

namespace TheGame {

class VideoManager;

// What the menu shows of one chapter of a profile.
struct ChapterSummary {
    bool finalQuestDone = false;
    // The quest graph's progress in percent.
    uint32_t progress = 0;
    // Seconds of play, as the level controller stored them.
    float playTime = 0.0f;
};

// What the menu reads and writes of a profile, over the game's own profile
// class: the difficulty record, each chapter's progress and the score.
class MenuProfileAccess {
public:
    virtual ~MenuProfileAccess() = default;
    // Null when the profile keeps none.
    virtual QuestEngine::DifficultySettings* GetDifficulty(GameFramework::ProfileBase& profile) = 0;
    // A choice was written into the record GetDifficulty gave.
    virtual void StoreDifficulty(GameFramework::ProfileBase&) {}
    // Chapter 0 is the main chapter, 1 the bonus chapter.
    virtual ChapterSummary GetChapter(GameFramework::ProfileBase& profile, int32_t chapter) = 0;
    virtual uint32_t GetTotalScore(GameFramework::ProfileBase& profile) = 0;
};

class GameMainMenu {
public:
    static constexpr const char* kSceneFile = "data\\ui\\main_menu_loaded_qk.xml";
    static constexpr const char* kScoreLayer = "window_main_menu/controls/button_profile/scores_text";
    static constexpr int32_t kVideoDepth = 3000;

    // Builds the menu at once. Without a profile access the profile's
    // steps are left out.
    GameMainMenu(GUITools::GUITextTool* textTool, SceneTools::SceneVariableManager* variables,
                 GameTools::SoundLibrary* sounds, GameFramework::ProfileManagerBase* profiles,
                 Kestrix::GUIWindow* parent, MenuProfileAccess* profileAccess = nullptr);
    virtual ~GameMainMenu();
    GameMainMenu(const GameMainMenu&) = delete;
    GameMainMenu& operator=(const GameMainMenu&) = delete;

    // The keeper, the scene (not started) and the video; each only when missing.
    void Create();
    void Destroy();
    // Every frame, before the handler serves its requests.
    void Update(const Kestrix::FrameInput& input);

    bool IsInExtrasWindow() const;
    bool IsFullScreenVideoPlaying() const;
    // Empty when the variable does not exist.
    std::string GetVariable(const std::string& name) const;

    // The menu's requests for the profile, each done for the current one.
    void ProcessDifficulty(GameFramework::ProfileBase& profile);
    void ProcessProgress(GameFramework::ProfileBase& profile);
    void ProcessScore(GameFramework::ProfileBase& profile);

    bool AreMenusSkipped() const { return skipMenus; }
    bool IsJustBuilt() const { return justBuilt; }
    SceneTools::ScenePlayer* GetScene() const { return scene.get(); }
    SceneTools::SceneVariableManager* GetVariableManager() const { return variables; }
    GameTools::DataKeeper* GetKeeper() const { return keeper.get(); }
    VideoManager* GetVideoManager() const { return videoManager.get(); }

private:
    Kestrix::GUIWindow* videoWindow = nullptr;
    std::unique_ptr<VideoManager> videoManager;
    GameTools::SoundLibrary* sounds = nullptr;
    GUITools::GUITextTool* textTool = nullptr;
    SceneTools::SceneVariableManager* variables = nullptr;
    Kestrix::GUIWindow* parent = nullptr;
    GameFramework::ProfileManagerBase* profiles = nullptr;
    MenuProfileAccess* profileAccess = nullptr;
    std::unique_ptr<GameTools::DataKeeper> keeper;
    std::unique_ptr<SceneTools::ScenePlayer> scene;
    bool skipMenus = false;
    bool justBuilt = false;
    // A missing score layer is logged once per build.
    bool scoreLayerReported = false;
};

}  // namespace TheGame
