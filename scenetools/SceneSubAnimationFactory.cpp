/*
 * Maps a sub-animation type id to a newly built object of the matching class. It is the default
 * factory of SceneAnimation, whose constructor calls it for the slot types that suit the layer and
 * stores each result in a unique_ptr. A null result is a normal answer and leaves that slot empty.
 */
#include "scenetools/animation/SceneSubAnimationType.h"
#include "scenetools/controls/SceneButtonSubAnimation.h"
#include "scenetools/controls/SceneCheckBoxSubAnimation.h"
#include "scenetools/controls/SceneEditBoxSubAnimation.h"
#include "scenetools/controls/SceneScrollAreaSubAnimation.h"
#include "scenetools/controls/SceneSliderSubAnimation.h"
#include "scenetools/controls/SceneTextLabelSubAnimation.h"
#include "scenetools/controls/SceneWindowSubAnimation.h"
#include "scenetools/kinds/SceneFadeSubAnimation.h"
#include "scenetools/kinds/SceneFollowMouseSubAnimation.h"
#include "scenetools/kinds/SceneModelSubAnimation.h"
#include "scenetools/kinds/SceneMovementSubAnimation.h"
#include "scenetools/kinds/SceneShaderSubAnimation.h"
#include "scenetools/kinds/SceneVideoSubAnimation.h"

#include "gametools/Sprite2D.h"

namespace SceneTools {

// The caller owns the returned object. The context is handed to whichever constructor is chosen,
// so a new kind needs a case here, and a slot in SceneAnimation to be created by its constructor.
SceneSubAnimation* CreateSceneSubAnimation(int32_t typeId, const SceneSubAnimationContext& context) {
    // A control kind exists only on a layer built as that control.
    const int32_t controlKind = GetSubAnimationControlKind(typeId);
    // A negative control kind marks a type that any layer can have, and then the sprite is not
    // looked at and may be null. For a button, a null sprite or one of another control kind ends
    // here.
    if (controlKind >= 0 && (context.sprite == nullptr || context.sprite->GetKind() != controlKind)) return nullptr;
    switch (typeId) {
        case SubAnimationFade: return new SceneFadeSubAnimation(context);
        case SubAnimationModel: return new SceneModelSubAnimation(context);
        case SubAnimationShader: return new SceneShaderSubAnimation(context);
        case SubAnimationMovement: return new SceneMovementSubAnimation(context);
        case SubAnimationVideo: return new SceneVideoSubAnimation(context);
        case SubAnimationFollowMouse: return new SceneFollowMouseSubAnimation(context);
        case SubAnimationWindow: return new SceneWindowSubAnimation(context);
        case SubAnimationButton: return new SceneButtonSubAnimation(context);
        case SubAnimationCheckBox: return new SceneCheckBoxSubAnimation(context);
        case SubAnimationSlider: return new SceneSliderSubAnimation(context);
        case SubAnimationScrollArea: return new SceneScrollAreaSubAnimation(context);
        case SubAnimationTextLabel: return new SceneTextLabelSubAnimation(context);
        case SubAnimationEditBox: return new SceneEditBoxSubAnimation(context);
        // An unknown id is not an error at this level: the caller decides what a missing kind
        // means.
        default: return nullptr;
    }
}

}  // namespace SceneTools
