/*
 * Emits, moves and kills particles, writing each living one into a sprite of the system's sprite
 * group. Construction reads or copies the parameters first, then makes the group, then resets the
 * runtime state. Update runs the emission cycle, turns the emission curve into whole particles
 * taken from freeParticles, then advances each live particle and returns the finished ones to that
 * list. The methods keep a particle's index in freeParticles exactly while it is dead. A new
 * system emits nothing until emitting is set from outside.
 */
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/DataFileHeader.h"

#include "engine/core/DataFile.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileFields.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/core/math/Random.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/SpriteGroup.h"
#include "engine/graphics/SpriteGroupManager.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace Kestrix {

namespace {

constexpr uint32_t kReadThreshold = 8388608;
constexpr uint32_t kOldVersion = 203;
constexpr uint32_t kVersion = 204;

Vector3 ReadVector(FileBinary& file) {
    float v[3];
    file.Read(sizeof(float), v, 3);
    return Vector3(v[0], v[1], v[2]);
}

void ReadFloats(FileBinary& file, float* out) { file.Read(sizeof(float), out, ParticleSystem::KeyCount); }

// Where `t` (0..5, in key steps) falls on a six-key curve. Values outside
// the curve, not-a-number included, are held at its ends so that a damaged
// key can never index past the six.
void KeyAt(float t, uint32_t& key, uint32_t& next, float& fraction) {
    // The negated test is also true for not-a-number, which t < 0 would let through to the cast.
    if (!(t > 0.0f)) t = 0.0f;
    if (t > 5.0f) t = 5.0f;
    key = static_cast<uint32_t>(t);
    if (key > 5) key = 5;
    fraction = t - static_cast<float>(key);
    // Key 5 wraps to key 0 only to keep the index in range: t is capped at 5, so the fraction is
    // then 0 and key 0 has no weight. For t = 2.5 the result is keys 2 and 3 with fraction 0.5.
    next = key + 1 == ParticleSystem::KeyCount ? 0 : key + 1;
}

float Lerp(const float* keys, uint32_t key, uint32_t next, float f) { return keys[key] * (1.0f - f) + keys[next] * f; }

Vector3 Lerp(const Vector3* keys, uint32_t key, uint32_t next, float f) {
    return keys[key] * (1.0f - f) + keys[next] * f;
}

Color Lerp(const Color* keys, uint32_t key, uint32_t next, float f) {
    const Color& a = keys[key];
    const Color& b = keys[next];
    const float g = 1.0f - f;
    return Color(a.r * g + b.r * f, a.g * g + b.g * f, a.b * g + b.b * f, a.a * g + b.a * f);
}

}  // namespace

ParticleSystem::ParticleSystem() : name("self_made"), particleCount(100) {
    period = 1.0f;
    gravityOn = true;
    gravity = 1.0f;
    floorOn = true;
    floorHeight = -1.0f;
    bounceFactor = 0.9f;
    restKill = true;
    restThreshold = 0.4f;
    smoothKeys = true;
    for (uint32_t k = 0; k < KeyCount; ++k) {
        emissionKeys[k] = 10.0f;
        lifeKeys[k] = 1.0f;
        lifeSpreadKeys[k] = 0.0f;
        directionKeys[k] = Vector3(0.0f, 0.0f, 0.0f);
        directionSpreadKeys[k] = Vector3(1.0f, 1.0f, 1.0f);
        colorKeys[k] = Color(1.0f, 1.0f, 1.0f, 1.0f);
        sizeKeys[k] = 1.0f;
        speedKeys[k] = 1.0f;
        speedSpreadKeys[k] = 0.0f;
    }
    emitterShape = ShapePoint;
    BoundingBox::Set(bounds, Vector3(-0.5f, -0.5f, -0.5f), Vector3(0.5f, 0.5f, 0.5f));
    // Needs particleCount, which sizes the group; it is set in the initialiser list.
    CreateSpriteGroup(ShaderDescriptor(), false);
    ResetParticles();
}

