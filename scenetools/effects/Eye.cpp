#include "scenetools/effects/Eye.h"

#include "engine/core/MessageManager.h"
#include "engine/core/Require.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/TextureManager.h"
#include "engine/graphics/images/Image.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "scenetools/layers/SceneLayer.h"

#include <cmath>
#include <memory>

namespace SceneTools {

using Kestrix::GUIManager;
using Kestrix::GUIWindow;
using Kestrix::Vector2;

// The eye reads nothing from the data keeper.
Eye::Eye(SceneLayer* layer, GameTools::DataKeeper*) : layerWindow(layer != nullptr ? layer->GetWindow() : nullptr) {
    GameTools::XMLNode<char>* element = layer != nullptr ? layer->GetElement() : nullptr;
    if (element != nullptr) {
        if (const char* image = element->GetAttribute("image")) imagePath = image;
        if (const char* value = element->GetAttribute("radius")) Kestrix::ParseFloats(value, &radius, 1);
    }
    if (imagePath.empty()) Kestrix::LogAbort(L"Eye images incorrect!");
}

Eye::~Eye() { Unload(); }

bool Eye::Load() {
    if (loaded) return true;
    if (layerWindow == nullptr) return false;
    GUIManager& gui = Kestrix::Require<GUIManager>(L"Eye::Load");
    Kestrix::ShaderManager& shaders = Kestrix::Require<Kestrix::ShaderManager>(L"Eye::Load");

    auto image = std::make_unique<Kestrix::Image>();
    if (!image->Load(imagePath, true)) Kestrix::LogAbort(L"Eye image not found!");
    imageWidth = image->width;
    imageHeight = image->height;
    const Vector2 size{float(imageWidth), float(imageHeight)};

    // The texture manager takes the picture (and drops it when the name is
    // registered already); the eye keeps its own reference to the texture,
    // so the picture lives as long as the pupil shows it.
    texture = shaders.GetTextureManager()->AddTexture(false, image.release(), imagePath, false);

    // The pupil's quad draws the picture blended over the eye.
    Kestrix::ShaderDescriptor material;
    material.alphaBlend = true;
    material.srcBlend = Kestrix::BlendSrcAlpha;
    material.destBlend = Kestrix::BlendInvSrcAlpha;
    material.AddLayer(imagePath, false, true);
    pupil.reset(gui.CreateWindow(Vector2(0.0f, 0.0f), size, nullptr, &material, layerWindow));
    pupil->visible = true;
    pupil->UpdateVisibility();

    origin = pupil->GetAbsolutePosition();
    loaded = true;
    return true;
}

void Eye::Unload() {
    pupil.reset();
    if (texture != nullptr) {
        if (Kestrix::ShaderManager* shaders = Kestrix::ShaderManager::Get())
            shaders->GetTextureManager()->ReleaseTexture(texture);
        texture = nullptr;
    }
    loaded = false;
}

void Eye::Update(bool) {
    if (layerWindow == nullptr) return;
    if (layerWindow->GetEffectiveAlpha() < GUIWindow::AlphaTolerance) {
        Unload();
        return;
    }
    if (!loaded && !Load()) return;
    if (pupil == nullptr) return;
    const GUIManager& gui = Kestrix::Require<GUIManager>(L"Eye::Update");

    // A cursor exactly on the centre has no direction: the pupil stays
    // centred rather than taking a direction from a zero vector.
    const Vector2 d = gui.GetCursorPosition() - origin;
    float x = 0.0f, y = 0.0f;
    if (d.x != 0.0f || d.y != 0.0f) {
        const float angle = std::atan2(d.y, d.x);
        x = std::cos(angle) * radius;
        y = std::sin(angle) * radius;
    }
    pupil->SetPosition(Vector2(x - float(imageWidth) / 2.0f, y - float(imageHeight) / 2.0f));
}

}  // namespace SceneTools
