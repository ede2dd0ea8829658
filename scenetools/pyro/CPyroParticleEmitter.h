#pragma once
// A live emitter made from a prototype: its particles, advanced and emitted
// on the caller's clock and drawn through the library's device.
//
// What the layer curves mean here (see PyroBirthCurve and PyroLifeCurve):
// - Emission: each layer emits BirthRate(t) particles a second at the effect
//   time t, the fractions carried from step to step, at the point Emit is
//   given. Nothing is emitted while `emit` is false.
// - Birth: life, speed and size are the curve's value at t times
//   (1 + variation * r) with r uniform in -1..1; the direction is
//   BirthDirection(t) plus spread * (r / 2); spin is BirthSpin(t) plus
//   BirthSpinVariation(t) * r degrees a second; BirthGravity(t) pulls
//   along +y for the particle's whole life.
// - Over life (u = age / life, 0..1): the quad's side is the birth size
//   times LifeSize(u), the speed the birth speed times LifeSpeed(u), the
//   spin the birth spin times LifeSpin(u); the colour is LifeRed, LifeGreen,
//   LifeBlue and LifeAlpha at u (each 1 without keys). A shape with several
//   frames shows frame floor(u * frames).
// - Death: at age >= life, unless the layer keeps its particles for ever;
//   such particles hold u at 1 once their life has passed.
// - Drawing: one square quad a particle, turned by its angle, each layer
//   with its own blend codes and its shape's frame textures (untextured
//   without a shape); a frame's two scales stretch the quad along x and y.
// - Child emitters (a layer's nested emitter records, to any depth): each is
//   a live emitter of its own record, made and deleted with the emitter
//   that holds the layer. It is carried by that emitter: it emits at the
//   same point, on the same effect time and with the same switch, by its
//   own layers' curves, and advances, resets and counts with it. Its
//   particles are drawn right after those of the layer that holds it.
// Empty curves give: rate 0, life 1, speed 0, size 16, spin 0, direction 0,
// spread 0, gravity 0, every variation 0, every life factor 1.
// Times are seconds; distances are in the kit's units (pixels).

#include "scenetools/pyro/IDevice.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace PyroParticles {

class CPyroParticleEmitterPrototype;
class CPyroParticleLayerPrototype;
class CPyroParticleLibrary;

struct CPyroParticle {
    float x = 0.0f;
    float y = 0.0f;
    float velocityX = 0.0f;  // unit direction times birth speed
    float velocityY = 0.0f;
    float fallSpeed = 0.0f;  // gathered from gravity
    float gravity = 0.0f;
    float age = 0.0f;
    float life = 1.0f;
    float size = 16.0f;
    float spin = 0.0f;       // degrees a second at birth
    float angle = 0.0f;      // degrees
};

class CPyroParticleEmitter {
public:
    // Each layer holds at most this many live particles; more are not emitted.
    static constexpr uint32_t kMaxParticlesPerLayer = 65536;

    CPyroParticleEmitter(CPyroParticleLibrary* library, const CPyroParticleEmitterPrototype* prototype);
    // Touches neither the prototype nor its file, which may be gone.
    ~CPyroParticleEmitter();
    CPyroParticleEmitter(const CPyroParticleEmitter&) = delete;
    CPyroParticleEmitter& operator=(const CPyroParticleEmitter&) = delete;

    // Ages and moves the live particles by `step` seconds, child emitters'
    // included; `time` is the effect time at the start of the step.
    void Advance(float time, float step);
    // Emits what the layers' rates give over [time, time + step) at (x, y).
    void Emit(float time, float step, float x, float y, float z, bool emit);
    // Removes every particle and the carried emission fractions, child
    // emitters' included.
    void Reset();
    // Draws every layer's particles, each followed by its child emitters',
    // through the library's device.
    void Render();

    // Live particles, child emitters' included.
    uint32_t GetNumParticles() const;
    bool HasParticles() const { return GetNumParticles() > 0; }
    // True when one of the layers, or of the child emitters' layers, keeps
    // its particles for ever.
    bool HasInfiniteLife() const;

    // The emitter's own generator (the engine's step), and each child
    // emitter's; 1 at creation.
    void SetRandomSeed(uint32_t seed);
    uint32_t GetLayerCount() const { return static_cast<uint32_t>(layers_.size()); }
    const std::vector<CPyroParticle>& GetParticles(uint32_t layer) const { return layers_[layer].particles; }

private:
    struct LiveLayer {
        const CPyroParticleLayerPrototype* prototype = nullptr;
        std::vector<CPyroParticle> particles;
        float pending = 0.0f;  // emission carried to the next step
        std::vector<std::unique_ptr<CPyroParticleEmitter>> children;
    };

    float RandomUnit();
    float RandomSigned() { return RandomUnit() * 2.0f - 1.0f; }
    void Spawn(LiveLayer& layer, float time, float x, float y);
    void DrawLayer(IDevice& device, const LiveLayer& layer);
    bool EnsureVertexBuffer(IDevice& device, uint32_t quads);

    CPyroParticleLibrary* library_;
    const CPyroParticleEmitterPrototype* prototype_;
    bool infiniteLife_ = false;
    std::vector<LiveLayer> layers_;
    uint32_t seed_ = 1;
    IVertexBuffer* vertexBuffer_ = nullptr;
    uint32_t vertexBufferQuads_ = 0;
};

}  // namespace PyroParticles
