#include "scenetools/managers/SceneVariableManagerState.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/MessageManager.h"
#include "gametools/FileFormat.h"
#include "scenetools/files/SceneStateIO.h"

namespace SceneTools {

namespace {

constexpr int32_t kVariablesVersion = 100;
// The shortest string of the block: its length and the terminator.
constexpr uint64_t kMinCountedString = 5;

GameTools::FileFormat VariablesFormat() { return GameTools::FileFormat("SVMSF", kVariablesVersion, false); }

}  // namespace

void SceneVariableManagerState::Write(Kestrix::FileBinary& file, const SceneVariableManagerState& state) {
    WriteU32(file, static_cast<uint32_t>(state.strings.size() / 2));
    for (size_t i = 0; i + 1 < state.strings.size(); i += 2) {
        WriteCountedString(file, state.strings[i]);
        WriteCountedString(file, state.strings[i + 1]);
    }
}

void SceneVariableManagerState::Read(Kestrix::FileBinary& file, SceneVariableManagerState& state) {
    const uint32_t pairs = ReadU32(file);
    CheckCount(file, uint64_t{pairs} * 2, kMinCountedString, L"variable");
    std::vector<std::string> strings(uint64_t{pairs} * 2);
    for (std::string& text : strings) ReadCountedString(file, text);
    state.strings.swap(strings);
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
        if (BytesLeft(*file) != 0) {
            throw Kestrix::FileError(L"Incorrect '" + file->GetPath() + L"' file format");
        }
        state.strings.swap(read.strings);
        return true;
    } catch (const Kestrix::Error& e) {
        Kestrix::LogError(L"Loading scene variables failed: " + e.GetMessage());
        return false;
    }
}

}  // namespace SceneTools
