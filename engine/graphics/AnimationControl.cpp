#include "engine/graphics/AnimationControl.h"

#include "engine/core/FileBinary.h"
#include "engine/core/TimerManager.h"

#include <cmath>
#include <cstring>

namespace Kestrix {

AnimationControl::AnimationControl(uint32_t frameCount_, uint32_t mode_)
    : mode(mode_), frameCount(frameCount_) {
    sequences[WholeRange] = {0, frameCount - 1};
}

void AnimationControl::AddSequence(int32_t id, uint32_t firstFrame, uint32_t lastFrame) {
    sequences[id] = {firstFrame, lastFrame};
}

void AnimationControl::Update() {
    const TimerManager* timers = TimerManager::Get();
    Update(timers != nullptr ? timers->GetFrameTime() : 0.0f);
}

void AnimationControl::Update(float frameTime) {
    // A count of 0 has nothing to animate either, and would make the span wrap.
    if (frameCount <= 1) return;

    const std::pair<uint32_t, uint32_t>& sequence = sequences[sequenceId];
    const bool reversed = sequence.first > sequence.second;
    const int64_t low = reversed ? sequence.second : sequence.first;
    int64_t n = (reversed ? int64_t(sequence.first) - sequence.second
                          : int64_t(sequence.second) - sequence.first) + 1;
    if (mode == 1 && (reversed || loop)) ++n;

    if (playing && !paused && speed > 0.0001f) {
        float step = speed * frameTime;
        if (singleStep && step > 1.0f) step = 1.0f;
        position += step;
    }
    // A position that is no number would never leave the wrap loop below;
    // playing only moves forward, so one below the start came from a damaged
    // saved state and would not fit a frame index.
    if (!std::isfinite(position) || position < 0.0f) position = 0.0f;

    blend = 0.0f;
    currentFrame = nextFrame = 0;

    const float last = float(n - 1);
    if (loop && n != 1) {
        if (std::trunc(position) >= last) position = std::fmod(position, last);
    } else if (std::trunc(position) >= last) {
        position = last;
        playing = false;
        finished = true;
    }

    int64_t c = int64_t(position);
    int64_t k = c + 1;
    blend = position - float(c);
    if (k >= n) k = c;
    if (reversed) {
        blend = 1.0f - blend;
        int64_t oldC = c;
        c = n - 1 - k;
        k = n - 1 - oldC;
    }
    int64_t current = low + c, next = low + k;
    if (!interpolate) blend = 0.0f;
    // The extra wrap segment blends back into frame 0 through this rule.
    currentFrame = (current < 0 || current >= frameCount) ? 0 : uint32_t(current);
    nextFrame = (next < 0 || next >= frameCount) ? 0 : uint32_t(next);
}

namespace {

void PutU32(uint8_t*& p, uint32_t v) {
    for (int i = 0; i < 4; ++i) *p++ = uint8_t(v >> (8 * i));
}
void PutF32(uint8_t*& p, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    PutU32(p, v);
}
uint32_t GetU32(const uint8_t*& p) {
    uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    p += 4;
    return v;
}
float GetF32(const uint8_t*& p) {
    uint32_t v = GetU32(p);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

}  // namespace

void AnimationControl::SaveState(uint8_t* record) const {
    uint8_t* p = record;
    PutF32(p, speed);
    PutF32(p, position);
    *p++ = loop ? 1 : 0;
    *p++ = interpolate ? 1 : 0;
    *p++ = playing ? 1 : 0;
    *p++ = finished ? 1 : 0;
    PutU32(p, uint32_t(sequenceId));
    PutU32(p, currentFrame);
    PutU32(p, nextFrame);
    PutF32(p, blend);
}

void AnimationControl::LoadState(const uint8_t* record) {
    const uint8_t* p = record;
    speed = GetF32(p);
    position = GetF32(p);
    loop = *p++ != 0;
    interpolate = *p++ != 0;
    playing = *p++ != 0;
    finished = *p++ != 0;
    sequenceId = int32_t(GetU32(p));
    currentFrame = GetU32(p);
    nextFrame = GetU32(p);
    blend = GetF32(p);
    // A damaged save must not hand the owner frames it does not have or a
    // position that poisons every later step.
    if (!std::isfinite(speed)) speed = 0.0f;
    if (!std::isfinite(position) || position < 0.0f) position = 0.0f;
    if (!std::isfinite(blend)) blend = 0.0f;
    blend = blend < 0.0f ? 0.0f : (blend > 1.0f ? 1.0f : blend);
    const uint32_t lastFrame = frameCount > 0 ? frameCount - 1 : 0;
    if (currentFrame > lastFrame) currentFrame = lastFrame;
    if (nextFrame > lastFrame) nextFrame = lastFrame;
}

void AnimationControl::SaveState(FileBinary& file) const {
    uint8_t record[StateSize];
    SaveState(record);
    file.Write(StateSize, record, 1);
}

void AnimationControl::LoadState(FileBinary& file) {
    uint8_t record[StateSize];
    // A short record raises FileError before anything is changed.
    file.Read(1, record, StateSize);
    LoadState(record);
}

}  // namespace Kestrix
