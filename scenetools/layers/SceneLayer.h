#pragma once
// One element of a scene's layer tree: a picture (its sprite and the sprite's
// GUI window), the animation that plays on it, its own clock and the settings
// the layer element gives for hover, clicks and cursors.

#include "engine/core/math/Vector2.h"
#include "gametools/xml/XMLNode.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kestrix {
class GUIWindow;
}

namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace SceneTools {

class SceneAnimation;
class SceneAnimationDescription;
class SceneLayerState;

class SceneLayer {
public:
    enum ClickOffsetType : int32_t { ClickOffsetCenter = 0, ClickOffsetBottomLeft = 1 };

    // Reads the layer element's own attributes; the sprite and the animation
    // come later (SceneLayerContainer::CreateLayerObjects).
    SceneLayer(const std::string& path, GameTools::DataKeeper* keeper, GameTools::XMLNode<char>* element,
               Kestrix::GUIWindow* parentWindow, SceneLayer* parentLayer, int32_t depth);
    virtual ~SceneLayer();
    SceneLayer(const SceneLayer&) = delete;
    SceneLayer& operator=(const SceneLayer&) = delete;

    // The hover flag of the selection window when there is one, else of the
    // layer's own window.
    bool IsMouseOver() const;
    // The own enabled flag of the hover area, propagated to its children.
    void SetEnabled(bool enabled);
    // Adds the frame time to the layer time, then updates every touched
    // sub-animation with it.
    void UpdateAnimation();
    // Plays an animation from the current layer time and shows the layer's
    // window at once, whatever the animation will do with its alpha.
    void PlayAnimation(const SceneAnimationDescription& description, float offset, float delay);

    // A state with the layer's name, defaults and the animation's
    // sub-animation states; the caller owns it.
    SceneLayerState* CreateState() const;
    void SaveState(SceneLayerState& state) const;
    void LoadState(const SceneLayerState& state);

    // The layer's window (its sprite's control), null before the sprite.
    Kestrix::GUIWindow* GetWindow() const;
    // The window that takes the layer's hover and clicks.
    Kestrix::GUIWindow* GetHoverWindow() const;
    GameTools::Sprite2D* GetSprite() const { return sprite.get(); }
    SceneAnimation* GetAnimation() const { return animation.get(); }
    const std::string& GetName() const { return name; }
    const std::string& GetPath() const { return path; }
    GameTools::XMLNode<char>* GetElement() const { return element; }
    SceneLayer* GetParentLayer() const { return parentLayer; }
    SceneLayer* GetOwner() const { return owner; }
    Kestrix::GUIWindow* GetParentWindow() const { return parentWindow; }
    Kestrix::GUIWindow* GetSelectionWindow() const { return selectionWindow; }
    int32_t GetDepth() const { return depth; }
    const std::string& GetCursor() const { return cursor; }
    float GetLayerTime() const { return layerTime; }
    bool IsCameraIgnored() const { return cameraIgnored; }
    const Kestrix::Vector2& GetClickOffset() const { return clickOffset; }
    int32_t GetClickOffsetType() const { return clickOffsetType; }
    const std::string& GetExternalSelection() const { return externalSelection; }
    const std::string& GetMaps() const { return maps; }

    // Set by the container while it builds the layer's objects.
    void SetName(const std::string& value) { name = value; }
    void SetSprite(std::unique_ptr<GameTools::Sprite2D> value);
    void SetAnimation(std::unique_ptr<SceneAnimation> value);
    void SetParentWindow(Kestrix::GUIWindow* window) { parentWindow = window; }
    void SetSelectionWindow(Kestrix::GUIWindow* window) { selectionWindow = window; }
    void SetOwner(SceneLayer* layer) { owner = layer; }
    void SetCursor(const std::string& value) { cursor = value; }
    void SetLayerTime(float seconds) { layerTime = seconds; }

private:
    void ReadAttributes();

    std::string name;
    std::string path;
    SceneLayer* owner = nullptr;
    GameTools::DataKeeper* keeper = nullptr;
    GameTools::XMLNode<char>* element = nullptr;
    std::unique_ptr<GameTools::Sprite2D> sprite;
    Kestrix::GUIWindow* parentWindow = nullptr;
    SceneLayer* parentLayer = nullptr;
    Kestrix::GUIWindow* selectionWindow = nullptr;
    std::unique_ptr<SceneAnimation> animation;
    int32_t depth = 0;
    std::string cursor;
    float layerTime = 0.0f;
    bool cameraIgnored = false;
    Kestrix::Vector2 clickOffset{0.0f, 0.0f};
    int32_t clickOffsetType = ClickOffsetCenter;
    std::string externalSelection;
    std::string maps;
};

}  // namespace SceneTools
