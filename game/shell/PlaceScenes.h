#pragma once
// A place's scene group: the place's scene and every close-up's scene of
// its level, built a step at a time, the close-ups opened and closed as
// the scripts ask.

#include "engine/core/FrameInput.h"
#include "questengine/ScriptProtocol.h"
#include "scenetools/layers/SceneEventManager.h"

#include <memory>
#include <string>

namespace Kestrix {
class GUIWindow;
}
namespace GameTools {
class DataKeeper;
class SoundLibrary;
template <typename T>
class XMLNode;
}  // namespace GameTools
namespace GUITools {
class GUITextTool;
}
namespace QuestEngine {
class MiniGamesManager;
class SubscreenManager;
}  // namespace QuestEngine
namespace SceneTools {
class ScenePlayer;
class ScenePlayersGroup;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

class PlaceScenes {
public:
    static constexpr const char* kScenesFolder = "data\\scenes\\";
    static constexpr const char* kOpenSubscreenVariable = ScriptNames::kOpenSubscreen;
    static constexpr const char* kCloseSubscreenVariable = ScriptNames::kCloseSubscreen;

    // The services stay the caller's; `level` is the level's element.
    PlaceScenes(GameTools::DataKeeper* keeper, GUITools::GUITextTool* textTool, GameTools::SoundLibrary* sounds,
                SceneTools::SceneVariableManager& variables, Kestrix::GUIWindow* parent,
                GameTools::XMLNode<char>* level, const std::string& place);
    ~PlaceScenes();
    PlaceScenes(const PlaceScenes&) = delete;
    PlaceScenes& operator=(const PlaceScenes&) = delete;

    // The place's scene first, then one close-up a step, so no frame carries
    // them all; true once every scene is there.
    bool LoadStep();
    // One frame: the scenes, the close-ups, what the scripts asked for.
    void Update(const Kestrix::FrameInput& input);
    // Every close-up layer that names a mini-game hosts it.
    void RegisterMiniGames(QuestEngine::MiniGamesManager& miniGames) const;

    const std::string& GetPlaceName() const { return place_; }
    SceneTools::ScenePlayersGroup& GetGroup() const { return *group_; }
    SceneTools::ScenePlayer* GetPlace() const { return placeScene_; }
    QuestEngine::SubscreenManager& GetSubscreens() const { return *subscreens_; }
    SceneTools::SceneVariableManager& GetVariables() const { return variables_; }

private:
    void ServeScriptRequests();

    SceneTools::SceneVariableManager& variables_;
    Kestrix::GUIWindow* parent_;
    GameTools::XMLNode<char>* level_;
    std::string place_;
    SceneTools::SceneEventManager events_;
    std::unique_ptr<SceneTools::ScenePlayersGroup> group_;
    SceneTools::ScenePlayer* placeScene_ = nullptr;
    // After the group, so the close-ups go before the scenes they use.
    std::unique_ptr<QuestEngine::SubscreenManager> subscreens_;
    bool loaded_ = false;
};

}  // namespace TheGame
