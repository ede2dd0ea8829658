#include "game/logic/GameLogic.h"

#include "engine/core/Config.h"
#include "engine/core/Error.h"
#include "engine/core/DiskPath.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Require.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Timer.h"
#include "engine/core/TimerManager.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/hud/ScoreSteps.h"
#include "game/shell/GUIGameCursor.h"
#include "game/shell/GameData.h"
#include "game/shell/MusicManager.h"
#include "game/shell/Profile.h"
#include "game/shell/VideoManager.h"
#include "game/shell/VideoManagerState.h"
#include "gameframework/GameScreen.h"
#include "gametools/DataKeeper.h"
#include "gametools/SoundLibrary.h"
#include "gametools/Sprite2D.h"
#include "gametools/xml/XMLNode.h"
#include "questengine/ScriptProtocol.h"
#include "questengine/hints/HiddenObjectsHintManager.h"
#include "questengine/locations/Diary.h"
#include "questengine/locations/LocationInfo.h"
#include "questengine/locations/SceneStateStore.h"
#include "questengine/locations/Subscreen.h"
#include "questengine/locations/SubscreenInfo.h"
#include "questengine/locations/SubscreenManager.h"
#include "questengine/locations/SubscreenManagerState.h"
#include "questengine/locations/TravelMap.h"
#include "questengine/minigames/HoAlternativeMinigame.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/minigames/MiniGamesFactoryBase.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "questengine/objects/CommentManager.h"
#include "questengine/objects/DropZone.h"
#include "questengine/objects/GlintManager.h"
#include "questengine/objects/GroupManager.h"
#include "questengine/objects/Item.h"
#include "questengine/objects/RapidClickManager.h"
#include "questengine/progress/AchievementManager.h"
#include "questengine/progress/Achievement.h"
#include "questengine/inventory/InventoryState.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/ScenePlayersGroup.h"
#include "scenetools/animation/SceneCameraAnimation.h"
#include "scenetools/animation/SceneCameraAnimationState.h"
#include "scenetools/effects/SceneEffectsFactoryBase.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/managers/SceneSoundManager.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <cstdlib>

namespace TheGame {

namespace {

using Kestrix::Vector2;

constexpr int32_t kLevelCameraKind = 1;
constexpr float kCameraAnimationSpeed = 10.0f;
constexpr const char* kGoToVariable = "g_go_to";
constexpr const char* kAchievementsVariables[] = {ScriptNames::kCurrentAchievementsState,
                                                  ScriptNames::kNewAchievementsState,
                                                  ScriptNames::kOldAchievementsState};
constexpr const char* kLastAchievement = "achievment_10";
constexpr int32_t kHighlightDepth = 300;

// Depths of the six layer windows, in the order they are made.
constexpr int32_t kLayerDepths[] = {500, 500, 600, 10000, 200, 0};
// The cursor's window under the upper parent stands in front of them all and
// of whatever they hold, whose depths add to theirs.
constexpr int32_t kCursorDepth = 20000;

// A flag attribute counts when present and its integer value is not 0.
bool FlagAttribute(GameTools::XMLNode<char>* element, const char* name) {
    const char* value = element ? element->GetAttribute(name) : nullptr;
    return value && std::atoi(value) != 0;
}

bool HasAttribute(GameTools::XMLNode<char>* element, const char* name) {
    return element && element->GetAttribute(name) != nullptr;
}

bool IsPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("\\/:") == std::string::npos && name.find("..") == std::string::npos;
}

// The books keep their scenes in the profile like every scene of the level.
class ProfileSceneStore : public QuestEngine::SceneStateStore {
public:
    explicit ProfileSceneStore(Profile& owner) : profile(owner) {}
    void SaveSceneState(SceneTools::ScenePlayer* player, const std::string& name) override {
        profile.SaveSceneState(player, name);
    }
    void LoadSceneState(SceneTools::ScenePlayer* player, const std::string& name) override {
        profile.LoadSceneState(player, name);
    }

private:
    Profile& profile;
};


}  // namespace

