#pragma once
// A layer's sub-animation states, one entry per type id, empty where the
// layer has no such kind. Saved and loaded in type-id order without a count.

#include "scenetools/animation/SceneSubAnimationState.h"

#include <array>
#include <memory>

namespace SceneTools {

class SceneAnimationState {
public:
    static constexpr int32_t kEntryCount = 13;

    virtual ~SceneAnimationState() = default;
    virtual void Save(Kestrix::FileBinary& file) const;
    virtual void Load(Kestrix::FileBinary& file);

    std::array<std::unique_ptr<SceneSubAnimationState>, kEntryCount> entries;
};

}  // namespace SceneTools
