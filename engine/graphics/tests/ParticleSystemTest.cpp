// Particle systems: reading both file versions and refusing damaged ones,
// the default system, emission counts, lifetimes, bounces, emitter shapes,
// the order of random draws, and the manager's copies and finishing list.

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/core/math/Random.h"
#include "tools/testsupport/engine/FileTestLog.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "engine/graphics/SpriteGroup.h"
#include "engine/graphics/SpriteGroupManager.h"
#include "engine/graphics/tests/ParticleFileWriter.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

using namespace Kestrix;
using namespace ParticleTests;

namespace {

// Files in a data folder, a log, and the managers a particle system uses
// (without a device: sprite models get no buffers, which nothing here needs).
class ParticleWorld {
public:
    ParticleWorld()
        : files(std::make_unique<FileManager>(ToWide(folder.Path()), false)),
          timers(std::make_unique<TimerManager>([](bool) { return 0u; })),
          models(std::make_unique<ModelManager>()),
          groups(std::make_unique<SpriteGroupManager>()),
          systems(std::make_unique<ParticleSystemManager>()) {
        filesGlobal.emplace(files.get());
        timersGlobal.emplace(timers.get());
        modelsGlobal.emplace(models.get());
        groupsGlobal.emplace(groups.get());
        systemsGlobal.emplace(systems.get());
    }
    ~ParticleWorld() {
        // Each taken down after its publication, the last made first.
        systemsGlobal.reset();
        systems.reset();
        groupsGlobal.reset();
        groups.reset();
        modelsGlobal.reset();
        models.reset();
        timersGlobal.reset();
        timers.reset();
        filesGlobal.reset();
        files.reset();
    }

    std::unique_ptr<ParticleSystem> Load(const ParticleFile& file, const std::string& name = "fx/spark.psf") {
        folder.Write(name, file.File());
        return std::unique_ptr<ParticleSystem>(systems->Load(DataPath(name), false));
    }

    static std::string DataPath(std::string name) {
        for (char& c : name)
            if (c == '/') c = '\\';
        return name;
    }

    TestSupport::TempDir folder;
    TestFiles::CapturedLog log;
    std::unique_ptr<FileManager> files;
    std::unique_ptr<TimerManager> timers;
    std::unique_ptr<ModelManager> models;
    std::unique_ptr<SpriteGroupManager> groups;
    std::unique_ptr<ParticleSystemManager> systems;
    std::optional<TestSupport::ScopedGlobal<FileManager>> filesGlobal;
    std::optional<TestSupport::ScopedGlobal<TimerManager>> timersGlobal;
    std::optional<TestSupport::ScopedGlobal<ModelManager>> modelsGlobal;
    std::optional<TestSupport::ScopedGlobal<SpriteGroupManager>> groupsGlobal;
    std::optional<TestSupport::ScopedGlobal<ParticleSystemManager>> systemsGlobal;
};

// One burst of `count` particles when the cycle enters key 0, none after.
ParticleFile Burst(float count, float life) {
    ParticleFile file;
    file.smooth = false;
    file.emission[0] = count;
    for (float& l : file.life) l = life;
    file.count = 8;
    file.period = 100.0f;
    return file;
}

// A system that emits right away: copied and started by hand.
std::unique_ptr<ParticleSystem> Started(const ParticleSystem& source, bool looping = true) {
    auto system = std::make_unique<ParticleSystem>(source);
    system->looping = looping;
    system->emitting = true;
    return system;
}

}  // namespace