GameLogic::GameLogic(const LevelLogicParts& parts, LevelPartsFactory& factory)
    : LevelLogicBase(parts.level, parts.stage), parts_(parts), levelParts(factory) {
    if (!parts.profile || !parts.level || !parts.level->node || !parts.levelKeeper || !parts.upperWindow ||
        !parts.bottomWindow)
        Kestrix::LogAbort(L"(GameLogic::GameLogic): The level needs a profile, its level node, its data and "
                          L"both parent windows");
    Profile& profile = *parts.profile;
    GameTools::XMLNode<char>* node = parts.level->node;
    const char* place = node->GetAttribute("place");
    placeName = RequirePlainName(place ? place : "", "place");

    difficulty.Build(profile.difficulty);
    CreateLayerWindows();

    CreateDimmingSprite();
    CreateVariables();
    scoreManager = levelParts.CreateScoreManager(*this);
    scorePopups = levelParts.CreateScorePopupQueue(*this);
    const std::string achievements = profile.GetAchievements().GetStateString();
    for (const char* name : kAchievementsVariables) variables->SetVar(name, achievements);

    effectsFactory = levelParts.CreateEffectsFactory(*this);
    eventManager = std::make_unique<SceneTools::SceneEventManager>();
    sceneGroup = std::make_unique<SceneTools::ScenePlayersGroup>(parts.levelKeeper, parts.textTool, parts.sounds,
                                                                 variables, eventManager.get());
    miniGamesFactory = levelParts.CreateMiniGamesFactory(*this);
    miniGames = std::make_unique<QuestEngine::MiniGamesManager>(parts.levelKeeper, nullptr, node, *miniGamesFactory,
                                                                parts.gameData, *variables, *sceneGroup, parts.sounds,
                                                                parts.textTool, profile);

    QuestEngine::EditionState& chapter = profile.GetCurrentEdition();
    if (chapter.hintSystem) hintSystem = chapter.hintSystem->GetHintSystem();
    TakeCursor();

    const char* playlist = node->GetAttribute("playlist");
    if (parts.music) parts.music->playlistName = playlist && *playlist ? playlist : kDefaultPlaylist;

    location = std::make_unique<QuestEngine::LocationInfo>(node);
    hiddenObjectPlace = !location->GetItemsFilePath().empty();
    frame_.groupsCompleted = false;
    variables->SetVar(ScriptNames::kCurrentPlace, placeName);

    playTimer = Kestrix::Require<Kestrix::TimerManager>(L"GameLogic::GameLogic").CreateTimer(chapter.playTime, false);
    videoManager = std::make_unique<VideoManager>(layerWindows[VideoWindow].get(), parts.sounds);

    CreateCamera();

    if (Kestrix::Config* config = Kestrix::Config::Get())
        config->RegisterVariable("", kGoToVariable, Kestrix::ConfigString, false, &goToText);
    loadTimer = Kestrix::Require<Kestrix::TimerManager>(L"GameLogic::GameLogic").CreateTimer(0.0f, true);
}

std::string GameLogic::RequirePlainName(const std::string& name, const char* what) const {
    if (IsPlainName(name)) return name;
    Kestrix::LogAbort(L"Level " + std::to_wstring(parts_.level->stageIndex + 1) + L"-" +
                      std::to_wstring(parts_.level->levelIndex + 1) + L": the " + Kestrix::ToWide(what) +
                      L" name '" + Kestrix::ToWide(name) + L"' is not a plain file name!");
}

void GameLogic::CreateLayerWindows() {
    Kestrix::GUIManager& gui = Kestrix::Require<Kestrix::GUIManager>(L"GameLogic::CreateLayerWindows");
    for (int32_t depth : kLayerDepths) {
        Kestrix::GUIWindowHandle window(gui.CreateEmptyWindow(parts_.upperWindow));
        window->SetDepth(depth);
        layerWindows.push_back(std::move(window));
    }
}

// The black sheet over the scenes that dims them under an open book.
void GameLogic::CreateDimmingSprite() {
    dimmingSprite = std::make_unique<GameTools::Sprite2D>(Vector2(1.0f, 1.0f), parts_.levelKeeper->GetDefaultShader(),
                                                          Vector2(0.0f, 0.0f), GameFramework::ScreenSize());
    if (Kestrix::GUIWindow* window = dimmingSprite->GetControl()) {
        window->SetParent(parts_.upperWindow);
        window->SetDepth(0);
        window->visible = true;
        window->UpdateVisibility();
    }
    dimmingSprite->SetColor(Kestrix::Color(0.0f, 0.0f, 0.0f, 0.0f));
}

void GameLogic::CreateCamera() {
    camera = Kestrix::Require<Kestrix::CameraManager>(L"GameLogic::GameLogic").CreateCamera(kLevelCameraKind);
    camera->viewWidth = GameFramework::kScreenWidth;
    camera->viewHeight = GameFramework::kScreenHeight;
    camera->nearValue = 500.0f;
    camera->farValue = -500.0f;
    cameraAnimation = std::make_unique<SceneTools::SceneCameraAnimation>(parts_.levelKeeper, camera);
    cameraAnimation->speed = kCameraAnimationSpeed;
}

void GameLogic::CreateVariables() {
    Profile& profile = *parts_.profile;
    variables = &profile.GetCurrentVariables();
    profile.mainChapter.ReadVariables();
    profile.bonusChapter.ReadVariables();
    variables->SetVar(ScriptNames::kGameplayType,
                      profile.currentChapter == QuestEngine::ProfileHOG::BonusChapter ? "qk" : "jx");
    logicVariables = std::make_unique<GameLogicVariableManager>();
    logicVariables->BindVariables(*variables);
    std::string& hiddenCompleted = variables->GetVarRef(ScriptNames::kHiddenCompleted + placeName);
    std::string& allCollected = variables->GetVarRef(ScriptNames::kAllItemsCollectedOn + placeName);
    if (hiddenCompleted == "1" && allCollected.empty()) {
        allCollected = "1";
        hiddenCompleted.clear();
    }
    variables->SetVar(ScriptNames::kIsVarnel, "1");
}

void GameLogic::RestartLoadTimer() {
    loadTimer->GetTime();
    loadTimer->SetTime(0.0f);
}

bool GameLogic::IsLoadSliceOver() {
    const GameTools::DataKeeper& data = *parts_.levelKeeper;
    return !data.GetContinueSteps() || loadTimer->GetTime() > data.GetSliceBudget();
}

