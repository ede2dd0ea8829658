#include "app/shell/AppParts.h"

#include "questengine/progress/ProfileBase.h"
#include "gameframework/ProfileManagerBase.h"

namespace KestrixApp {

namespace {

// A profile of the framework alone: it keeps no scene states yet.
class FrameworkProfile : public GameFramework::ProfileBase {
public:
    using GameFramework::ProfileBase::ProfileBase;
    void SaveSceneState(SceneTools::ScenePlayer*, const std::string&) override {}
    void LoadSceneState(SceneTools::ScenePlayer*, const std::string&) override {}
};

class FrameworkProfileManager : public GameFramework::ProfileManagerBase {
public:
    using GameFramework::ProfileManagerBase::ProfileManagerBase;
    std::unique_ptr<GameFramework::ProfileBase> MakeProfile(int32_t mode, const std::wstring& name) override {
        return std::make_unique<FrameworkProfile>(GetSaveFolder(), mode, name);
    }
};

}  // namespace

TheGame::GameParts MakeGameParts(GameFramework::GameServices services) {
    TheGame::GameParts parts;
    parts.framework = std::move(services);
    parts.makeProfiles = [](const std::wstring& saveFolder) -> std::unique_ptr<GameFramework::ProfileManagerBase> {
        return std::make_unique<FrameworkProfileManager>(saveFolder);
    };
    return parts;
}

}  // namespace KestrixApp
