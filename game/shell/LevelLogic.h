#pragma once
// The level's controller as the level handler sees it, what it is made from
// and the factory that makes it. The in-level logic lives above the shell,
// so the game is handed a factory instead of naming the controller's class.

#include "gameframework/GameLogicBase.h"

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

namespace TheGame {

class GUIGameCursor;
class GUIGameUI;
class GameData;
class LevelManager;
class MusicManager;
class Profile;

class LevelLogicBase : public GameFramework::GameLogicBase {
public:
    using GameFramework::GameLogicBase::GameLogicBase;

    // Every level says how it loads, whether it completed the game and
    // which congratulation follows.
    bool LoadStep() override = 0;
    bool IsGameCompleted() const override = 0;
    std::string GetCongratsWindowName() const override = 0;
};

// Everything a level's controller is built on; nothing of it is owned.
struct LevelLogicParts {
    GameFramework::LevelRecord* level = nullptr;
    GameFramework::StageRecord* stage = nullptr;
    GUIGameUI* gui = nullptr;
    LevelManager* levels = nullptr;
    GameTools::SoundLibrary* sounds = nullptr;
    MusicManager* music = nullptr;
    Profile* profile = nullptr;
    GUIGameCursor* cursor = nullptr;
    GameData* gameData = nullptr;
    GameTools::DataKeeper* levelKeeper = nullptr;
    GUITools::GUITextTool* textTool = nullptr;
    Kestrix::GUIWindow* bottomWindow = nullptr;
    Kestrix::GUIWindow* upperWindow = nullptr;
};

class LevelLogicFactory {
public:
    virtual ~LevelLogicFactory() = default;
    virtual std::unique_ptr<LevelLogicBase> CreateLevelLogic(const LevelLogicParts& parts) = 0;
};

}  // namespace TheGame