TEST(ParticleSystemTest, ReadsBothVersions) {
    for (uint32_t version : {203u, 204u}) {
        SCOPED_TRACE(version);
        ParticleWorld world;
        ParticleFile file;
        file.version = version;
        file.count = 12;
        file.period = 2.5f;
        file.gravityOn = true;
        file.gravity = 3.0f;
        file.floorOn = true;
        file.floorHeight = -4.0f;
        file.bounce = 0.5f;
        file.restKill = true;
        file.restThreshold = 0.25f;
        file.smooth = false;
        for (int k = 0; k < 6; ++k) {
            file.emission[k] = float(k + 1);
            file.life[k] = 10.0f + k;
            file.lifeSpread[k] = 0.1f * k;
            file.direction[k] = {float(k), 1, 2};
            file.directionSpread[k] = {0, float(k), 0};
            file.color[k] = {0.1f * k, 0.5f, 1, 1.0f - 0.1f * k};
            file.size[k] = 2.0f * k;
            file.speed[k] = 3.0f + k;
            file.speedSpread[k] = 7.0f;
        }
        file.shape = 1;
        file.boundsMin = {-1, -2, -3};
        file.boundsMax = {4, 5, 6};
        std::unique_ptr<ParticleSystem> system = world.Load(file);

        EXPECT_EQ(system->name, "fx\\spark.psf");
        EXPECT_EQ(system->GetParticleCount(), 12u);
        EXPECT_FLOAT_EQ(system->period, 2.5f);
        EXPECT_TRUE(system->gravityOn && system->floorOn && system->restKill);
        EXPECT_FALSE(system->smoothKeys);
        EXPECT_FLOAT_EQ(system->gravity, 3.0f);
        EXPECT_FLOAT_EQ(system->floorHeight, -4.0f);
        EXPECT_FLOAT_EQ(system->bounceFactor, 0.5f);
        EXPECT_FLOAT_EQ(system->restThreshold, 0.25f);
        for (int k = 0; k < 6; ++k) {
            EXPECT_FLOAT_EQ(system->emissionKeys[k], float(k + 1));
            EXPECT_FLOAT_EQ(system->lifeKeys[k], 10.0f + k);
            EXPECT_FLOAT_EQ(system->lifeSpreadKeys[k], 0.1f * k);
            EXPECT_FLOAT_EQ(system->directionKeys[k].x, float(k));
            EXPECT_FLOAT_EQ(system->directionSpreadKeys[k].y, float(k));
            EXPECT_FLOAT_EQ(system->colorKeys[k].a, 1.0f - 0.1f * k);
            EXPECT_FLOAT_EQ(system->sizeKeys[k], 2.0f * k);
            EXPECT_FLOAT_EQ(system->speedKeys[k], 3.0f + k);
            // The older version has no speed spreads.
            EXPECT_FLOAT_EQ(system->speedSpreadKeys[k], version == 203 ? 0.0f : 7.0f);
        }
        EXPECT_EQ(system->emitterShape, 1u);
        EXPECT_FLOAT_EQ(system->bounds.worldMin.z, -3.0f);
        EXPECT_FLOAT_EQ(system->bounds.worldMax.y, 5.0f);
        // A template is not listed and starts idle, every slot free, the
        // highest index first.
        EXPECT_TRUE(world.systems->GetSystems().empty());
        EXPECT_FALSE(system->emitting || system->looping);
        EXPECT_EQ(system->lastKey, -1);
        ASSERT_EQ(system->freeParticles.size(), 12u);
        EXPECT_EQ(system->freeParticles.front(), 11u);
        EXPECT_EQ(system->freeParticles.back(), 0u);
        ASSERT_NE(system->GetSpriteGroup(), nullptr);
        EXPECT_EQ(system->GetSpriteGroup()->GetSize(), 12u);
        EXPECT_EQ(world.groups->GetGroups().size(), 1u);
        EXPECT_FALSE(world.log.HasKind(MessageError));
    }
}

