/*
 * Assembles the running game and takes it apart again. The constructor lets the base initialise,
 * loads the resources, builds the script variables, GUI scene, menu, cursor and music, and then
 * has CreateHandlers connect them. Handlers borrow these objects through raw pointers, so an
 * object must exist before the handlers that receive it and outlive them. The overridden hooks
 * supply the game's own level manager, profile manager, sounds and engine settings to the base.
 */
#include "game/shell/Game.h"

#include "engine/core/Config.h"
#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Require.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Window.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUISoundManager.h"
#include "game/shell/GUIGameCursor.h"
#include "game/shell/GUIGameUI.h"
#include "game/shell/GameData.h"
#include "game/shell/GameMainMenu.h"
#include "game/shell/GameProfileAccess.h"
#include "game/shell/LevelManager.h"
#include "game/shell/MusicManager.h"
#include "game/shell/ProfileManager.h"
#include "game/shell/handlers/GameHandlerGameCredits.h"
#include "game/shell/handlers/ExtrasDesktop.h"
#include "game/shell/handlers/ExtrasMahjongBoard.h"
#include "game/shell/handlers/GameHandlerGameCursor.h"
#include "game/shell/handlers/GameHandlerGameExit.h"
#include "game/shell/handlers/GameHandlerGameExtras.h"
#include "game/shell/handlers/GameHandlerGameLogic.h"
#include "game/shell/handlers/GameHandlerGameLogicLoading.h"
#include "game/shell/handlers/GameHandlerGameLogicMenu.h"
#include "game/shell/handlers/GameHandlerGameStrategy.h"
#include "game/shell/handlers/GameHandlerGameUI.h"
#include "game/shell/handlers/GameHandlerLogos.h"
#include "game/shell/handlers/GameHandlerMainMenu.h"
#include "game/shell/handlers/GameHandlerMoreGames.h"
#include "game/shell/handlers/GameHandlerOptions.h"
#include "game/shell/handlers/GameHandlerProfiles.h"
#include "game/shell/handlers/GameHandlerSounds.h"
#include "game/shell/handlers/GameHandlerVideo.h"
#include "gameframework/GameScreen.h"
#include "gameframework/LoadTimes.h"
#include "gameframework/ProfileManagerBase.h"
#include "gametools/MusicBox.h"
#include "gametools/SoundLibrary.h"
#include "gametools/xml/XMLParser.h"
#include "guitools/GUITextTool.h"
#include "questengine/ScriptProtocol.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <cstdlib>

