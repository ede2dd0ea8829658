#pragma once
// The engine's own particle effects: camera-facing textured quads that are
// emitted over a cycle, moved, faded and resized along six-key curves, pulled
// down by gravity, bounced on a floor and killed; every update writes them
// into the system's sprite group, whose model draws them all in one call.

#include "engine/core/math/BoundingBox.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector3.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace Kestrix {

class ShaderDescriptor;
class SpriteGroup;

struct Particle {
    bool dead = true;
    // Slot of its sprite in the system's sprite group.
    uint32_t sprite = 0;
    float life = 0.0f;
    float age = 0.0f;
    Vector3 direction;
    Vector3 directionKeys[6];
    float speedKeys[6] = {};
    // Reduced by every bounce.
    float speedFactor = 1.0f;
    // Grown by gravity, cleared by a bounce.
    float fallSpeed = 0.0f;
};

class ParticleSystem {
public:
    // Keys per curve, at 0, 0.2, ... 1.0 of the curve's time base.
    static constexpr uint32_t KeyCount = 6;
    // Emitter shapes.
    static constexpr uint32_t ShapePoint = 0;
    static constexpr uint32_t ShapeBox = 1;
    static constexpr uint32_t ShapePointList = 2;
    // Bytes of a whole file of each version.
    static constexpr uint32_t FileSize203 = 429;
    static constexpr uint32_t FileSize204 = 453;
    // More particles than this is a damaged count, not an effect: the sprite
    // group would need four vertices and six indices for each.
    static constexpr uint32_t MaxParticleCount = 1000000;
    // A cycle shorter than this (zero, negative or not a number) would never
    // end its reduction; it is run at this length instead.
    static constexpr float MinPeriod = 0.001f;

    // The default system, "self_made".
    ParticleSystem();
    // Reads a particle file; throws Error (the file's error, already logged).
    ParticleSystem(const std::string& path, bool shaderFlag);
    // A live copy of a template: its parameters and a copy of its sprite
    // group, with fresh particles and runtime state.
    explicit ParticleSystem(const ParticleSystem& source);
    virtual ~ParticleSystem();
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // One frame by the timer manager's frame time.
    void Update();
    // One frame of `dt` seconds.
    void Update(float dt);
    // Live particles keep flying.
    void StopEmission();

    SpriteGroup* GetSpriteGroup() const { return spriteGroup; }
    uint32_t GetParticleCount() const { return particleCount; }
    uint32_t GetLiveCount() const { return liveCount; }
    uint32_t GetPeakCount() const { return peakCount; }

    std::string name;

    float period = 1.0f;
    bool gravityOn = false;
    float gravity = 0.0f;
    bool floorOn = false;
    float floorHeight = 0.0f;
    float bounceFactor = 0.0f;
    bool restKill = false;
    float restThreshold = 0.0f;
    bool smoothKeys = false;
    float emissionKeys[KeyCount] = {};
    float lifeKeys[KeyCount] = {};
    float lifeSpreadKeys[KeyCount] = {};
    Vector3 directionKeys[KeyCount];
    Vector3 directionSpreadKeys[KeyCount];
    Color colorKeys[KeyCount];
    float sizeKeys[KeyCount] = {};
    float speedKeys[KeyCount] = {};
    float speedSpreadKeys[KeyCount] = {};

    SpriteGroup* spriteGroup = nullptr;

    float cycleTime = 0.0f;
    bool looping = false;
    bool emitting = false;
    // Particles owed but not yet emitted.
    float emissionCarry = 0.0f;
    // Taken from the front, given back at the back.
    std::deque<uint32_t> freeParticles;
    uint32_t particleCount = 0;
    std::vector<Particle> particles;
    uint32_t liveCount = 0;
    uint32_t peakCount = 0;
    int32_t lastKey = -1;

    Vector3 emitterPosition;
    uint32_t emitterShape = ShapePoint;
    // Its world extents are where a box emitter emits.
    BoundingBox bounds;
    std::vector<Vector3> pointList;
    // A point-list emitter emits along the segments between consecutive
    // points instead of at the points.
    bool alongSegments = false;

private:
    void ReadFile(const std::string& path);
    void CopyParameters(const ParticleSystem& source);
    void CreateSpriteGroup(const ShaderDescriptor& descriptor, bool shaderFlag);
    // Dead particles in every slot and the runtime state of a new system.
    void ResetParticles();
    void Emit(float life, float lifeSpread);
    // Whether the particle still lives after this frame.
    bool Advance(Particle& particle, float dt);
    void KillParticle(uint32_t index);

    // Whether the sprite group was put in the sprite-group manager's list
    // (and so is the manager's to delete when it is no longer listed).
    bool groupListed = false;
};

}  // namespace Kestrix
