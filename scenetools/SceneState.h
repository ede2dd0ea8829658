#pragma once
// A whole scene's saved state and its ".scf" file ({"SCSTF", 114}). The scene
// player creates the state shaped like the freshly loaded scene, so the file
// carries no counts for layers or sub-animations.
//
// Saving replaces the old file only once the new one is whole. Loading reads
// the whole file or nothing: a missing, damaged or foreign file (another
// scene's name, a layer or sub-animation that does not match) is logged and
// refused, the state keeps what it held, and the caller must not apply it.

#include "gametools/FileFormat.h"
#include "scenetools/layers/SceneLayerContainerState.h"
#include "scenetools/managers/SceneSoundManagerState.h"
#include "scenetools/managers/SceneTimerManagerState.h"
#include "scenetools/managers/SceneVariableManagerState.h"

#include <cstdint>
#include <memory>
#include <string>

namespace SceneTools {

class SceneState {
public:
    static constexpr int32_t kVersion = 114;

    SceneState();
    virtual ~SceneState() = default;

    // False (and logged) when the file could not be written.
    virtual bool Save(const std::wstring& path);
    // False (and logged) when the file was refused; the state is then unchanged.
    virtual bool Load(const std::wstring& path);
    // A scene state file opened for reading, its header tested, positioned
    // after the header. Raises Kestrix::FileError (missing file, wrong header).
    std::unique_ptr<Kestrix::FileBinary> OpenFile(const std::wstring& path);
    // The file's one field list after the header: the name, the layers, the
    // timers, the variables when the scene owns them, the sounds, the time
    // and the play state.
    void Sync(Kestrix::FieldArchive& archive);

    GameTools::FileFormat format;
    std::string name;
    float sceneTime = 0.0f;
    // 0 not started, 1 paused, 2 playing.
    int32_t playState = 0;
    std::unique_ptr<SceneLayerContainerState> layerContainer;
    std::unique_ptr<SceneTimerManagerState> timers;
    // Only when the scene owns its variables.
    std::unique_ptr<SceneVariableManagerState> variables;
    std::unique_ptr<SceneSoundManagerState> sounds;
};

}  // namespace SceneTools
