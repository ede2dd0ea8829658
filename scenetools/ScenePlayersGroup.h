#pragma once
// The scenes of a running level (location, sub-screens, heads-up display),
// sharing one variable manager and one event manager, updated phase by phase
// so that every script runs before any scene's layers move.

#include <memory>
#include <string>
#include <vector>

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

class SceneEffectsFactoryBase;
class SceneEventManager;
class ScenePlayer;
class SceneVariableManager;
class ScriptBinder;

class ScenePlayersGroup {
public:
    // The shared managers stay the caller's.
    ScenePlayersGroup(GameTools::DataKeeper* keeper, GUITools::GUITextTool* textTool,
                      GameTools::SoundLibrary* sounds, SceneVariableManager* variables, SceneEventManager* events);
    virtual ~ScenePlayersGroup();
    ScenePlayersGroup(const ScenePlayersGroup&) = delete;
    ScenePlayersGroup& operator=(const ScenePlayersGroup&) = delete;

    // An empty name keeps the scene's own name in the group's list.
    ScenePlayer* AddScene(const std::string& path, Kestrix::GUIWindow* parent, ScriptBinder* binder,
                          SceneEffectsFactoryBase* factory, const std::string& name);
    // Timer purge, timer advance, scripts, scene updates: each phase over
    // every player before the next.
    void Update(const Kestrix::FrameInput& input);
    void SetPaused(bool paused);

    const std::vector<std::unique_ptr<ScenePlayer>>& GetPlayers() const { return players; }
    const std::vector<std::string>& GetNames() const { return names; }
    // The scene listed under `name`, or null.
    ScenePlayer* FindScene(const std::string& name) const;
    SceneVariableManager* GetVariableManager() const { return variables; }
    SceneEventManager* GetEventManager() const { return events; }

private:
    GameTools::DataKeeper* keeper = nullptr;
    GUITools::GUITextTool* textTool = nullptr;
    GameTools::SoundLibrary* sounds = nullptr;
    SceneVariableManager* variables = nullptr;
    SceneEventManager* events = nullptr;
    std::vector<std::unique_ptr<ScenePlayer>> players;
    std::vector<std::string> names;
};

}  // namespace SceneTools
