#pragma once
// An animated camera model that moves the camera of a location scene. The
// level's logic owns it, hands it model names, commands and a speed, updates
// its model every frame and saves it per location.

#include "engine/core/math/Matrix4.h"

#include <memory>
#include <string>

namespace Kestrix {
class AnimationControl;
class Camera;
class Model;
}  // namespace Kestrix

namespace GameTools {
class DataKeeper;
}

namespace SceneTools {

class SceneCameraAnimationState;

// Every element within 0.0001 of the identity's.
bool IsIdentityMatrix(const Kestrix::Matrix4& matrix);

class SceneCameraAnimation {
public:
    SceneCameraAnimation(GameTools::DataKeeper* dataKeeper, Kestrix::Camera* camera);
    virtual ~SceneCameraAnimation();
    SceneCameraAnimation(const SceneCameraAnimation&) = delete;
    SceneCameraAnimation& operator=(const SceneCameraAnimation&) = delete;

    // A copy of the data keeper's model of that name (its default model for
    // a name it lacks); nothing when the name is the current one.
    void SetModel(const std::string& modelName);
    // "start", "loop", "stop", "pause", "resume" and their "_on_load" forms;
    // a repeat of the last command is ignored.
    void ApplyCommand(const std::string& command);

    SceneCameraAnimationState* CreateState() const;
    void SaveState(SceneCameraAnimationState& state) const;
    // Resumes the saved camera where it was; nothing for a state without a model.
    void LoadState(const SceneCameraAnimationState& state);

    Kestrix::Model* GetModel() const { return model.get(); }
    // Null without a model.
    Kestrix::AnimationControl* GetAnimationControl() const;
    Kestrix::Camera* GetCamera() const { return camera; }
    const std::string& GetModelName() const { return modelName; }
    const std::string& GetLastCommand() const { return lastCommand; }

    // Frames per second given to the control by the commands that (re)start it.
    float speed = 10.0f;

    // Updates the model and, when it is animated, gives its first node's
    // matrix to the camera (used unless it is the identity).
    void ApplyModelToCamera();

private:

    GameTools::DataKeeper* dataKeeper = nullptr;
    Kestrix::Camera* camera = nullptr;
    std::string modelName;
    std::string lastCommand;
    std::unique_ptr<Kestrix::Model> model;
};

}  // namespace SceneTools
