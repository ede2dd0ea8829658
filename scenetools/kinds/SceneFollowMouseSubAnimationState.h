#pragma once
// A follow-mouse's saved data. Its head carries the type id 13, not 5.

#include "engine/core/math/Vector2.h"
#include "scenetools/animation/SceneSubAnimationState.h"

#include <cstdint>

namespace SceneTools {

class SceneFollowMouseSubAnimationState : public SceneSubAnimationState {
public:
    static constexpr uint32_t kSavedTypeId = 13;

    SceneFollowMouseSubAnimationState() : SceneSubAnimationState(kSavedTypeId) {}
    void Save(Kestrix::FileBinary& file) const override;
    void Load(Kestrix::FileBinary& file) override;

    uint32_t dragState = 0;
    uint32_t reserved1 = 0;
    uint32_t reserved2 = 0;
    Kestrix::Vector2 home{0.0f, 0.0f};
    Kestrix::Vector2 offset{0.0f, 0.0f};
    Kestrix::Vector2 glideStart{0.0f, 0.0f};
    float glideProgress = 0.0f;
};

}  // namespace SceneTools
