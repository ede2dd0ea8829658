#pragma once
// The scene timers as saved: a count, then name, elapsed and duration each.

#include "scenetools/managers/SceneTimerState.h"

#include <memory>
#include <vector>

namespace Kestrix {
class FileBinary;
}

namespace SceneTools {

class SceneTimerManagerState {
public:
    virtual ~SceneTimerManagerState() = default;

    static void Write(const SceneTimerManagerState& state, Kestrix::FileBinary& file) {
        Kestrix::SaveFields(state, file);
    }
    // Rebuilds the list from the file; the count is checked against the bytes
    // left first. Raises Kestrix::FileError.
    static void Read(SceneTimerManagerState& state, Kestrix::FileBinary& file) { Kestrix::LoadFields(state, file); }
    // The record's one field list.
    void Sync(Kestrix::FieldArchive& archive);

    std::vector<std::unique_ptr<SceneTimerState>> timers;
};

}  // namespace SceneTools
