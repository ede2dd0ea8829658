#pragma once
// The "eye" layer effect: a pupil picture that sits on a circle around the
// layer window's origin, on the side the cursor is.

#include "engine/core/math/Vector2.h"
#include "engine/gui/GUIWindowHandle.h"
#include "scenetools/effects/SceneEffectBase.h"

#include <cstdint>
#include <string>

namespace Kestrix {
class GUIWindow;
class Texture2D;
}  // namespace Kestrix

namespace GameTools {
class DataKeeper;
}

namespace SceneTools {

class SceneLayer;

class Eye : public SceneEffectBase {
public:
    static constexpr float DefaultRadius = 10.0f;

    // Reads "image" (aborts through the log when missing) and "radius".
    Eye(SceneLayer* layer, GameTools::DataKeeper* dataKeeper);
    ~Eye() override;

    // Loads the pupil while the layer shows, unloads it once the layer is
    // fully transparent, and places it towards the cursor.
    void Update(bool paused) override;
    // Loads the picture and makes the pupil window; aborts through the log
    // when the picture cannot be read.
    bool Load();
    void Unload();

    bool IsLoaded() const { return loaded; }
    Kestrix::GUIWindow* GetPupilWindow() const { return pupil.get(); }
    Kestrix::GUIWindow* GetLayerWindow() const { return layerWindow; }
    const Kestrix::Vector2& GetOrigin() const { return origin; }
    float GetRadius() const { return radius; }
    Kestrix::Texture2D* GetTexture() const { return texture; }

private:
    // The pupil's own reference to its texture, given back on unload.
    Kestrix::Texture2D* texture = nullptr;
    uint32_t imageWidth = 0;
    uint32_t imageHeight = 0;
    Kestrix::GUIWindowHandle pupil;
    bool loaded = false;
    std::string imagePath;
    Kestrix::Vector2 origin;
    float radius = DefaultRadius;
    Kestrix::GUIWindow* layerWindow = nullptr;
};

}  // namespace SceneTools
