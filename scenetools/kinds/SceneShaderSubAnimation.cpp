/*
 * Runs the frame clock held by the layer's sprite instead of one of its own. Change can first give
 * the sprite another material, then sets the range, start position, speed and runs on the clock;
 * Update leaves advancing and run counting to the base class. Without a sprite or clock, Change
 * still reads the loop settings and Update reports nothing playing.
 */
#include "scenetools/kinds/SceneShaderSubAnimation.h"

#include "engine/core/MessageManager.h"
#include "engine/core/math/Point.h"
#include "engine/graphics/AnimationControl.h"
#include "gametools/DataKeeper.h"
#include "gametools/Sprite2D.h"
#include "scenetools/animation/SceneAttributeReaders.h"
#include "scenetools/kinds/SceneShaderSubAnimationState.h"
#include "scenetools/kinds/SceneSpeedAttribute.h"

namespace SceneTools {

SceneShaderSubAnimation::SceneShaderSubAnimation(const SceneSubAnimationContext& context)
    : SceneFrameSubAnimation(context) {}

Kestrix::AnimationControl* SceneShaderSubAnimation::GetControl() const {
    return sprite != nullptr ? sprite->GetFrameAnimation() : nullptr;
}

void SceneShaderSubAnimation::Change(GameTools::XMLNode<char>* node, float layerTime, float offset, float delay) {
    (void)layerTime;
    BeginChange();
    if (const char* text = node->GetAttribute("shader")) {
        ReadSceneStringAttribute(text, *this, resourceName);
        // The registry reports a name it lacks and hands out its default.
        if (sprite != nullptr && dataKeeper != nullptr) sprite->SetShader(dataKeeper->GetShader(resourceName));
    }
    const char* toFrameText = node->GetAttribute("to_frame");
    // Fetched only after the material is set, so that the settings below go to the clock the
    // sprite has with that material.
    Kestrix::AnimationControl* control = GetControl();
    if (control != nullptr) {
        if (toFrameText != nullptr) {
            // PlayRange takes signed frames, so a larger target is capped at 0x7FFFFFFF instead of
            // turning negative.
            uint32_t toFrame = 0;
            ReadUIntAttribute(toFrameText, *this, toFrame);
            // From the frame on show, which is where the previous step ended
            // whichever way it ran; a target below it runs backwards.
            PlayRange(*control, int32_t(control->currentFrame), toFrame > 0x7FFFFFFFu ? 0x7FFFFFFF : int32_t(toFrame));
            // A step to a frame runs once, which is why a "loop" attribute beside "to_frame"
            // aborts further down.
            control->loop = false;
        }
        if (const char* text = node->GetAttribute("frames")) {
            if (toFrameText != nullptr)
                Kestrix::LogAbort(
                    L"SceneShaderSubAnimation: both 'frames' and 'to_frame' attributes specified! Only one allowed!");
            Kestrix::Point range;
            ReadInt2Attribute(text, *this, range);
            PlayRange(*control, range.x, range.y);
        }
        // Follows PlayRange so that the start position is set on the range just chosen. A negative
        // delay asks for a random position; otherwise delay 0.5 and offset 0.25 start the clock at
        // 0.75.
        control->position = delay < 0.0f ? RandomPosition(*control) : delay + offset;
        control->playing = true;
        control->finished = false;
        ReadSceneSpeedAttribute(node->GetAttribute("speed"), *this, control->speed);
    }
    if (const char* text = node->GetAttribute("loop")) {
        if (toFrameText != nullptr)
            Kestrix::LogAbort(
                L"SceneShaderSubAnimation: both 'to_frame' and 'loop' attributes specified! Only one allowed!");
        bool loop = false;
        ReadSceneBoolAttribute(text, *this, loop);
        // The run settings are kept even without a clock, with null passed in place of its loop
        // flag.
        runs.Apply(loop, node->GetAttribute("count"), control != nullptr ? &control->loop : nullptr);
    }
}

void SceneShaderSubAnimation::Update(float layerTime) {
    UpdateFlags();
    Kestrix::AnimationControl* control = GetControl();
    if (control == nullptr) {
        playing = false;
        return;
    }
    AdvanceRuns(control, layerTime);
}

SceneSubAnimationState* SceneShaderSubAnimation::CreateState(int32_t typeId) {
    return new SceneShaderSubAnimationState(uint32_t(typeId));
}

void SceneShaderSubAnimation::RestoreResource() {
    // An empty name means there is no registry material to put back, so the sprite keeps the one
    // it has.
    if (!resourceName.empty() && sprite != nullptr && dataKeeper != nullptr)
        sprite->SetShader(dataKeeper->GetShader(resourceName));
}

}  // namespace SceneTools
