/*
 * Simulates and draws the particles of one effect. The constructor mirrors the prototype's layers
 * and nested emitters as a tree of live emitters, and most calls walk that tree recursively. Emit
 * turns birth curves into new particles, Advance ages, moves and removes them, and Render fills a
 * vertex buffer from their current state. Curves and shapes are read from the prototype at each
 * step, so it must outlive those calls. Each emitter owns its particles, its random state and one
 * vertex buffer shared by its layers.
 */
#include "scenetools/pyro/CPyroParticleEmitter.h"

#include "scenetools/pyro/CPyroParticleEmitterPrototype.h"
#include "scenetools/pyro/CPyroParticleLayerPrototype.h"
#include "scenetools/pyro/CPyroParticleLibrary.h"
#include "scenetools/pyro/CPyroParticleShape.h"

#include <algorithm>
#include <cmath>

namespace PyroParticles {

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;
constexpr uint32_t kMinVertexBufferQuads = 64;

// Gives 128 for 100, and 1 for 0 or 1. The second test stops at the top bit, since one more shift
// would make p zero and the loop endless.
uint32_t NextPowerOfTwo(uint32_t value)
{
    uint32_t p = 1;
    while (p < value && p < 0x80000000u) p <<= 1;
    return p;
}

uint32_t ColourByte(float value)
{
    // Written as a negation so that a value that is not a number also gives 0; 0.5 gives 128.
    if (!(value > 0.0f)) return 0;
    if (value >= 1.0f) return 255;
    return static_cast<uint32_t>(value * 255.0f + 0.5f);
}

float LifeFraction(const CPyroParticle& particle)
{
    return particle.life > 0.0f ? std::min(particle.age / particle.life, 1.0f) : 1.0f;
}

}  // namespace

// Children are built recursively, so each one's infinite-life flag is already settled when it is
// merged into this emitter's.
CPyroParticleEmitter::CPyroParticleEmitter(CPyroParticleLibrary* library,
                                           const CPyroParticleEmitterPrototype* prototype)
    : library_(library), prototype_(prototype)
{
    layers_.resize(prototype->layers.size());
    for (size_t i = 0; i < layers_.size(); ++i) {
        LiveLayer& layer = layers_[i];
        layer.prototype = prototype->layers[i].get();
        infiniteLife_ = infiniteLife_ || layer.prototype->IsImmortal();
        for (const std::unique_ptr<CPyroParticleEmitterPrototype>& child : layer.prototype->children) {
            layer.children.emplace_back(new CPyroParticleEmitter(library, child.get()));
            infiniteLife_ = infiniteLife_ || layer.children.back()->HasInfiniteLife();
        }
    }
}

CPyroParticleEmitter::~CPyroParticleEmitter()
{
    delete vertexBuffer_;
}

// Parent and children get the same seed, so each starts on the same sequence but draws from it on
// its own.
void CPyroParticleEmitter::SetRandomSeed(uint32_t seed)
{
    seed_ = seed;
    for (LiveLayer& layer : layers_)
        for (const std::unique_ptr<CPyroParticleEmitter>& child : layer.children) child->SetRandomSeed(seed);
}

// The multiplication wraps at 32 bits by design. From seed 1 the state becomes 1015568748, whose
// bits 16 to 30 are 15496, giving about 0.473. Both 0 and 1 can come out.
float CPyroParticleEmitter::RandomUnit()
{
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<float>((seed_ >> 16) & 0x7FFF) / 32767.0f;
}

void CPyroParticleEmitter::Advance(float time, float step)
{
    if (!(step > 0.0f)) return;
    for (LiveLayer& layer : layers_) {
        const CPyroParticleLayerPrototype& proto = *layer.prototype;
        const bool immortal = proto.IsImmortal();
        std::vector<CPyroParticle>& particles = layer.particles;
        for (size_t i = 0; i < particles.size();) {
            CPyroParticle& p = particles[i];
            p.age += step;
            if (!immortal && p.age >= p.life) {
                // The last particle fills the gap and i stays put, so the moved one is still aged
                // in this step. Removal is cheap but does not keep the particles' order.
                p = particles.back();
                particles.pop_back();
                continue;
            }
            const float u = LifeFraction(p);
            const float speedFactor = proto.lifeCurves[LifeSpeed].Evaluate(u, 1.0f);
            const float spinFactor = proto.lifeCurves[LifeSpin].Evaluate(u, 1.0f);
            // Fall speed grows before the move and is not scaled by LifeSpeed: with gravity 100
            // and step 0.1, y gains 1 in the first step and 2 in the second.
            p.fallSpeed += p.gravity * step;
            p.x += p.velocityX * speedFactor * step;
            p.y += (p.velocityY * speedFactor + p.fallSpeed) * step;
            p.angle += p.spin * spinFactor * step;
            ++i;
        }
        for (const std::unique_ptr<CPyroParticleEmitter>& child : layer.children) child->Advance(time, step);
    }
}

