#pragma once
// Scene variables as saved: names and values alternating. The block (a pair
// count, then each string as u32 length and the characters with a zero) is
// part of a scene state file and the whole body of "_variables.ffs".

#include "engine/core/FileFields.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kestrix {
class FileBinary;
}

namespace SceneTools {

class SceneVariableManagerState {
public:
    virtual ~SceneVariableManagerState() = default;

    static void Write(Kestrix::FileBinary& file, const SceneVariableManagerState& state) {
        Kestrix::SaveFields(state, file);
    }
    // Replaces the list; raises Kestrix::FileError on a count or length that
    // the bytes left cannot hold.
    static void Read(Kestrix::FileBinary& file, SceneVariableManagerState& state) { Kestrix::LoadFields(state, file); }
    // The record's one field list: a count of name and value pairs, then
    // each pair's two counted strings.
    void Sync(Kestrix::FieldArchive& archive);

    // The variables file ({"SVMSF", 100}). Saving replaces the old file only
    // once the new one is whole; loading leaves the state as it was unless
    // the whole file reads. Failures are logged; both answer success.
    static bool SaveToFile(const std::wstring& path, const SceneVariableManagerState& state);
    static bool LoadFromFile(const std::wstring& path, SceneVariableManagerState& state);

    std::vector<std::string> strings;
};

}  // namespace SceneTools
