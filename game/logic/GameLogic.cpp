// The level controller's building: the level's pieces made a slice at a
// time behind the loading screen, its scenes set up, its saved states read
// back, and the context the frame steps work with.

#include "game/logic/GameLogic.h"

#include "game/logic/ProfileSceneStore.h"

#include "engine/core/Config.h"
#include "engine/core/DiskPath.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Require.h"
#include "engine/core/StringUtils.h"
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
#include "questengine/locations/Subscreen.h"
#include "questengine/locations/SubscreenInfo.h"
#include "questengine/locations/SubscreenManager.h"
#include "questengine/locations/TravelMap.h"
#include "questengine/minigames/HoAlternativeMinigame.h"
#include "questengine/minigames/MiniGamesFactoryBase.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "questengine/objects/CommentManager.h"
#include "questengine/objects/DropZone.h"
#include "questengine/objects/GlintManager.h"
#include "questengine/objects/GroupManager.h"
#include "questengine/objects/Item.h"
#include "questengine/objects/RapidClickManager.h"
#include "questengine/progress/AchievementManager.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/ScenePlayersGroup.h"
#include "scenetools/animation/SceneCameraAnimation.h"
#include "scenetools/animation/SceneCameraAnimationState.h"
#include "scenetools/effects/SceneEffectsFactoryBase.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <cstdlib>

namespace TheGame {

namespace {

using Kestrix::Vector2;

// The constructor fills all three from the same profile string, so the current, new and old states
// agree when the level opens.
constexpr const char* kAchievementsVariables[] = {ScriptNames::kCurrentAchievementsState,
                                                  ScriptNames::kNewAchievementsState,
                                                  ScriptNames::kOldAchievementsState};
// Counted from the layer window that holds the highlight, since a child's depth adds to its
// parent's.
constexpr int32_t kHighlightDepth = 300;

// Depths of the six layer windows, in the order they are made. The films'
// window stands in front of all else the level shows (its close-ups, the
// notices and the give-item pop-up lifted over them, the top runes): a film
// covers the whole screen.
constexpr int32_t kLayerDepths[] = {500, 500, 12000, 10000, 200, 0};
// The cursor's window under the upper parent stands in front of them all and
// of whatever they hold, whose depths add to theirs.
constexpr int32_t kCursorDepth = 20000;

// True for an attribute that is present but empty as well; a null element simply has none.
bool HasAttribute(GameTools::XMLNode<char>* element, const char* name) {
    return element && element->GetAttribute(name) != nullptr;
}

// Names that pass become parts of file names, so separators, drive colons and any double dot are
// refused. "cellar" and "cellar.old" pass; "a/b", "c:x" and "a..b" do not.
bool IsPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("\\/:") == std::string::npos && name.find("..") == std::string::npos;
}

}  // namespace

