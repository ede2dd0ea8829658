// Particle system files: both versions read, damaged and missing ones giving
// the default system, and every cut and damaged byte handled.

#include "engine/graphics/tests/ParticleWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace ParticleSystemTests;

// Writes particle files into a temporary folder, loads them through the system manager and checks
// the result field by field. A file that is read keeps its own name and values; one that is
// refused still yields a usable system, recognised by the name "self_made", with the reason left
// in the log. ParticleWorld publishes the managers through globals, so each test builds it before
// any system and lets it outlive them. The last test also runs the loaded systems, checking that
// live and free particle slots still add up.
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

// Each case changes one thing in an otherwise good file, so the logged message can be tied to that
// change. The file is loaded under a backslash name, while the expected messages spell it with a
// forward slash.
TEST(ParticleSystemTest, DamagedFilesGiveTheDefaultSystemAndLogWhy) {
    const std::wstring format = L"Incorrect 'fx/spark.psf' file format";
    const std::wstring version = L"Incorrect 'fx/spark.psf' format version, current is 204";
    // `message` is only a part of the log text to look for, so a case can name just the start of a
    // longer message.
    struct Case {
        const char* what;
        std::string bytes;
        std::wstring message;
    };
    ParticleFile good;
    const std::string body = good.Body();
    std::string badTag = body;
    badTag[2] = 'Q';
    // Copies of the good file, each then given a single bad field. These go through File(), so
    // their lengths are right and the check on the field itself is reached.
    ParticleFile v202 = good, v205 = good, tooMany = good, zeroPeriod = good, negativePeriod = good, nanPeriod = good;
    v202.version = 202;
    v205.version = 205;
    tooMany.count = 2000000;
    zeroPeriod.period = 0.0f;
    negativePeriod.period = -1.0f;
    // Not-a-number compares false with everything, so a plain `period <= 0` check would let it
    // through; it needs a case of its own beside zero and negative.
    nanPeriod.period = std::numeric_limits<float>::quiet_NaN();
    // Lengths written by hand. The right value is the body size plus 4, since the length counts
    // its own four bytes: plus 3 is one short, plus 5 one long.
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
        // A fresh world for each case keeps the logs apart; with a shared one, an error from an
        // earlier case could satisfy the checks below.
        ParticleWorld world;
        world.folder.Write("fx/spark.psf", c.bytes);
        std::unique_ptr<ParticleSystem> system(world.systems->Load("fx\\spark.psf", false));
        // Stops before the pointer is used, and ends the whole test rather than this case alone.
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
    // Not named again, but the system needs the managers it publishes. Declared first, it is
    // destroyed after the system.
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
    // Slots are listed from the highest index down, so with 100 particles the first free one is
    // 99.
    EXPECT_EQ(system.freeParticles.front(), 99u);
}

TEST(ParticleSystemTest, EveryCutAndEveryDamagedByteIsHandled) {
    ParticleWorld world;
    for (uint32_t version : {203u, 204u}) {
        // Three particles at key 0, each living half a second, out of eight slots.
        ParticleFile file = Burst(3, 0.5f);
        file.version = version;
        file.gravityOn = file.floorOn = true;
        file.shape = 1;
        for (float& s : file.speed) s = 1.0f;
        const std::string body = file.Body();
        // Stops one byte before the full body, which would load properly. The length is recomputed
        // for each cut, so it is the missing data that has to be noticed, not a wrong length.
        for (size_t n = 0; n < body.size(); ++n) {
            world.folder.Write("fx/spark.psf", WithLength(body.substr(0, n)));
            std::unique_ptr<ParticleSystem> system(world.systems->Load("fx\\spark.psf", false));
            EXPECT_EQ(system->name, "self_made") << "cut at " << n;
        }
        for (size_t i = 0; i < body.size(); ++i) {
            std::string damaged = body;
            // Flipping all eight bits changes the byte whatever it held: 0x00 becomes 0xFF, 0x7F
            // becomes 0x80.
            damaged[i] = char(damaged[i] ^ 0xFF);
            world.folder.Write("fx/spark.psf", WithLength(damaged));
            // The name is not checked here: a damaged byte inside a number can still leave a
            // readable file, so either the file's system or the default one may come back.
            std::unique_ptr<ParticleSystem> source(world.systems->Load("fx\\spark.psf", false));
            // Whatever was read runs: emits, moves and ends its cycle.
            std::unique_ptr<ParticleSystem> system = Started(*source);
            // Four steps of 0.3 make 1.2 seconds, past the burst's half-second life and past the
            // default system's period of 1, so particles are returned as well as taken.
            for (int f = 0; f < 4; ++f) system->Update(0.3f);
            ASSERT_LE(system->GetLiveCount(), system->GetParticleCount()) << "byte " << i;
            // Each slot is either live or free: with eight slots, three live leave five free. A
            // lost slot makes the sum too small, one freed twice too large.
            ASSERT_EQ(system->GetLiveCount() + system->freeParticles.size(), system->GetParticleCount())
                << "byte " << i;
        }
    }
}
