#pragma once
// The camera animation's saved state (".caf", no header): the live animation
// control when there is one, the command to replay on load, the control's
// frame position and the camera model's name.

#include "engine/core/FileFields.h"
#include "engine/graphics/AnimationControl.h"

#include <string>

namespace SceneTools {

class SceneCameraAnimationState {
public:
    virtual ~SceneCameraAnimationState() = default;
    void Save(Kestrix::FileBinary& file) const { Kestrix::SaveFields(*this, file); }
    void Load(Kestrix::FileBinary& file) { Kestrix::LoadFields(*this, file); }
    // The record's one field list. Saving writes `control` when set (its own
    // 28-byte state); loading fills hasControl and loadedControl.
    void Sync(Kestrix::FieldArchive& archive);

    // The ".caf" file itself. Saving replaces the old file only once the new
    // one is whole; loading changes the state only when the whole file reads.
    // Failures are logged; both answer success.
    static bool SaveToFile(const std::wstring& path, const SceneCameraAnimationState& state);
    static bool LoadFromFile(const std::wstring& path, SceneCameraAnimationState& state);

    std::string command;
    std::string modelName;
    float framePosition = 0.0f;
    // The control to save; not owned.
    const Kestrix::AnimationControl* control = nullptr;
    // After loading: whether the file held a control, and its saved fields.
    bool hasControl = false;
    Kestrix::AnimationControl loadedControl;
};

}  // namespace SceneTools