// Makes what the loading steps build on; the scenes, books, bar and dialog come later, through
// LoadStep. The order matters: PartsInputs hands out whatever exists at the moment of the call,
// and several pieces keep working with ones made above them.
GameLogic::GameLogic(const LevelLogicParts& parts, LevelPartsFactory& factory)
    : LevelLogicBase(parts.level, parts.stage), parts_(parts), levelParts(factory) {
    if (!parts.profile || !parts.level || !parts.level->node || !parts.levelKeeper || !parts.upperWindow ||
        !parts.bottomWindow)
        Kestrix::LogAbort(L"(GameLogic::GameLogic): The level needs a profile, its level node, its data and "
                          L"both parent windows");
    Profile& profile = *parts.profile;
    GameTools::XMLNode<char>* node = parts.level->node;
    const char* place = node->GetAttribute("place");
    // Checked before anything uses it, because placeName goes into variable names, the scene info
    // lookup and the paths that ChapterFile puts together.
    placeName = RequirePlainName(place ? place : "", "place");

    // The loading steps already read these values: the travel map takes hintEnabled and the
    // level's interface takes the skip button's recharge time.
    difficulty.Build(profile.difficulty);
    CreateLayerWindows();

    // CreateVariables sets the variables pointer. The score pieces, the factories, the scene
    // players and the mini-games below all take it, so it has to run before them.
    CreateDimmingSprite();
    CreateVariables();
    scores_ = std::make_unique<LevelScores>(levelParts.CreateScoreManager(PartsInputs()),
                                            levelParts.CreateScorePopupQueue(PartsInputs()));
    const std::string achievements = profile.GetAchievements().GetStateString();
    for (const char* name : kAchievementsVariables) variables->SetVar(name, achievements);

    effectsFactory = levelParts.CreateEffectsFactory(PartsInputs());
    eventManager = std::make_unique<SceneTools::SceneEventManager>();
    // The players group is given the raw event manager pointer, so the event manager is made
    // first.
    places_ = std::make_unique<LevelPlaces>(
        placeName, *variables,
        std::make_unique<SceneTools::ScenePlayersGroup>(parts.levelKeeper, parts.textTool, parts.sounds, variables,
                                                        eventManager.get()));
    miniGamesFactory = levelParts.CreateMiniGamesFactory(PartsInputs());
    // Takes its factory by reference and the scenes from places_, so both must exist by now.
    miniGames = std::make_unique<QuestEngine::MiniGamesManager>(parts.levelKeeper, nullptr, node, *miniGamesFactory,
                                                                parts.gameData, *variables, places_->GetScenes(),
                                                                parts.sounds, parts.textTool, profile);

    QuestEngine::EditionState& chapter = profile.GetCurrentEdition();
    // Without a hint system in the chapter, the pointer keeps its initial value and is passed on
    // like that to the glints, the travel map and the part factories.
    if (chapter.hintSystem) hintSystem = chapter.hintSystem->GetHintSystem();
    TakeCursor();

    const char* playlist = node->GetAttribute("playlist");
    // A missing playlist attribute and an empty one both give the default playlist.
    if (parts.music) parts.music->playlistName = playlist && *playlist ? playlist : kDefaultPlaylist;

    // The location is read first because its items file path decides the next line: a place with
    // such a file is a hidden-object place, and only there do the later steps load groups, hints
    // and rapid-click detection.
    places_->ReadLocation(node);
    search_.ReadPlace(!places_->GetLocation().GetItemsFilePath().empty());
    frame_.groupsCompleted = false;
    variables->SetVar(ScriptNames::kCurrentPlace, placeName);

    // Made from the chapter's own playTime rather than from zero, so the count carries on across
    // levels.
    playTimer = Kestrix::Require<Kestrix::TimerManager>(L"GameLogic::GameLogic").CreateTimer(chapter.playTime, false);
    videoManager = std::make_unique<VideoManager>(layerWindows[VideoWindow].get(), parts.sounds);

    camera_ = std::make_unique<LevelCamera>(parts.levelKeeper);

    // The config is optional. It receives the address of goToText, a member of this object, not a
    // copy of the text.
    if (Kestrix::Config* config = Kestrix::Config::Get())
        config->RegisterVariable("", kGoToVariable, Kestrix::ConfigString, false, &goToText);
    // Measures the loading slices only; LoadStep deletes it once the level has loaded.
    loadTimer = Kestrix::Require<Kestrix::TimerManager>(L"GameLogic::GameLogic").CreateTimer(0.0f, true);
}

// Returns the name itself so that it can be used inside an expression. The indices count from zero
// and the message from one: stage 0, level 2 is reported as "Level 1-3".
std::string GameLogic::RequirePlainName(const std::string& name, const char* what) const {
    if (IsPlainName(name)) return name;
    Kestrix::LogAbort(L"Level " + std::to_wstring(parts_.level->stageIndex + 1) + L"-" +
                      std::to_wstring(parts_.level->levelIndex + 1) + L": the " + Kestrix::ToWide(what) +
                      L" name '" + Kestrix::ToWide(name) + L"' is not a plain file name!");
}

