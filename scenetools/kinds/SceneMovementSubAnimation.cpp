/*
 * Moves a sprite along a path by letting a frame clock run over the point numbers: the clock's
 * current and next frame pick a segment, and its blend gives the place between the two points.
 * Change reads the path and builds a fresh clock, Update advances it and positions the sprite, and
 * the state methods carry path, points and clock across a save. Segments differ in length, so the
 * clock's rate is worked out again before each advance.
 */
#include "scenetools/kinds/SceneMovementSubAnimation.h"

#include "engine/core/math/Random.h"
#include "engine/graphics/AnimationControl.h"
#include "gametools/Sprite2D.h"
#include "scenetools/animation/SceneAttributeReaders.h"
#include "scenetools/kinds/SceneControlRange.h"
#include "scenetools/kinds/SceneMovementSubAnimationState.h"
#include "scenetools/kinds/SceneSpeedAttribute.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace SceneTools {

using Kestrix::Vector2;

namespace {

constexpr float kTolerance = 0.0001f;

bool SamePoint(const Vector2& a, const Vector2& b) {
    return std::fabs(a.x - b.x) < kTolerance && std::fabs(a.y - b.y) < kTolerance;
}

}  // namespace

SceneMovementSubAnimation::SceneMovementSubAnimation(const SceneSubAnimationContext& context)
    : SceneSubAnimation(context) {}

// Defined here because the header only forward-declares AnimationControl, and destroying the
// unique_ptr needs the full type.
SceneMovementSubAnimation::~SceneMovementSubAnimation() = default;

float SceneMovementSubAnimation::SegmentLength(int32_t from, int32_t to) const {
    const int32_t count = int32_t(path.size());
    if (from < 0 || to < 0 || from >= count || to >= count) return 0.0f;
    return Vector2::Length(path[size_t(to)] - path[size_t(from)]);
}

// The clock counts points, so the speed is divided by the segment's length: 100 units per second
// over 50 units gives 2 frames per second. A segment no longer than the tolerance, or an index
// outside the path, gives 0 instead of a huge or undefined rate.
float SceneMovementSubAnimation::SegmentSpeed(int32_t from, int32_t to) const {
    const float length = SegmentLength(from, to);
    return length > kTolerance ? std::fabs(speed) / length : 0.0f;
}

void SceneMovementSubAnimation::ReadPath(GameTools::XMLNode<char>* points) {
    path.clear();
    for (size_t i = 0; i < points->children.size(); ++i) {
        GameTools::XMLNode<char>* child = points->GetChildAt(i);
        Vector2 point(0.0f, 0.0f);
        ReadVec2Attribute(child->GetText(), *this, point);
        // A repeated point would add a segment of no length, for which SegmentSpeed gives a rate
        // of 0.
        if (path.empty() || !SamePoint(point, path.back())) path.push_back(point);
    }
}

void SceneMovementSubAnimation::Change(GameTools::XMLNode<char>* node, float layerTime, float offset, float delay) {
    (void)layerTime;
    BeginChange();
    ReadSceneSpeedAttribute(node->GetAttribute("speed"), *this, speed);
    ReadSceneBoolAttribute(node->GetAttribute("loop"), *this, loop);
    if (GameTools::XMLNode<char>* points = node->GetChild("points")) ReadPath(points);
    // The old clock counts the points of the old path, so it goes even when the new path is too
    // short for another; Update handles one point or none without a clock.
    counter.reset();
    if (path.size() < 2) return;
    // Time multiplied by speed is the distance to start at: offset 0.5 and delay 0.25 at speed 100
    // start 75 units along the path.
    StartCounter((offset + delay) * speed, delay);
}

