#include "gametools/SpriteManager.h"

#include "engine/core/math/Matrix4.h"
#include "engine/core/math/Vector3.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/Shader.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/Sprite2D.h"
#include "gametools/VideoPlayer.h"

namespace GameTools {

SpriteManager::~SpriteManager() {
    // A sprite unlists itself when it goes; its slot is emptied first so it
    // is not found again and nothing is deleted twice.
    std::vector<Sprite2D*>& list = sprites.GetObjects();
    for (size_t i = 0; i < list.size(); ++i) {
        Sprite2D* sprite = list[i];
        list[i] = nullptr;
        delete sprite;
    }
    list.clear();
}

void SpriteManager::Update() {
    const std::vector<Sprite2D*>& list = sprites.GetObjects();
    for (size_t i = 0; i < list.size(); ++i) {
        Sprite2D* sprite = list[i];
        if (!sprite || !sprite->GetTexturePack()) continue;
        if (Kestrix::AnimationControl* animation = sprite->GetFrameAnimation()) animation->Update();
        Kestrix::GUIWindow* control = sprite->GetControl();
        if (!control) continue;
        // The hit test takes a GUI point, while a window placed by its own
        // matrix records the cursor in its own space: carry it back through
        // that matrix only, so any zoom the hover test took out stays out, as
        // it does for the other windows, and the mask is read at the very
        // point the rectangle test judged.
        Kestrix::Vector2 point = control->localCursor;
        if (control->customTransform) {
            const Kestrix::Vector3 back =
                Kestrix::Matrix4::TransformPoint(control->customMatrix, Kestrix::Vector3(point.x, point.y, 0.0f));
            point = Kestrix::Vector2(back.x, back.y);
        }
        control->SetHover(control->hit && sprite->HitTest(point));
    }
}

void SpriteManager::PrepareDraw() {
    const std::vector<Sprite2D*>& list = sprites.GetObjects();
    for (size_t i = 0; i < list.size(); ++i) {
        Sprite2D* sprite = list[i];
        if (!sprite) continue;
        if (sprite->GetTexturePack()) sprite->ApplyTexturePackFrame();
        if (sprite->HasMovementData()) sprite->ApplyMovementFrame();
        if (VideoPlayer* video = sprite->GetVideo()) video->Update();
        Kestrix::GUIWindow* control = sprite->GetControl();
        Kestrix::Model* model = control ? control->GetModel() : nullptr;
        if (model && model->shader) {
            // Every frame, whatever switched them before.
            model->shader->alphaBlend = !sprite->disable_blend;
            model->shader->filter = !sprite->disable_filter;
        }
    }
}

}  // namespace GameTools