// The windows are later picked out of layerWindows by index, as with VideoWindow or MapWindow, so
// the order of kLayerDepths and those indices must change together.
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
    // Covers the whole screen. GetControl may give no window, in which case only the colour is
    // set.
    dimmingSprite = std::make_unique<GameTools::Sprite2D>(Vector2(1.0f, 1.0f), parts_.levelKeeper->GetDefaultShader(),
                                                          Vector2(0.0f, 0.0f), GameFramework::ScreenSize());
    if (Kestrix::GUIWindow* window = dimmingSprite->GetControl()) {
        window->SetParent(parts_.upperWindow);
        window->SetDepth(0);
        window->visible = true;
        window->UpdateVisibility();
    }
    // The sheet is visible from the start but has zero alpha, so it darkens nothing until its
    // colour is changed.
    dimmingSprite->SetColor(Kestrix::Color(0.0f, 0.0f, 0.0f, 0.0f));
}

void GameLogic::CreateVariables() {
    Profile& profile = *parts_.profile;
    variables = &profile.GetCurrentVariables();
    // Both chapters are read, not just the current one, and before the first SetVar below, so that
    // the values written here are put on top of what was read.
    profile.mainChapter.ReadVariables();
    profile.bonusChapter.ReadVariables();
    variables->SetVar(ScriptNames::kGameplayType,
                      profile.currentChapter == QuestEngine::ProfileHOG::BonusChapter ? "qk" : "jx");
    logicVariables = std::make_unique<GameLogicVariableManager>();
    logicVariables->BindVariables(*variables);
    // Moves a finished place from one variable to the other. With placeName "cellar", a
    // kHiddenCompleted value of "1" and an empty kAllItemsCollectedOn value, the second becomes
    // "1" and the first is emptied. On the next load the condition fails, so the move happens
    // once; a value already in the second is left alone.
    std::string& hiddenCompleted = variables->GetVarRef(ScriptNames::kHiddenCompleted + placeName);
    std::string& allCollected = variables->GetVarRef(ScriptNames::kAllItemsCollectedOn + placeName);
    if (hiddenCompleted == "1" && allCollected.empty()) {
        allCollected = "1";
        hiddenCompleted.clear();
    }
    variables->SetVar(ScriptNames::kIsVarnel, "1");
}

// After this, IsLoadSliceOver measures from this point on.
void GameLogic::RestartLoadTimer() {
    loadTimer->GetTime();
    loadTimer->SetTime(0.0f);
}

// When the data keeper does not allow continued steps, every slice counts as over, so a call runs
// a single building step. Otherwise the slice ends once the time is above the budget; a time equal
// to it still lets another step start.
bool GameLogic::IsLoadSliceOver() {
    const GameTools::DataKeeper& data = *parts_.levelKeeper;
    return !data.GetContinueSteps() || loadTimer->GetTime() > data.GetSliceBudget();
}

// Called again and again until it returns true. Each call does one kind of work: a step of the
// level's data, a slice of the building steps, or one of the waiting calls after them. Once
// loaded, it returns true at once and does nothing more.
bool GameLogic::LoadStep() {
    if (loaded) return true;
    // The handler fills the level's data first; a controller made over data
    // still loading finishes it before building on it.
    if (!parts_.levelKeeper->IsLoaded()) {
        // Returns false even if this step finished the data; building starts with the next call.
        parts_.levelKeeper->LoadStep();
        return false;
    }
    RestartLoadTimer();
    if (loadingCounter < kLoadingStepCount) {
        LoadSlices();
        return false;
    }
    // The counter now counts calls instead of steps. The call that ran the last step has already
    // returned false, and the call numbered kCallsAfterLastStep after it gets past this line. With
    // a value of 2, the first further call returns false and the second finishes.
    if (++loadingCounter < kLoadingStepCount + kCallsAfterLastStep) return false;
    loadingCounter = kLoadingDone;
    Kestrix::Require<Kestrix::TimerManager>(L"GameLogic::LoadStep").DeleteTimer(loadTimer);
    // The timer manager has deleted the timer, so the pointer must not be used again; the early
    // return on loaded keeps later calls away from it.
    loadTimer = nullptr;
    loaded = true;
    return true;
}

