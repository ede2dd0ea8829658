#include "scenetools/managers/SceneVariableManagerState.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileFields.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "gametools/FileFormat.h"

namespace SceneTools {

namespace {

constexpr int32_t kVariablesVersion = 100;
// The shortest string of the block: its length and the terminator.
constexpr uint64_t kMinCountedString = 5;

GameTools::FileFormat VariablesFormat() { return GameTools::FileFormat("SVMSF", kVariablesVersion, false); }

}  // namespace

void SceneVariableManagerState::Sync(Kestrix::FieldArchive& archive) {
    uint32_t pairs = static_cast<uint32_t>(strings.size() / 2);
    archive.Field(pairs);
    if (archive.IsLoading()) {
        Kestrix::CheckCount(archive.GetFile(), uint64_t{pairs} * 2, kMinCountedString, L"variable");
        strings.assign(uint64_t{pairs} * 2, std::string());
    }
    for (uint64_t i = 0; i < uint64_t{pairs} * 2; ++i) archive.CountedString(strings[i]);
}

bool SceneVariableManagerState::SaveToFile(const std::wstring& path, const SceneVariableManagerState& state) {
    try {
        GameTools::FileFormat format = VariablesFormat();
        auto file = GameTools::FileFormat::Open(path, true, format);
        Write(*file, state);
        GameTools::FileFormat::Close(format, file.get());
        return true;
    } catch (const Kestrix::Error& e) {
        Kestrix::LogError(L"Saving scene variables failed: " + e.GetMessage());
        return false;
    }
}

bool SceneVariableManagerState::LoadFromFile(const std::wstring& path, SceneVariableManagerState& state) {
    try {
        GameTools::FileFormat format = VariablesFormat();
        auto file = GameTools::FileFormat::Open(path, false, format);
        SceneVariableManagerState read;
        Read(*file, read);
        if (Kestrix::BytesLeft(*file) != 0) {
            throw Kestrix::FileError(L"Incorrect '" + Kestrix::ShownPath(file->GetPath()) + L"' file format");
        }
        state.strings.swap(read.strings);
        return true;
    } catch (const Kestrix::Error& e) {
        Kestrix::LogError(L"Loading scene variables failed: " + e.GetMessage());
        return false;
    }
}

}  // namespace SceneTools
