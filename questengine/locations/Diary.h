#pragma once
// The diary: a scene of its own over the location, sharing the level's
// variables, that the player opens and closes. Its clicks go to its scripts
// as "ON_CLICK_" functions named after the clicked layer; it publishes
// whether it is open and takes close requests through level variables.

#include "engine/core/FrameInput.h"
#include "engine/gui/GUIWindowHandle.h"
#include "questengine/ScriptProtocol.h"

#include <memory>
#include <string>

namespace GameTools {
class DataKeeper;
class SoundLibrary;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace QuestEngine {

class SceneStateStore;

struct DiaryConfig {
    std::string name;
    std::string sceneFile;
    std::string openSound;
    std::string closeSound;
};

class Diary {
public:
    static constexpr const char* kClickPrefix = "ON_CLICK_";
    static constexpr const char* kOpenFunction = "ON_OPEN";
    static constexpr const char* kCloseFunction = "ON_CLOSE";
    static constexpr const char* kSavedVariable = ScriptNames::kDiarySaved;
    static constexpr float kSoundTime = 0.2f;

    Diary(const DiaryConfig& config, Kestrix::GUIWindow* parent, GUITools::GUITextTool* textTool,
          GameTools::DataKeeper* keeper, GameTools::SoundLibrary* sounds,
          SceneTools::SceneVariableManager* variables);
    virtual ~Diary();
    Diary(const Diary&) = delete;
    Diary& operator=(const Diary&) = delete;

    void Update(bool inputBlocked, const Kestrix::FrameInput& input);
    void Open();
    void Close();
    // The hovered layer's cursor, or the scene's default.
    std::string GetCursorName() const;
    void SaveState(SceneStateStore& profile);
    void LoadState(SceneStateStore& profile);

    // "ON_CLICK_" and the path with each "/" written as "___".
    static std::string ClickFunction(const std::string& layerPath);

    bool IsOpen() const { return open; }
    // Read by the level after the update.
    bool IsCloseRequested() const { return closeRequested; }
    SceneTools::ScenePlayer& GetScene() const { return *scene; }
    const DiaryConfig& GetConfig() const { return config; }

private:
    void PlaySound(const std::string& name) const;

    DiaryConfig config;
    GameTools::SoundLibrary* sounds = nullptr;
    Kestrix::GUIWindowHandle window;
    std::unique_ptr<SceneTools::ScenePlayer> scene;
    std::string* stateVariable = nullptr;
    std::string* closeVariable = nullptr;
    bool open = false;
    bool closeRequested = false;
    bool hasOpen = false;
    bool hasClose = false;
    SceneTools::SceneVariableManager* variables = nullptr;
};

}  // namespace QuestEngine