bool GameLogic::LoadStep() {
    if (loaded) return true;
    // The handler fills the level's data first; a controller made over data
    // still loading finishes it before building on it.
    if (!parts_.levelKeeper->IsLoaded()) {
        parts_.levelKeeper->LoadStep();
        return false;
    }
    RestartLoadTimer();
    if (!LoadSlices()) return false;
    if (loadingCounter == kLastLoadingStep) {
        loadingCounter = kLoadingDone;
        Kestrix::Require<Kestrix::TimerManager>(L"GameLogic::LoadStep").DeleteTimer(loadTimer);
        loadTimer = nullptr;
        loaded = true;
        return true;
    }
    ++loadingCounter;
    return false;
}

// The building steps from where the counter stands, as many as the slice
// has time for; false when the slice ended before the last.
bool GameLogic::LoadSlices() {
    bool stepped = false;
    // Each step may start only while the one before left time in the slice.
    const auto sliceOver = [&]() {
        if (stepped && IsLoadSliceOver()) return true;
        RestartLoadTimer();
        stepped = true;
        return false;
    };
    if (loadingCounter == 0) {
        sliceOver();
        LoadFirstStep();
        loadingCounter = 1;
    }
    if (loadingCounter == 1) {
        if (sliceOver()) return false;
        locationScene = sceneGroup->AddScene(location->GetSceneFilePath(), parts_.bottomWindow, nullptr,
                                             effectsFactory.get(), placeName);
        loadingCounter = 2;
    }
    if (loadingCounter == 2) {
        if (sliceOver()) return false;
        loadingCounter = 3;
    }
    if (loadingCounter == 3) {
        if (sliceOver()) return false;
        LoadSubscreens();
        if (loadingCounter == 3) return false;
    }
    if (loadingCounter == 4) {
        if (sliceOver()) return false;
        LoadSetupScenes();
        loadingCounter = 5;
    }
    if (loadingCounter == 5) {
        if (sliceOver()) return false;
        LoadServices();
        loadingCounter = 6;
    }
    if (loadingCounter == 6) {
        if (sliceOver()) return false;
        LoadDialogAndLists();
        loadingCounter = 7;
    }
    if (loadingCounter == 7) {
        if (sliceOver()) return false;
        LoadLastStep();
    }
    return true;
}

void GameLogic::LoadFirstStep() {
    Profile& profile = *parts_.profile;
    QuestEngine::EditionState& chapter = profile.GetCurrentEdition();
    sceneInfo = chapter.FindSceneInfo(placeName);
    if (!sceneInfo) {
        sceneInfo = &chapter.GetSceneInfo(placeName);
        if (!profile.Save()) Kestrix::LogError(L"(GameLogic::LoadStep): The profile was not saved");
    }
    if (hiddenObjectPlace) {
        groupManager = std::make_unique<QuestEngine::GroupManager>(location->GetItemsFilePath(), parts_.textTool,
                                                                   placeName);
        if (!sceneInfo->groupNames.empty()) {
            groupManager->RestoreFromSceneInfo(*sceneInfo);
        } else {
            const char* tutorial = parts_.level->node->GetAttribute("tutorial_item");
            if (tutorial && *tutorial) groupManager->PlaceTutorialGroup(tutorial);
            groupManager->SaveToSceneInfo(*sceneInfo);
        }
    }
    inventory = levelParts.CreateInventory(*this);
}

void GameLogic::LoadSubscreens() {
    QuestEngine::EditionState& chapter = parts_.profile->GetCurrentEdition();
    if (!subscreens)
        subscreens = std::make_unique<QuestEngine::SubscreenManager>(
            parts_.level->node->GetChild("subscreens"), kScenesFolder, *sceneGroup, locationScene->GetRootWindow());
    if (subscreens->LoadNextScene()) loadingCounter = 4;
    if (chapter.subscreens) subscreens->LoadState(*chapter.subscreens);
}

void GameLogic::LoadSetupScenes() {
    SetupScene(locationScene, placeName);
    for (const auto& subscreen : subscreens->GetSubscreens())
        SetupScene(subscreen->GetScene(), RequirePlainName(subscreen->GetName(), "sub-screen"));
    CreateDiary();
    CreateArtefactBook();
    CreateTravelMap();
    ui = levelParts.CreateUI(*this);
    ui->SetSkipRechargeTime(difficulty.skipRechargeTime);
    if (SceneTools::ScenePlayer* hud = ui->GetScene()) parts_.profile->LoadUIState(hud);
}

void GameLogic::LoadServices() {
    QuestEngine::EditionState& chapter = parts_.profile->GetCurrentEdition();
    if (chapter.inventory) inventory->RestoreEntries(*chapter.inventory);
    inventory->Show(false);
    chapter.WriteSceneInfo(*sceneInfo);
    if (hiddenObjectPlace) {
        std::vector<QuestEngine::SceneHintsFile> files;
        files.push_back({placeName, location->GetHintsFilePath()});
        for (const auto& subscreen : location->subscreens)
            if (!subscreen->GetHintsFilePath().empty())
                files.push_back({subscreen->GetName(), subscreen->GetHintsFilePath()});
        hiddenObjectsHints = std::make_unique<QuestEngine::HiddenObjectsHintManager>(variables, files, *sceneGroup);
    }
    glints = std::make_unique<QuestEngine::GlintManager>(*sceneGroup, hintSystem, parts_.levelKeeper,
                                                         QuestEngine::GlintTiming{6.0f, 9.0f, 5.0f},
                                                         subscreens.get(), parts_.level->node);
}

