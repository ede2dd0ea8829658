#pragma once
// The engine's frame-animation clock: turns elapsed time into a current frame,
// a next frame and the blend between them. Owners drive it by writing its
// fields directly.

#include <cstdint>
#include <map>
#include <utility>

namespace Kestrix {

class FileBinary;

class AnimationControl {
public:
    // Sequence id of the whole frame range.
    static constexpr int32_t WholeRange = -1;

    explicit AnimationControl(uint32_t frameCount = 1, uint32_t mode = 0);
    AnimationControl(const AnimationControl&) = default;
    AnimationControl& operator=(const AnimationControl&) = default;
    virtual ~AnimationControl() = default;

    // One frame's step by the timer manager's frame time.
    void Update();
    // The same step for a frame time given by the caller.
    void Update(float frameTime);

    void AddSequence(int32_t id, uint32_t firstFrame, uint32_t lastFrame);

    // The 28-byte record: speed, position, loop, interpolate, playing,
    // finished, sequence id, current frame, next frame, blend.
    void SaveState(FileBinary& file) const;
    void LoadState(FileBinary& file);

    // 0 plain; 1 wrap-blend: a looping or reversed sequence gets one more
    // segment, from its last frame back to its first.
    uint32_t mode = 0;
    uint32_t frameCount = 1;
    float speed = 0.0f;
    float position = 0.0f;
    bool loop = false;
    bool interpolate = true;
    bool playing = false;
    bool paused = false;
    bool finished = false;
    int32_t sequenceId = WholeRange;
    uint32_t currentFrame = 0;
    uint32_t nextFrame = 0;
    float blend = 0.0f;
    // First and last frame per id; a first frame above the last runs backwards.
    std::map<int32_t, std::pair<uint32_t, uint32_t>> sequences;
    bool singleStep = false;

    static constexpr uint32_t StateSize = 28;
    // The record without a file, for the state readers that hold bytes.
    void SaveState(uint8_t* record) const;
    void LoadState(const uint8_t* record);
};

}  // namespace Kestrix