namespace TheGame {

namespace {

constexpr const char* kGUISoundsFile = "data\\audio\\gui_sounds.xml";

}  // namespace

// Base classes are initialised before members, so gameParts.framework is read before std::move
// empties gameParts into the member.
Game::Game(const std::wstring& maker, const std::wstring& registryKey, const std::wstring& title, int32_t version,
           const std::wstring& installFolder, const std::string& distributor, uint32_t restoreMessage,
           GameParts gameParts)
    : GameBase(maker, registryKey, title, version, installFolder, distributor, restoreMessage,
               gameParts.framework),
      parts(std::move(gameParts)),
      profileAccess(std::make_unique<GameProfileAccess>()) {
    // Called from this body because a virtual call made while the base is still under construction
    // would not reach Game's overrides. The lines below already use textTool_, soundLibrary_ and
    // profileManager_, which this constructor does not set itself.
    Initialise();
    if (Kestrix::Window* window = Kestrix::Window::Get()) window->SetTitle(textTool_->GetText("game_title/qk_full"));
    LoadGameResources();

    variables = std::make_unique<SceneTools::SceneVariableManager>();
    // Set before GUIGameUI is built, because that constructor starts the GUI scene, which shares
    // these variables.
    variables->SetVar(ScriptNames::kIsVarnel, "1");
    // The GUI comes before the menu and the cursor: both hang in mounting windows that its
    // constructor creates.
    gui = std::make_unique<GUIGameUI>(textTool_.get(), variables.get(), soundLibrary_.get(), profileManager_.get(),
                                      gameData.get());
    mainMenu = std::make_unique<GameMainMenu>(textTool_.get(), variables.get(), soundLibrary_.get(),
                                              profileManager_.get(), gui->GetMountWindow(MountMainMenuBottom),
                                              profileAccess.get());
    cursor = std::make_unique<GUIGameCursor>(gameData.get(), gui->GetMountWindow(MountCursor));
    musicManager = std::make_unique<MusicManager>();
    CreateHandlers();
}

Game::~Game() {
    // The extras' board and track sounds go first, while the menu's scene
    // they live in is whole; then the level (which saves itself) and the
    // handlers' windows go before what they use; the menu's windows hang in
    // the GUI scene's.
    const auto& handlers = GetHandlers();
    // The slot may lie beyond the end of the list or be empty, so both are checked. The unchecked
    // cast holds because CreateHandlers puts a GameHandlerGameExtras there.
    if (handlers.size() > GameFramework::HandlerGameExtras && handlers[GameFramework::HandlerGameExtras])
        static_cast<GameHandlerGameExtras&>(*handlers[GameFramework::HandlerGameExtras]).CloseWindows();
    DeleteGameLogicAndHandlers();
    // From here the order is the reverse of the constructor's. The cursor goes before the GUI, for
    // instance, because its label and pictures hang in a mounting window that GUIGameUI deletes.
    musicManager.reset();
    cursor.reset();
    mainMenu.reset();
    gui.reset();
    variables.reset();
    // The level's resources (its controller went with the handlers).
    GetLevelSession().End();
    // The GUI scene, the cursor and the level logic were all given this pointer, so it goes after
    // them.
    gameData.reset();
}

void Game::LoadGameResources() {
    // Each checkpoint marks the end of a loading step, and the times are logged together at the
    // end. A new step needs its own checkpoint to be seen apart from its neighbours.
    GameFramework::LoadTimes times(Kestrix::Require<Kestrix::TimerManager>(L"Game::LoadGameResources"));
    gameData = std::make_unique<GameData>();
    times.Checkpoint();
    times.Checkpoint();
    gameData->LoadResources("data\\ui\\game_ui_resources_loaded.xml", true);
    times.Checkpoint();
    gameData->LoadResources("data\\cursors\\resources.xml", true);
    times.Checkpoint();
    gameData->LoadResources("data\\ingame_ui\\resources.xml", true);
    times.Checkpoint();
    gameData->LoadResources("data\\inventory\\resources.xml", true);
    times.Checkpoint();
    // One checkpoint covers these three lists, so the log gives them a single time. The next group
    // is timed the same way but passes false to LoadResources.
    for (const char* list : {"data\\diary\\resources.xml", "data\\artefact\\resources.xml", "data\\map\\resources.xml"})
        gameData->LoadResources(list, true);
    times.Checkpoint();
    for (const char* list : {"data\\mahjong\\resources.xml", "data\\scenes\\common\\resources.xml",
                             "data\\scenes\\common\\resources_subscreens.xml"})
        gameData->LoadResources(list, false);
    times.Checkpoint();
    // The pending work is handled once, after the last list, and MarkLoaded follows it. A new
    // resource list therefore belongs above this line.
    gameData->PreparePending();
    gameData->LoadPending(-1, 0.0f);
    gameData->LoadExtra(-1);
    gameData->MarkLoaded();
    times.Checkpoint();
    times.Log();
}

// SetHandler takes over each handler, while the handlers' arguments from get() stay owned by the
// game. The order of the statements matters where a later handler uses a local or member filled in
// between, such as menuView, config or level.
void Game::CreateHandlers() {
    using namespace GameFramework;
    auto cursorHandler = std::make_unique<GameHandlerGameCursor>(gui.get(), cursor.get());
    cursor->Show(true);
    SetHandler(HandlerGameCursor, std::move(cursorHandler));
    SetHandler(HandlerGameExit, std::make_unique<GameHandlerGameExit>(engine_.get(), gui.get()));
    SetHandler(HandlerGameUI, std::make_unique<GameHandlerGameUI>(gui.get(), profileManager_.get(),
                                                                  profileAccess.get()));
    SetHandler(HandlerMainMenu, std::make_unique<GameHandlerMainMenu>(mainMenu.get()));
    SetHandler(HandlerLogos,
               std::make_unique<GameHandlerLogos>(mainMenu.get(), musicManager.get(), soundLibrary_.get()));
    SetHandler(HandlerSounds, std::make_unique<GameHandlerSounds>(soundLibrary_.get(), mainMenu.get(), gui.get(),
                                                                  musicManager.get()));
    SetHandler(HandlerGameCredits, std::make_unique<GameHandlerGameCredits>(gui.get(), textTool_.get()));
    SetHandler(HandlerVideo, std::make_unique<GameHandlerVideo>());
    SetHandler(HandlerMoreGames, std::make_unique<GameHandlerMoreGames>(mainMenu.get()));

    GameMainMenu* menu = mainMenu.get();
    // The functions ask the menu anew on each call, so a user of the view sees its present scene
    // and not the one from start-up. They hold a plain pointer to the menu and must not be called
    // after mainMenu is reset.
    menuView = MainMenuView{[menu] { return menu->GetScene(); }, [menu] { return menu->IsJustBuilt(); },
                            [menu] { return menu->IsFullScreenVideoPlaying(); }};
    Kestrix::Config* config = Kestrix::Config::Get();
    // Two handlers below take the address of the configuration's values, so a missing
    // configuration ends the program here, before it is dereferenced.
    if (!config) Kestrix::LogAbort(L"(Game::CreateHandlers): The options need the configuration");
    SetHandler(HandlerOptions, std::make_unique<GameHandlerOptions>(menuView, variables.get(), &config->GetValues(),
                                                                    soundLibrary_.get()));
    // The base keeps the level manager under its own type. The unchecked cast is valid because
    // CreateLevelManager stores a LevelManager there, so changing that class means changing the
    // casts too.
    SetHandler(HandlerProfiles, std::make_unique<GameHandlerProfiles>(
                                    profileManager_.get(), static_cast<LevelManager*>(levelManager_.get()),
                                    textTool_.get(), menuView, variables.get(), GetDeveloperSettings().profileName,
                                    &GetLevelSession()));
    auto* levels = static_cast<LevelManager*>(levelManager_.get());
    SetHandler(HandlerGameLogicLoading, std::make_unique<GameHandlerGameLogicLoading>(
                                            levels, profileManager_.get(), GetLevelSession(), variables.get()));
    SetHandler(HandlerGameLogicMenu,
               std::make_unique<GameHandlerGameLogicMenu>(gui.get(), &config->GetValues(), soundLibrary_.get()));
    // A bundle of borrowed pointers for the level logic. The logic itself stays owned by parts,
    // and the handler gets just its address.
    LevelLogicParts level;
    level.gui = gui.get();
    level.levels = levels;
    level.sounds = soundLibrary_.get();
    level.music = musicManager.get();
    level.cursor = cursor.get();
    level.gameData = gameData.get();
    level.textTool = textTool_.get();
    SetHandler(HandlerGameLogic,
               std::make_unique<GameHandlerGameLogic>(parts.levelLogic.get(), level, profileManager_.get(),
                                                      variables.get(), GetLevelSession()));
    SetHandler(HandlerGameStrategy, std::make_unique<GameHandlerGameStrategy>(cursor.get(), gui.get()));
    ExtrasMahjongFactory boards =
        MakeExtrasMahjongBoards({gameData.get(), textTool_.get(), variables.get(), soundLibrary_.get()});
    // This handler receives the address of menuView, where the options and profiles handlers are
    // passed the view itself. The view must therefore be a member that lasts as long as the
    // handler, not a local.
    SetHandler(HandlerGameExtras, std::make_unique<GameHandlerGameExtras>(profileManager_.get(), &menuView,
                                                                          textTool_.get(), soundLibrary_.get(),
                                                                          variables.get(), ExtrasDesktop::System(GetInstallFolder()),
                                                                          std::move(boards)));
}

void Game::FillEngineSettings(Kestrix::EngineSettings& settings) {
    // The base fills the settings first, so the two values below win over its own.
    GameBase::FillEngineSettings(settings);
    settings.videoMode = "1024x768x32";
    settings.iconResourceId = 101;
}

void Game::SetVirtualScreen() {
    if (Kestrix::GUIManager* manager = Kestrix::GUIManager::Get())
        manager->SetDesignSize(GameFramework::kScreenWidth, GameFramework::kScreenHeight);
}

void Game::LoadGUISounds() {
    Kestrix::FileManager* files = Kestrix::FileManager::Get();
    Kestrix::GUIManager* manager = Kestrix::GUIManager::Get();
    // The file is optional: without it no GUI sounds are added here, but one that exists and
    // cannot be read ends the program. The sound library loads in either case.
    if (files && manager && files->Exists(kGUISoundsFile)) {
        GameTools::XMLNode<char>* parsed = nullptr;
        try {
            GameTools::XMLParser().ParseFile(kGUISoundsFile, parsed);
        } catch (const Kestrix::FileError& error) {
            Kestrix::LogAbort(error.GetMessage());
        }
        std::unique_ptr<GameTools::XMLNode<char>> root(parsed);
        for (size_t i = 0; root && i < root->children.size(); ++i) {
            GameTools::XMLNode<char>* sound = root->GetChildAt(i);
            const char* file = sound->GetAttribute("file_name");
            const char* inMemory = sound->GetAttribute("store_in_memory");
            // A missing "store_in_memory" gives false, as do "0" and text without a leading number
            // such as "yes"; "1" gives true.
            manager->GetSoundManager()->AddSound(sound->name ? sound->name : "", file, inMemory && std::atoi(inMemory) != 0);
        }
    }
    soundLibrary_->Load();
}

void Game::CreateLevelManager() {
    auto levels = std::make_unique<LevelManager>();
    // Loaded before it is handed over, so levelManager_ receives a manager whose Load has already
    // returned.
    levels->Load();
    levelManager_ = std::move(levels);
}

void Game::CreateProfileManager() {
    // Here the member is set first, so profileManager_ already points to the new manager while its
    // profiles load.
    profileManager_ = std::make_unique<ProfileManager>(GetSaveFolder());
    profileManager_->LoadProfiles();
}

float Game::GetDefaultMusicVolume() { return 0.7f; }
float Game::GetDefaultEnvironmentVolume() { return 0.7f; }
float Game::GetDefaultSoundVolume() { return 0.7f; }
float Game::GetDefaultVoiceVolume() { return 0.7f; }

}  // namespace TheGame