void GameLogic::LoadDialogAndLists() {
    comments = std::make_unique<QuestEngine::CommentManager>(parts_.textTool);
    dialog = levelParts.CreateDialog(*this);
    QuestEngine::EditionState& chapter = parts_.profile->GetCurrentEdition();
    if (chapter.dialog && chapter.dialog->active)
        dialog->Start(chapter.dialog->name, chapter.dialog->modal, chapter.dialog->position);
    dialogActiveAtLoad = dialog->IsActive();
    if (hiddenObjectPlace) rapidClicks = std::make_unique<QuestEngine::RapidClickManager>(difficulty);
    if (groupManager && groupManager->CountOpenGroups() > 0) {
        ui->ShowObjectList(true);
        inventory->Show(false);
    } else {
        if (groupManager) frame_.groupsCompleted = true;
        ui->ShowObjectList(false);
        inventory->Show(true);
    }
}

void GameLogic::LoadLastStep() {
    hintArrows = levelParts.CreateHintArrowsManager(*this);
    if (ProfileScoreState* score = parts_.profile->scoreState.get()) {
        // A save from before plates were settled at a level's end.
        SettleWaitingPlates(*score, parts_.profile->totalScore);
        scorePopups->Restore(*score);
        scoreManager->Restore(*score);
    }
    if (rapidClicks) rapidClicks->clickTimes.clear();
    // A pause asked for while the level loaded is dropped.
    state_ = StateRunning;
    for (const auto& player : sceneGroup->GetPlayers()) player->GetLayerContainer()->SetCamera(camera);
    steps = levelParts.CreateSteps(*this);
    CreateContext();
}

LevelContext& GameLogic::GetContext() const {
    if (!context_) Kestrix::LogAbort(L"(GameLogic::GetContext): The level has not loaded");
    return *context_;
}

void GameLogic::CreateContext() {
    context_.reset(new LevelContext{*this,
                                    parts_,
                                    frame_,
                                    placeName,
                                    hiddenObjectPlace,
                                    rewardItemName,
                                    dialogActiveAtLoad,
                                    *variables,
                                    *logicVariables,
                                    difficulty,
                                    *sceneGroup,
                                    locationScene,
                                    *miniGames,
                                    *videoManager,
                                    subscreens.get(),
                                    diary.get(),
                                    artefactBook.get(),
                                    travelMap.get(),
                                    comments.get(),
                                    ui.get(),
                                    inventory.get(),
                                    dialog.get(),
                                    hintSystem,
                                    groupManager.get(),
                                    hiddenObjectsHints.get(),
                                    rapidClicks.get(),
                                    dropZones,
                                    alwaysAllowClicksLayers,
                                    doNotDiscardLayers,
                                    noRapidClicksLayers,
                                    layerWindows[HintArrowsWindow].get(),
                                    layerWindows[TopRunesWindow].get()});
}

void GameLogic::CreateDiary() {
    diary = CreateBook({"diary", "data\\diary\\scene.xml", "sounds/ui/book_open", "sounds/ui/book_close"});
}

void GameLogic::CreateArtefactBook() {
    artefactBook = CreateBook(
        {"artefact", "data\\artefact\\scene.xml", "sounds/ui/artefact_open", "sounds/ui/artefact_close"});
}

std::unique_ptr<QuestEngine::Diary> GameLogic::CreateBook(const QuestEngine::DiaryConfig& config) {
    auto book = std::make_unique<QuestEngine::Diary>(config, layerWindows[BooksWindow].get(), parts_.textTool,
                                                     parts_.gameData, parts_.sounds, variables);
    ProfileSceneStore store(*parts_.profile);
    book->LoadState(store);
    return book;
}

void GameLogic::CreateTravelMap() {
    Profile& profile = *parts_.profile;
    travelMap = std::make_unique<QuestEngine::TravelMap>(
        parts_.gameData, parts_.sounds, profile.currentChapter == QuestEngine::ProfileHOG::BonusChapter,
        parts_.textTool, hintSystem, difficulty.hintEnabled, variables, layerWindows[MapWindow].get());
    profile.LoadSceneState(&travelMap->GetScene(), "_map");
    travelMap->UpdateAvailability();
}

std::wstring GameLogic::ChapterFile(const std::string& prefix, const std::string& suffix) {
    return parts_.profile->GetChapterFolder() + L"\\" + Kestrix::ToWide(prefix + placeName + suffix);
}

