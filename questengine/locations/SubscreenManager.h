#pragma once
// The close-ups of one place, built from the level file's "subscreens"
// element (nested to any depth): opening and closing them, telling their
// scripts ("ON_OPEN", "ON_CLOSE"), keeping track of the one the player is in
// and saving and restoring it.

#include "engine/core/FrameInput.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {
class GUIWindow;
}

namespace GameTools {
template <typename T>
class XMLNode;
}

namespace SceneTools {
class ScenePlayer;
class ScenePlayersGroup;
}  // namespace SceneTools

namespace QuestEngine {

class Subscreen;
class SubscreenManagerState;

class SubscreenManager {
public:
    static constexpr const char* kOpenFunction = "ON_OPEN";
    static constexpr const char* kCloseFunction = "ON_CLOSE";
    // Each close-up stands this much deeper than the one loaded before it.
    static constexpr int32_t kDepthStep = 500;

    // Loads every close-up, parents before their children. `subscreens` may
    // be null. Aborts on an element without "scene_folder" or "scene_file".
    SubscreenManager(GameTools::XMLNode<char>* subscreens, const std::string& baseFolder,
                     SceneTools::ScenePlayersGroup& group, Kestrix::GUIWindow* parentWindow);
    virtual ~SubscreenManager();
    SubscreenManager(const SubscreenManager&) = delete;
    SubscreenManager& operator=(const SubscreenManager&) = delete;

    // Starts one more close-up's scene; true once all are started.
    bool LoadNextScene();
    // Fades, then closes what was clicked closed unless input is blocked.
    void Update(bool inputBlocked, bool modalBlocked, const Kestrix::FrameInput& input);
    // Aborts for a name the place lacks.
    void OpenSubscreen(const std::string& name);
    void CloseSubscreen(Subscreen* subscreen);
    // From the current close-up out to the place.
    void CloseAll();
    // Calls the script function in every close-up's scene that defines it.
    void FireEvent(const std::string& function);
    Subscreen* FindSubscreen(const std::string& name) const;
    // "" when no close-up shows that scene.
    std::string GetSubscreenNameOfScene(const SceneTools::ScenePlayer* scene) const;
    void SaveState(SubscreenManagerState& state) const;
    // Opens the saved close-up and every one around it, without script
    // calls; the fade brings them in. A name the place lacks is logged.
    void LoadState(const SubscreenManagerState& state);

    Subscreen* GetCurrent() const { return current; }
    const std::vector<std::unique_ptr<Subscreen>>& GetSubscreens() const { return subscreens; }

    // Written by the level before each update.
    bool closeControlsEnabled = true;

private:
    void Load(GameTools::XMLNode<char>* element, Subscreen* parent);
    static void CallFunction(const Subscreen& subscreen, const std::string& function);
    // Opens a close-up found by a saved name, with everything around it.
    Subscreen* OpenSaved(const std::string& name, const wchar_t* what);

    std::string baseFolder;
    SceneTools::ScenePlayersGroup* group = nullptr;
    Kestrix::GUIWindow* parentWindow = nullptr;
    int32_t depthCounter = 0;
    std::vector<std::unique_ptr<Subscreen>> subscreens;
    Subscreen* current = nullptr;
    size_t startIndex = 0;
};

}  // namespace QuestEngine
