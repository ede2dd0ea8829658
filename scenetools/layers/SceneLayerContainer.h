#pragma once
// A scene's layer tree: one SceneLayer per element of the "layers" section in
// document order, a path index, the windows they hang under, the layers under
// the mouse and the sliders by path. Every other part of the scene player
// finds layers through it.

#include "engine/core/math/Vector2.h"
#include "engine/gui/GUIWindowHandle.h"
#include "gametools/xml/XMLNode.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Kestrix {
class Camera;
class GUISlider;
class GUIWindow;
}  // namespace Kestrix

namespace GameTools {
class DataKeeper;
}

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {

class SceneAnimationContainer;
class SceneEventManager;
class SceneLayer;
class SceneLayerContainerState;
class SceneVariableManager;

class SceneLayerContainer {
public:
    // Creates the root and overlay windows under `parentWindow` and builds
    // the layer tree (no pictures yet).
    SceneLayerContainer(GameTools::XMLNode<char>* root, GameTools::DataKeeper* keeper,
                        GUITools::GUITextTool* textTool, SceneVariableManager* variables,
                        Kestrix::GUIWindow* parentWindow);
    virtual ~SceneLayerContainer();
    SceneLayerContainer(const SceneLayerContainer&) = delete;
    SceneLayerContainer& operator=(const SceneLayerContainer&) = delete;

    // Sprites, windows, animations, selections and the slider index; true
    // when every layer has them (always, in one call).
    bool CreateLayerObjects();
    // Subscribes every layer with a "maps" attribute to the events of its
    // maps' bindings.
    void SubscribeLayers(GameTools::XMLNode<char>* root, SceneEventManager* events,
                         SceneAnimationContainer* animations);

    // Relative lookups: "/x" from the top, "./x" below the base, "x" a
    // sibling of the base, ".." one level up. An empty base looks the path
    // up exactly as stored.
    SceneLayer* FindLayer(const std::string& basePath, const std::string& path) const;
    // The path FindLayer looks up (exposed for tests and messages).
    static std::string ResolvePath(const std::string& basePath, const std::string& path);
    size_t FindLayersByName(const std::string& name, std::vector<SceneLayer*>& out) const;
    // The last layer in document order whose hit area holds the point.
    SceneLayer* PickLayer(const Kestrix::Vector2& point) const;
    void SetCamera(Kestrix::Camera* camera);
    // Layer clocks and sub-animations, then the hovered list.
    void Update();
    void SetPaused(bool paused);

    SceneLayerContainerState* CreateState() const;
    void SaveState(SceneLayerContainerState& state) const;
    void LoadState(const SceneLayerContainerState& state);

    // Null when the path is not a slider layer; GetSliderTick aborts.
    Kestrix::GUISlider* FindSlider(const std::string& path) const;
    uint32_t GetSliderTick(const std::string& path) const;
    uint32_t GetSliderTickCount(const std::string& path) const;

    const std::vector<std::unique_ptr<SceneLayer>>& GetLayers() const { return layers; }
    // The layers under the pointer, front first, as this frame's hover pass
    // left them: a press read before the scene's update acts where the
    // pointer is now, not where it was a frame ago.
    const std::vector<SceneLayer*>& GetHoveredLayers() const;
    SceneLayer* GetFirstHovered() const;
    const std::map<std::string, Kestrix::GUISlider*>& GetSliders() const { return sliders; }
    Kestrix::GUIWindow* GetRootWindow() const { return rootWindow.get(); }
    Kestrix::GUIWindow* GetOverlayWindow() const { return overlayWindow.get(); }
    Kestrix::Camera* GetCamera() const { return camera; }
    GUITools::GUITextTool* GetTextTool() const { return textTool; }
    GameTools::DataKeeper* GetDataKeeper() const { return keeper; }
    SceneVariableManager* GetVariableManager() const { return variables; }
    const std::string& GetDefaultCursor() const { return defaultCursor; }
    void SetDefaultCursor(const std::string& cursor) { defaultCursor = cursor; }
    bool IsAnyHovered() const { return !GetHoveredLayers().empty(); }
    bool AcceptsInput() const { return acceptsInput; }
    void SetAcceptsInput(bool accepts) { acceptsInput = accepts; }
    // Every button of the scene forgets the press under way: its release
    // clicks nothing.
    void CancelButtonPresses();
    // The depth counter after the whole tree (the overlay stands 2 beyond).
    int32_t GetDepthCounter() const { return depthCounter; }

private:
    void LoadLayers(GameTools::XMLNode<char>* root);
    void LoadLayer(GameTools::XMLNode<char>* element, SceneLayer* parent, const std::string& parentPath,
                   int32_t parentCounter);
    void ApplyCamera(SceneLayer& layer);
    // Hovered layers from the windows' hover flags; a window disabled or
    // hidden since the hover pass answers for nothing.
    void BuildHovered() const;
    // Rebuilds the list when a window's hover, visibility or enabling has
    // turned since it was built: otherwise it is what a rebuild would give.
    void RefreshHovered() const;

    GameTools::DataKeeper* keeper = nullptr;
    GUITools::GUITextTool* textTool = nullptr;
    SceneVariableManager* variables = nullptr;
    // The windows the layers hang under; they go after the layers.
    Kestrix::GUIWindowHandle rootWindow;
    Kestrix::GUIWindowHandle overlayWindow;
    // The events the layers were subscribed to; they outlive the layers.
    SceneEventManager* subscribedEvents = nullptr;
    std::vector<std::unique_ptr<SceneLayer>> layers;
    // Hashed: the paths run long and share their prefixes, and scripts look
    // layers up by path every frame.
    std::unordered_map<std::string, SceneLayer*> index;
    mutable std::vector<SceneLayer*> hovered;
    // The windows' hover stamp the list was built at; none before the
    // layers have their windows.
    mutable uint64_t hoveredStamp = 0;
    mutable bool hoveredBuilt = false;
    std::map<std::string, Kestrix::GUISlider*> sliders;
    std::string defaultCursor;
    Kestrix::Camera* camera = nullptr;
    size_t creationIndex = 0;
    bool acceptsInput = true;
    int32_t depthCounter = 0;
    Kestrix::Vector2 offset{0.0f, 0.0f};
};

}  // namespace SceneTools
