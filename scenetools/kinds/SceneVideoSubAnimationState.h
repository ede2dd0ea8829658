#pragma once
// A video's saved data: the layer's video player state, present exactly when
// the layer has a video player (the kind creates it then), else nothing.

#include "gametools/VideoPlayerState.h"
#include "scenetools/animation/SceneSubAnimationState.h"

#include <memory>

namespace SceneTools {

class SceneVideoSubAnimationState : public SceneSubAnimationState {
public:
    explicit SceneVideoSubAnimationState(uint32_t type = 4) : SceneSubAnimationState(type) {}
    void Sync(Kestrix::FieldArchive& archive) override;

    std::unique_ptr<GameTools::VideoPlayerState> player;
};

}  // namespace SceneTools
