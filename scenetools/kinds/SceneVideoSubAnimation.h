#pragma once
// Plays, pauses and stops a video layer's player, with counted runs and a
// speed factor.

#include "scenetools/animation/SceneSubAnimation.h"
#include "scenetools/kinds/SceneLoopRuns.h"

namespace GameTools {
class VideoPlayer;
}

namespace SceneTools {

class SceneVideoSubAnimation : public SceneSubAnimation {
public:
    explicit SceneVideoSubAnimation(const SceneSubAnimationContext& context);

    void Update(float layerTime) override;
    void SetPaused(bool paused) override;
    void Change(GameTools::XMLNode<char>* node, float layerTime, float offset, float delay) override;
    SceneSubAnimationState* CreateState(int32_t typeId) override;
    void SaveState(SceneSubAnimationState& state) override;
    void LoadState(const SceneSubAnimationState& state) override;

    const SceneLoopRuns& GetRuns() const { return runs; }

private:
    // The layer's player; aborts naming `operation` when it has none.
    GameTools::VideoPlayer& RequirePlayer(const wchar_t* operation) const;

    SceneLoopRuns runs;
};

}  // namespace SceneTools