// True means the step is finished and the counter may move on. False makes LoadSlices stop and run
// the same step again on the next call; only the close-ups step does that.
bool GameLogic::RunLoadingStep(LoadingStep step) {
    switch (step) {
    case LoadingStep::SceneInfo: return LoadFirstStep();
    case LoadingStep::PlaceScene: return LoadPlaceScene();
    case LoadingStep::CloseUps: return LoadSubscreens();
    case LoadingStep::SetupScenes: return LoadSetupScenes();
    case LoadingStep::Services: return LoadServices();
    case LoadingStep::DialogAndLists: return LoadDialogAndLists();
    case LoadingStep::ScoresAndSteps: return LoadLastStep();
    case LoadingStep::Count: break;
    }
    return true;
}

// The building steps from where the counter stands, as many as the slice
// has time for. Each may start only while the one before left time in the
// slice; the first of a call always starts.
void GameLogic::LoadSlices() {
    for (bool first = true; loadingCounter < kLoadingStepCount; first = false) {
        if (!first && IsLoadSliceOver()) return;
        // Restarted before each step, so the check above weighs the time of the previous step
        // alone, not the sum of the call. With a budget of 10, steps of 6 and 6 both let the next
        // one start.
        RestartLoadTimer();
        if (!RunLoadingStep(static_cast<LoadingStep>(loadingCounter))) return;
        ++loadingCounter;
    }
}

// Finds or makes the place's scene info, restores or starts its item groups, and loads the
// inventory bar. SetupScene needs the groups and the bar to recognise layers, so this comes before
// any scene is set up.
bool GameLogic::LoadFirstStep() {
    Profile& profile = *parts_.profile;
    QuestEngine::EditionState& chapter = profile.GetCurrentEdition();
    sceneInfo = chapter.FindSceneInfo(placeName);
    if (!sceneInfo) {
        // FindSceneInfo returned nothing, so this is the first visit: the entry is asked for
        // through GetSceneInfo and the profile is saved with it. A failed save is logged and
        // loading goes on.
        sceneInfo = &chapter.GetSceneInfo(placeName);
        if (!profile.Save()) Kestrix::LogError(L"(GameLogic::LoadStep): The profile was not saved");
    }
    if (search_.IsHiddenObjectPlace()) {
        auto groups = std::make_unique<QuestEngine::GroupManager>(places_->GetLocation().GetItemsFilePath(),
                                                                  parts_.textTool, placeName);
        // Saved group names mean the player has been here before, and the same groups come back.
        // Otherwise the tutorial item is placed before the groups are saved, so the saved list
        // already contains it.
        if (!sceneInfo->groupNames.empty()) {
            groups->RestoreFromSceneInfo(*sceneInfo);
        } else {
            const char* tutorial = parts_.level->node->GetAttribute("tutorial_item");
            if (tutorial && *tutorial) groups->PlaceTutorialGroup(tutorial);
            groups->SaveToSceneInfo(*sceneInfo);
        }
        search_.LoadGroups(std::move(groups));
    }
    // Follows LoadGroups, so that the inputs for the bar carry the groups.
    hud_.LoadBar(levelParts.CreateInventory(PartsInputs()));
    return true;
}

// The scene is only added here; its layers and saved state are handled in SetupScene, once the
// close-ups are there too.
bool GameLogic::LoadPlaceScene() {
    places_->AddLocationScene(parts_.bottomWindow, effectsFactory.get());
    return true;
}

// Loads one close-up scene per run and returns whether that was the last, so a place with several
// needs several runs. The chapter's saved close-up state is applied again after each scene.
bool GameLogic::LoadSubscreens() {
    QuestEngine::EditionState& chapter = parts_.profile->GetCurrentEdition();
    QuestEngine::SubscreenManager& closeUps =
        places_->MakeCloseUps(parts_.level->node->GetChild("subscreens"), kScenesFolder);
    const bool allLoaded = closeUps.LoadNextScene();
    if (chapter.subscreens) closeUps.LoadState(*chapter.subscreens);
    return allLoaded;
}

