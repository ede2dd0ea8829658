#include "scenetools/animation/SceneSubAnimationState.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/PathUtils.h"
#include "scenetools/files/SceneStateIO.h"

namespace SceneTools {

void SceneSubAnimationState::Save(Kestrix::FileBinary& file) const {
    WriteU32(file, typeId);
    WriteBool(file, untouched);
    WriteBool(file, playing);
    WriteBool(file, wasPlaying);
    WriteBool(file, complete);
}

void SceneSubAnimationState::Load(Kestrix::FileBinary& file) {
    const uint32_t read = ReadU32(file);
    if (read != typeId) {
        throw Kestrix::FileError(L"Error reading sub animation state from file " +
                                 Kestrix::ShownPath(file.GetPath()) + L": Wrong sub animation type '" +
                                 std::to_wstring(read) + L"'!");
    }
    untouched = ReadBool(file);
    playing = ReadBool(file);
    wasPlaying = ReadBool(file);
    complete = ReadBool(file);
}

}  // namespace SceneTools
