// Particle systems running: emission counts, lifetimes, motion along curves,
// bounces, emitter shapes, the order of random draws, and the manager's
// copies and finishing list.

#include "engine/graphics/tests/ParticleWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace ParticleSystemTests;

// Each row runs a fresh looping system and compares the live count after every update, so both the
// size and the frame of each emission are checked. With smooth keys off, a key emits its whole
// number once on entry; with them on, the keys are rates per second and fractions are carried
// between updates.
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
    // The five key intervals are 0.2 s each in a one-second cycle. In "burst per key" at 0.1 s a
    // frame, key 0 fires on frame 1, key 1 on frame 2, key 4 on frame 8, and the wrap on frame 10
    // fires key 0 again: 1, 3, 6, 7. "Smooth ramp" uses the rate at the end of each step: 10 * 0.1
    // = 1 particle, then 20 * 0.1 = 2 per frame.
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
        // Without gravity or floor, and with lives of 100 s against at most 1.2 s of running, no
        // particle dies, so the live count is the running total of emissions.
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
        // Holds only because nothing dies here: the peak is then the last live count.
        EXPECT_EQ(system->GetPeakCount(), live.back());
    }
}

// Drives a burst larger than the pool, then runs one non-looping cycle past its end.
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
    // The 50 particles that found no slot are dropped. If they were carried over, they would come
    // out later as soon as slots were freed.
    EXPECT_EQ(system->emissionCarry, 0.0f);
    // The cycle is now at 0.6 s and still running; the next step takes it to 1.05 s, past its end.
    system->Update(0.5f);
    EXPECT_TRUE(system->emitting);
    system->Update(0.45f);
    EXPECT_FALSE(system->emitting);
    // The time goes back to exactly zero, not to the 0.05 s left over, and the last key to -1, the
    // same state StopEmission leaves. Ending the cycle does not touch the particles already alive.
    EXPECT_EQ(system->cycleTime, 0.0f);
    EXPECT_EQ(system->lastKey, -1);
    EXPECT_EQ(system->GetLiveCount(), 100u);
}

TEST(ParticleSystemTest, PeriodThatIsNotPositiveStillEndsItsCycle) {
    ParticleWorld world;
    // Zero, negative and NaN periods each defeat a plain wrap: taking off zero never lowers the
    // time, taking off a negative raises it, and comparisons with NaN are false.
    for (float period : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(period);
        ParticleSystem source;
        std::unique_ptr<ParticleSystem> system = Started(source);
        system->period = period;
        // A time far beyond any period forces the wrap in this one update. The result must land in
        // the range from 0 up to MinPeriod, and a NaN time would fail both comparisons below.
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
    // A particle already ages in the update that emits it. With life 1 and steps of 0.25 it is
    // alive at 0.25, 0.5 and 0.75 and dies at 1.0, so three updates. With life 0.5 and steps of
    // 0.2 it is alive at 0.2 and 0.4 and dies at 0.6, so two.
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
        // Slots are taken from the front of the free queue, which starts with the highest index,
        // so the single particle of this eight-slot system lives in slot 7.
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
        // Freed slots go to the back, so slot 6 is next in line and slot 7 is reused last.
        EXPECT_EQ(system->freeParticles.back(), 7u);
        EXPECT_EQ(system->freeParticles.front(), 6u);
        EXPECT_TRUE(system->particles[7].dead);
        EXPECT_EQ(system->GetSpriteGroup()->GetFreeCount(), 8u);
        // The peak is taken after the deaths of an update, so a particle that dies in the update
        // that emitted it never counts.
        EXPECT_EQ(system->GetPeakCount(), c.aliveUpdates > 0 ? 1u : 0u);
    }
}

// Checks one particle against values worked out by hand at two ages. Keys lie a fifth of the life
// apart, so age 0.1 of 1 is key position 0.5 and age 0.6 is key position 3.
TEST(ParticleSystemTest, ParticlesMoveAndFollowTheirCurves) {
    ParticleWorld world;
    ParticleFile file = Burst(1, 1.0f);
    for (float& s : file.speed) s = 2.0f;
    // Only key 1 differs, so the blended speed at key position 0.5 is (2 + 4) / 2 = 3, which
    // neither key alone would give.
    file.speed[1] = 4.0f;
    for (int k = 0; k < 6; ++k) {
        file.color[k] = {1, 1, 1, 1.0f - 0.2f * k};
        file.size[k] = 10.0f + k;
    }
    std::unique_ptr<ParticleSystem> source = world.Load(file);
    std::unique_ptr<ParticleSystem> system = Started(*source);
    system->emitterPosition = Vector3(5, 0, 0);
    system->Update(0.1f);
    // This reference is read again after the second update, which relies on the particle keeping
    // its sprite and on the sprite array staying where it is.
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
    // The whole 0.5 s step uses the speed at its end, key 3's 2, giving 35 + 100 = 135. The speed
    // at its start, 3, would have given 185.
    EXPECT_NEAR(sprite.position.x, 35.0f + 2.0f * 100.0f * 0.5f, 1e-2f);
}