ParticleSystem::ParticleSystem(const std::string& path, bool shaderFlag) : name(path) {
    // Comes first because particleCount sizes the sprite group. If it throws, no group has been
    // made yet, which matters because the destructor does not run for a half-built object.
    ReadFile(path);

    std::string materialPath = path;
    // The material is looked for beside the particle file, under the same name with the extension
    // srf. Without one, the empty descriptor is used.
    ChangeExtension("srf", materialPath);
    std::unique_ptr<ShaderDescriptor> descriptor;
    FileManager* files = FileManager::Get();
    if (files && files->Exists(materialPath)) {
        try {
            descriptor = std::make_unique<ShaderDescriptor>(materialPath);
        } catch (const Error&) {
            // The material reader has logged why; the effect still shows.
            descriptor.reset();
        }
    }
    if (!descriptor) descriptor = std::make_unique<ShaderDescriptor>();
    CreateSpriteGroup(*descriptor, shaderFlag);
    ResetParticles();
}

// The copy starts idle: emitting, looping, the emitter position and the point list are not taken
// from the source but reset, so the user sets them afterwards.
ParticleSystem::ParticleSystem(const ParticleSystem& source) : name(source.name) {
    CopyParameters(source);
    particleCount = source.particleCount;
    emitterShape = source.emitterShape;
    BoundingBox::Assign(bounds, source.bounds);
    if (source.spriteGroup) {
        spriteGroup = new SpriteGroup(*source.spriteGroup);
        if (SpriteGroupManager* groups = SpriteGroupManager::Get()) {
            groups->AddGroup(spriteGroup);
            groupListed = true;
        }
    } else {
        CreateSpriteGroup(ShaderDescriptor(), false);
    }
    ResetParticles();
}

// A group that was never listed belongs to this system alone. A listed one is deleted only if the
// manager still exists and RemoveGroup finds it, so that it is not deleted twice.
ParticleSystem::~ParticleSystem() {
    if (!spriteGroup) return;
    SpriteGroupManager* groups = SpriteGroupManager::Get();
    if (!groupListed) {
        delete spriteGroup;
    } else if (groups && groups->RemoveGroup(spriteGroup)) {
        delete spriteGroup;
    }
    // A listed group that is no longer in the list belongs to whoever took
    // it out; it is not deleted here.
}

// Reads the fields strictly in file order, so a reordered or added read shifts everything after
// it. A FileError is logged and leaves as a plain Error, the type that ParticleSystemManager::Load
// catches.
void ParticleSystem::ReadFile(const std::string& path) {
    const std::wstring widePath = ToWide(path);
    try {
        std::unique_ptr<FileBinary> file = OpenDataFile(path, kReadThreshold);

        const uint32_t version = ReadDataFileHeader(*file, "KXPSF", widePath);
        if (version != kOldVersion && version != kVersion) ThrowVersionError(widePath, kVersion);

        particleCount = ReadU32(*file);
        period = ReadF32(*file);
        gravityOn = ReadBool(*file);
        gravity = ReadF32(*file);
        floorOn = ReadBool(*file);
        floorHeight = ReadF32(*file);
        bounceFactor = ReadF32(*file);
        restKill = ReadBool(*file);
        restThreshold = ReadF32(*file);
        smoothKeys = ReadBool(*file);
        ReadFloats(*file, emissionKeys);
        ReadFloats(*file, lifeKeys);
        ReadFloats(*file, lifeSpreadKeys);
        for (Vector3& key : directionKeys) key = ReadVector(*file);
        for (Vector3& key : directionSpreadKeys) key = ReadVector(*file);
        for (Color& key : colorKeys) {
            float c[4];
            file->Read(sizeof(float), c, 4);
            key = Color(c[0], c[1], c[2], c[3]);
        }
        ReadFloats(*file, sizeKeys);
        ReadFloats(*file, speedKeys);
        // The older version lacks this curve: six floats of four bytes, the 24 bytes by which
        // FileSize204 exceeds FileSize203. Zero spread gives such files exact speeds.
        if (version == kVersion)
            ReadFloats(*file, speedSpreadKeys);
        else
            for (float& key : speedSpreadKeys) key = 0.0f;
        emitterShape = ReadU32(*file);
        const Vector3 lo = ReadVector(*file);
        const Vector3 hi = ReadVector(*file);
        BoundingBox::Set(bounds, lo, hi);

        // Every particle costs a sprite of four vertices and six indices, made
        // before anything is emitted; a cycle that is not positive never ends.
        if (particleCount > MaxParticleCount)
            throw FileError(L"Incorrect '" + ShownPath(widePath) + L"' particle count");
        // The first test refuses zero, negative and not-a-number periods, the second an infinite
        // one.
        if (!(period > 0.0f) || !std::isfinite(period))
            throw FileError(L"Incorrect '" + ShownPath(widePath) + L"' emission period");
    } catch (const FileError& error) {
        LogError(error.GetMessage());
        throw Error(error.GetMessage());
    }
}

