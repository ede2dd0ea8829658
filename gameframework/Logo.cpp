/*
 * Shows a logo either as a video or as a still picture in a GUI window. The constructor picks one
 * of the two, and SetVisible and the destructor then branch on which exists. A video also starts
 * and stops with its visibility.
 */
#include "gameframework/Logo.h"

#include "engine/graphics/Model.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "gameframework/GameScreen.h"
#include "gametools/VideoPlayer.h"

namespace GameFramework {

namespace {

// The picture fills the top 768 rows of its 1024 x 1024 texture.
constexpr float kPictureRows = 0.75f;

// The flag is set before UpdateVisibility so that the update works from the new value.
void SetWindowVisible(Kestrix::GUIWindow* window, bool visible) {
    window->visible = visible;
    window->UpdateVisibility();
}

}  // namespace

Logo::Logo(const std::string& fileName, const std::string& soundName, bool isVideo, Kestrix::GUIWindow* parent,
           GameTools::SoundLibrary* soundLibrary)
    : library(soundLibrary) {
    if (isVideo) {
        player = std::make_unique<GameTools::VideoPlayer>(fileName + ".ogv", "", "", soundName, library,
                                                          Kestrix::Vector2(0.0f, 0.0f), ScreenSize(), parent);
        return;
    }
    Kestrix::ShaderDescriptor material;
    material.AddLayer(fileName, false, true);
    picture = Kestrix::GUIManager::Get()->CreateWindow(Kestrix::Vector2(0.0f, 0.0f), ScreenSize(), nullptr, &material,
                                                       parent);
    // The window is 768 pixels high, so cutting the vertical texture range to 768 / 1024 = 0.75
    // maps the picture onto it without squeezing in the unused rows.
    if (Kestrix::Model* model = picture->GetModel()) model->ScaleTexCoords(1.0f, kPictureRows);
    SetWindowVisible(picture, false);
}

Logo::~Logo() {
    player.reset();
    if (picture) {
        // The window is deleted through the GUI manager, and the step is skipped when no manager
        // exists any more.
        if (Kestrix::GUIManager* gui = Kestrix::GUIManager::Get()) gui->DeleteWindow(picture);
    }
}

void Logo::SetVisible(bool show) {
    visible = show;
    if (player) {
        SetWindowVisible(player->GetWindow(), show);
        if (show) {
            player->Play();
        } else {
            player->Stop();
        }
        return;
    }
    SetWindowVisible(picture, show);
}

}  // namespace GameFramework
