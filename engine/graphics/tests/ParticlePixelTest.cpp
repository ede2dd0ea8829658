// A particle effect read from its file with its blending material, drawn on
// the real OpenGL device (headless) frame by frame on a stepped clock: the
// particle appears at the emitter, moves along its direction, fades along its
// colour curve and is gone when its life ends.

#include "engine/core/FileManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/SpriteGroup.h"
#include "engine/graphics/tests/ModelTestWorld.h"
#include "engine/graphics/tests/ParticleFileWriter.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace Kestrix;

namespace {

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 48;

class ParticleScreen {
public:
    ParticleScreen()
        : world(ModelTests::Device::OpenGL, kWidth, kHeight),
          files(ToWide(folder.Path()), false),
          timers([this](bool) { return clock; }) {
        FileManager::Set(&files);
        TimerManager::Set(&timers);
        ShaderManager::Set(&shaders);
        ParticleSystemManager::Set(systems.get());
        camera = world.MakeScreenCamera(float(kWidth), float(kHeight));
        world.renderSystem->SetClearColor(Color(0, 0, 0, 1));
    }
    ~ParticleScreen() {
        // The effects go first: their models give their materials back.
        ParticleSystemManager::Set(nullptr);
        systems.reset();
        ShaderManager::Set(nullptr);
        TimerManager::Set(nullptr);
        FileManager::Set(nullptr);
    }

    bool Ready() const { return world.renderSystem->GetDevice() != nullptr && world.renderSystem->IsUsable(); }

    // One game frame of `milliseconds` on the stepped clock, then the picture.
    void Frame(uint32_t milliseconds) {
        clock += milliseconds;
        timers.Update();
        systems->Update();
        world.Frame();
        uint32_t w = 0, h = 0;
        ASSERT_TRUE(world.GetDevice()->ReadBackBuffer(w, h, screen)) << world.GetDevice()->LastError();
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(h, kHeight);
    }

    // Red at (x, y), y up.
    int Red(uint32_t x, uint32_t y) const { return screen[(size_t(y) * kWidth + x) * 4]; }

    // Keeps the picture for a look when a comparison fails.
    void Save(const std::string& name) const {
        std::ofstream out(name + ".ppm", std::ios::binary);
        out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
        for (uint32_t y = kHeight; y-- > 0;)
            for (uint32_t x = 0; x < kWidth; ++x)
                out.write(reinterpret_cast<const char*>(&screen[(y * kWidth + x) * 4]), 3);
    }

    TestSupport::TempDir folder;
    ModelTests::World world;
    FileManager files;
    uint32_t clock = 1000;
    TimerManager timers;
    ShaderManager shaders;
    std::unique_ptr<ParticleSystemManager> systems = std::make_unique<ParticleSystemManager>();
    Camera* camera = nullptr;
    std::vector<uint8_t> screen;
};

}  // namespace

TEST(ParticlePixelTest, AParticleAppearsMovesAndFades) {
    for (uint32_t version : {203u, 204u}) {
        SCOPED_TRACE(version);
        ParticleScreen s;
        ASSERT_TRUE(s.Ready());

        // One red particle, 6 pixels wide, flying right at 80 pixels a second
        // and fading out over its one-second life.
        ParticleTests::ParticleFile file;
        file.version = version;
        file.count = 4;
        file.smooth = false;
        file.emission[0] = 1;
        file.period = 100.0f;
        for (int k = 0; k < 6; ++k) {
            file.color[k] = {1, 0, 0, 1.0f - 0.2f * k};
            file.size[k] = 3.0f;
            file.speed[k] = 0.8f;
        }
        s.folder.Write("fx/glow.psf", file.File());
        s.folder.Write("fx/glow.srf", ParticleTests::BlendMaterial(BlendSrcAlpha, BlendInvSrcAlpha));
        std::unique_ptr<ParticleSystem> source(s.systems->Load("fx\\glow.psf", false));
        ASSERT_EQ(source->name, "fx\\glow.psf");

        ParticleSystem* effect = s.systems->Create(*source);
        effect->emitterPosition = Vector3(12, 24, 0);
        effect->GetSpriteGroup()->camera = s.camera;
        effect->GetSpriteGroup()->GetModel()->camera = s.camera;
        s.Frame(100);  // the first frame after start shows only the cleared screen
        EXPECT_EQ(s.Red(12, 24), 0);

        struct Step {
            uint32_t x;   // centre of the particle after this frame
            int red;      // red after blending over black
        };
        effect->emitting = true;
        const Step steps[] = {{20, 229}, {28, 204}, {36, 178}, {44, 153}, {52, 128}};
        uint32_t previous = 12;
        for (const Step& step : steps) {
            s.Frame(100);
            SCOPED_TRACE(step.x);
            EXPECT_NEAR(s.Red(step.x, 24), step.red, 3);
            EXPECT_NEAR(s.Red(step.x + 2, 26), step.red, 3);
            // Square: nothing beyond its half size, and nothing left behind.
            EXPECT_EQ(s.Red(step.x + 4, 24), 0);
            EXPECT_EQ(s.Red(step.x, 28), 0);
            EXPECT_EQ(s.Red(previous, 24), 0);
            EXPECT_EQ(effect->GetLiveCount(), 1u);
            if (::testing::Test::HasFailure()) s.Save("particle_" + std::to_string(step.x));
            previous = step.x;
        }
        for (int f = 0; f < 5; ++f) s.Frame(100);
        EXPECT_EQ(effect->GetLiveCount(), 0u);
        for (uint32_t x = 0; x < kWidth; x += 2) EXPECT_EQ(s.Red(x, 24), 0) << x;
    }
}
