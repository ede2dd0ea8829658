#pragma once
// Particle systems loaded from files in a data folder of the test's own,
// with the managers they use published, and the systems the tests start.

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

namespace ParticleSystemTests {

using namespace Kestrix;
using namespace ParticleTests;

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
inline ParticleFile Burst(float count, float life) {
    ParticleFile file;
    file.smooth = false;
    file.emission[0] = count;
    for (float& l : file.life) l = life;
    file.count = 8;
    file.period = 100.0f;
    return file;
}

// A system that emits right away: copied and started by hand.
inline std::unique_ptr<ParticleSystem> Started(const ParticleSystem& source, bool looping = true) {
    auto system = std::make_unique<ParticleSystem>(source);
    system->looping = looping;
    system->emitting = true;
    return system;
}

}  // namespace ParticleSystemTests