// Copies the tunable values and curves only; particleCount, emitterShape and bounds are left to
// the caller. A new parameter has to be added here as well, or live copies will lose it.
void ParticleSystem::CopyParameters(const ParticleSystem& source) {
    period = source.period;
    gravityOn = source.gravityOn;
    gravity = source.gravity;
    floorOn = source.floorOn;
    floorHeight = source.floorHeight;
    bounceFactor = source.bounceFactor;
    restKill = source.restKill;
    restThreshold = source.restThreshold;
    smoothKeys = source.smoothKeys;
    for (uint32_t k = 0; k < KeyCount; ++k) {
        emissionKeys[k] = source.emissionKeys[k];
        lifeKeys[k] = source.lifeKeys[k];
        lifeSpreadKeys[k] = source.lifeSpreadKeys[k];
        directionKeys[k] = source.directionKeys[k];
        directionSpreadKeys[k] = source.directionSpreadKeys[k];
        colorKeys[k] = source.colorKeys[k];
        sizeKeys[k] = source.sizeKeys[k];
        speedKeys[k] = source.speedKeys[k];
        speedSpreadKeys[k] = source.speedSpreadKeys[k];
    }
}

void ParticleSystem::CreateSpriteGroup(const ShaderDescriptor& descriptor, bool shaderFlag) {
    spriteGroup = new SpriteGroup(particleCount, descriptor, shaderFlag);
    if (SpriteGroupManager* groups = SpriteGroupManager::Get()) {
        groups->AddGroup(spriteGroup);
        // Tells the destructor to ask the manager before deleting the group.
        groupListed = true;
    }
}

void ParticleSystem::ResetParticles() {
    particles.assign(particleCount, Particle());
    // With 100 particles the queue becomes 99, 98, ... 0. Killed indices join the back, so a slot
    // just freed is the last to be reused.
    freeParticles.clear();
    // The highest index is taken first.
    for (uint32_t i = particleCount; i > 0; --i) freeParticles.push_back(i - 1);
    cycleTime = 0.0f;
    looping = false;
    emitting = false;
    emissionCarry = 0.0f;
    liveCount = 0;
    peakCount = 0;
    // No key has index -1, so the first emitting frame counts as entering a new key.
    lastKey = -1;
    emitterPosition = Vector3();
    pointList.clear();
    alongSegments = false;
}

// Also rewinds the cycle and drops the owed fraction, so that setting emitting again starts from
// the first key.
void ParticleSystem::StopEmission() {
    emitting = false;
    cycleTime = 0.0f;
    lastKey = -1;
    emissionCarry = 0.0f;
}

void ParticleSystem::Update() {
    TimerManager* timers = TimerManager::Get();
    Update(timers ? timers->GetFrameTime() : 0.0f);
}

