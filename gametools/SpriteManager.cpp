#include "gametools/SpriteManager.h"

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
        control->hover = control->hit && sprite->HitTest(control->localCursor);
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
