/*
 * Runs the main menu as a scene that exchanges data with the rest of the game through a shared
 * variable manager. Create builds the keeper, the scene and the video, and Destroy takes them
 * down. Update starts a fresh scene, advances it, passes the current profile's data through the
 * variables and the score label, then lets the video manager process the variables. The reload
 * variable and justBuilt are raised by Create and dropped at the end of the next Update.
 */
#include "game/shell/GameMainMenu.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "engine/sound/SoundManager.h"
#include "game/shell/DifficultyRequest.h"
#include "game/shell/SkipMenus.h"
#include "game/shell/VideoManager.h"
#include "gameframework/ProfileManagerBase.h"
#include "gametools/DataKeeper.h"
#include "gametools/Sprite2D.h"
#include "guitools/GUITextTool.h"
#include "questengine/ScriptProtocol.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/managers/SceneVariableManager.h"

namespace TheGame {

namespace {

// Names of the variables one chapter's figures are published under.
struct ChapterVariables {
    const char* progress;
    const char* hours;
    const char* minutes;
};

// Indexed by the chapter number that is also passed to GetChapter, so the order must stay main,
// then bonus.
const ChapterVariables kChapters[] = {
    {"MAIN_GAMEPLAY_PROGRESS", "MAIN_GAMEPLAY_TIME_HOURS", "MAIN_GAMEPLAY_TIME_MINUTES"},
    {"BONUS_GAMEPLAY_PROGRESS", "BONUS_GAMEPLAY_TIME_HOURS", "BONUS_GAMEPLAY_TIME_MINUTES"},
};

}  // namespace

GameMainMenu::GameMainMenu(GUITools::GUITextTool* texts, SceneTools::SceneVariableManager* variableManager,
                           GameTools::SoundLibrary* soundLibrary, GameFramework::ProfileManagerBase* profileManager,
                           Kestrix::GUIWindow* parentWindow, MenuProfileAccess* access)
    : sounds(soundLibrary),
      textTool(texts),
      variables(variableManager),
      parent(parentWindow),
      profiles(profileManager),
      profileAccess(access) {
    Create();
    // Create has built the scene but not started it; the first Update does that, after these
    // variables are set.
    skipMenus = TheGame::AreMenusSkipped();
    variables->SetVar(ScriptNames::kEngineSkipMenus, skipMenus ? "1" : "0");
    if (!Kestrix::SoundManager::Get()) variables->SetVar(ScriptNames::kEngineNoSoundCard, "1");
}

GameMainMenu::~GameMainMenu() { Destroy(); }

void GameMainMenu::Create() {
    // The scene below is given a plain pointer to this keeper, so the keeper has to exist first.
    if (!keeper) {
        keeper = std::make_unique<GameTools::DataKeeper>();
        keeper->LoadResources("data\\ui\\main_menu_resources_loaded.xml", true);
        keeper->LoadResources("data\\ui\\main_menu_resources_loaded_qk.xml", true);
        keeper->LoadResources("data\\scenes\\common\\resources.xml", false);
        // The whole load runs within this call, not spread over frames, and is finished before the
        // scene is built.
        keeper->PreparePending();
        keeper->LoadPending(-1, 0.0f);
        keeper->LoadExtra(-1);
        keeper->MarkLoaded();
    }
    if (!scene) {
        scene = std::make_unique<SceneTools::ScenePlayer>(variables, kSceneFile, keeper.get(), parent, textTool,
                                                          sounds, nullptr, nullptr, false, nullptr);
    }
    variables->SetVar(ScriptNames::kEngineReloadMainMenu, "1");
    if (!videoManager) {
        // The window is held by plain pointer and goes back to the GUI manager in Destroy.
        if (!videoWindow) {
            videoWindow = Kestrix::GUIManager::Get()->CreateEmptyWindow(parent);
            videoWindow->SetDepth(kVideoDepth);
        }
        videoManager = std::make_unique<VideoManager>(videoWindow, sounds);
    }
    justBuilt = true;
    // A rebuilt menu may report a missing score layer once more.
    scoreLayerReported = false;
}

// Takes things down users first: the scene before the keeper it points to, the video manager
// before its window. The pointers are cleared, so a second call, such as the destructor's after an
// earlier Destroy, does nothing.
void GameMainMenu::Destroy() {
    scene.reset();
    keeper.reset();
    videoManager.reset();
    if (videoWindow) {
        if (Kestrix::GUIManager* gui = Kestrix::GUIManager::Get()) gui->DeleteWindow(videoWindow);
        videoWindow = nullptr;
    }
}

// Between Destroy and the next Create there is neither scene nor video manager, and a call only
// clears the two reload marks.
void GameMainMenu::Update(const Kestrix::FrameInput& input) {
    if (scene) {
        if (justBuilt && scene->GetPlayState() == SceneTools::ScenePlayer::NotStarted) scene->Start();
        // The scene moves before the profile steps, so a difficulty request its scripts make now
        // is handled in this same update.
        scene->Update(input);
        if (GameFramework::ProfileBase* profile = profiles ? profiles->currentProfile : nullptr) {
            ProcessDifficulty(*profile);
            ProcessProgress(*profile);
            ProcessScore(*profile);
        }
    }
    if (videoManager) videoManager->ProcessVariables(*variables, input.timeStep);
    // Cleared last, so the scene and the video manager have both had one update with the value at
    // "1".
    variables->SetVar(ScriptNames::kEngineReloadMainMenu, "0");
    justBuilt = false;
}

bool GameMainMenu::IsInExtrasWindow() const {
    return scene && !scene->GetVar(ScriptNames::kIsInExtrasWindow).empty();
}

// A missing or empty variable means no video; any value other than "stopped" counts as playing.
bool GameMainMenu::IsFullScreenVideoPlaying() const {
    const std::string state = GetVariable(ScriptNames::kFullscreenVideoState);
    return !state.empty() && state != "stopped";
}

std::string GameMainMenu::GetVariable(const std::string& name) const {
    return variables->HasVar(name) ? variables->GetVar(name) : std::string();
}

void GameMainMenu::ProcessDifficulty(GameFramework::ProfileBase& profile) {
    if (!profileAccess) return;
    QuestEngine::DifficultySettings* settings = profileAccess->GetDifficulty(profile);
    // Runs each frame, but the profile is stored only when a request was really taken.
    if (settings && ProcessDifficultyRequest(*variables, *settings)) profileAccess->StoreDifficulty(profile);
}

void GameMainMenu::ProcessProgress(GameFramework::ProfileBase& profile) {
    if (!profileAccess) return;
    for (int32_t chapter = 0; chapter < 2; ++chapter) {
        const ChapterSummary summary = profileAccess->GetChapter(profile, chapter);
        // A finished final quest shows as 100 whatever percentage the graph gives.
        const uint32_t progress = summary.finalQuestDone ? 100u : summary.progress;
        // Truncated toward zero; a negative or absurd time shows as none.
        const float time = summary.playTime;
        // The upper bound keeps the conversion within 32 bits, and a NaN fails both comparisons
        // and gives 0.
        const uint32_t seconds = time > 0.0f && time < 4.0e9f ? static_cast<uint32_t>(time) : 0u;
        const ChapterVariables& names = kChapters[chapter];
        variables->SetVar(names.progress, std::to_string(progress));
        variables->SetVar(names.hours, std::to_string(seconds / 3600u));
        // Leftover seconds are dropped: 7384.9 becomes 7384, shown as 2 hours and 184 / 60 = 3
        // minutes.
        variables->SetVar(names.minutes, std::to_string((seconds % 3600u) / 60u));
    }
}

void GameMainMenu::ProcessScore(GameFramework::ProfileBase& profile) {
    if (!profileAccess || !scene) return;
    SceneTools::SceneLayer* layer = scene->GetLayer(kScoreLayer);
    GameTools::Sprite2D* sprite = layer ? layer->GetSprite() : nullptr;
    Kestrix::GUITextLabel* label = sprite ? sprite->GetTextLabel() : nullptr;
    // A gap anywhere on the way from layer to sprite to label ends here; the lookup is tried again
    // next frame, only the message is not repeated.
    if (!label) {
        if (!scoreLayerReported)
            Kestrix::LogError(L"GameMainMenu::ProcessScore - layer " + Kestrix::FromUtf8(kScoreLayer) +
                              L" not found");
        scoreLayerReported = true;
        return;
    }
    // Fetched afresh each time, because the replacement below uses up the marks in this copy.
    std::wstring text = textTool->GetText("gameplay/ui/scores_text_main_menu");
    const std::wstring mark = L"#TOTAL_SCORE#";
    const std::wstring score = std::to_wstring(profileAccess->GetTotalScore(profile));
    // Replaces every mark and resumes behind the inserted digits: with score 250 and a mark at 0,
    // the next search starts at 3.
    for (size_t at = text.find(mark); at != std::wstring::npos; at = text.find(mark, at + score.size()))
        text.replace(at, mark.size(), score);
    label->SetText(text);
}

}  // namespace TheGame
