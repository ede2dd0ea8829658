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
    void Save(Kestrix::FileBinary& file) const { Kestrix::SaveFields(*this, file); }
    void Load(Kestrix::FileBinary& file) { Kestrix::LoadFields(*this, file); }
    // The record's one field list.
    void Sync(Kestrix::FieldArchive& archive);

    std::array<std::unique_ptr<SceneSubAnimationState>, kEntryCount> entries;
};

}  // namespace SceneTools
