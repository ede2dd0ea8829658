// What a frame of a particle effect shows: particles flying over a stepped
// clock, the layer's alpha, a picture beside the effect and child
// emitters.

#include "PyroEffectFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace SceneTests {
namespace {

using namespace PyroEffects;

class PyroPixelTest : public PyroEffectTest {
protected:
    PyroPixelTest() : PyroEffectTest(Device::OpenGL) {}

    // One particle of 12 units showing red over green, born in the first
    // step at the layer's position and living on. The picture is 6 x 6, so
    // it fills only the top-left corner of its padded texture.
    static EffectSpec OneParticle(float speed) {
        EffectSpec spec;
        spec.rate = 60.0f;
        spec.burstUntil = 0.005f;
        spec.life = 10.0f;
        spec.speed = speed;
        spec.size = 12.0f;
        spec.picture = RedOverGreen(6);
        return spec;
    }
};

// A particle flies right at 100 units a second; each frame shows its square
// (red over green) where it is, and nothing where it was.
TEST_F(PyroPixelTest, ParticlesFlyAcrossTheLayerOverFramesOfASteppedClock) {
    KX_REQUIRE_OPENGL(world.GetDevice());
    Open(OneParticle(100.0f), "", 10.0f, 24.0f);

    const TestSupport::Rgb black{0, 0, 0}, red{255, 0, 0}, green{0, 255, 0};
    for (int frame = 1; frame <= 3; ++frame) {
        Frame(0.1f);
        world.Draw();
        // Born in the first step, moved in every later one.
        const float centre = 10.0f + 100.0f * (0.1f * float(frame) - 0.02f);
        const uint32_t cx = uint32_t(centre);
        TestSupport::Picture expected(SceneTestWorld::Width, SceneTestWorld::Height);
        expected.Fill(cx - 4, 27, cx + 4, 29, red);
        expected.Fill(cx - 4, 20, cx + 4, 22, green);
        expected.Fill(cx - 4, 32, cx + 4, 34, black);
        expected.Fill(cx - 4, 14, cx + 4, 16, black);
        if (frame > 1) expected.Fill(cx - 18, 19, cx - 12, 29, black);
        EXPECT_TRUE(TestSupport::MatchesPicture(expected, TestSupport::ReadBack(*world.GetDevice()), 8, 0,
                                                "frame" + std::to_string(frame)));
    }
}

// The layer's alpha scales the particles' alpha.
TEST_F(PyroPixelTest, TheLayersAlphaFadesItsParticles) {
    KX_REQUIRE_OPENGL(world.GetDevice());
    Open(OneParticle(0.0f), "", 32.0f, 24.0f);
    Window().SetAlpha(0.5f);
    Frame(0.1f);
    world.Draw();
    const TestSupport::Picture actual = TestSupport::ReadBack(*world.GetDevice());
    EXPECT_TRUE(TestSupport::MatchesPixel(actual, 32, 28, {127, 0, 0}, 8));
    EXPECT_TRUE(TestSupport::MatchesPixel(actual, 32, 20, {0, 127, 0}, 8));
}

// The same particle with its picture in a file beside the effect: it draws
// the picture as it would from inside the file.
TEST_F(PyroPixelTest, APictureBesideTheEffectIsDrawnAsItsShapesFrame) {
    KX_REQUIRE_OPENGL(world.GetDevice());
    EffectSpec spec = OneParticle(0.0f);
    spec.pictureBeside = true;
    Open(spec, "", 32.0f, 24.0f);
    Frame(0.1f);
    world.Draw();
    ASSERT_TRUE(effect->HasEmitter());
    const TestSupport::Picture actual = TestSupport::ReadBack(*world.GetDevice());
    EXPECT_TRUE(TestSupport::MatchesPixel(actual, 32, 28, {255, 0, 0}, 8));
    EXPECT_TRUE(TestSupport::MatchesPixel(actual, 32, 20, {0, 255, 0}, 8));
}

// An emitter "name" whose one untextured layer throws one square of 4 units
// in the first step, of `rgb`, at 50 units a second along `direction`.
std::unique_ptr<CPyroParticleEmitterPrototype> OneSquare(const std::string& name, float direction,
                                                         const float (&rgb)[3]) {
    auto layer = std::make_unique<CPyroParticleLayerPrototype>();
    layer->name = name;
    layer->birthCurves[BirthRate].AddKey(0.0f, 60.0f);
    layer->birthCurves[BirthRate].AddKey(0.005f, 60.0f);
    layer->birthCurves[BirthRate].AddKey(0.0051f, 0.0f);
    layer->birthCurves[BirthLife].SetConstant(10.0f);
    layer->birthCurves[BirthSpeed].SetConstant(50.0f);
    layer->birthCurves[BirthDirection].SetConstant(direction);
    layer->birthCurves[BirthSize].SetConstant(4.0f);
    layer->lifeCurves[LifeRed].SetConstant(rgb[0]);
    layer->lifeCurves[LifeGreen].SetConstant(rgb[1]);
    layer->lifeCurves[LifeBlue].SetConstant(rgb[2]);
    auto emitter = std::make_unique<CPyroParticleEmitterPrototype>();
    emitter->name = name;
    emitter->layers.push_back(std::move(layer));
    return emitter;
}

std::string FileOf(std::unique_ptr<CPyroParticleEmitterPrototype> emitter) {
    CPyroFile file(nullptr);
    file.emitters.push_back(std::move(emitter));
    return PyroTools::WritePyroFile(file, CPyroFile::kNewestVersion).bytes;
}

// A red square flying up carries a child throwing a green one right, which
// carries one throwing a blue one down. Each frame of a stepped clock shows
// what three layers at the same place show, each playing one of the three
// emitters alone.
TEST_F(PyroPixelTest, ChildEmittersTwoDeepDrawWhatTheSameEmittersDrawSideBySide) {
    KX_REQUIRE_OPENGL(world.GetDevice());
    const float red[3] = {1, 0, 0}, green[3] = {0, 1, 0}, blue[3] = {0, 0, 1};
    auto top = OneSquare("top", -90.0f, red);
    auto child = OneSquare("child", 0.0f, green);
    child->layers[0]->children.push_back(OneSquare("grandchild", 90.0f, blue));
    top->layers[0]->children.push_back(std::move(child));
    world.Write("data/scenes/common/particles/nested.pyro", FileOf(std::move(top)));
    world.Write("data/scenes/common/particles/top.pyro", FileOf(OneSquare("top", -90.0f, red)));
    world.Write("data/scenes/common/particles/child.pyro", FileOf(OneSquare("child", 0.0f, green)));
    world.Write("data/scenes/common/particles/grandchild.pyro", FileOf(OneSquare("grandchild", 90.0f, blue)));
    auto layer = [](const std::string& name, const std::string& file) {
        return "<" + name + " position=\"24 24\" size=\"8 8\" effect=\"pyro\" effect_file=\"" + file + "\"/>";
    };
    auto frames = [&](const std::string& layers) {
        player = world.MakeScene("<scene><layers>" + layers + "</layers><animations/><maps/></scene>");
        player->Start();
        std::vector<TestSupport::Picture> pictures;
        for (int frame = 0; frame < 3; ++frame) {
            Frame(0.1f);
            world.Draw();
            pictures.push_back(TestSupport::ReadBack(*world.GetDevice()));
        }
        player.reset();
        return pictures;
    };
    const auto nested = frames(layer("fx", "nested.pyro"));
    const auto sideBySide =
        frames(layer("fx", "top.pyro") + layer("fx2", "child.pyro") + layer("fx3", "grandchild.pyro"));
    for (size_t i = 0; i < nested.size(); ++i)
        EXPECT_TRUE(TestSupport::MatchesPicture(sideBySide[i], nested[i], 8, 0, "frame" + std::to_string(i + 1)));
    // In the last frame the squares have flown 14 units from (24, 24) since
    // their birth in the first step (GUI y up, the kit's down).
    EXPECT_TRUE(TestSupport::MatchesPixel(nested.back(), 24, 24 + 14, {255, 0, 0}, 8));
    EXPECT_TRUE(TestSupport::MatchesPixel(nested.back(), 24 + 14, 24, {0, 255, 0}, 8));
    EXPECT_TRUE(TestSupport::MatchesPixel(nested.back(), 24, 24 - 14, {0, 0, 255}, 8));
}

}  // namespace
}  // namespace SceneTests
