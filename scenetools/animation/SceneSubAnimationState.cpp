/*
 * Saves and loads the common head of a sub-animation record, and reports a record of the wrong
 * type.
 */
#include "scenetools/animation/SceneSubAnimationState.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"

namespace SceneTools {

void SceneSubAnimationState::Sync(Kestrix::FieldArchive& archive) {
    // The file's id is read into a copy, so typeId still holds the expected value to compare with;
    // when saving, the two are equal.
    uint32_t type = typeId;
    archive.Field(type);
    if (type != typeId) {
        throw Kestrix::FileError(L"Error reading sub animation state from file " +
                                 Kestrix::ShownPath(archive.GetFile().GetPath()) + L": Wrong sub animation type '" +
                                 std::to_wstring(type) + L"'!");
    }
    // The order of these calls is the file's layout, and differs from the order in which the flags
    // are declared.
    archive.Field(untouched);
    archive.Field(playing);
    archive.Field(wasPlaying);
    archive.Field(complete);
}

void SceneSubAnimationState::AbortWrongType(const wchar_t* caller, const std::type_info& wanted) const {
    Kestrix::LogAbort(std::wstring(caller) + L": a saved record of type " + Kestrix::TypeName(typeid(*this)) +
                      L" where " + Kestrix::TypeName(wanted) + L" belongs");
}

}  // namespace SceneTools
