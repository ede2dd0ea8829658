#pragma once
// Where a screen's scene state is kept between runs: the player's profile
// saves and restores it by name in the current chapter's folder.

#include <string>

namespace SceneTools {
class ScenePlayer;
}

namespace QuestEngine {

class SceneStateStore {
public:
    virtual ~SceneStateStore() = default;
    virtual void SaveSceneState(SceneTools::ScenePlayer* player, const std::string& name) = 0;
    // A state never saved leaves the scene as it is.
    virtual void LoadSceneState(SceneTools::ScenePlayer* player, const std::string& name) = 0;
};

}  // namespace QuestEngine