void CPyroParticleEmitter::Emit(float time, float step, float x, float y, float z, bool emit)
{
    if (!emit || !(step > 0.0f)) return;
    for (LiveLayer& layer : layers_) {
        // Children come first, so the skip below for a layer without a rate does not silence them.
        for (const std::unique_ptr<CPyroParticleEmitter>& child : layer.children) child->Emit(time, step, x, y, z, emit);
        float rate = layer.prototype->birthCurves[BirthRate].Evaluate(time, 0.0f);
        if (!(rate > 0.0f)) continue;
        const size_t room = kMaxParticlesPerLayer - std::min<size_t>(layer.particles.size(), kMaxParticlesPerLayer);
        const double wanted = static_cast<double>(layer.pending) + static_cast<double>(rate) * step;
        const double whole = std::floor(wanted);
        // Limited to the room as a double, before the cast, because a huge rate could exceed what
        // size_t holds.
        const size_t count = static_cast<size_t>(std::min<double>(whole, static_cast<double>(room)));
        // Rate 25 and step 0.1 want 2.5: two are born and 0.5 waits, so the next step makes three.
        // Whole particles that found no room are lost, not carried over.
        layer.pending = static_cast<float>(wanted - whole);
        for (size_t i = 0; i < count; ++i) Spawn(layer, time, x, y);
    }
}

// Draws five random numbers in a fixed order: life, speed, direction, size, spin. Reordering these
// statements changes what a given seed produces. A particle rejected at the end has still used its
// draws and its share of the emission.
void CPyroParticleEmitter::Spawn(LiveLayer& layer, float time, float x, float y)
{
    const CPyroCurve* birth = layer.prototype->birthCurves;
    CPyroParticle p;
    p.x = x;
    p.y = y;
    p.life = birth[BirthLife].Evaluate(time, 1.0f) * (1.0f + birth[BirthLifeVariation].Evaluate(time, 0.0f) * RandomSigned());
    const float speed =
        birth[BirthSpeed].Evaluate(time, 0.0f) * (1.0f + birth[BirthSpeedVariation].Evaluate(time, 0.0f) * RandomSigned());
    // Spread is the full width of the fan: direction 90 with spread 60 gives angles from 60 to 120
    // degrees.
    const float direction =
        (birth[BirthDirection].Evaluate(time, 0.0f) + birth[BirthSpread].Evaluate(time, 0.0f) * 0.5f * RandomSigned()) *
        kDegrees;
    p.velocityX = std::cos(direction) * speed;
    p.velocityY = std::sin(direction) * speed;
    p.size = birth[BirthSize].Evaluate(time, 16.0f) * (1.0f + birth[BirthSizeVariation].Evaluate(time, 0.0f) * RandomSigned());
    p.spin = birth[BirthSpin].Evaluate(time, 0.0f) + birth[BirthSpinVariation].Evaluate(time, 0.0f) * RandomSigned();
    p.gravity = birth[BirthGravity].Evaluate(time, 0.0f);
    // A particle born dead, or with values no arithmetic survives, is not born.
    if (!(p.life > 0.0f) || !std::isfinite(p.life) || !std::isfinite(p.velocityX) || !std::isfinite(p.velocityY) ||
        !std::isfinite(p.size) || !std::isfinite(p.spin) || !std::isfinite(p.gravity))
        return;
    layer.particles.push_back(p);
}

void CPyroParticleEmitter::Reset()
{
    for (LiveLayer& layer : layers_) {
        layer.particles.clear();
        layer.pending = 0.0f;
        for (const std::unique_ptr<CPyroParticleEmitter>& child : layer.children) child->Reset();
    }
}

uint32_t CPyroParticleEmitter::GetNumParticles() const
{
    size_t count = 0;
    for (const LiveLayer& layer : layers_) {
        count += layer.particles.size();
        for (const std::unique_ptr<CPyroParticleEmitter>& child : layer.children) count += child->GetNumParticles();
    }
    return static_cast<uint32_t>(count);
}

// Answers from the flag stored at construction, so it does not touch the prototype.
bool CPyroParticleEmitter::HasInfiniteLife() const
{
    return infiniteLife_;
}

void CPyroParticleEmitter::Render()
{
    IDevice* device = library_ != nullptr ? library_->GetDevice() : nullptr;
    if (device == nullptr) return;
    for (const LiveLayer& layer : layers_) {
        if (!layer.particles.empty()) DrawLayer(*device, layer);
        for (const std::unique_ptr<CPyroParticleEmitter>& child : layer.children) child->Render();
    }
}