void GameLogic::SetupScene(SceneTools::ScenePlayer* scene, const std::string& name) {
    SceneTools::SceneLayerContainer& layers = *scene->GetLayerContainer();
    for (const auto& owned : layers.GetLayers()) {
        SceneTools::SceneLayer* layer = owned.get();
        GameTools::XMLNode<char>* element = layer->GetElement();
        if (HasAttribute(element, "accepts_items")) dropZones.push_back(std::make_unique<QuestEngine::DropZone>(layer));
        const bool inventoryItem = inventory && inventory->IsInventoryItem(layer->GetName());
        QuestEngine::Item* hiddenObject = groupManager ? groupManager->FindItem(layer->GetName()) : nullptr;
        if (inventoryItem && hiddenObject) rewardItemName = hiddenObject->name;
        if (const char* miniGame = element ? element->GetAttribute("mini_game_name") : nullptr) {
            SceneTools::SceneLayer* clickArea = layer;
            const char* areaPath = element->GetAttribute("mini_game_click_area_layer");
            if (areaPath && *areaPath)
                if (SceneTools::SceneLayer* area = scene->GetLayer(areaPath)) clickArea = area;
            miniGames->RegisterMiniGame(clickArea, scene, miniGame, layer);
        }
        if (FlagAttribute(element, "no_rapid_clicks")) noRapidClicksLayers.push_back(layer);
        if (FlagAttribute(element, "always_allow_clicks")) alwaysAllowClicksLayers.push_back(layer);
        if (FlagAttribute(element, "do_not_discard_item")) doNotDiscardLayers.push_back(layer);
        Kestrix::GUIWindow* window = layer->GetWindow();
        if (window && (hiddenObject || inventoryItem || layer->GetName().find("active_zone") != std::string::npos ||
                       HasAttribute(element, "cheat_highlight"))) {
            auto sprite = std::make_unique<GameTools::Sprite2D>(Vector2(1.0f, 1.0f),
                                                                parts_.levelKeeper->GetDefaultShader(),
                                                                Vector2(0.0f, 0.0f), window->GetSize());
            sprite->SetColor(Kestrix::Color(1.0f, 1.0f, 1.0f, 0.5f));
            if (Kestrix::GUIWindow* control = sprite->GetControl()) {
                control->SetParent(window);
                control->SetDepth(kHighlightDepth);
                control->visible = false;
                control->UpdateVisibility();
            }
            highlightSprites.push_back(std::move(sprite));
        }
    }
    parts_.profile->LoadSceneState(scene, name);
    ApplySavedCameraAndVideo();
    for (const auto& owned : layers.GetLayers()) {
        SceneTools::SceneLayer* layer = owned.get();
        if (!inventory || !inventory->IsInventoryItem(layer->GetName())) continue;
        if (variables->GetVarRef(ScriptNames::kCollected + name + "-" + layer->GetPath()).empty()) continue;
        // Collected on an earlier visit: neither seen nor clicked again.
        if (Kestrix::GUIWindow* window = layer->GetWindow()) {
            window->visible = false;
            window->UpdateVisibility();
            window->SetAlpha(0.0f);
        }
        layer->SetEnabled(false);
    }
    if (scene->GetPlayState() == SceneTools::ScenePlayer::NotStarted) scene->Start();
}

void GameLogic::ApplySavedCameraAndVideo() {
    savedStatesRead = true;
    const std::wstring cameraPath = ChapterFile("", "_animation.caf");
    if (Kestrix::IsFile(cameraPath)) {
        SceneTools::SceneCameraAnimationState state;
        // A damaged file is logged and refused; the camera starts fresh.
        if (SceneTools::SceneCameraAnimationState::LoadFromFile(cameraPath, state)) {
            cameraAnimation->LoadState(state);
        } else {
            parts_.profile->GetCurrentEdition().KeepAside(cameraPath);
        }
    }
    const std::wstring videoPath = ChapterFile("full_screen_video_state_", ".fvs");
    if (Kestrix::IsFile(videoPath)) {
        VideoManagerState state;
        if (VideoManagerState::LoadFromFile(videoPath, state)) {
            videoManager->RestoreState(state, *variables);
        } else {
            parts_.profile->GetCurrentEdition().KeepAside(videoPath);
        }
    }
}

bool GameLogic::IsBookOpen() const {
    return (diary && diary->IsOpen()) || (artefactBook && artefactBook->IsOpen());
}

bool GameLogic::IsMapOpen() const { return travelMap && travelMap->IsOpen(); }

void GameLogic::Update(const QuestEngine::FrameInput& input) {
    GameLogicBase::Update(input);
    if (!loaded) return;
    LevelContext& level = *context_;
    frame_.input = input;
    const bool mousePressed = input.leftPressed;

    // Whether a book was open as the frame began, before this click.
    bool bookOpen = false;
    const bool clickSpent = StartFrame(mousePressed, bookOpen);
    steps->ProcessDialogs(level);
    steps->ProcessFullScreenVideo(level);
    UpdateMenuButton();
    steps->ProcessRapidClicks(level);
    UpdateClicks(mousePressed, clickSpent);
    UpdateScenesAndSound(bookOpen);
    UpdateHudAndBooks();
    ServeScriptRequests();
}

