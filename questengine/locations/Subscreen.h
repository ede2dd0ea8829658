#pragma once
// One close-up over a location: a scene of the level's group with a close
// button and a dimming layer ("tarquell") around it. It fades in while open
// and out while closed, takes input only while it shows, and while a nested
// close-up is open its own close controls are off.

#include <cstdint>
#include <string>

namespace Kestrix {
class GUIButton;
class GUIWindow;
}  // namespace Kestrix

namespace SceneTools {
class ScenePlayer;
class ScenePlayersGroup;
class SceneLayer;
}  // namespace SceneTools

namespace QuestEngine {

class Subscreen {
public:
    static constexpr const char* kCloseButtonLayer = "close_button";
    static constexpr const char* kDimmingLayer = "tarquell";
    // Alpha per second: a full fade takes a quarter of a second.
    static constexpr float kFadeSpeed = 4.0f;

    // Adds the scene to the group under `name`, closed (transparent and
    // disabled) at `depth`. Aborts when a close control is missing.
    Subscreen(SceneTools::ScenePlayersGroup& group, Kestrix::GUIWindow* parentWindow, const std::string& name,
              const std::string& scenePath, Subscreen* parent, int32_t depth);
    virtual ~Subscreen();
    Subscreen(const Subscreen&) = delete;
    Subscreen& operator=(const Subscreen&) = delete;

    void UpdateFade(float timeStep);
    // The dimming layer or the close button clicked this frame, while the
    // scene takes input.
    bool IsCloseClicked() const;
    // Opening turns the parent's close controls off, closing turns them on.
    void SetOpen(bool open);
    void SetCloseControlsEnabled(bool enabled);

    const std::string& GetName() const { return name; }
    SceneTools::ScenePlayer* GetScene() const { return scene; }
    Subscreen* GetParent() const { return parent; }
    bool IsOpen() const { return isOpen; }
    Kestrix::GUIButton* GetCloseButton() const { return closeButton; }
    SceneTools::SceneLayer* GetDimmingLayer() const { return dimmingLayer; }

private:
    std::string name;
    // The group's.
    SceneTools::ScenePlayer* scene = nullptr;
    bool isOpen = false;
    SceneTools::SceneLayer* dimmingLayer = nullptr;
    Kestrix::GUIButton* closeButton = nullptr;
    Subscreen* parent = nullptr;
};

}  // namespace QuestEngine
