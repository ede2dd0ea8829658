#pragma once
// The books keep their scenes in the profile like every scene of the level.

#include "game/shell/Profile.h"
#include "questengine/locations/SceneStateStore.h"

#include <string>

namespace TheGame {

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

}  // namespace TheGame