// Old contents are not kept when the buffer grows, so the caller must refill it. On failure the
// emitter holds no buffer, and the next draw tries again.
bool CPyroParticleEmitter::EnsureVertexBuffer(IDevice& device, uint32_t quads)
{
    if (vertexBuffer_ != nullptr && quads <= vertexBufferQuads_) return true;
    // At least doubles, to avoid a new buffer for each small rise: 65 quads after 64 give 128. The
    // upper limit never falls below the request, because Emit holds a layer to the same maximum.
    const uint32_t capacity =
        std::min(std::max({quads, vertexBufferQuads_ * 2, kMinVertexBufferQuads}), kMaxParticlesPerLayer);
    delete vertexBuffer_;
    // Cleared before the new buffer is requested, so that a failure leaves no dangling pointer for
    // the destructor to delete again.
    vertexBuffer_ = nullptr;
    vertexBufferQuads_ = 0;
    IVertexBuffer* buffer = nullptr;
    if (device.CreateVertexBuffer(&buffer, capacity * 4, sizeof(CPyroVertex), kPyroVertexFormat) != 0 ||
        buffer == nullptr)
        return false;
    vertexBuffer_ = buffer;
    vertexBufferQuads_ = capacity;
    return true;
}

void CPyroParticleEmitter::DrawLayer(IDevice& device, const LiveLayer& layer)
{
    const CPyroParticleLayerPrototype& proto = *layer.prototype;
    const CPyroParticleShape* shape = proto.shape;
    const bool textured = shape != nullptr && shape->HasTextures();
    const uint32_t frameCount = textured ? static_cast<uint32_t>(shape->frames.size()) : 1;
    const uint32_t total = static_cast<uint32_t>(layer.particles.size());
    // Sized for the whole layer, since a single frame may show all of its particles at once.
    if (!EnsureVertexBuffer(device, total)) return;
    device.SetBlendMode(proto.blendSource, proto.blendDestination);

    // One pass and one draw per frame, as each frame has its own texture. Particles whose frame
    // has no texture are not drawn.
    for (uint32_t frameIndex = 0; frameIndex < frameCount; ++frameIndex) {
        const CPyroShapeFrame* frame = textured ? &shape->frames[frameIndex] : nullptr;
        if (textured && frame->texture == nullptr) continue;
        // The picture fills only part of a texture with power-of-two sides: a width of 100 in 128
        // ends at 0.78125.
        const float uMax = frame ? static_cast<float>(frame->width) / NextPowerOfTwo(frame->width) : 1.0f;
        const float vMax = frame ? static_cast<float>(frame->height) / NextPowerOfTwo(frame->height) : 1.0f;
        const float scaleX = frame ? frame->scale[0] : 1.0f;
        const float scaleY = frame ? frame->scale[1] : 1.0f;

        vertexBuffer_->Lock();
        CPyroVertex* out = static_cast<CPyroVertex*>(vertexBuffer_->GetBuffer());
        uint32_t quads = 0;
        for (const CPyroParticle& p : layer.particles) {
            const float u = LifeFraction(p);
            // With four frames, u = 0.5 picks frame 2; u = 1 would give 4 and is held to 3.
            if (frameCount > 1 &&
                std::min(static_cast<uint32_t>(u * frameCount), frameCount - 1) != frameIndex)
                continue;
            const float half = 0.5f * p.size * proto.lifeCurves[LifeSize].Evaluate(u, 1.0f);
            const float hx = half * scaleX;
            const float hy = half * scaleY;
            // Packed with alpha in the top byte, then red, green and blue: half alpha over pure
            // red is 0x80FF0000.
            const uint32_t colour = (ColourByte(proto.lifeCurves[LifeAlpha].Evaluate(u, 1.0f)) << 24) |
                                    (ColourByte(proto.lifeCurves[LifeRed].Evaluate(u, 1.0f)) << 16) |
                                    (ColourByte(proto.lifeCurves[LifeGreen].Evaluate(u, 1.0f)) << 8) |
                                    ColourByte(proto.lifeCurves[LifeBlue].Evaluate(u, 1.0f));
            const float c = std::cos(p.angle * kDegrees);
            const float s = std::sin(p.angle * kDegrees);
            // Each row holds an offset from the centre and its texture coordinates, and the rows
            // go round the quad's edge.
            const float corners[4][4] = {{-hx, -hy, 0.0f, 0.0f}, {hx, -hy, uMax, 0.0f}, {hx, hy, uMax, vMax},
                                         {-hx, hy, 0.0f, vMax}};
            for (const float* corner : corners) {
                CPyroVertex& v = *out++;
                v.x = p.x + corner[0] * c - corner[1] * s;
                v.y = p.y + corner[0] * s + corner[1] * c;
                v.z = 0.0f;
                v.rhw = 1.0f;
                v.colour = colour;
                v.u = corner[2];
                v.v = corner[3];
            }
            ++quads;
        }
        // Unlocked before drawing, and drawn before the next pass, which overwrites the same
        // buffer from its start.
        vertexBuffer_->Unlock();
        if (quads == 0) continue;
        device.SetTexture(frame ? frame->texture : nullptr);
        device.DrawQuads(vertexBuffer_, quads, quads);
    }
}

}  // namespace PyroParticles
