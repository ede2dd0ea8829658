#include "scenetools/managers/SceneTimerManagerState.h"

#include "engine/core/FileBinary.h"
#include "scenetools/files/SceneStateIO.h"

namespace SceneTools {

namespace {

// The shortest timer record: a length byte, elapsed and duration.
constexpr uint64_t kMinTimerRecord = 9;

}  // namespace

void SceneTimerManagerState::Write(const SceneTimerManagerState& state, Kestrix::FileBinary& file) {
    WriteU32(file, static_cast<uint32_t>(state.timers.size()));
    for (const auto& timer : state.timers) {
        file.WriteString(timer->name);
        WriteF32(file, timer->elapsed);
        WriteF32(file, timer->duration);
    }
}

void SceneTimerManagerState::Read(SceneTimerManagerState& state, Kestrix::FileBinary& file) {
    const uint32_t count = ReadU32(file);
    CheckCount(file, count, kMinTimerRecord, L"timer");
    state.timers.clear();
    state.timers.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        auto timer = std::make_unique<SceneTimerState>();
        file.ReadString(timer->name);
        timer->elapsed = ReadF32(file);
        timer->duration = ReadF32(file);
        state.timers.push_back(std::move(timer));
    }
}

}  // namespace SceneTools
