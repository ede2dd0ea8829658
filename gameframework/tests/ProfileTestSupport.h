#pragma once
// A profile and a profile manager of the framework alone (the game's own
// come later), over a save folder in a fresh test folder.

#include "gameframework/ProfileManagerBase.h"

#include <memory>
#include <string>

namespace FrameworkTests {

class TestProfile : public GameFramework::ProfileBase {
public:
    using GameFramework::ProfileBase::ProfileBase;
    void SaveSceneState(SceneTools::ScenePlayer*, const std::string&) override {}
    void LoadSceneState(SceneTools::ScenePlayer*, const std::string&) override {}
    FrameworkFields& Fields() { return fields_; }
};

class TestProfileManager : public GameFramework::ProfileManagerBase {
public:
    using GameFramework::ProfileManagerBase::ProfileManagerBase;
    std::unique_ptr<GameFramework::ProfileBase> MakeProfile(int32_t mode, const std::wstring& name) override {
        return std::make_unique<TestProfile>(GetSaveFolder(), mode, name);
    }
};

}  // namespace FrameworkTests
