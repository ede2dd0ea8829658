#pragma once
// A follow-mouse's saved data. Its head carries the type id 13, not 5.

#include "engine/core/math/Vector2.h"
#include "scenetools/animation/SceneSubAnimationState.h"

#include <cstdint>

namespace SceneTools {

// Kept by the follow-mouse kind as these fields; its record holds the same.
struct SceneFollowMouseData {
    void Sync(Kestrix::FieldArchive& archive);

    uint32_t dragState = 0;
    // Kept and saved, never used.
    uint32_t reserved1 = 0;
    uint32_t reserved2 = 0;
    Kestrix::Vector2 home{0.0f, 0.0f};
    Kestrix::Vector2 offset{0.0f, 0.0f};
    Kestrix::Vector2 glideStart{0.0f, 0.0f};
    float glideProgress = 0.0f;
};

class SceneFollowMouseSubAnimationState : public SceneSubAnimationState, public SceneFollowMouseData {
public:
    static constexpr uint32_t kSavedTypeId = 13;

    SceneFollowMouseSubAnimationState() : SceneSubAnimationState(kSavedTypeId) {}
    void Sync(Kestrix::FieldArchive& archive) override;
};

}  // namespace SceneTools
