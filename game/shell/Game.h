#pragma once
// The game object: the framework's skeleton with this game's resources, its
// front end (GUI scene, main menu, cursor, music) over the game-wide
// variables, and its handlers in their places of the list.

#include "game/shell/handlers/MainMenuView.h"
#include "gameframework/GameBase.h"

#include <functional>
#include <memory>
#include <string>

namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

class GUIGameCursor;
class GUIGameUI;
class GameData;
class GameMainMenu;
class LevelLogicFactory;
class GameProfileAccess;
class MusicManager;

// What the program hands the game besides the framework's services: the
// level's controller, which lives above the shell.
struct GameParts {
    GameFramework::GameServices framework;
    // Makes the level's controller; a level asked for without one ends the game.
    std::shared_ptr<LevelLogicFactory> levelLogic;
};

class Game : public GameFramework::GameBase {
public:
    Game(const std::wstring& maker, const std::wstring& registryKey, const std::wstring& title, int32_t version,
         const std::wstring& installFolder, const std::string& distributor, uint32_t restoreMessage,
         GameParts parts);
    ~Game() override;

    void FillEngineSettings(Kestrix::EngineSettings& settings) override;
    void SetVirtualScreen() override;
    void LoadGUISounds() override;
    void CreateLevelManager() override;
    void CreateProfileManager() override;
    float GetDefaultMusicVolume() override;
    float GetDefaultEnvironmentVolume() override;
    float GetDefaultSoundVolume() override;
    float GetDefaultVoiceVolume() override;

    GameData* GetGameData() const { return gameData.get(); }
    SceneTools::SceneVariableManager* GetVariables() const { return variables.get(); }
    GUIGameUI* GetGUI() const { return gui.get(); }
    GameMainMenu* GetMainMenu() const { return mainMenu.get(); }
    GUIGameCursor* GetCursor() const { return cursor.get(); }
    MusicManager* GetMusicManager() const { return musicManager.get(); }

private:
    void LoadGameResources();
    void CreateHandlers();

    GameParts parts;
    // The menu's view of the game's profiles.
    std::unique_ptr<GameProfileAccess> profileAccess;
    std::unique_ptr<GameData> gameData;
    std::unique_ptr<SceneTools::SceneVariableManager> variables;
    std::unique_ptr<GUIGameUI> gui;
    std::unique_ptr<GameMainMenu> mainMenu;
    std::unique_ptr<GUIGameCursor> cursor;
    std::unique_ptr<MusicManager> musicManager;
    // The menu handlers' view of the main menu, whose scene comes and goes.
    MainMenuView menuView;
};

}  // namespace TheGame