// Sets up the place's scene and then each close-up, which is why the close-ups step must have
// finished. The books, the map and the interface are made afterwards.
bool GameLogic::LoadSetupScenes() {
    SetupScene(places_->GetLocationScene(), placeName);
    // A close-up's name is also the name its saved state is loaded under, so it must pass the same
    // check as the place's.
    for (const auto& subscreen : places_->GetCloseUps().GetSubscreens())
        SetupScene(subscreen->GetScene(), RequirePlainName(subscreen->GetName(), "sub-screen"));
    // The two books are made in statements of their own, which fixes their order; C++ leaves the
    // order in which function arguments are evaluated open.
    std::unique_ptr<QuestEngine::Diary> diary = CreateDiary();
    std::unique_ptr<QuestEngine::Diary> artefactBook = CreateArtefactBook();
    books_.Load(std::move(diary), std::move(artefactBook), CreateTravelMap());
    // From here on PartsInputs can supply the interface's scene, which the dialog and the frame
    // steps are made with.
    hud_.LoadScene(levelParts.CreateUI(PartsInputs()), difficulty.skipRechargeTime, *parts_.profile);
    return true;
}

bool GameLogic::LoadServices() {
    QuestEngine::EditionState& chapter = parts_.profile->GetCurrentEdition();
    hud_.RestoreBar(chapter.inventory.get());
    // sceneInfo was set by the first loading step and is not null here.
    chapter.WriteSceneInfo(*sceneInfo);
    if (search_.IsHiddenObjectPlace()) {
        std::vector<QuestEngine::SceneHintsFile> files;
        const QuestEngine::LocationInfo& location = places_->GetLocation();
        // The place itself is listed in any case; a close-up is listed only if it names a hints
        // file.
        files.push_back({placeName, location.GetHintsFilePath()});
        for (const auto& subscreen : location.subscreens)
            if (!subscreen->GetHintsFilePath().empty())
                files.push_back({subscreen->GetName(), subscreen->GetHintsFilePath()});
        search_.LoadHints(
            std::make_unique<QuestEngine::HiddenObjectsHintManager>(variables, files, places_->GetScenes()));
    }
    // The same three numbers that DifficultyParameters::Build gives sparkleValue1 to
    // sparkleValue3. They are written out here, so a change there does not reach the glints.
    glints = std::make_unique<QuestEngine::GlintManager>(places_->GetScenes(), hintSystem, parts_.levelKeeper,
                                                         QuestEngine::GlintTiming{6.0f, 9.0f, 5.0f},
                                                         &places_->GetCloseUps(), parts_.level->node);
    return true;
}

bool GameLogic::LoadDialogAndLists() {
    auto comments = std::make_unique<QuestEngine::CommentManager>(parts_.textTool);
    hud_.LoadDialog(levelParts.CreateDialog(PartsInputs()), std::move(comments),
                    parts_.profile->GetCurrentEdition().dialog.get());
    if (search_.IsHiddenObjectPlace())
        search_.LoadRapidClicks(std::make_unique<QuestEngine::RapidClickManager>(difficulty));
    // The constructor cleared this flag. It is set here for a list that was already done when the
    // level loaded.
    if (search_.IsListDone()) frame_.groupsCompleted = true;
    hud_.ShowItemList(search_.IsListOpen());
    return true;
}

// Runs when all other pieces are in place: the steps are made from references to the interface,
// the bar and the dialog, which three earlier loading steps loaded.
bool GameLogic::LoadLastStep() {
    scores_->Restore(*parts_.profile);
    search_.ForgetClicks();
    // A pause asked for while the level loaded is dropped.
    state_ = StateRunning;
    camera_->LendTo(places_->GetScenes());
    steps = levelParts.CreateSteps(PartsInputs(), LevelStepPieces{*hud_.GetUI(), *hud_.GetBar(), *hud_.GetDialog(),
                                                                  scores_->GetScores(), scores_->GetPopups()});
    // Comes last, since GetContext aborts until the context exists.
    CreateContext();
    return true;
}