// The pause, the play time, the books' dimming, the difficulty and the
// music; true when the click of this frame closed the diary.
bool GameLogic::StartFrame(bool mousePressed, bool& bookOpen) {
    Profile& profile = *parts_.profile;
    GameLogicVariableManager& vars = *logicVariables;
    ProcessAddInventoryFile();
    frame_.paused = state_ != StateRunning;
    UpdateLastAchievement();

    playTimer->GetTime();
    playTimer->SetPaused(frame_.paused);
    bookOpen = IsBookOpen();
    dimmingSprite->SetAlpha(bookOpen ? kDimmedAlpha : 0.0f);

    // The diary closes at once, so the click that closed it is spent: it
    // reaches no scene in this frame.
    bool clickSpent = false;
    if (diary->IsOpen() && !diary->GetScene().GetLayerContainer()->IsAnyHovered() && mousePressed &&
        dimmingSprite->GetControl() && dimmingSprite->GetControl()->hover && !ui->IsBusy()) {
        diary->Close();
        clickSpent = true;
    }

    ProcessMainMenuInit();
    difficulty.Build(profile.difficulty);
    profile.difficulty.Publish(*variables);

    if (vars.IsSet(VarChangePlaylist)) {
        if (parts_.music) parts_.music->playlistName = vars[VarChangePlaylist];
        vars.ClearSlot(VarChangePlaylist);
    }
    if (parts_.music) parts_.music->paused = vars.IsSet(VarMuteGameMusic) || frame_.paused;
    return clickSpent;
}

// The last achievement comes with all the others.
void GameLogic::UpdateLastAchievement() {
    QuestEngine::AchievementManager& achievements = parts_.profile->GetAchievements();
    size_t received = 0;
    for (const auto& achievement : achievements.GetAchievements())
        if (achievement->received) ++received;
    if (!achievements.GetAchievements().empty() && received == achievements.GetAchievements().size() - 1)
        achievements.SetProgress(kLastAchievement, "");
    if (const QuestEngine::Achievement* last = achievements.Find(kLastAchievement))
        if (last->received) variables->SetVar(ScriptNames::kAllAchievementsReceived, "1");
}

// Which scene takes the clicks, the cursor, and this frame's left click.
void GameLogic::UpdateClicks(bool mousePressed, bool clickSpent) {
    LevelContext& level = *context_;
    UpdateCurrentScene();
    steps->ClassifyHoveredLayer(level);
    UpdateScenePermission(clickSpent);
    steps->UpdateCursor(level);
    frame_.clickState = ClickState::None;
    frame_.clickFlag = false;
    if (mousePressed && !clickSpent && MayClickLeft()) steps->HandleClick(level);
}

// The close-ups, the sound groups and volumes, and the scenes themselves.
void GameLogic::UpdateScenesAndSound(bool bookOpen) {
    const GameLogicVariableManager& vars = *logicVariables;
    QuestEngine::MiniGameBase* openGame = miniGames->GetOpenMiniGame();
    subscreens->closeControlsEnabled = (!openGame || openGame->IsCloseAllowed()) &&
                                       !vars.IsSet(VarDisableCloseSubscreen) && !vars.IsSet(VarLockScene) &&
                                       !diary->IsOpen() && !IsMapOpen();
    subscreens->Update(frame_.paused, false, frame_.input);

    ServeSoundGroupRequest(VarMuteSoundGroups, true);
    ServeSoundGroupRequest(VarUnmuteSoundGroups, false);
    for (const auto& player : sceneGroup->GetPlayers())
        if (SceneTools::SceneSoundManager* sounds = player->GetSoundManager()) sounds->SetPaused(frame_.paused);
    UpdateVolumes(bookOpen || IsMapOpen());

    sceneGroup->SetPaused(frame_.paused);
    sceneGroup->Update();
}

// The camera, the close-up asked for, the HUD's button and right click, the
// mahjong alternative, the HUD, the books, the map and the puzzles.
void GameLogic::UpdateHudAndBooks() {
    LevelContext& level = *context_;
    UpdateCameraAnimation();
    CloseSubscreen();
    if (!frame_.paused) steps->UpdateHintAndSkip(level);
    steps->HandleRightClick(level);
    UpdateHoAlternative();
    steps->UpdateHud(level);

    diary->Update(frame_.paused, frame_.input);
    artefactBook->Update(frame_.paused, frame_.input);
    travelMap->Update(frame_.paused);
    miniGames->Update(frame_.paused, frame_.diaryOpen, frame_.mapOpen, frame_.input);
    (*logicVariables)[VarInventoryItemOnMouse] =
        inventory->IsDraggingItem() ? inventory->GetActiveItemName() : std::string();
}

// What the scripts asked for this frame: items, comments, collected
// objects, achievements and leaving for another place.
void GameLogic::ServeScriptRequests() {
    LevelContext& level = *context_;
    GameLogicVariableManager& vars = *logicVariables;
    steps->ProcessGiveItemPopUp(level);
    steps->ProcessHiddenObjects(level);
    steps->ProcessComments(level);
    UpdateGlints();
    steps->UpdateHiddenObjectFlights();
    if (groupManager && locationScene) groupManager->UpdateLayerStates(*locationScene);

    if (vars.IsSet(VarCollectHoItem)) {
        const std::string name = vars[VarCollectHoItem];
        vars.ClearSlot(VarCollectHoItem);
        steps->CollectItemByName(level, name);
    }
    ReceiveAchievement();
    if (vars.IsSet(VarSceneStartup)) vars.ClearSlot(VarSceneStartup);
    if (vars.IsSet(VarGoToPlace)) {
        const std::string place = vars[VarGoToPlace];
        vars.ClearSlot(VarGoToPlace);
        GoToPlace(place);
    }
    UpdateNewAchievementsState();
    HandleCheatKeys();
}