void ParticleSystem::Update(float dt) {
    if (!spriteGroup) return;
    if (Model* model = spriteGroup->GetModel()) {
        // A hidden model freezes the whole system: neither the cycle nor the particles age, and
        // liveCount keeps its last value.
        if (!(model->flags & Model::Visible)) return;
    }
    // A period that is not positive (set by a user; files with one are
    // refused) is run at the shortest cycle so that the cycle still ends.
    const float cycle = period > 0.0f ? period : MinPeriod;

    if (emitting) {
        cycleTime += dt;
        if (cycleTime >= cycle) {
            if (looping) {
                // Keeps the overshoot so that loops do not drift: with a cycle of 2 s, a time of
                // 2.3 s becomes 0.3 s.
                cycleTime = std::fmod(cycleTime, cycle);
            } else {
                lastKey = -1;
                cycleTime = 0.0f;
                emitting = false;
            }
        }
    }

    if (emitting) {
        uint32_t key, next;
        float f;
        // Scales the cycle to 0..5 key steps: 0.5 s into a 2 s cycle is 1.25, a quarter of the way
        // from key 1 to key 2.
        KeyAt(cycleTime / cycle * 5.0f, key, next, f);
        float life, spread;
        if (smoothKeys) {
            // Smooth curves hold a rate per second. At 10 per second and a frame of 1/60 s, about
            // 0.167 is added per frame, so a particle is due roughly every sixth frame.
            emissionCarry += dt * Lerp(emissionKeys, key, next, f);
            life = Lerp(lifeKeys, key, next, f);
            spread = Lerp(lifeSpreadKeys, key, next, f);
        } else {
            // Without smoothing a key holds a number of particles, added once on entering the key
            // and not scaled by dt.
            if (static_cast<int32_t>(key) != lastKey) emissionCarry += emissionKeys[key];
            life = lifeKeys[key];
            spread = lifeSpreadKeys[key];
        }
        // A carry that is not a finite number owes nothing.
        if (!std::isfinite(emissionCarry)) emissionCarry = 0.0f;
        const float whole = std::trunc(emissionCarry);
        if (whole > 0.0f) {
            // The whole part is taken off even if the free list runs out below, so particles that
            // find no slot are dropped rather than emitted in a burst later.
            emissionCarry -= whole;
            // Counting in double avoids casting a huge carry to an integer type that cannot hold
            // it.
            const double owed = whole;
            for (double n = 0; n < owed && !freeParticles.empty(); n += 1) Emit(life, spread);
        }
        lastKey = static_cast<int32_t>(key);
    }

    // Runs after emission, so a new particle already moves in its first frame, while a slot freed
    // here can be reused from the next update on.
    liveCount = 0;
    for (uint32_t i = 0; i < particleCount; ++i) {
        Particle& particle = particles[i];
        if (particle.dead) continue;
        if (Advance(particle, dt))
            ++liveCount;
        else
            KillParticle(i);
    }
    if (liveCount > peakCount) peakCount = liveCount;
}

// The caller must have checked that freeParticles is not empty. All random choices are made here,
// once per particle, so its path is fixed until it hits the floor.
void ParticleSystem::Emit(float life, float lifeSpread) {
    const uint32_t index = freeParticles.front();
    freeParticles.pop_front();
    Particle& particle = particles[index];
    particle.dead = false;

    Vector3 position;
    if (emitterShape == ShapeBox) {
        position = emitterPosition;
        position.x += RandomFloat(bounds.worldMin.x, bounds.worldMax.x);
        position.y += RandomFloat(bounds.worldMin.y, bounds.worldMax.y);
        position.z += RandomFloat(bounds.worldMin.z, bounds.worldMax.z);
    } else if (emitterShape == ShapePointList) {
        // Points are used as they stand, without emitterPosition, unlike the other shapes; an
        // empty list emits at the origin.
        const int32_t points = static_cast<int32_t>(pointList.size());
        if (points == 0) {
            position = Vector3();
        } else if (alongSegments && points >= 2) {
            // The limit keeps s + 1 on the list: four points make three segments, 0 to 2. A
            // segment is chosen by index, whatever its length.
            const int32_t s = RandomIntRange(0, points - 2);
            const float u = RandomUnit();
            position = pointList[s] + (pointList[s + 1] - pointList[s]) * u;
        } else {
            position = pointList[RandomIntRange(0, points - 1)];
        }
    } else {
        position = emitterPosition;
    }
    particle.sprite = spriteGroup->AddSprite(position, sizeKeys[0], colorKeys[0]);
    particle.life = RandomSpread(life, lifeSpread);
    particle.age = 0.0f;
    particle.direction = Vector3();

    for (uint32_t j = 0; j < KeyCount; ++j) {
        const Vector3& d = directionKeys[j];
        const Vector3& s = directionSpreadKeys[j];
        // When direction and spread are both nearly zero, the key means "keep the heading" and
        // repeats the one before. Key 0 has none before it, so it is always computed.
        if (j > 0 && Vector3::Length(d) < 0.05f && Vector3::Length(s) < 0.05f) {
            particle.directionKeys[j] = particle.directionKeys[j - 1];
            continue;
        }
        Vector3 key;
        key.x = d.x + s.x * (2.0f * RandomUnit() - 1.0f);
        key.y = d.y + s.y * (2.0f * RandomUnit() - 1.0f);
        key.z = d.z + s.z * (2.0f * RandomUnit() - 1.0f);
        // Only the heading is kept; the pace comes from speedKeys.
        Vector3::SetLength(key, 1.0f);
        particle.directionKeys[j] = key;
    }
    for (uint32_t j = 0; j < KeyCount; ++j)
        particle.speedKeys[j] = speedKeys[j] + speedSpreadKeys[j] * (2.0f * RandomUnit() - 1.0f);
    particle.speedFactor = 1.0f;
    particle.fallSpeed = 0.0f;
}

