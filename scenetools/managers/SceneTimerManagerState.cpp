#include "scenetools/managers/SceneTimerManagerState.h"

#include "engine/core/FileBinary.h"
#include "engine/core/FileFields.h"

namespace SceneTools {

namespace {

// The shortest timer record: a length byte, elapsed and duration.
constexpr uint64_t kMinTimerRecord = 9;

}  // namespace

void SceneTimerManagerState::Sync(Kestrix::FieldArchive& archive) {
    archive.List(timers, kMinTimerRecord, L"timer", [&archive](std::unique_ptr<SceneTimerState>& timer) {
        if (!timer) timer = std::make_unique<SceneTimerState>();
        timer->Sync(archive);
    });
}

}  // namespace SceneTools
