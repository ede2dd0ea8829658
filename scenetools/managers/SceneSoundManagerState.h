#pragma once
// The scene sounds worth resuming, the muted groups and the paused flag.

#include "engine/core/FileFields.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kestrix {
class FileBinary;
}

namespace SceneTools {

class SceneSoundManagerState {
public:
    struct Sound {
        std::string name;
        uint32_t groupId = 0;
        float position = 0.0f;
    };

    virtual ~SceneSoundManagerState() = default;
    void Save(Kestrix::FileBinary& file) const { Kestrix::SaveFields(*this, file); }
    // Replaces both lists; counts are checked against the bytes left first.
    void Load(Kestrix::FileBinary& file) { Kestrix::LoadFields(*this, file); }
    // The record's one field list.
    void Sync(Kestrix::FieldArchive& archive);

    std::vector<Sound> sounds;
    std::vector<uint32_t> mutedGroups;
    bool paused = false;
};

}  // namespace SceneTools
