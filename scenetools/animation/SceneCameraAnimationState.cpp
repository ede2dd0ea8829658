/*
 * Writes and reads the camera animation's saved state. One function, Sync, serves both directions,
 * so the order of its calls is the layout of the file: the control flag, the control's data if
 * there is one, the command, the position and the model name. The two file functions wrap it and
 * turn an engine error into a log entry and a false result.
 */
#include "scenetools/animation/SceneCameraAnimationState.h"

#include "engine/core/AtomicFile.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileFields.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"

#include <cstdint>

namespace SceneTools {

namespace {

// The file is a few dozen bytes; anything up to this is read whole.
constexpr uint32_t kInMemoryLimit = 65536;

}  // namespace

void SceneCameraAnimationState::Sync(Kestrix::FieldArchive& archive) {
    // When loading, the flag from the file overwrites this value, and the assignment inside the
    // condition below stores it in hasControl. When saving, it tells the reader whether control
    // data follows.
    bool withControl = control != nullptr;
    archive.Field(withControl);
    if (!archive.IsLoading()) {
        if (control != nullptr) control->SaveState(archive.GetFile());
    } else if ((hasControl = withControl)) {
        // The copy keeps the saved frames as they are: the control that takes
        // them knows its frame count, this copy does not.
        const uint32_t frameCount = loadedControl.frameCount;
        loadedControl.frameCount = UINT32_MAX;
        loadedControl.LoadState(archive.GetFile());
        loadedControl.frameCount = frameCount;
    }
    archive.ShortString(command);
    archive.Field(framePosition);
    archive.ShortString(modelName);
}

bool SceneCameraAnimationState::SaveToFile(const std::wstring& path, const SceneCameraAnimationState& state) {
    try {
        Kestrix::WriteRecordAtomically(path, [&state](Kestrix::FileBinary& file) { state.Save(file); });
        return true;
    } catch (const Kestrix::Error& e) {
        Kestrix::LogError(L"Saving camera animation state failed: " + e.GetMessage());
        return false;
    }
}

bool SceneCameraAnimationState::LoadFromFile(const std::wstring& path, SceneCameraAnimationState& state) {
    try {
        Kestrix::FileBinary file(path, false, kInMemoryLimit);
        // Reading goes into a local record, so an error half way through throws that away and
        // leaves the caller's state as it was.
        SceneCameraAnimationState read;
        read.Load(file);
        // Bytes left over mean the file is longer than one record; the error is caught and logged
        // below.
        if (Kestrix::BytesLeft(file) != 0) {
            throw Kestrix::FileError(L"Incorrect '" + Kestrix::ShownPath(path) + L"' file format");
        }
        state.command = read.command;
        state.modelName = read.modelName;
        state.framePosition = read.framePosition;
        state.hasControl = read.hasControl;
        state.loadedControl = read.loadedControl;
        return true;
    } catch (const Kestrix::Error& e) {
        Kestrix::LogError(L"Loading camera animation state failed: " + e.GetMessage());
        return false;
    }
}

}  // namespace SceneTools