TEST(ParticleSystemTest, DamagedFilesGiveTheDefaultSystemAndLogWhy) {
    const std::wstring format = L"Incorrect 'fx/spark.psf' file format";
    const std::wstring version = L"Incorrect 'fx/spark.psf' format version, current is 204";
    struct Case {
        const char* what;
        std::string bytes;
        std::wstring message;
    };
    ParticleFile good;
    const std::string body = good.Body();
    std::string badTag = body;
    badTag[2] = 'Q';
    ParticleFile v202 = good, v205 = good, tooMany = good, zeroPeriod = good, negativePeriod = good, nanPeriod = good;
    v202.version = 202;
    v205.version = 205;
    tooMany.count = 2000000;
    zeroPeriod.period = 0.0f;
    negativePeriod.period = -1.0f;
    nanPeriod.period = std::numeric_limits<float>::quiet_NaN();
    Bytes shortLength, longLength;
    shortLength.Put<uint32_t>(uint32_t(body.size() + 3));
    longLength.Put<uint32_t>(uint32_t(body.size() + 5));
    const Case cases[] = {
        {"length one short", shortLength.data + body, format},
        {"length one long", longLength.data + body, format},
        {"tag", WithLength(badTag), format},
        {"version 202", v202.File(), version},
        {"version 205", v205.File(), version},
        // The length matches, but the bounds are cut off.
        {"cut short", WithLength(body.substr(0, body.size() - 10)), L"Failed to read"},
        {"header only", WithLength(body.substr(0, 9)), L"Failed to read"},
        {"empty", std::string(), L"Failed to read"},
        {"particle count", tooMany.File(), L"Incorrect 'fx/spark.psf' particle count"},
        {"zero period", zeroPeriod.File(), L"Incorrect 'fx/spark.psf' emission period"},
        {"negative period", negativePeriod.File(), L"Incorrect 'fx/spark.psf' emission period"},
        {"period not a number", nanPeriod.File(), L"Incorrect 'fx/spark.psf' emission period"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleWorld world;
        world.folder.Write("fx/spark.psf", c.bytes);
        std::unique_ptr<ParticleSystem> system(world.systems->Load("fx\\spark.psf", false));
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->name, "self_made");
        EXPECT_EQ(system->GetParticleCount(), 100u);
        EXPECT_TRUE(world.log.HasKind(MessageError));
        EXPECT_TRUE(world.log.Contains(c.message)) << ToNarrow(world.log.Text());
    }
}

TEST(ParticleSystemTest, MissingFileGivesTheDefaultSystem) {
    ParticleWorld world;
    std::unique_ptr<ParticleSystem> system(world.systems->Load("fx\\none.psf", false));
    EXPECT_EQ(system->name, "self_made");
    EXPECT_TRUE(world.log.HasKind(MessageError));
}

TEST(ParticleSystemTest, DefaultSystem) {
    ParticleWorld world;
    ParticleSystem system;
    EXPECT_EQ(system.name, "self_made");
    EXPECT_EQ(system.GetParticleCount(), 100u);
    EXPECT_FLOAT_EQ(system.period, 1.0f);
    EXPECT_TRUE(system.gravityOn && system.floorOn && system.restKill && system.smoothKeys);
    EXPECT_FLOAT_EQ(system.gravity, 1.0f);
    EXPECT_FLOAT_EQ(system.floorHeight, -1.0f);
    EXPECT_FLOAT_EQ(system.bounceFactor, 0.9f);
    EXPECT_FLOAT_EQ(system.restThreshold, 0.4f);
    for (int k = 0; k < 6; ++k) {
        EXPECT_FLOAT_EQ(system.emissionKeys[k], 10.0f);
        EXPECT_FLOAT_EQ(system.lifeKeys[k], 1.0f);
        EXPECT_FLOAT_EQ(system.directionSpreadKeys[k].z, 1.0f);
        EXPECT_FLOAT_EQ(system.colorKeys[k].a, 1.0f);
        EXPECT_FLOAT_EQ(system.sizeKeys[k], 1.0f);
        EXPECT_FLOAT_EQ(system.speedKeys[k], 1.0f);
        EXPECT_FLOAT_EQ(system.speedSpreadKeys[k], 0.0f);
    }
    EXPECT_EQ(system.emitterShape, 0u);
    EXPECT_FLOAT_EQ(system.bounds.worldMin.x, -0.5f);
    EXPECT_FLOAT_EQ(system.bounds.worldMax.z, 0.5f);
    EXPECT_EQ(system.freeParticles.front(), 99u);
}