// A snapshot of what has been made so far. Before their loading steps, the groups are not there
// yet and the interface's scene is null, so a factory must be called after the step that makes
// what it needs.
LevelPartsInputs GameLogic::PartsInputs() const {
    LevelPartsInputs in;
    in.levelKeeper = parts_.levelKeeper;
    in.variables = variables;
    // An address, not a value: the part that holds it sees each later rebuild of the difficulty.
    in.hiddenObjectSparkles = &difficulty.hiddenObjectSparkles;
    in.hints = hintSystem;
    in.groups = search_.GetGroups();
    in.sounds = parts_.sounds;
    in.gameData = parts_.gameData;
    in.textTool = parts_.textTool;
    in.upperWindow = parts_.upperWindow;
    in.hintArrowsWindow = GetLayerWindow(HintArrowsWindow);
    in.hudScene = hud_.GetUI() ? hud_.GetUI()->GetScene() : nullptr;
    return in;
}

LevelContext& GameLogic::GetContext() const {
    if (!context_) Kestrix::LogAbort(L"(GameLogic::GetContext): The level has not loaded");
    return *context_;
}

// The initialisers are matched by position, so their order must follow the members of
// LevelContext. Everything dereferenced here was made in the constructor.
void GameLogic::CreateContext() {
    context_.reset(new LevelContext{parts_,
                                    frame_,
                                    *places_,
                                    search_,
                                    *variables,
                                    *logicVariables,
                                    difficulty,
                                    *miniGames,
                                    *videoManager,
                                    books_,
                                    hoAlternative,
                                    hud_,
                                    hintSystem,
                                    layerWindows[HintArrowsWindow].get(),
                                    layerWindows[TopRunesWindow].get()});
}

std::unique_ptr<QuestEngine::Diary> GameLogic::CreateDiary() {
    return CreateBook({"diary", "data\\diary\\scene.xml", "sounds/ui/book_open", "sounds/ui/book_close"});
}

std::unique_ptr<QuestEngine::Diary> GameLogic::CreateArtefactBook() {
    return CreateBook(
        {"artefact", "data\\artefact\\scene.xml", "sounds/ui/artefact_open", "sounds/ui/artefact_close"});
}

// Shared by the diary and the artefact book, which differ only in their name, scene file and two
// sounds. The book comes back with its saved state already loaded.
std::unique_ptr<QuestEngine::Diary> GameLogic::CreateBook(const QuestEngine::DiaryConfig& config) {
    auto book = std::make_unique<QuestEngine::Diary>(config, layerWindows[BooksWindow].get(), parts_.textTool,
                                                     parts_.gameData, parts_.sounds, variables);
    // The store is a local and gone when the function returns, so it serves this one load only.
    ProfileSceneStore store(*parts_.profile);
    book->LoadState(store);
    return book;
}

std::unique_ptr<QuestEngine::TravelMap> GameLogic::CreateTravelMap() {
    Profile& profile = *parts_.profile;
    auto map = std::make_unique<QuestEngine::TravelMap>(
        parts_.gameData, parts_.sounds, profile.currentChapter == QuestEngine::ProfileHOG::BonusChapter,
        parts_.textTool, hintSystem, difficulty.hintEnabled, variables, layerWindows[MapWindow].get());
    profile.LoadSceneState(&map->GetScene(), "_map");
    // Done after the saved state is loaded, so that the availability is worked out on the restored
    // map.
    map->UpdateAvailability();
    return map;
}

// For a place "cellar", the prefix "full_screen_video_state_" and the suffix ".fvs" give
// full_screen_video_state_cellar.fvs in the current chapter's folder.
std::wstring GameLogic::ChapterFile(const std::string& prefix, const std::string& suffix) {
    return parts_.profile->GetChapterFolder() + L"\\" + Kestrix::ToWide(prefix + placeName + suffix);
}

