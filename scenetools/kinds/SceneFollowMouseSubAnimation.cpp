/*
 * Moves a sprite's window between its home parent and the overlay window, and positions it by drag
 * state. The constructor notes home and both windows, Change switches state on "pick", "drop" or
 * "put", and Update follows the cursor or advances the glide. A drop turns into DragPut by itself
 * when the glide completes. The window pointers are not part of the saved data, so loading a state
 * keeps those the constructor found.
 */
#include "scenetools/kinds/SceneFollowMouseSubAnimation.h"

#include "engine/core/Require.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/Sprite2D.h"
#include "scenetools/kinds/SceneFollowMouseSubAnimationState.h"
#include "scenetools/layers/SceneLayerContainer.h"

#include <algorithm>
#include <cstring>

namespace SceneTools {

using Kestrix::Vector2;

namespace {

// A missing window counts as the origin, so positions can be converted without a parent or an
// overlay.
Vector2 AbsolutePosition(const Kestrix::GUIWindow* window) {
    return window != nullptr ? window->GetAbsolutePosition() : Vector2(0.0f, 0.0f);
}

}  // namespace

SceneFollowMouseSubAnimation::SceneFollowMouseSubAnimation(const SceneSubAnimationContext& context)
    : SceneSubAnimation(context) {
    if (sprite != nullptr) {
        // Taken once here, so later moves of the sprite do not shift the place a drop glides back
        // to.
        home = sprite->GetPosition();
        if (Kestrix::GUIWindow* window = sprite->GetControl()) homeParent = window->GetParent();
    }
    if (context.layerContainer != nullptr) overlayWindow = context.layerContainer->GetOverlayWindow();
}

void SceneFollowMouseSubAnimation::Change(GameTools::XMLNode<char>* node, float layerTime, float offsetTime,
                                          float delay) {
    (void)layerTime;
    (void)offsetTime;
    (void)delay;
    BeginChange();
    // Cleared for each instruction, even one without "state", so an earlier offset does not
    // linger.
    offset = Vector2(0.0f, 0.0f);
    if (const char* text = node->GetAttribute("offset")) {
        float values[2] = {0.0f, 0.0f};
        Kestrix::ParseFloats(text, values, 2);
        offset = Vector2(values[0], values[1]);
    }
    const char* state = node->GetAttribute("state");
    Kestrix::GUIWindow* window = sprite != nullptr ? sprite->GetControl() : nullptr;
    // Without a window there is nothing to reparent, so dragState stays as it was; an unknown
    // state text leaves it alone too.
    if (state == nullptr || window == nullptr) return;
    if (std::strcmp(state, "pick") == 0) {
        dragState = DragPicked;
        // Positions are relative to the parent, so the new parent needs a new position: (10, 10)
        // under a parent at (100, 50) becomes (110, 60) under an overlay at (0, 0).
        window->SetParent(overlayWindow);
        // The picture stays where it was on screen.
        sprite->SetPosition(sprite->GetPosition() + AbsolutePosition(homeParent) - AbsolutePosition(overlayWindow));
    } else if (std::strcmp(state, "drop") == 0) {
        glideProgress = 0.0f;
        dragState = DragDropping;
        window->SetParent(overlayWindow);
        // The start stays fixed during the glide. Blending from the sprite's moving position
        // instead would make the steps uneven.
        glideStart = sprite->GetPosition();
    } else if (std::strcmp(state, "put") == 0) {
        dragState = DragPut;
        window->SetParent(homeParent);
        sprite->SetPosition(sprite->GetPosition());
    }
}

void SceneFollowMouseSubAnimation::Update(float layerTime) {
    (void)layerTime;
    UpdateFlags();
    Kestrix::GUIWindow* window = sprite != nullptr ? sprite->GetControl() : nullptr;
    if (window == nullptr) return;
    if (dragState == DragPicked) {
        const Vector2 cursor =
            Kestrix::Require<Kestrix::GUIManager>(L"SceneFollowMouseSubAnimation::Update").GetCursorPosition();
        // Half the size is taken off to centre the picture: cursor (200, 100), size 40 by 20 and
        // no offset give (180, 90).
        sprite->SetPosition(cursor - window->GetSize() * 0.5f + offset);
    } else if (dragState == DragDropping) {
        const float frameTime =
            Kestrix::Require<Kestrix::TimerManager>(L"SceneFollowMouseSubAnimation::Update").GetFrameTime();
        // A frame of 0.05 seconds adds 0.1, so the glide takes about ten of them. The clamp keeps
        // a long frame from overshooting home.
        glideProgress = std::clamp(glideProgress + kGlideRate * frameTime, 0.0f, 1.0f);
        // The margin allows for rounding in the summed steps. The parent is changed before the
        // last SetPosition, since home is a position within homeParent.
        if (glideProgress >= 0.9999f) {
            window->SetParent(homeParent);
            dragState = DragPut;
        }
        sprite->SetPosition(glideStart * (1.0f - glideProgress) + home * glideProgress);
    }
}

bool SceneFollowMouseSubAnimation::AtRest() const {
    return FlagsSettled() && dragState != DragPicked && dragState != DragDropping;
}

SceneSubAnimationState* SceneFollowMouseSubAnimation::CreateState(int32_t typeId) {
    (void)typeId;
    // The passed id is ignored because the state's constructor supplies its own fixed one.
    return new SceneFollowMouseSubAnimationState();
}

void SceneFollowMouseSubAnimation::SaveState(SceneSubAnimationState& state) {
    SaveData<SceneFollowMouseSubAnimationState, SceneFollowMouseData>(state, *this,
                                                                      L"SceneFollowMouseSubAnimation::SaveState");
}

void SceneFollowMouseSubAnimation::LoadState(const SceneSubAnimationState& state) {
    LoadData<SceneFollowMouseSubAnimationState, SceneFollowMouseData>(state, *this,
                                                                      L"SceneFollowMouseSubAnimation::LoadState");
}

}  // namespace SceneTools