TEST(ParticleSystemTest, EmissionCounts) {
    ParticleWorld world;
    struct Case {
        const char* what;
        bool smooth;
        float emission[6];
        float dt;
        int frames;
        // Live particles after each frame (life is long enough that none dies).
        std::vector<uint32_t> live;
    };
    const Case cases[] = {
        // A burst each time the cycle enters key 0, none in between.
        {"burst per cycle", false, {5, 0, 0, 0, 0, 0}, 0.1f, 12, {5, 5, 5, 5, 5, 5, 5, 5, 5, 10, 10, 10}},
        // Each key's burst once, as the cycle enters it.
        {"burst per key", false, {1, 2, 0, 0, 3, 0}, 0.1f, 10, {1, 3, 3, 3, 3, 3, 3, 6, 6, 7}},
        // Ten a second at 0.05 s a frame: one every second frame.
        {"smooth", true, {10, 10, 10, 10, 10, 10}, 0.05f, 8, {0, 1, 1, 2, 2, 3, 3, 4}},
        // Rates are blended between keys: 0 rising to 20 over the first fifth.
        {"smooth ramp", true, {0, 20, 20, 20, 20, 20}, 0.1f, 4, {1, 3, 5, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleSystem source;
        source.smoothKeys = c.smooth;
        source.gravityOn = source.floorOn = false;
        for (int k = 0; k < 6; ++k) {
            source.emissionKeys[k] = c.emission[k];
            source.lifeKeys[k] = 100.0f;
        }
        std::unique_ptr<ParticleSystem> system = Started(source);
        std::vector<uint32_t> live;
        for (int f = 0; f < c.frames; ++f) {
            system->Update(c.dt);
            live.push_back(system->GetLiveCount());
        }
        EXPECT_EQ(live, c.live);
        EXPECT_EQ(system->GetPeakCount(), live.back());
    }
}

TEST(ParticleSystemTest, ANonLoopingCycleStopsAndAFullQueueDropsTheRest) {
    ParticleWorld world;
    ParticleSystem source;
    source.gravityOn = source.floorOn = false;
    source.smoothKeys = false;
    for (float& e : source.emissionKeys) e = 0;
    source.emissionKeys[0] = 150;  // more than the hundred slots
    for (float& l : source.lifeKeys) l = 100.0f;
    std::unique_ptr<ParticleSystem> system = Started(source, false);
    system->Update(0.1f);
    EXPECT_EQ(system->GetLiveCount(), 100u);
    EXPECT_TRUE(system->freeParticles.empty());
    EXPECT_EQ(system->emissionCarry, 0.0f);
    system->Update(0.5f);
    EXPECT_TRUE(system->emitting);
    system->Update(0.45f);
    EXPECT_FALSE(system->emitting);
    EXPECT_EQ(system->cycleTime, 0.0f);
    EXPECT_EQ(system->lastKey, -1);
    EXPECT_EQ(system->GetLiveCount(), 100u);
}

TEST(ParticleSystemTest, PeriodThatIsNotPositiveStillEndsItsCycle) {
    ParticleWorld world;
    for (float period : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(period);
        ParticleSystem source;
        std::unique_ptr<ParticleSystem> system = Started(source);
        system->period = period;
        system->cycleTime = 1.0e6f;
        system->Update(0.05f);
        EXPECT_TRUE(system->emitting);
        EXPECT_GE(system->cycleTime, 0.0f);
        EXPECT_LT(system->cycleTime, ParticleSystem::MinPeriod);
    }
}

TEST(ParticleSystemTest, Lifetimes) {
    struct Case {
        const char* what;
        float life;
        float dt;
        // Updates after which the particle is still alive.
        int aliveUpdates;
    };
    const Case cases[] = {
        {"dies when its age reaches its life", 1.0f, 0.25f, 3},
        {"dies in the first update past its life", 0.5f, 0.2f, 2},
        {"no life at all", 0.0f, 0.1f, 0},
        {"negative life", -3.0f, 0.1f, 0},
        {"life not a number", std::numeric_limits<float>::quiet_NaN(), 0.1f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleWorld world;
        std::unique_ptr<ParticleSystem> source = world.Load(Burst(1, c.life));
        std::unique_ptr<ParticleSystem> system = Started(*source);
        ASSERT_EQ(system->freeParticles.front(), 7u);
        int alive = 0;
        for (int f = 0; f < 10; ++f) {
            system->Update(c.dt);
            if (system->GetLiveCount() == 0) break;
            ++alive;
        }
        EXPECT_EQ(alive, c.aliveUpdates);
        // The slot goes to the back of the queue and its sprite is freed.
        ASSERT_EQ(system->freeParticles.size(), 8u);
        EXPECT_EQ(system->freeParticles.back(), 7u);
        EXPECT_EQ(system->freeParticles.front(), 6u);
        EXPECT_TRUE(system->particles[7].dead);
        EXPECT_EQ(system->GetSpriteGroup()->GetFreeCount(), 8u);
        EXPECT_EQ(system->GetPeakCount(), c.aliveUpdates > 0 ? 1u : 0u);
    }
}

TEST(ParticleSystemTest, ParticlesMoveAndFollowTheirCurves) {
    ParticleWorld world;
    ParticleFile file = Burst(1, 1.0f);
    for (float& s : file.speed) s = 2.0f;
    file.speed[1] = 4.0f;
    for (int k = 0; k < 6; ++k) {
        file.color[k] = {1, 1, 1, 1.0f - 0.2f * k};
        file.size[k] = 10.0f + k;
    }
    std::unique_ptr<ParticleSystem> source = world.Load(file);
    std::unique_ptr<ParticleSystem> system = Started(*source);
    system->emitterPosition = Vector3(5, 0, 0);
    system->Update(0.1f);
    const Sprite& sprite = system->GetSpriteGroup()->sprites[system->particles[7].sprite];
    // Age 0.1 of 1: half way from key 0 to key 1. Speed 3 along +x, 100
    // units per second per unit of speed.
    EXPECT_NEAR(sprite.position.x, 5.0f + 3.0f * 100.0f * 0.1f, 1e-3f);
    EXPECT_NEAR(sprite.position.y, 0.0f, 1e-6f);
    EXPECT_NEAR(sprite.color.a, 0.9f, 1e-5f);
    EXPECT_NEAR(sprite.size, 10.5f, 1e-5f);
    system->Update(0.5f);
    // Age 0.6: key 3 exactly.
    EXPECT_NEAR(sprite.color.a, 0.4f, 1e-5f);
    EXPECT_NEAR(sprite.size, 13.0f, 1e-4f);
    EXPECT_NEAR(sprite.position.x, 35.0f + 2.0f * 100.0f * 0.5f, 1e-2f);
}

TEST(ParticleSystemTest, ABouncingParticleLosesSpeedUntilItRests) {
    ParticleWorld world;
    ParticleSystem source;
    source.smoothKeys = false;
    for (int k = 0; k < 6; ++k) {
        source.emissionKeys[k] = k == 0 ? 1.0f : 0.0f;
        source.lifeKeys[k] = 1000.0f;
        source.directionKeys[k] = Vector3(0, 0, -1);
        source.directionSpreadKeys[k] = Vector3();
    }
    source.period = 10000.0f;
    std::unique_ptr<ParticleSystem> system = Started(source);
    std::vector<float> factors;
    int updatesAfterRest = -1;
    for (int f = 0; f < 100000; ++f) {
        system->Update(0.01f);
        if (updatesAfterRest >= 0) ++updatesAfterRest;
        const Particle& p = system->particles[99];
        if (p.dead) break;
        if (factors.empty() ? p.speedFactor != 1.0f : p.speedFactor != factors.back()) {
            factors.push_back(p.speedFactor);
            const Sprite& sprite = system->GetSpriteGroup()->sprites[p.sprite];
            EXPECT_NEAR(sprite.position.z, -1.0f + 0.001f, 1e-5f);
            EXPECT_EQ(p.fallSpeed, 0.0f);
            EXPECT_GT(p.directionKeys[5].z, 0.99f);
            if (p.speedFactor == 0.0f) updatesAfterRest = 0;
        }
    }
    const std::vector<float> expected = {0.9f, 0.81f, 0.729f, 0.6561f, 0.59049f, 0.531441f, 0.4782969f, 0.43046721f,
                                         0.0f};
    ASSERT_EQ(factors.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(factors[i], expected[i], 1e-5f) << i;
    // Resting with the rest-kill flag: gone at the next update.
    EXPECT_EQ(updatesAfterRest, 1);
    EXPECT_TRUE(system->particles[99].dead);
}

TEST(ParticleSystemTest, EmitterShapes) {
    struct Case {
        const char* what;
        uint32_t shape;
        std::vector<Vector3> points;
        bool alongSegments;
        Vector3 lo, hi;
    };
    const Case cases[] = {
        {"point", 0, {}, false, {3, 4, 5}, {3, 4, 5}},
        {"unknown shape is a point", 9, {}, false, {3, 4, 5}, {3, 4, 5}},
        {"box around the emitter", 1, {}, false, {1, 2, 3}, {5, 8, 11}},
        {"empty point list", 2, {}, false, {0, 0, 0}, {0, 0, 0}},
        {"one point", 2, {{7, 7, 7}}, false, {7, 7, 7}, {7, 7, 7}},
        {"one point along segments", 2, {{7, 7, 7}}, true, {7, 7, 7}, {7, 7, 7}},
        {"along a segment", 2, {{0, 1, 1}, {10, 1, 1}}, true, {0, 1, 1}, {10, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleWorld world;
        ParticleFile file = Burst(8, 10.0f);
        file.shape = c.shape;
        file.boundsMin = {-2, -2, -2};
        file.boundsMax = {2, 4, 6};
        std::unique_ptr<ParticleSystem> source = world.Load(file);
        std::unique_ptr<ParticleSystem> system = Started(*source);
        system->emitterPosition = Vector3(3, 4, 5);
        system->pointList = c.points;
        system->alongSegments = c.alongSegments;
        system->Update(0.01f);  // speed 0: nothing moves
        ASSERT_EQ(system->GetLiveCount(), 8u);
        for (const Particle& p : system->particles) {
            const Vector3& at = system->GetSpriteGroup()->sprites[p.sprite].position;
            EXPECT_TRUE(at.x >= c.lo.x && at.x <= c.hi.x && at.y >= c.lo.y && at.y <= c.hi.y &&
                        at.z >= c.lo.z && at.z <= c.hi.z)
                << at.x << ", " << at.y << ", " << at.z;
        }
    }
}

TEST(ParticleSystemTest, QuietDirectionKeysRepeatTheLastDrawnOneWithoutRandomDraws) {
    ParticleWorld world;
    ParticleFile file = Burst(1, 10.0f);
    for (int k = 0; k < 6; ++k) {
        file.direction[k] = {1, 0, 0};
        file.directionSpread[k] = {0.5f, 0.5f, 0.5f};
    }
    file.direction[3] = {0, 0, 0};
    file.directionSpread[3] = {0, 0, 0};
    std::unique_ptr<ParticleSystem> source = world.Load(file);
    std::unique_ptr<ParticleSystem> system = Started(*source);

    SetRandomSeed(4321);
    system->Update(0.01f);
    const Particle& p = system->particles[7];
    EXPECT_EQ(p.directionKeys[3].x, p.directionKeys[2].x);
    EXPECT_EQ(p.directionKeys[3].y, p.directionKeys[2].y);
    EXPECT_EQ(p.directionKeys[3].z, p.directionKeys[2].z);
    for (const Vector3& key : p.directionKeys) EXPECT_NEAR(Vector3::Length(key), 1.0f, 1e-5f);
    // A point emitter draws the life, three numbers for each of five
    // direction keys and one per speed key.
    SetRandomSeed(4321);
    for (int n = 0; n < 1 + 5 * 3 + 6; ++n) RandomNext();
    const uint32_t expected = GetRandomSeed();
    SetRandomSeed(4321);
    std::unique_ptr<ParticleSystem> again = Started(*source);
    again->Update(0.01f);
    EXPECT_EQ(GetRandomSeed(), expected);
}

TEST(ParticleSystemTest, StopEmissionLeavesLiveParticlesFlying) {
    ParticleWorld world;
    std::unique_ptr<ParticleSystem> source = world.Load(Burst(3, 1.0f));
    std::unique_ptr<ParticleSystem> system = Started(*source);
    system->Update(0.1f);
    system->StopEmission();
    EXPECT_FALSE(system->emitting);
    EXPECT_EQ(system->cycleTime, 0.0f);
    EXPECT_EQ(system->lastKey, -1);
    system->Update(0.1f);
    EXPECT_EQ(system->GetLiveCount(), 3u);
    for (int f = 0; f < 10; ++f) system->Update(0.1f);
    EXPECT_EQ(system->GetLiveCount(), 0u);
}

TEST(ParticleSystemTest, ManagerUpdatesCopiesAndHidesFinishedOnes) {
    ParticleWorld world;
    std::unique_ptr<ParticleSystem> source = world.Load(Burst(2, 0.25f));
    ParticleSystem* copy = world.systems->Create(*source);
    ParticleSystem* other = world.systems->Create(*source);
    ASSERT_EQ(world.systems->GetSystems().size(), 2u);
    EXPECT_EQ(copy->name, source->name);
    EXPECT_EQ(copy->GetParticleCount(), 8u);
    EXPECT_EQ(world.groups->GetGroups().size(), 3u);
    EXPECT_NE(copy->GetSpriteGroup(), source->GetSpriteGroup());
    Model* model = copy->GetSpriteGroup()->GetModel();
    ASSERT_NE(model, nullptr);

    copy->emitting = true;
    world.systems->finishing = {nullptr, copy};
    world.timers->SetFrameTime(0.1f);
    world.systems->Update();
    // Emitted, and the template is never updated.
    EXPECT_EQ(copy->GetLiveCount(), 2u);
    EXPECT_EQ(source->GetLiveCount(), 0u);
    EXPECT_EQ(other->GetLiveCount(), 0u);
    // Still emitting: stays listed and visible; the null entry is dropped.
    EXPECT_EQ(world.systems->finishing, std::vector<ParticleSystem*>{copy});
    copy->StopEmission();
    world.systems->Update();
    EXPECT_TRUE(model->flags & Model::Visible);
    EXPECT_EQ(world.systems->finishing.size(), 1u);
    world.systems->Update();  // age 0.3 of 0.25: the last particles die
    EXPECT_EQ(copy->GetLiveCount(), 0u);
    EXPECT_FALSE(model->flags & Model::Visible);
    EXPECT_TRUE(world.systems->finishing.empty());

    // A hidden system is not updated at all.
    copy->emitting = true;
    world.systems->Update();
    EXPECT_EQ(copy->cycleTime, 0.0f);
    EXPECT_EQ(copy->GetLiveCount(), 0u);

    // Unlisting clears its finishing entries; deleting it takes its group.
    world.systems->finishing = {other, copy};
    EXPECT_TRUE(world.systems->RemoveSystem(copy));
    EXPECT_FALSE(world.systems->RemoveSystem(copy));
    EXPECT_EQ(world.systems->finishing, (std::vector<ParticleSystem*>{other, nullptr}));
    delete copy;
    EXPECT_EQ(world.groups->GetGroups().size(), 2u);
}

TEST(ParticleSystemTest, EveryCutAndEveryDamagedByteIsHandled) {
    ParticleWorld world;
    for (uint32_t version : {203u, 204u}) {
        ParticleFile file = Burst(3, 0.5f);
        file.version = version;
        file.gravityOn = file.floorOn = true;
        file.shape = 1;
        for (float& s : file.speed) s = 1.0f;
        const std::string body = file.Body();
        for (size_t n = 0; n < body.size(); ++n) {
            world.folder.Write("fx/spark.psf", WithLength(body.substr(0, n)));
            std::unique_ptr<ParticleSystem> system(world.systems->Load("fx\\spark.psf", false));
            EXPECT_EQ(system->name, "self_made") << "cut at " << n;
        }
        for (size_t i = 0; i < body.size(); ++i) {
            std::string damaged = body;
            damaged[i] = char(damaged[i] ^ 0xFF);
            world.folder.Write("fx/spark.psf", WithLength(damaged));
            std::unique_ptr<ParticleSystem> source(world.systems->Load("fx\\spark.psf", false));
            // Whatever was read runs: emits, moves and ends its cycle.
            std::unique_ptr<ParticleSystem> system = Started(*source);
            for (int f = 0; f < 4; ++f) system->Update(0.3f);
            ASSERT_LE(system->GetLiveCount(), system->GetParticleCount()) << "byte " << i;
            ASSERT_EQ(system->GetLiveCount() + system->freeParticles.size(), system->GetParticleCount())
                << "byte " << i;
        }
    }
}