// Records the speed factor each time it changes, which happens once per bounce, and compares the
// series with powers of 0.9. Gravity, floor, bounce and rest settings are the defaults of
// ParticleSystem.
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
    // The loop covers at most 1000 s, so a period of 10000 s keeps the cycle from wrapping and key
    // 0 from emitting a second particle.
    source.period = 10000.0f;
    std::unique_ptr<ParticleSystem> system = Started(source);
    std::vector<float> factors;
    int updatesAfterRest = -1;
    for (int f = 0; f < 100000; ++f) {
        system->Update(0.01f);
        // Counted before the slot is looked at, so the update that brings the particle to rest
        // leaves 0 and the following one makes it 1, even when that one ends the loop.
        if (updatesAfterRest >= 0) ++updatesAfterRest;
        // The first particle of a hundred-slot system takes the highest slot, 99.
        const Particle& p = system->particles[99];
        if (p.dead) break;
        if (factors.empty() ? p.speedFactor != 1.0f : p.speedFactor != factors.back()) {
            factors.push_back(p.speedFactor);
            const Sprite& sprite = system->GetSpriteGroup()->sprites[p.sprite];
            // A bounce puts the particle 0.001 above the floor at -1, clears its fall speed and
            // turns its downward direction keys up.
            EXPECT_NEAR(sprite.position.z, -1.0f + 0.001f, 1e-5f);
            EXPECT_EQ(p.fallSpeed, 0.0f);
            EXPECT_GT(p.directionKeys[5].z, 0.99f);
            if (p.speedFactor == 0.0f) updatesAfterRest = 0;
        }
    }
    // Eight bounces each multiply the factor by 0.9, down to 0.43046721. The ninth would give
    // about 0.387, but there the particle comes to rest and the factor becomes exactly 0.
    const std::vector<float> expected = {0.9f, 0.81f, 0.729f, 0.6561f, 0.59049f, 0.531441f, 0.4782969f, 0.43046721f,
                                         0.0f};
    ASSERT_EQ(factors.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(factors[i], expected[i], 1e-5f) << i;
    // Resting with the rest-kill flag: gone at the next update.
    EXPECT_EQ(updatesAfterRest, 1);
    EXPECT_TRUE(system->particles[99].dead);
}

// Start positions are random, so each row gives a box that all eight particles must fall in; where
// both corners are equal the position must be exact.
TEST(ParticleSystemTest, EmitterShapes) {
    struct Case {
        const char* what;
        uint32_t shape;
        std::vector<Vector3> points;
        bool alongSegments;
        Vector3 lo, hi;
    };
    // Box bounds are offsets from the emitter at (3, 4, 5): in y, 4 - 2 = 2 to 4 + 4 = 8. Listed
    // points are used as they stand, without the emitter position, and an empty list gives the
    // origin, not the emitter.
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
        // Must stop the test on failure: the loop below looks up a sprite for every slot, which is
        // valid only while all eight slots are live.
        ASSERT_EQ(system->GetLiveCount(), 8u);
        for (const Particle& p : system->particles) {
            const Vector3& at = system->GetSpriteGroup()->sprites[p.sprite].position;
            EXPECT_TRUE(at.x >= c.lo.x && at.x <= c.hi.x && at.y >= c.lo.y && at.y <= c.hi.y &&
                        at.z >= c.lo.z && at.z <= c.hi.z)
                << at.x << ", " << at.y << ", " << at.z;
        }
    }
}

// A direction key with zero direction and zero spread copies the key before it and uses no random
// numbers. The number of draws matters because one extra or missing draw would shift every random
// value after it.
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

    // Seeded after loading and starting, so only the draws of the emitting update follow.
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
    // 1 + 15 + 6 = 22 draws; the quiet key 3 adds none. The generator's state after them is the
    // value the real emission must reach.
    for (int n = 0; n < 1 + 5 * 3 + 6; ++n) RandomNext();
    const uint32_t expected = GetRandomSeed();
    SetRandomSeed(4321);
    // Here the copy is made and started after seeding, so the equal end state also shows that
    // neither step draws a number.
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

// Follows one copy through the finishing list: kept while it emits or has live particles, then
// hidden and dropped, and finally unlisted and deleted, with a second idle copy as a control.
TEST(ParticleSystemTest, ManagerUpdatesCopiesAndHidesFinishedOnes) {
    ParticleWorld world;
    std::unique_ptr<ParticleSystem> source = world.Load(Burst(2, 0.25f));
    ParticleSystem* copy = world.systems->Create(*source);
    ParticleSystem* other = world.systems->Create(*source);
    ASSERT_EQ(world.systems->GetSystems().size(), 2u);
    EXPECT_EQ(copy->name, source->name);
    EXPECT_EQ(copy->GetParticleCount(), 8u);
    // The loaded template has a sprite group of its own, so there are three groups for two listed
    // systems.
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
    // Age 0.2 of 0.25: emission has stopped but particles are still alive, so the system must stay
    // visible and listed.
    world.systems->Update();
    EXPECT_TRUE(model->flags & Model::Visible);
    EXPECT_EQ(world.systems->finishing.size(), 1u);
    world.systems->Update();  // age 0.3 of 0.25: the last particles die
    EXPECT_EQ(copy->GetLiveCount(), 0u);
    EXPECT_FALSE(model->flags & Model::Visible);
    EXPECT_TRUE(world.systems->finishing.empty());

    // A hidden system is not updated at all.
    copy->emitting = true;
    // Had it been updated, the cycle would stand at 0.1 s and key 0 would have emitted two
    // particles.
    world.systems->Update();
    EXPECT_EQ(copy->cycleTime, 0.0f);
    EXPECT_EQ(copy->GetLiveCount(), 0u);

    // Unlisting clears its finishing entries; deleting it takes its group.
    world.systems->finishing = {other, copy};
    // Unlisting returns true only while the system is listed, and leaves the object for the caller
    // to delete.
    EXPECT_TRUE(world.systems->RemoveSystem(copy));
    EXPECT_FALSE(world.systems->RemoveSystem(copy));
    // The entry is set to null instead of being erased, so the other entries keep their places;
    // the manager's next update drops nulls, as seen above.
    EXPECT_EQ(world.systems->finishing, (std::vector<ParticleSystem*>{other, nullptr}));
    delete copy;
    EXPECT_EQ(world.groups->GetGroups().size(), 2u);
}
