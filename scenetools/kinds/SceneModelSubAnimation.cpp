/*
 * Plays frames either on the model the sprite already has or on a copy named by a "model"
 * attribute. The copy's clock takes precedence in GetControl, so TakeModel has to run before a
 * range, speed or position is set, both in Change and when a state is loaded. Update steps the
 * copy, lets its first bone place the sprite's window, and then has AdvanceRuns look at the clock.
 * The copy thus moves the picture without being drawn itself.
 */
#include "scenetools/kinds/SceneModelSubAnimation.h"

#include "engine/core/Require.h"
#include "engine/core/StringUtils.h"
#include "engine/core/math/BoundingBox.h"
#include "engine/core/math/Matrix4.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/Skeleton.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/DataKeeper.h"
#include "gametools/Sprite2D.h"
#include "scenetools/animation/SceneAttributeReaders.h"
#include "scenetools/kinds/SceneModelSubAnimationState.h"
#include "scenetools/kinds/SceneSpeedAttribute.h"

#include <cstdlib>

namespace SceneTools {

using Kestrix::Matrix4;
using Kestrix::Vector2;
using Kestrix::Vector3;

SceneModelSubAnimation::SceneModelSubAnimation(const SceneSubAnimationContext& context)
    : SceneFrameSubAnimation(context) {}

SceneModelSubAnimation::~SceneModelSubAnimation() = default;

Kestrix::AnimationControl* SceneModelSubAnimation::GetControl() const {
    // A copy without a clock gives null; there is no falling back to the sprite's clock while a
    // copy exists.
    if (modelCopy) return modelCopy->animationControl.get();
    return sprite != nullptr ? sprite->GetModelAnimation() : nullptr;
}

bool SceneModelSubAnimation::HasBones() const {
    // Both the count and the list are tested because PlaceSkinnedWindow reads bones[0].
    return modelCopy && modelCopy->skeleton && modelCopy->skeleton->boneCount > 0 &&
           !modelCopy->skeleton->bones.empty();
}

void SceneModelSubAnimation::TakeModel(const std::string& name) {
    // Dropped first, so an empty name or a failed lookup leaves no copy and GetControl goes back
    // to the sprite's clock.
    modelCopy.reset();
    resourceName = name;
    if (!name.empty() && dataKeeper != nullptr) {
        // The registry reports a name it lacks and hands out its default.
        const Kestrix::Model* source = dataKeeper->GetModel(name);
        if (source != nullptr) {
            auto& models = Kestrix::Require<Kestrix::ModelManager>(L"SceneModelSubAnimation::TakeModel");
            modelCopy.reset(models.CopyModel(*source));
        }
        // The copy is never listed for drawing; the flag only lets its update
        // pose the skeleton that places the layer's window.
        if (modelCopy) modelCopy->SetFlags(Kestrix::Model::Visible);
    }
    // Reached on every path, since the copy just dropped may have had bones and left the flag on.
    ApplySkeletonFlag();
}

// Clears the flag as well as setting it, so a window does not keep the matrix of an earlier model
// with bones.
void SceneModelSubAnimation::ApplySkeletonFlag() const {
    if (Kestrix::GUIWindow* window = sprite != nullptr ? sprite->GetControl() : nullptr)
        window->customTransform = HasBones();
}

void SceneModelSubAnimation::Change(GameTools::XMLNode<char>* node, float layerTime, float offset, float delay) {
    (void)layerTime;
    BeginChange();
    if (const char* text = node->GetAttribute("model")) {
        std::string name;
        ReadSceneStringAttribute(text, *this, name);
        TakeModel(name);
    }
    ApplySkeletonFlag();
    // Fetched only after TakeModel, which may have replaced the clock.
    Kestrix::AnimationControl* control = GetControl();
    if (control != nullptr) {
        if (const char* text = node->GetAttribute("frames")) {
            // A number the text lacks stands for the end of the frames.
            int32_t range[2] = {-1, -1};
            Kestrix::ParseInts(ResolveSceneAttributeText(text, *this), range, 2);
            PlayRange(*control, range[0], range[1]);
        }
        ReadSceneSpeedAttribute(node->GetAttribute("speed"), *this, control->speed);
    }
    // Counted runs are recorded even without a clock; Apply accepts a null flag for that case.
    if (const char* text = node->GetAttribute("loop"))
        runs.Apply(std::atoi(text) != 0, node->GetAttribute("count"), control != nullptr ? &control->loop : nullptr);
    if (control == nullptr) return;
    // Replaces the position 0 that PlayRange set. A negative delay picks a random point in the
    // range; otherwise the offset is used, with negative values raised to 0.
    if (delay < 0.0f)
        control->position = RandomPosition(*control);
    else
        control->position = offset < 0.0f ? 0.0f : offset;
    // Set explicitly so that a clock whose last range had finished runs again.
    control->playing = true;
    control->finished = false;
}

// The caller must have checked the sprite and HasBones, as both are used here untested.
void SceneModelSubAnimation::PlaceSkinnedWindow() {
    Kestrix::GUIWindow* window = sprite->GetControl();
    if (window == nullptr) return;
    const Vector2 size = window->GetSize();
    // The centre in absolute coordinates: position (10, 20), size 100 by 50 and a parent at (200,
    // 100) give (260, 145).
    const Vector2 centre = sprite->GetPosition() + size * 0.5f + window->GetParentAbsolutePosition();
    Vector3 low(0.0f, 0.0f, 0.0f), high(1.0f, 1.0f, 1.0f);
    if (const Kestrix::Model* shown = window->GetModel()) {
        low = shown->boundingBox.localMin;
        high = shown->boundingBox.localMax;
    }
    // The centre of the model's box after scaling: a unit box at 100 by 50 gives (50, 25, 0.5).
    // Depth is not multiplied, since the scale matrix sets only x and y.
    const Vector3 boxCentre((low.x + high.x) * 0.5f * size.x, (low.y + high.y) * 0.5f * size.y,
                            (low.z + high.z) * 0.5f);
    Matrix4 scale;
    scale.m[0] = size.x;
    scale.m[5] = size.y;
    window->customTransform = true;
    // Applied from right to left: scale, bring the box centre to the origin, pose by the bone,
    // move to the window's centre. The bone thus turns the picture about its middle. With the
    // numbers above and an identity bone, corner (0, 0) goes to (-50, -25) and ends at (210, 120),
    // the window's own corner.
    window->customMatrix = Matrix4::Translation(Vector3(centre.x, centre.y, 0.0f)) *
                           modelCopy->skeleton->bones[0].positionMatrix *
                           Matrix4::Translation(Vector3(-boxCentre.x, -boxCentre.y, -boxCentre.z)) * scale;
}

void SceneModelSubAnimation::Update(float layerTime) {
    UpdateFlags();
    Kestrix::AnimationControl* control = GetControl();
    if (control == nullptr) return;
    if (modelCopy) {
        // Comes before the placing, which needs this step's bone matrices, and before AdvanceRuns,
        // which needs to see whether the clock stopped in this step.
        Kestrix::Model::Update(modelCopy.get(), true);
        if (HasBones() && sprite != nullptr) PlaceSkinnedWindow();
    }
    AdvanceRuns(control, layerTime);
}

SceneSubAnimationState* SceneModelSubAnimation::CreateState(int32_t typeId) {
    return new SceneModelSubAnimationState(uint32_t(typeId));
}

void SceneModelSubAnimation::RestoreResource() {
    // With an empty name the saved clock is applied to whatever GetControl already returns.
    if (!resourceName.empty()) TakeModel(resourceName);
}

}  // namespace SceneTools