void GameLogic::UpdateScenePermission(bool clickSpent) {
    if (!frame_.currentScene) return;
    const bool itemActive = inventory->IsDraggingItem();
    const bool enabled = !clickSpent && !frame_.paused && !ui->IsBusy() && !inventory->IsUnderCursor() &&
                         (!itemActive || frame_.hovered.alwaysAllowClicks) && !inventory->IsGiveItemPopUpOpen() &&
                         !inventory->IsItemInUseAnimation() && !inventory->AreItemsFlying() && !dialog->IsActive() &&
                         !IsBookOpen() && !IsMapOpen() && !logicVariables->IsSet(VarLockScene) &&
                         !IsHoAlternativeOpen() && !ui->IsPenaltyPlaying();
    frame_.currentScene->GetLayerContainer()->SetAcceptsInput(enabled);
}

bool GameLogic::MayClickLeft() const {
    const bool shaking = parts_.cursor && parts_.cursor->shaking;
    return frame_.currentScene && !frame_.paused && !inventory->IsGiveItemPopUpOpen() && !inventory->IsUnderCursor() &&
           !inventory->AreItemsFlying() && !shaking && !logicVariables->IsSet(VarLockScene) &&
           !ui->IsPenaltyPlaying() && !ui->IsBusy() && !dialog->IsActive() && !IsMapOpen() &&
           !IsHoAlternativeOpen() && !IsBookOpen();
}

void GameLogic::ServeSoundGroupRequest(int32_t slot, bool mute) {
    std::string& request = logicVariables->Get(slot);
    if (request.empty()) return;
    // Text that is no number means group 0.
    const uint32_t group = static_cast<uint32_t>(std::strtoul(request.c_str(), nullptr, 10));
    bool known = false;
    for (const auto& player : sceneGroup->GetPlayers()) {
        SceneTools::SceneSoundManager* sounds = player->GetSoundManager();
        if (!sounds || sounds->GetGroups().count(group) == 0) continue;
        sounds->MuteSoundsGroup(group, mute);
        known = true;
    }
    if (!known)
        Kestrix::LogError(L"(GameLogic::Update): No scene of the level has the sound group " + std::to_wstring(group) +
                          L" named by '" + Kestrix::ToWide(request) + L"'");
    request.clear();
}

void GameLogic::UpdateVolumes(bool lowered) {
    if (lowered == volumeLowered) return;
    volumeLowered = lowered;
    if (!parts_.sounds) return;
    const float target = lowered ? kLoweredVolume : 1.0f;
    parts_.sounds->FadeGroupVolume("environment", target, kVolumeFadeSeconds);
    parts_.sounds->FadeGroupVolume("music", target, kVolumeFadeSeconds);
}

void GameLogic::TakeCursor() {
    Kestrix::GUIWindow* window = parts_.cursor ? parts_.cursor->GetWindow() : nullptr;
    if (!window || window->GetParent() == parts_.upperWindow) return;
    cursorTaken = true;
    cursorHome = window->GetParent();
    cursorHomeDepth = window->GetDepth();
    window->SetParent(parts_.upperWindow);
    window->SetDepth(kCursorDepth);
}

void GameLogic::ReturnCursor() {
    Kestrix::GUIWindow* window = parts_.cursor ? parts_.cursor->GetWindow() : nullptr;
    // Only a cursor still where this level put it goes back.
    if (!window || !cursorTaken || window->GetParent() != parts_.upperWindow) return;
    window->SetParent(cursorHome);
    window->SetDepth(cursorHomeDepth);
    cursorTaken = false;
}

GameLogic::~GameLogic() {
    // First, so that no failure of the teardown leaves it under the level.
    ReturnCursor();
    try {
        TearDown();
    } catch (const Kestrix::Error& error) {
        Kestrix::LogError(L"(GameLogic::~GameLogic): " + error.GetMessage());
    }
}

// Each part saves what the player keeps of it, then goes; the order is the
// one the parts depend on: the flights and the popups settle first, the
// books, the map and the scores before the scenes they draw over, the scenes
// and the inventory before the level's variables, and the profile last.
void GameLogic::TearDown() {
    Profile& profile = *parts_.profile;
    QuestEngine::EditionState& chapter = profile.GetCurrentEdition();
    context_.reset();
    if (steps) steps->DeleteHiddenObjectFlights();
    SaveProgress(profile, chapter);
    SaveAndReleaseOverlays(profile);
    if (steps) steps->LandCollectionPiece();
    SaveAndReleaseScores(profile);
    SaveAndReleaseCameraAndVideo();
    SaveAndReleaseScenes(profile, chapter);
    ReleaseLevelPieces(chapter);
    if (loaded && !profile.Save()) Kestrix::LogError(L"(GameLogic::~GameLogic): The profile was not saved");
    if (loadTimer) {
        Kestrix::Require<Kestrix::TimerManager>(L"GameLogic::~GameLogic").DeleteTimer(loadTimer);
    }
    loadTimer = nullptr;
    dimmingSprite.reset();
    profile.mainChapter.WriteVariables();
    profile.bonusChapter.WriteVariables();
    logicVariables.reset();
}

