#pragma once
// The mini-games of one level: registered from the level file's "mini_games"
// element, one opened through the game's factory while its host layer is
// shown, refreshed every frame, reset on a script's request, its completion
// published to the scripts, and closed (its state kept by the profile) when
// the host layer is hidden. At most one is open; earlier registrations win.

#include "engine/core/FrameInput.h"
#include "questengine/ScriptProtocol.h"
#include "questengine/minigames/MiniGameConfig.h"

#include <memory>
#include <string>
#include <vector>

namespace GameTools {
class DataKeeper;
class SoundLibrary;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {
class ScenePlayersGroup;
class SceneVariableManager;
}  // namespace SceneTools

namespace QuestEngine {

class MiniGameBase;
class MiniGameCompletionListener;
class MiniGameListener;
class MiniGamesFactoryBase;
class MiniGameStateKeeper;

class MiniGamesManager {
public:
    static constexpr const char* kSkippedVariable = ScriptNames::kMiniGameSkipped;
    static constexpr const char* kResetVariable = ScriptNames::kResetMiniGame;
    static constexpr const char* kCompleteVariablePrefix = ScriptNames::kCompleteMiniGame;

    // The services stay the caller's; `listener` may be null.
    MiniGamesManager(GameTools::DataKeeper* levelKeeper, MiniGameListener* listener, GameTools::XMLNode<char>* levelNode,
                     MiniGamesFactoryBase& factory, GameTools::DataKeeper* gameKeeper,
                     SceneTools::SceneVariableManager& variables, SceneTools::ScenePlayersGroup& scenes,
                     GameTools::SoundLibrary* sounds, GUITools::GUITextTool* textTool, MiniGameStateKeeper& profile);
    // An open game is closed as when its layer is hidden.
    virtual ~MiniGamesManager();
    MiniGamesManager(const MiniGamesManager&) = delete;
    MiniGamesManager& operator=(const MiniGamesManager&) = delete;

    // Aborts when the level has no "mini_games" element or no entry of that
    // name, or the entry has no "type".
    void RegisterMiniGame(SceneTools::SceneLayer* clickAreaLayer, SceneTools::ScenePlayer* hostScene,
                          const std::string& name, SceneTools::SceneLayer* hostLayer);
    // Once per frame; any of the flags blocks the open game's input.
    void Update(bool blockedA, bool blockedB, bool blockedC, const Kestrix::FrameInput& input);
    // The first config of that name, or null.
    const MiniGameConfig* FindConfig(const std::string& name) const;

    MiniGameBase* GetOpenMiniGame() const { return game.get(); }
    const MiniGameConfig* GetOpenConfig() const { return openConfig; }
    const std::vector<std::unique_ptr<MiniGameConfig>>& GetConfigs() const { return configs; }

private:
    // By the config, not its name: a name registered twice opens the game of
    // the layer that was shown.
    void OpenMiniGame(const MiniGameConfig& config, const Kestrix::FrameInput& input);
    std::unique_ptr<MiniGameBase> CreateMiniGame(const MiniGameConfig& config, const Kestrix::FrameInput& input);
    void CloseMiniGame();
    // Effectively visible and not faded out.
    static bool IsShown(const SceneTools::SceneLayer* layer);

    GameTools::DataKeeper* gameKeeper = nullptr;
    GameTools::DataKeeper* levelKeeper = nullptr;
    GameTools::XMLNode<char>* miniGamesNode = nullptr;
    MiniGameListener* listener = nullptr;
    MiniGameStateKeeper* profile = nullptr;
    std::unique_ptr<MiniGameBase> game;
    const MiniGameConfig* openConfig = nullptr;
    MiniGamesFactoryBase* factory = nullptr;
    std::vector<std::unique_ptr<MiniGameConfig>> configs;
    bool completionReported = false;
    GUITools::GUITextTool* textTool = nullptr;
    GameTools::SoundLibrary* sounds = nullptr;
    SceneTools::SceneVariableManager* variables = nullptr;
    SceneTools::ScenePlayersGroup* scenes = nullptr;
    MiniGameCompletionListener* hintSystem = nullptr;
};

}  // namespace QuestEngine