// Returning false makes Update call KillParticle, so this method frees nothing itself.
bool ParticleSystem::Advance(Particle& particle, float dt) {
    particle.age += dt;
    // Written so that a life that is not a number ends the particle too.
    if (!(particle.age < particle.life)) return false;
    // A slot beyond the group's sprites ends the particle before it can be used as an index.
    if (particle.sprite >= spriteGroup->sprites.size()) return false;
    Sprite& sprite = spriteGroup->sprites[particle.sprite];

    uint32_t key, next;
    float f;
    KeyAt(particle.age / particle.life * 5.0f, key, next, f);
    const float speed = Lerp(particle.speedKeys, key, next, f) * particle.speedFactor;
    particle.direction = Lerp(particle.directionKeys, key, next, f);
    // Blending two unit vectors shortens them, to about 0.71 midway between perpendicular ones,
    // which would slow the particle in turns.
    Vector3::SetLength(particle.direction, 1.0f);

    // A speed of 1 is 100 world units per second.
    Vector3 move = particle.direction * (speed * 100.0f * dt);
    if (gravityOn) {
        // Fall speed builds up apart from the curve speed, so bounces and speed keys do not scale
        // it. With gravity 1 it reaches 100 units per second after one second.
        particle.fallSpeed += gravity * dt;
        move.z -= 100.0f * particle.fallSpeed * dt;
    }
    sprite.position += move;

    if (floorOn && sprite.position.z < floorHeight) {
        sprite.position.z = floorHeight + 0.001f;
        particle.fallSpeed = 0.0f;
        // With a factor of 0.9 and a threshold of 0.4, the eighth bounce leaves 0.43 and the ninth
        // 0.39, which brings the particle to rest.
        particle.speedFactor *= bounceFactor;
        if (particle.speedFactor < restThreshold) {
            particle.speedFactor = 0.0f;
            // Ends the particle at the next update; in this one it is still drawn and counted as
            // live.
            if (restKill) particle.age = particle.life + 0.0001f;
        }
        Vector3 bounced = move;
        // Mirrors the actual move, gravity included, upwards. Overwriting all the keys stops the
        // direction curve from steering the particle back into the floor, and the original curve
        // is gone for the rest of its life.
        bounced.z = std::fabs(bounced.z);
        Vector3::SetLength(bounced, 1.0f);
        particle.direction = bounced;
        for (Vector3& directionKey : particle.directionKeys) directionKey = bounced;
    }

    sprite.color = Lerp(colorKeys, key, next, f);
    sprite.size = Lerp(sizeKeys, key, next, f);
    return true;
}

// Gives back both the sprite and the index. Call it once per death, since a second call would
// queue the index twice and two emissions would share one particle.
void ParticleSystem::KillParticle(uint32_t index) {
    Particle& particle = particles[index];
    spriteGroup->FreeSprite(particle.sprite);
    particle.dead = true;
    freeParticles.push_back(index);
}

}  // namespace Kestrix