// The play time, the groups found and the quests done.
void GameLogic::SaveProgress(Profile& profile, QuestEngine::EditionState& chapter) {
    if (playTimer) {
        chapter.playTime = playTimer->GetTime();
        Kestrix::Require<Kestrix::TimerManager>(L"GameLogic::SaveProgress").DeleteTimer(playTimer);
        playTimer = nullptr;
    }
    if (loaded && groupManager && sceneInfo) {
        groupManager->SaveToSceneInfo(*sceneInfo);
        chapter.WriteSceneInfo(*sceneInfo);
    }
    if (loaded) {
        profile.mainChapter.WriteHintSystemState();
        profile.bonusChapter.WriteHintSystemState();
    }
    rapidClicks.reset();
}

// The HUD, the two books and the travel map, each with its saved state.
void GameLogic::SaveAndReleaseOverlays(Profile& profile) {
    if (ui) {
        ui->HidePopupItems();
        if (loaded && ui->GetScene()) profile.SaveUIState(ui->GetScene());
        ui.reset();
    }
    for (std::unique_ptr<QuestEngine::Diary>* book : {&diary, &artefactBook}) {
        if (!*book) continue;
        ProfileSceneStore store(profile);
        (*book)->SaveState(store);
        book->reset();
    }
    if (travelMap) {
        profile.SaveSceneState(&travelMap->GetScene(), "_map");
        travelMap.reset();
    }
    hiddenObjectsHints.reset();
    hintArrows.reset();
}

void GameLogic::SaveAndReleaseScores(Profile& profile) {
    if (scorePopups && loaded && profile.scoreState) {
        scorePopups->Save(*profile.scoreState);
        SettleWaitingPlates(*profile.scoreState, profile.totalScore);
        // The plate handed to the HUD was counted then, and is this place's.
        if (logicVariables) logicVariables->ClearSlot(VarBonusPlateName);
    }
    scorePopups.reset();
    if (scoreManager && loaded && profile.scoreState) scoreManager->Save(*profile.scoreState);
    scoreManager.reset();
}

// A failed write is logged, the old file stays whole and the teardown goes on.
void GameLogic::SaveAndReleaseCameraAndVideo() {
    if (loaded) {
        try {
            SceneTools::SceneCameraAnimationState state;
            cameraAnimation->SaveState(state);
            SceneTools::SceneCameraAnimationState::SaveToFile(ChapterFile("", "_animation.caf"), state);
        } catch (const Kestrix::Error& error) {
            Kestrix::LogError(L"Saving camera animation state failed: " + error.GetMessage());
        }
    }
    cameraAnimation.reset();
    if (camera) {
        if (Kestrix::CameraManager* cameras = Kestrix::CameraManager::Get()) cameras->DeleteCamera(camera);
        camera = nullptr;
    }
    if (savedStatesRead) {
        try {
            VideoManagerState state;
            videoManager->SaveState(*variables, state);
            VideoManagerState::SaveToFile(ChapterFile("full_screen_video_state_", ".fvs"), state);
        } catch (const Kestrix::Error& error) {
            Kestrix::LogError(L"Saving full-screen video state failed: " + error.GetMessage());
        }
    }
    videoManager.reset();
}

// The place, its close-ups and the alternative game, then the puzzles and
// the bar's entries.
void GameLogic::SaveAndReleaseScenes(Profile& profile, QuestEngine::EditionState& chapter) {
    if (loaded) profile.SaveSceneState(locationScene, placeName);
    if (subscreens && loaded) {
        for (const auto& subscreen : subscreens->GetSubscreens())
            profile.SaveSceneState(subscreen->GetScene(), subscreen->GetName());
        if (!chapter.subscreens) chapter.subscreens = std::make_unique<QuestEngine::SubscreenManagerState>();
        subscreens->SaveState(*chapter.subscreens);
    }
    glints.reset();
    subscreens.reset();
    if (hoAlternative) {
        chapter.SaveHoAlternativeState(*hoAlternative, placeName);
        hoAlternative.reset();
    }
    miniGames.reset();
    miniGamesFactory.reset();
    dropZones.clear();
    if (loaded && inventory) {
        if (!chapter.inventory) chapter.inventory = std::make_unique<QuestEngine::InventoryStateList>();
        inventory->WriteEntries(*chapter.inventory);
        profile.mainChapter.WriteInventory();
        profile.bonusChapter.WriteInventory();
    }
}

// The scene group with the events its scenes held, the bar, the groups,
// the comments, the dialog (with its state) and the frame steps.
void GameLogic::ReleaseLevelPieces(QuestEngine::EditionState& chapter) {
    highlightSprites.clear();
    alwaysAllowClicksLayers.clear();
    doNotDiscardLayers.clear();
    noRapidClicksLayers.clear();
    locationScene = nullptr;
    frame_.currentScene = nullptr;
    sceneGroup.reset();
    eventManager.reset();
    inventory.reset();
    groupManager.reset();
    comments.reset();
    if (loaded && dialog && chapter.dialog) dialog->SaveState(*chapter.dialog);
    dialog.reset();
    effectsFactory.reset();
    location.reset();
    steps.reset();
    if (Kestrix::Config* config = Kestrix::Config::Get()) config->UnregisterVariable(kGoToVariable);
    layerWindows.clear();
}

}  // namespace TheGame
