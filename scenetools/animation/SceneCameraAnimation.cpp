/*
 * Plays the animation of a camera model and copies the matrix of its first bone into the scene's
 * camera. Commands change only the playback fields of the model's animation control; the camera
 * moves when ApplyModelToCamera updates the model. The model name and the last command are
 * remembered, so giving the same one twice does nothing. A state saves the last command with the
 * "_on_load" ending, and loading sets the model, the control's fields, the position and the
 * command in that order, because each step builds on the one before.
 */
#include "scenetools/animation/SceneCameraAnimation.h"

#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/Skeleton.h"
#include "gametools/DataKeeper.h"
#include "scenetools/animation/SceneCameraAnimationState.h"

namespace SceneTools {

namespace {

constexpr char kOnLoad[] = "_on_load";
// sizeof counts the terminating zero as well, so 9 becomes the 8 characters to compare and cut
// off.
constexpr size_t kOnLoadLength = sizeof(kOnLoad) - 1;

bool EndsWithOnLoad(const std::string& command) {
    // The size test must come first: for a shorter command such as "stop" the subtraction would
    // wrap round and compare would throw.
    return command.size() >= kOnLoadLength && command.compare(command.size() - kOnLoadLength, kOnLoadLength, kOnLoad) == 0;
}

}  // namespace

bool IsIdentityMatrix(const Kestrix::Matrix4& matrix) {
    return Kestrix::Matrix4::NearlyEqual(matrix, Kestrix::Matrix4::Identity());
}

SceneCameraAnimation::SceneCameraAnimation(GameTools::DataKeeper* dataKeeper_, Kestrix::Camera* camera_)
    : dataKeeper(dataKeeper_), camera(camera_) {}

SceneCameraAnimation::~SceneCameraAnimation() = default;

Kestrix::AnimationControl* SceneCameraAnimation::GetAnimationControl() const {
    return model ? model->animationControl.get() : nullptr;
}

void SceneCameraAnimation::SetModel(const std::string& name) {
    if (name == modelName) return;
    const Kestrix::Model* source = dataKeeper ? dataKeeper->GetModel(name) : nullptr;
    model.reset(source ? new Kestrix::Model(*source, nullptr, 0) : nullptr);
    modelName = name;
    // Forgets the command played on the old model, so that for example "loop" given again starts
    // the new model instead of being dropped as a repeat.
    lastCommand = "new_model";
}

void SceneCameraAnimation::ApplyCommand(const std::string& command) {
    Kestrix::AnimationControl* control = GetAnimationControl();
    // Without a control the command is not remembered either, so it can still be given again
    // later.
    if (command == lastCommand || !control) return;
    const bool onLoad = EndsWithOnLoad(command);
    const std::string base = onLoad ? command.substr(0, command.size() - kOnLoadLength) : command;
    bool known = true;
    if (command == "start") {
        control->position = 0.0f;
        control->speed = speed;
        control->loop = false;
    } else if (command == "loop") {
        control->position = 0.0f;
        control->speed = speed;
        control->loop = true;
    } else if (command == "loop_on_load") {
        // Unlike "loop", this leaves the position alone, because LoadState has just restored it.
        control->speed = speed;
        control->loop = true;
    } else if (base == "stop") {
        control->position = 0.0f;
    } else if (base != "start" && base != "pause" && base != "resume") {
        known = false;
    }
    if (known) {
        // Playing, and not finished, unless it is a stop or a pause.
        if (base == "stop") {
            control->playing = false;
            control->finished = true;
        } else if (base == "pause") {
            control->playing = false;
        } else {
            control->playing = true;
            control->finished = false;
        }
    }
    // A known command is kept without its ending: after "pause_on_load" the last command is
    // "pause", so a following "pause" counts as a repeat.
    const bool strip = known && onLoad;
    lastCommand = strip ? base : command;
}

SceneCameraAnimationState* SceneCameraAnimation::CreateState() const { return new SceneCameraAnimationState(); }

void SceneCameraAnimation::SaveState(SceneCameraAnimationState& state) const {
    const Kestrix::AnimationControl* control = GetAnimationControl();
    state.modelName = modelName;
    // Replayed on load, so a running camera resumes rather than restarts.
    // A command kept with its ending (one the table does not know) is not
    // given a second one, or each save and load of a location would lengthen
    // it until it no longer fits the file.
    state.command = EndsWithOnLoad(lastCommand) ? lastCommand : lastCommand + kOnLoad;
    state.framePosition = control ? control->position : 0.0f;
    // Borrowed from the model, so the state has to be written before this model is replaced or
    // destroyed.
    state.control = control;
}

void SceneCameraAnimation::LoadState(const SceneCameraAnimationState& state) {
    if (state.modelName.empty()) return;
    SetModel(state.modelName);
    Kestrix::AnimationControl* control = GetAnimationControl();
    if (!control) return;
    if (state.hasControl) {
        control->sequenceId = state.loadedControl.sequenceId;
        control->loop = state.loadedControl.loop;
        control->speed = state.loadedControl.speed;
    }
    // Set before the command runs: "start_on_load" and "loop_on_load" play on from this frame,
    // while "stop_on_load" puts it back to 0.
    control->position = state.framePosition;
    ApplyCommand(state.command);
    ApplyModelToCamera();
    control->Update();
}

void SceneCameraAnimation::ApplyModelToCamera() {
    if (!model || !model->skeleton || model->skeleton->bones.empty()) return;
    // Runs before the bone is read, and also when there is no camera to move.
    Kestrix::Model::Update(model.get(), true);
    if (!camera) return;
    camera->viewTransform = model->skeleton->bones[0].positionMatrix;
    camera->hasViewTransform = !IsIdentityMatrix(camera->viewTransform);
}

}  // namespace SceneTools