// Goes through the layers first, to register mini-games and make highlights, then loads the saved
// state, hides what has been collected and starts the scene. The name is the one the scene's state
// is saved under.
void GameLogic::SetupScene(SceneTools::ScenePlayer* scene, const std::string& name) {
    SceneTools::SceneLayerContainer& layers = *scene->GetLayerContainer();
    places_->ReadSceneLayers(*scene);
    for (const auto& owned : layers.GetLayers()) {
        SceneTools::SceneLayer* layer = owned.get();
        GameTools::XMLNode<char>* element = layer->GetElement();
        const bool inventoryItem = hud_.IsInventoryItem(layer->GetName());
        QuestEngine::Item* hiddenObject = search_.FindObject(layer->GetName());
        // A layer that is both an inventory item and one of the place's hidden objects is what the
        // search gives as its reward.
        if (inventoryItem && hiddenObject) search_.SetRewardItem(hiddenObject->name);
        if (const char* miniGame = element ? element->GetAttribute("mini_game_name") : nullptr) {
            // The mini-game's own layer takes the clicks unless the element names another one. A
            // path that leads to no layer falls back to the mini-game's layer too.
            SceneTools::SceneLayer* clickArea = layer;
            const char* areaPath = element->GetAttribute("mini_game_click_area_layer");
            if (areaPath && *areaPath)
                if (SceneTools::SceneLayer* area = scene->GetLayer(areaPath)) clickArea = area;
            miniGames->RegisterMiniGame(clickArea, scene, miniGame, layer);
        }
        Kestrix::GUIWindow* window = layer->GetWindow();
        // Highlights are made for layers with a window that can matter to the player: hidden
        // objects, inventory items, names containing "active_zone", and elements carrying the
        // cheat_highlight attribute, whatever its value.
        if (window && (hiddenObject || inventoryItem || layer->GetName().find("active_zone") != std::string::npos ||
                       HasAttribute(element, "cheat_highlight"))) {
            auto sprite = std::make_unique<GameTools::Sprite2D>(Vector2(1.0f, 1.0f),
                                                                parts_.levelKeeper->GetDefaultShader(),
                                                                Vector2(0.0f, 0.0f), window->GetSize());
            sprite->SetColor(Kestrix::Color(1.0f, 1.0f, 1.0f, 0.5f));
            if (Kestrix::GUIWindow* control = sprite->GetControl()) {
                control->SetParent(window);
                control->SetDepth(kHighlightDepth);
                // Made hidden, as a half-transparent white sheet the size of the layer's window;
                // highlightSprites keeps it alive.
                control->visible = false;
                control->UpdateVisibility();
            }
            highlightSprites.push_back(std::move(sprite));
        }
    }
    parts_.profile->LoadSceneState(scene, name);
    ApplySavedCameraAndVideo();
    // Has to follow the loading of the saved state, which could otherwise bring collected items
    // back into view.
    if (hud_.GetBar()) places_->HideCollected(*scene, name, *hud_.GetBar());
    // A scene whose restored state has already started it is not started a second time.
    if (scene->GetPlayState() == SceneTools::ScenePlayer::NotStarted) scene->Start();
}

// Both files are optional, and a missing one changes nothing. One that is there but cannot be read
// is passed to the chapter's KeepAside, and loading carries on without it.
void GameLogic::ApplySavedCameraAndVideo() {
    savedStatesRead = true;
    const std::wstring cameraPath = ChapterFile("", "_animation.caf");
    if (Kestrix::IsFile(cameraPath)) {
        if (!camera_->Load(cameraPath)) parts_.profile->GetCurrentEdition().KeepAside(cameraPath);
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

// Moves the cursor's window under the level's upper window and remembers its old parent and depth
// for ReturnCursor. A cursor already there is left alone and not marked as taken, so its present
// parent is never recorded as its home.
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
    // Cleared so that a second call does nothing.
    cursorTaken = false;
}

}  // namespace TheGame
