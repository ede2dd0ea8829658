/*
 * Holds one layer's clock, settings, sprite and animation, and passes calls on to them. The
 * constructor only reads attributes; the sprite and the animation are handed in later, so the
 * methods test for a missing window, sprite or animation before using it. Drawing state goes to
 * the sprite's own window, while hover and enabling go to the selection window if one is set. Time
 * runs on layerTime, which the animation receives as an absolute value.
 */
#include "scenetools/layers/SceneLayer.h"

#include "engine/core/Require.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/Sprite2D.h"
#include "gametools/xml/XMLAttributeReaders.h"
#include "scenetools/animation/SceneAnimation.h"
#include "scenetools/layers/SceneLayerState.h"

#include <cstdlib>

namespace SceneTools {

SceneLayer::SceneLayer(const std::string& layerPath, GameTools::DataKeeper* dataKeeper,
                       GameTools::XMLNode<char>* layerElement, Kestrix::GUIWindow* parent, SceneLayer* parentLayerIn,
                       int32_t layerDepth)
    : path(layerPath),
      keeper(dataKeeper),
      element(layerElement),
      parentWindow(parent),
      parentLayer(parentLayerIn),
      depth(layerDepth) {
    ReadAttributes();
}

SceneLayer::~SceneLayer() {
    // The kinds hold the sprite, so they go first.
    animation.reset();
    sprite.reset();
}

void SceneLayer::ReadAttributes() {
    // A layer without an element keeps the defaults from the header.
    if (!element) return;
    GameTools::ReadStringAttribute(element, "cursor", cursor);
    GameTools::ReadBoolAttribute(element, "camera_ignored", cameraIgnored);
    GameTools::ReadVector2Attribute(element, "click_offset", clickOffset);
    // An unknown value such as "top" matches neither branch and leaves the type at center.
    if (const char* type = element->GetAttribute("click_offset_type")) {
        const std::string value = type;
        if (value == "center") clickOffsetType = ClickOffsetCenter;
        else if (value == "bottomleft") clickOffsetType = ClickOffsetBottomLeft;
    }
    GameTools::ReadStringAttribute(element, "external_selection", externalSelection);
    GameTools::ReadStringAttribute(element, "maps", maps);
}

bool SceneLayer::IsMouseOver() const {
    const Kestrix::GUIWindow* window = GetHoverWindow();
    return window && window->hover;
}

void SceneLayer::SetEnabled(bool enabled) {
    // With a selection window set, this switches that other layer's window and leaves the layer's
    // own flag alone.
    Kestrix::GUIWindow* window = GetHoverWindow();
    if (!window) return;
    window->enabled = enabled;
    window->UpdateEnabled();
}

void SceneLayer::UpdateAnimation() {
    // The clock advances even when there is no animation, so one set later starts from the layer's
    // real age.
    layerTime += Kestrix::Require<Kestrix::TimerManager>(L"SceneLayer::UpdateAnimation").GetFrameTime();
    if (animation) animation->Update(layerTime);
}

void SceneLayer::PlayAnimation(const SceneAnimationDescription& description, float offset, float delay) {
    // layerTime is passed so that offset and delay are measured on the same clock that Update
    // feeds.
    if (animation) animation->Change(description, layerTime, offset, delay);
    if (Kestrix::GUIWindow* window = GetWindow()) {
        window->visible = true;
        window->UpdateVisibility();
    }
}

SceneLayerState* SceneLayer::CreateState() const {
    // The new state already carries an empty animation state; a layer with an animation replaces
    // it with one shaped after its own sub-animations.
    auto state = new SceneLayerState();
    state->name = name;
    if (animation) state->animation.reset(animation->CreateState());
    return state;
}

void SceneLayer::SaveState(SceneLayerState& state) const {
    state.name = name;
    state.time = layerTime;
    // These are the window's own flags, not the effective ones, so a hidden parent does not get
    // baked into the child's state.
    if (const Kestrix::GUIWindow* window = GetWindow()) {
        state.visible = window->visible;
        state.enabled = window->enabled;
    }
    if (sprite) {
        state.alpha = sprite->GetColor().a;
        const Kestrix::Vector2 position = sprite->GetPosition();
        state.x = position.x;
        state.y = position.y;
    }
    state.cursor = cursor;
    if (animation && state.animation) animation->SaveState(*state.animation);
}

void SceneLayer::LoadState(const SceneLayerState& state) {
    name = state.name;
    layerTime = state.time;
    if (Kestrix::GUIWindow* window = GetWindow()) {
        window->visible = state.visible;
        // Setting the flag alone is not enough: each Update call has to follow its flag to carry
        // the change on.
        window->UpdateVisibility();
        window->enabled = state.enabled;
        window->UpdateEnabled();
    }
    if (sprite) {
        sprite->SetAlpha(state.alpha);
        sprite->SetPosition(Kestrix::Vector2(state.x, state.y));
    }
    cursor = state.cursor;
    if (animation && state.animation) animation->LoadState(*state.animation);
}

Kestrix::GUIWindow* SceneLayer::GetWindow() const { return sprite ? sprite->GetControl() : nullptr; }

Kestrix::GUIWindow* SceneLayer::GetHoverWindow() const { return selectionWindow ? selectionWindow : GetWindow(); }

// The sprite has to be set before the animation, whose context is built with a plain pointer to
// it.
void SceneLayer::SetSprite(std::unique_ptr<GameTools::Sprite2D> value) { sprite = std::move(value); }

void SceneLayer::SetAnimation(std::unique_ptr<SceneAnimation> value) { animation = std::move(value); }

}  // namespace SceneTools
