/*
 * Drives a close-up from one flag: SetOpen changes it at once, and UpdateFade then moves the root
 * window's alpha towards it frame by frame. Whether the window takes input follows the alpha and
 * not the flag. IsCloseClicked only reports a click, so the caller has to answer it with SetOpen.
 */
#include "questengine/locations/Subscreen.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIButton.h"
#include "gametools/Sprite2D.h"
#include "gametools/Sprite2DDescription.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/ScenePlayersGroup.h"

#include <algorithm>

namespace QuestEngine {

Subscreen::Subscreen(SceneTools::ScenePlayersGroup& group, Kestrix::GUIWindow* parentWindow, const std::string& name_,
                     const std::string& scenePath, Subscreen* parent_, int32_t depth)
    : name(name_), parent(parent_) {
    scene = group.AddScene(scenePath, parentWindow, nullptr, nullptr, name);
    Kestrix::GUIWindow* root = scene->GetRootWindow();
    root->SetDepth(depth);
    // Alpha and enabled state start as a finished closing fade leaves them, so the first
    // UpdateFade has nothing to correct while closed.
    root->SetAlpha(0.0f);
    root->enabled = false;
    root->UpdateEnabled();

    const std::wstring wideName = Kestrix::ToWide(name);
    SceneTools::SceneLayerContainer* layers = scene->GetLayerContainer();
    SceneTools::SceneLayer* button = layers->FindLayer("", kCloseButtonLayer);
    if (!button) Kestrix::LogAbort(L"Subscreen '" + wideName + L"' does not contain close button");
    // The kind is checked before GetButton, because closeButton is later used without a null test.
    if (!button->GetSprite() || button->GetSprite()->GetKind() != GameTools::SpriteButton)
        Kestrix::LogAbort(L"Close button layer '" + Kestrix::ToWide(button->GetPath()) + L"' in subscreen '" +
                          wideName + L"' is not a GUIButton");
    closeButton = button->GetSprite()->GetButton();
    dimmingLayer = layers->FindLayer("", kDimmingLayer);
    if (!dimmingLayer) Kestrix::LogAbort(L"Subscreen '" + wideName + L"' does not contain 'tarquell' layer");
}

Subscreen::~Subscreen() = default;

void Subscreen::UpdateFade(float timeStep) {
    const float step = kFadeSpeed * timeStep;
    Kestrix::GUIWindow* root = scene->GetRootWindow();
    // A frame of 0.1 s moves the alpha by 0.4, so opening from 0.8 is clamped to 1.0 and does not
    // run past it.
    root->SetAlpha(std::clamp(root->ownAlpha + (isOpen ? step : -step), 0.0f, 1.0f));
    // A closing close-up stays enabled until its alpha has dropped to the tolerance.
    const bool shows = root->ownAlpha > Kestrix::GUIWindow::AlphaTolerance;
    if (root->enabled != shows) {
        root->enabled = shows;
        root->UpdateEnabled();
    }
}

bool Subscreen::IsCloseClicked() const {
    if (!scene->GetLayerContainer()->AcceptsInput()) return false;
    return scene->IsMouseClickedOnLayer(kDimmingLayer) || closeButton->clicked;
}

void Subscreen::SetOpen(bool open) {
    // Only a real change reaches the parent, so repeating the same value neither logs nor touches
    // the parent's controls.
    if (open && !isOpen) {
        Kestrix::LogMessageText(L"Opening '" + Kestrix::ToWide(name) + L"' subscreen...");
        if (parent) parent->SetCloseControlsEnabled(false);
    } else if (!open && isOpen) {
        Kestrix::LogMessageText(L"Closing '" + Kestrix::ToWide(name) + L"' subscreen...");
        if (parent) parent->SetCloseControlsEnabled(true);
    }
    isOpen = open;
}

// Both controls are switched together because IsCloseClicked accepts either one; the rest of the
// scene keeps its input.
void Subscreen::SetCloseControlsEnabled(bool enabled) {
    closeButton->enabled = enabled;
    closeButton->UpdateEnabled();
    dimmingLayer->SetEnabled(enabled);
}

}  // namespace QuestEngine
