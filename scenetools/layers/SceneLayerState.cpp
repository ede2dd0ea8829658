#include "scenetools/layers/SceneLayerState.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/StringUtils.h"
#include "scenetools/files/SceneStateIO.h"

namespace SceneTools {

SceneLayerState::SceneLayerState() : animation(std::make_unique<SceneAnimationState>()) {}

void SceneLayerState::Save(Kestrix::FileBinary& file) const {
    file.WriteString(name);
    WriteF32(file, time);
    WriteF32(file, alpha);
    WriteBool(file, visible);
    WriteBool(file, enabled);
    WriteF32(file, x);
    WriteF32(file, y);
    file.WriteString(cursor);
    if (animation) animation->Save(file);
}

void SceneLayerState::Load(Kestrix::FileBinary& file) {
    std::string read;
    file.ReadString(read);
    if (read != name) {
        throw Kestrix::FileError(L"Can't load layer '" + Kestrix::ToWide(name) + L"' state - wrong name '" +
                                 Kestrix::ToWide(read) + L"'");
    }
    time = ReadF32(file);
    alpha = ReadF32(file);
    visible = ReadBool(file);
    enabled = ReadBool(file);
    x = ReadF32(file);
    y = ReadF32(file);
    file.ReadString(cursor);
    if (animation) animation->Load(file);
}

}  // namespace SceneTools
