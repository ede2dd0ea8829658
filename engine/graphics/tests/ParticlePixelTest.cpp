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
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/engine/ModelTestWorld.h"
#include "engine/graphics/tests/ParticleFileWriter.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

using namespace Kestrix;
using TestSupport::kAnyChannel;
using TestSupport::Picture;

namespace {

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 48;

class ParticleScreen {
public:
    ParticleScreen()
        : world(ModelTests::Device::OpenGL, kWidth, kHeight),
          files(ToWide(folder.Path()), false),
          timers([this](bool) { return clock; }) {
        camera = world.MakeScreenCamera(float(kWidth), float(kHeight));
        world.renderSystem->SetClearColor(Color(0, 0, 0, 1));
    }
    ~ParticleScreen() {
        // The effects go first: their models give their materials back.
        systemsGlobal.reset();
        systems.reset();
    }

    bool Ready() const { return world.renderSystem->GetDevice() != nullptr && world.renderSystem->IsUsable(); }

    // One game frame of `milliseconds` on the stepped clock, then the picture.
    void Frame(uint32_t milliseconds) {
        clock += milliseconds;
        timers.Update();
        systems->Update();
        world.Frame();
        screen = TestSupport::ReadBack(*world.GetDevice());
    }

    // An expectation of red alone at chosen pixels, y up.
    static Picture Red() { return Picture(kWidth, kHeight); }
    static void SetRed(Picture& picture, uint32_t x, uint32_t y, int red) {
        picture.Set(x, y, {red, kAnyChannel, kAnyChannel});
    }

    TestSupport::TempDir folder;
    ModelTests::World world;
    FileManager files;
    uint32_t clock = 1000;
    TimerManager timers;
    ShaderManager shaders;
    TestSupport::ScopedGlobal<FileManager> filesGlobal{&files};
    TestSupport::ScopedGlobal<TimerManager> timersGlobal{&timers};
    TestSupport::ScopedGlobal<ShaderManager> shadersGlobal{&shaders};
    std::unique_ptr<ParticleSystemManager> systems = std::make_unique<ParticleSystemManager>();
    std::optional<TestSupport::ScopedGlobal<ParticleSystemManager>> systemsGlobal{systems.get()};
    Camera* camera = nullptr;
    Picture screen;
};

}  // namespace

TEST(ParticlePixelTest, AParticleAppearsMovesAndFades) {
    for (uint32_t version : {203u, 204u}) {
        SCOPED_TRACE(version);
        ParticleScreen s;
        KX_REQUIRE_OPENGL(s.Ready() ? s.world.GetDevice() : nullptr);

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
        Picture cleared = s.Red();
        s.SetRed(cleared, 12, 24, 0);
        EXPECT_TRUE(MatchesPicture(cleared, s.screen, 0, 0, "start"));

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
            const std::string label = "v" + std::to_string(version) + "-x" + std::to_string(step.x);
            Picture particle = s.Red();
            s.SetRed(particle, step.x, 24, step.red);
            s.SetRed(particle, step.x + 2, 26, step.red);
            EXPECT_TRUE(MatchesPicture(particle, s.screen, 3, 0, label + "-particle"));
            // Square: nothing beyond its half size, and nothing left behind.
            Picture around = s.Red();
            s.SetRed(around, step.x + 4, 24, 0);
            s.SetRed(around, step.x, 28, 0);
            s.SetRed(around, previous, 24, 0);
            EXPECT_TRUE(MatchesPicture(around, s.screen, 0, 0, label + "-around"));
            EXPECT_EQ(effect->GetLiveCount(), 1u);
            previous = step.x;
        }
        for (int f = 0; f < 5; ++f) s.Frame(100);
        EXPECT_EQ(effect->GetLiveCount(), 0u);
        Picture gone = s.Red();
        for (uint32_t x = 0; x < kWidth; x += 2) s.SetRed(gone, x, 24, 0);
        EXPECT_TRUE(MatchesPicture(gone, s.screen, 0, 0, "v" + std::to_string(version) + "-gone"));
    }
}
