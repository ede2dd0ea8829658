/*
 * Builds a small frame-animated sprite over a scene layer and answers whether it may be shown. The
 * constructor hangs the sprite on the player's overlay window and leaves the animation stopped;
 * Restart then runs it through without looping, Place keeps it over the layer, and SetVisible
 * switches its window. The queries change nothing, so the caller combines them and decides.
 */
#include "questengine/objects/Glint.h"

#include "engine/graphics/AnimationControl.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/Sprite2D.h"
#include "questengine/hints/QuestItem.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/ScenePlayer.h"

namespace QuestEngine {

using Kestrix::Vector2;

Glint::Glint(const std::string& glintName, GlintScene* glintScene, Kestrix::Shader* shader,
             SceneTools::ScenePlayer* scenePlayer, SceneTools::SceneLayer* sceneLayer, const Vector2& glintOffset)
    : name(glintName), scene(glintScene), player(scenePlayer), layer(sceneLayer), offset(glintOffset) {
    sprite = std::make_unique<GameTools::Sprite2D>(Vector2(1.0f, 1.0f), shader, Vector2(0.0f, 0.0f),
                                                   Vector2(kSize, kSize));
    if (Kestrix::GUIWindow* window = sprite->GetControl()) {
        window->SetParent(player->GetLayerContainer()->GetOverlayWindow());
        window->SetDepth(kDepth);
    }
    animation = sprite->GetFrameAnimation();
    // A sprite without a frame animation gets a control owned here, so the pointer is set before
    // use and the other methods need not check it.
    if (!animation) {
        ownAnimation = std::make_unique<Kestrix::AnimationControl>();
        animation = ownAnimation.get();
    }
    animation->speed = kFramesPerSecond;
    animation->loop = false;
    animation->playing = false;
    // Stopped and finished from the start, so IsPlaying is false until the first Restart.
    animation->finished = true;
    Place();
}

Glint::~Glint() = default;

void Glint::Place() {
    Kestrix::GUIWindow* window = sprite->GetControl();
    if (!window) return;
    const Vector2 layerPosition = layer->GetSprite()->GetScreenPosition();
    const Vector2 root = player->GetRootWindow() ? player->GetRootWindow()->GetAbsolutePosition() : Vector2(0.0f, 0.0f);
    // Half the size difference centres the glint: a 200 x 100 layer and a 64 x 64 glint give (68,
    // 18). Taking off the root window's position below makes the layer's screen position relative
    // to that root.
    const Vector2 centring = (layer->GetWindow()->GetSize() - window->GetSize()) * 0.5f;
    sprite->SetPosition(layerPosition - root + centring + offset);
}

void Glint::Restart() {
    animation->position = 0.0f;
    animation->finished = false;
    animation->playing = true;
}

bool Glint::IsPlaying() const { return animation->playing; }

bool Glint::IsWanted() const {
    if (quests.empty()) return true;
    for (const QuestItem* quest : quests)
        if (!quest->IsDone()) return true;
    return false;
}

bool Glint::IsLayerEnabled() const {
    const Kestrix::GUIWindow* clickable = layer->GetSelectionWindow() ? layer->GetSelectionWindow() : layer->GetWindow();
    return clickable->effectiveEnabled;
}

bool Glint::IsLayerVisible() const { return layer->GetWindow()->effectiveVisible; }

void Glint::SetVisible(bool visible) {
    Kestrix::GUIWindow* window = sprite->GetControl();
    // UpdateVisibility runs only when the flag really changes, so this can be called on every
    // frame.
    if (!window || window->visible == visible) return;
    window->visible = visible;
    window->UpdateVisibility();
}

}  // namespace QuestEngine
