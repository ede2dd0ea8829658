#pragma once
// One scene timer as saved.

#include "engine/core/FileFields.h"

#include <string>

namespace SceneTools {

struct SceneTimerState {
    void Sync(Kestrix::FieldArchive& archive) {
        archive.ShortString(name);
        archive.Field(elapsed);
        archive.Field(duration);
    }

    std::string name;
    float elapsed = 0.0f;
    float duration = 0.0f;
};

}  // namespace SceneTools
