#pragma once
// One layer's saved look: clock, alpha, flags, position, cursor and its
// sub-animations.

#include "scenetools/animation/SceneAnimationState.h"

#include <memory>
#include <string>

namespace SceneTools {

class SceneLayerState {
public:
    SceneLayerState();
    virtual ~SceneLayerState() = default;
    void Save(Kestrix::FileBinary& file) const { Kestrix::SaveFields(*this, file); }
    // Refuses (Kestrix::FileError) a record saved for another layer name.
    void Load(Kestrix::FileBinary& file) { Kestrix::LoadFields(*this, file); }
    // The record's one field list.
    void Sync(Kestrix::FieldArchive& archive);

    std::string name;
    float time = 0.0f;
    float alpha = 1.0f;
    bool visible = true;
    bool enabled = true;
    float x = 0.0f;
    float y = 0.0f;
    std::string cursor;
    std::unique_ptr<SceneAnimationState> animation;
};

}  // namespace SceneTools
