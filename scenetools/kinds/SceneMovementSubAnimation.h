#pragma once
// Moves the layer along a path of points at a speed in GUI units per second,
// once or around and around; a frame clock with one frame per point counts
// the segments.

#include "engine/core/math/Vector2.h"
#include "scenetools/animation/SceneSubAnimation.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kestrix {
class AnimationControl;
}

namespace SceneTools {

class SceneMovementSubAnimation : public SceneSubAnimation {
public:
    static constexpr int32_t kSequence = 0;

    explicit SceneMovementSubAnimation(const SceneSubAnimationContext& context);
    ~SceneMovementSubAnimation() override;

    void Update(float layerTime) override;
    void SetPaused(bool paused) override;
    void Change(GameTools::XMLNode<char>* node, float layerTime, float offset, float delay) override;
    SceneSubAnimationState* CreateState(int32_t typeId) override;
    void SaveState(SceneSubAnimationState& state) override;
    void LoadState(const SceneSubAnimationState& state) override;

    float GetSpeed() const { return speed; }
    bool IsLooping() const { return loop; }
    const std::vector<Kestrix::Vector2>& GetPath() const { return path; }
    Kestrix::AnimationControl* GetCounter() const { return counter.get(); }
    int32_t GetCurrentPoint() const { return currentPoint; }
    int32_t GetNextPoint() const { return nextPoint; }

private:
    void ReadPath(GameTools::XMLNode<char>* points);
    void StartCounter(float distance, float delay);
    float SegmentLength(int32_t from, int32_t to) const;
    // Frames per second that cover the segment at the kind's speed.
    float SegmentSpeed(int32_t from, int32_t to) const;

    float speed = 0.0f;
    std::vector<Kestrix::Vector2> path;
    bool loop = true;
    std::unique_ptr<Kestrix::AnimationControl> counter;
    int32_t currentPoint = 0;
    int32_t nextPoint = 0;
};

}  // namespace SceneTools