void SceneMovementSubAnimation::StartCounter(float distance, float delay) {
    const int32_t last = int32_t(path.size()) - 1;
    counter = std::make_unique<Kestrix::AnimationControl>(uint32_t(path.size()));
    counter->AddSequence(kSequence, 0, uint32_t(last));
    counter->position = 0.0f;
    counter->sequenceId = kSequence;
    counter->loop = loop;

    // Walk the distance along the path from its first point.
    float d = std::isfinite(distance) ? distance : 0.0f;
    float total = 0.0f;
    for (int32_t i = 1; i <= last; ++i) total += SegmentLength(i - 1, i);
    int32_t a = 1;
    if (d >= total && total > 0.0f) {
        if (loop) {
            // Whole rounds change nothing, and walking them one segment at a
            // time could take as long as the distance is huge.
            d = std::fmod(d, total);
        } else {
            // Beyond the end of a path that does not loop is its end.
            a = last;
            // The walk below stops at the last segment, so a full segment length left in d puts
            // the position on the last point.
            d = SegmentLength(last - 1, last);
        }
    }
    float length = SegmentLength(a - 1, a);
    // With segments of 30 and 50 units and a distance of 45, the first pass leaves d = 15 on
    // segment 2, and the position becomes 1 + 15 / 50 = 1.3. A looping walk goes from the last
    // segment straight to the first.
    while (length > 0.0f && d >= length && !(a == last && !loop)) {
        d -= length;
        a = a < last ? a + 1 : 1;
        length = SegmentLength(a - 1, a);
    }
    counter->position = float(a - 1) + (length > kTolerance ? d / length : 0.0f);
    currentPoint = a - 1;
    nextPoint = a;
    counter->speed = SegmentSpeed(currentPoint, nextPoint);
    // A negative delay asks for a random start. The draw scales point numbers, not distance, so
    // the lengths of the segments do not weigh in.
    if (delay < 0.0f) counter->position = float(last) * Kestrix::RandomUnit();
    counter->playing = true;
    counter->finished = false;
}

void SceneMovementSubAnimation::Update(float layerTime) {
    (void)layerTime;
    UpdateFlags();
    if (sprite == nullptr) return;
    if (path.size() == 1) {
        sprite->SetPosition(path.front());
        playing = false;
        return;
    }
    if (path.empty() || !counter) return;
    // The rate belongs to the segment found by the previous update, or by StartCounter, and must
    // be set before the clock advances.
    counter->speed = SegmentSpeed(currentPoint, nextPoint);
    counter->Update();
    const int32_t last = int32_t(path.size()) - 1;
    currentPoint = std::min(int32_t(counter->currentFrame), last);
    nextPoint = std::min(int32_t(counter->nextFrame), last);
    const float t = std::clamp(counter->blend, 0.0f, 1.0f);
    const Vector2& next = path[size_t(nextPoint)];
    const Vector2 position = path[size_t(currentPoint)] * (1.0f - t) + next * t;
    sprite->SetPosition(position);
    // The movement counts as playing until the sprite is within the tolerance of the point it
    // heads for.
    playing = Vector2::Length(position - next) > kTolerance;
}

void SceneMovementSubAnimation::SetPaused(bool paused) {
    if (counter) counter->paused = paused;
}

SceneSubAnimationState* SceneMovementSubAnimation::CreateState(int32_t typeId) {
    return new SceneMovementSubAnimationState(uint32_t(typeId));
}

void SceneMovementSubAnimation::SaveState(SceneSubAnimationState& state) {
    SceneSubAnimation::SaveState(state);
    auto& saved = state.As<SceneMovementSubAnimationState>(L"SceneMovementSubAnimation::SaveState");
    if (untouched) return;
    if (counter)
        SceneControlRange::Save(*counter, saved.control, saved.sequenceKey, saved.firstFrame, saved.lastFrame);
    saved.currentPoint = currentPoint;
    saved.nextPoint = nextPoint;
    saved.speed = speed;
    saved.points = path;
}

void SceneMovementSubAnimation::LoadState(const SceneSubAnimationState& state) {
    SceneSubAnimation::LoadState(state);
    const auto& saved = state.As<SceneMovementSubAnimationState>(L"SceneMovementSubAnimation::LoadState");
    if (untouched) return;
    path = saved.points;
    speed = saved.speed;
    const int32_t last = std::max(int32_t(path.size()) - 1, 0);
    // Saved indices may not fit the saved path, so they are clamped; for an empty path both become
    // 0.
    currentPoint = std::clamp(saved.currentPoint, 0, last);
    nextPoint = std::clamp(saved.nextPoint, 0, last);
    if (!counter) counter = std::make_unique<Kestrix::AnimationControl>(uint32_t(std::max<size_t>(path.size(), 1)));
    // The counter counts this path's points, whatever the file claims.
    counter->frameCount = uint32_t(std::max<size_t>(path.size(), 1));
    SceneControlRange::Load(*counter, saved.control, saved.sequenceKey, saved.firstFrame, saved.lastFrame);
    // The saved movement has no loop field of its own, so the flag is taken back from the restored
    // clock.
    loop = counter->loop;
}

}  // namespace SceneTools
