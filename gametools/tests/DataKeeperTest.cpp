/*
 * Exercises a DataKeeper from a resources XML file, through its queue of requests, to lookups by
 * name. Each test builds a KeeperWorld before its keeper, so the managers are published when the
 * keeper is made and outlive it. LoadResources either queues requests for repeated LoadStep calls
 * or, when passed true, loads them inside the call. The getters then find objects by
 * slash-separated name and fall back to a default. Error checks compare the log count before and
 * after an action, because the count runs on for the life of the world.
 */
#include "gametools/DataKeeper.h"

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/SpriteGroupManager.h"
#include "gametools/TexturePack.h"
#include "tools/testsupport/ByteWriter.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/engine/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace GameTools;
using TestSupport::ScopedGlobal;

namespace {

// The managers a keeper loads through, on the recording device.
struct KeeperWorld {
    // Members are built in the order they are declared, so the engine is up before the managers
    // and goes down after them. Options is static because it runs before any member exists.
    KeeperWorld() : engine(Options()) {}

    static TestSupport::HeadlessOptions Options() {
        TestSupport::HeadlessOptions options;
        options.graphics = TestSupport::GraphicsKind::Recording;
        return options;
    }

    size_t Errors() const { return engine.Count(Kestrix::MessageError); }

    TestSupport::HeadlessEngine engine;
    Kestrix::CameraManager cameras;
    // Each global is declared after its manager, so on destruction it is withdrawn first and does
    // not point at a manager that is already gone.
    ScopedGlobal<Kestrix::CameraManager> camerasGlobal{&cameras};
    Kestrix::ShaderManager shaders;
    ScopedGlobal<Kestrix::ShaderManager> shadersGlobal{&shaders};
    Kestrix::ModelManager models;
    ScopedGlobal<Kestrix::ModelManager> modelsGlobal{&models};
    Kestrix::SpriteGroupManager spriteGroups;
    ScopedGlobal<Kestrix::SpriteGroupManager> spriteGroupsGlobal{&spriteGroups};
    Kestrix::ParticleSystemManager particles;
    ScopedGlobal<Kestrix::ParticleSystemManager> particlesGlobal{&particles};
};

// A pack of one layer with one frame, enough to be loaded.
std::string TinyPack() {
    TestSupport::ByteWriter w;
    // The size word goes in as 0 because the length is not known yet; the tag, the version 101 and
    // the layer count of 1 follow it.
    w.U32(0).Raw("GFTPF").I32(101).U32(1);
    w.Short("icon").U32(1);
    w.I32(0).F32(0).F32(0).F32(1).F32(1).F32(0).F32(0);
    // Overwrites the 0 at offset 0 with the length of the whole pack, header included, so it has
    // to come after the last field.
    w.PatchU32(0, static_cast<uint32_t>(w.Size()));
    return w.data;
}

// Seven resources in nested groups, in document order; the unknown tag and
// the nameless one are not resources.
const char* const kNestedResources = R"(<resources>
  <shader name="plain"/>
  <menu>
    <shader name="glow" texture_name="textures/glow.png" alpha_blend="1"/>
    <buttons>
      <model name="knob" file_name="models/knob.kxm" animation_speed="2.5"/>
      <model name="lever" file_name="models/lever.kxm" color_verticies="0"/>
    </buttons>
    <panel name="">
      <texture_pack name="icons" file_name="icons.gftpf"/>
    </panel>
  </menu>
  <particles name="sparks" file_name="fx/sparks.kps"/>
  <sound name="ignored"/>
  <shader name="last"/>
</resources>)";

}  // namespace

TEST(DataKeeperTest, NestedGroupsAreQueuedAndLoadedInPercentSteps) {
    KeeperWorld world;
    world.engine.Write("icons.gftpf", TinyPack());
    DataKeeper keeper;
    keeper.LoadResources(world.engine.Write("resources.xml", kNestedResources), false);

    std::vector<std::string> names;
    for (const DataKeeper::Request* request : keeper.GetQueue()) names.push_back(request->name);
    // A name is the path of enclosing tags plus the resource's own name, without the root element.
    // The group part is the tag itself: panel has an empty name attribute and still gives
    // menu/panel/icons.
    EXPECT_EQ(names, (std::vector<std::string>{"plain", "menu/glow", "menu/buttons/knob", "menu/buttons/lever",
                                               "menu/panel/icons", "sparks", "last"}));
    EXPECT_FALSE(keeper.HasModel("menu/buttons/knob"));

    // The stepped clock never moves, so every step finishes in its call:
    // preparing, the hundred percent steps, then the base's one own step.
    // floor(7 / 100 x step) requests are loaded after each percent step.
    struct Checkpoint {
        uint32_t calls;
        uint32_t loaded;
    };
    uint32_t calls = 0;
    // After 51 calls fifty percent steps are done, and 7 x 50 / 100 = 3.5 gives 3 requests; after
    // 100 calls it is 6.93 and so 6. Only the hundredth percent step, call 101, brings in the
    // seventh.
    for (const Checkpoint& point : {Checkpoint{1, 0}, Checkpoint{51, 3}, Checkpoint{100, 6}, Checkpoint{101, 7}}) {
        while (calls < point.calls) {
            EXPECT_FALSE(keeper.IsLoaded());
            keeper.LoadStep();
            ++calls;
        }
        SCOPED_TRACE(point.calls);
        EXPECT_EQ(keeper.GetStep(), point.calls);
        EXPECT_EQ(keeper.GetPosition(), point.loaded);
        // Progress counts steps, not requests: 51 calls give 51 / 102 = 0.5 although only 3 of 7
        // requests are loaded.
        EXPECT_FLOAT_EQ(keeper.GetProgress(), point.calls / 102.0f);
    }
    EXPECT_TRUE(keeper.HasModel("menu/buttons/knob"));
    EXPECT_FALSE(keeper.IsLoaded());
    keeper.LoadStep();
    EXPECT_TRUE(keeper.IsLoaded());
    EXPECT_FLOAT_EQ(keeper.GetProgress(), 1.0f);

    EXPECT_TRUE(keeper.HasModel("menu/buttons/lever"));
    EXPECT_NE(keeper.GetShader("menu/glow"), keeper.GetDefaultShader());
    EXPECT_TRUE(keeper.GetShader("menu/glow")->alphaBlend);
    EXPECT_FALSE(keeper.GetShader("plain")->alphaBlend);
    EXPECT_NE(keeper.GetTexturePack("menu/panel/icons"), keeper.GetDefaultTexturePack());
    EXPECT_NE(keeper.GetParticleSystem("sparks"), keeper.GetDefaultParticleSystem());
    EXPECT_FLOAT_EQ(keeper.GetModel("menu/buttons/knob")->animationControl->speed, 2.5f);
    // Vertex colours are on unless the XML turns them off: knob has no color_verticies attribute,
    // lever sets it to 0.
    EXPECT_TRUE(keeper.GetModel("menu/buttons/knob")->HasFlags(Kestrix::Model::VertexColors));
    EXPECT_FALSE(keeper.GetModel("menu/buttons/lever")->HasFlags(Kestrix::Model::VertexColors));

    const size_t before = world.Errors();
    keeper.LoadStep();  // past the end: nothing more happens
    EXPECT_EQ(world.Errors(), before);
    EXPECT_EQ(keeper.GetStep(), 102u);
}

TEST(DataKeeperTest, AnEmptyQueueEndsAfterOneHundredAndTwoSteps) {
    KeeperWorld world;
    DataKeeper keeper;
    int calls = 0;
    while (!keeper.IsLoaded() && calls < 1000) {
        keeper.LoadStep();
        ++calls;
    }
    // One preparing step, a hundred percent steps and one own step are taken even with nothing to
    // load, so an empty queue still needs repeated calls before IsLoaded is true.
    EXPECT_EQ(calls, 102);
    EXPECT_FLOAT_EQ(keeper.GetProgress(), 1.0f);
}

TEST(DataKeeperTest, LoadingNowRegistersAtOnce) {
    KeeperWorld world;
    world.engine.Write("icons.gftpf", TinyPack());
    DataKeeper keeper;
    // No LoadStep follows: with true the lookups below work as soon as the call returns, and no
    // request is left in the queue.
    keeper.LoadResources(world.engine.Write("resources.xml", kNestedResources), true);
    EXPECT_EQ(keeper.GetQueueLength(), 0u);
    EXPECT_TRUE(keeper.HasModel("menu/buttons/lever"));
    EXPECT_NE(keeper.GetTexturePack("menu/panel/icons"), keeper.GetDefaultTexturePack());
    EXPECT_NE(keeper.GetShader("last"), keeper.GetDefaultShader());
}

TEST(DataKeeperTest, FrameSequencesAreSplitIntoTilesAheadOfTheirShader) {
    KeeperWorld world;
    DataKeeper keeper;
    keeper.LoadResources(world.engine.Write("resources.xml", R"(<resources>
      <shader name="still" texture_name="still.png"/>
      <shader name="fire" texture_name="fx/fire00" frame_count="12" animation_speed="10" do_not_skip_frames="1"/>
      <shader name="atlas" texture_name="atlas.png" frame_count="12" net_size="4 3"/>
      <shader name="lazy" texture_name="lazy00" frame_count="12" temporary_textures="1"/>
    </resources>)"),
                         false);
    keeper.LoadStep();
    ASSERT_EQ(keeper.GetStep(), 1u);

    std::vector<std::string> names;
    for (const DataKeeper::Request* request : keeper.GetQueue()) names.push_back(request->name);
    // Only fire is split. atlas has a net_size and lazy has temporary_textures, and each stays a
    // single request, so the queue has 1 + 12 + 3 = 16 entries.
    std::vector<std::string> expected = {"still"};
    for (int f = 0; f < 12; ++f) expected.push_back("tl_1_0_" + std::to_string(f));
    expected.insert(expected.end(), {"fire", "atlas", "lazy"});
    EXPECT_EQ(names, expected);
    // Index 0 is the shader named still, so the tiles fill 1 to 12 and index 12 is frame 11; its
    // path counts on from fx/fire00 to fx/fire11.
    const DataKeeper::Request& tile = *keeper.GetQueue()[12];
    EXPECT_TRUE(tile.tile);
    ASSERT_EQ(tile.descriptor->layers.size(), 1u);
    EXPECT_EQ(tile.descriptor->layers[0]->kind, Kestrix::LayerSingle);
    EXPECT_EQ(tile.descriptor->layers[0]->path, "fx/fire11");

    while (!keeper.IsLoaded()) keeper.LoadStep();
    // Tiles are the keeper's own materials, not registered names.
    const size_t before = world.Errors();
    EXPECT_EQ(keeper.GetShader("tl_1_0_0"), keeper.GetDefaultShader());
    EXPECT_EQ(world.Errors(), before + 1);
    Kestrix::Shader* fire = keeper.GetShader("fire");
    ASSERT_FALSE(fire->layerStates.empty());
    // The do_not_skip_frames attribute on fire ends up as singleStep on the layer's animation;
    // atlas does not set it and gets false.
    EXPECT_TRUE(fire->layerStates[0]->animation->singleStep);
    EXPECT_FALSE(keeper.GetShader("atlas")->layerStates[0]->animation->singleStep);
}

TEST(DataKeeperTest, SlicesStopAtTheBudgetAndGoOnNextCall) {
    KeeperWorld world;
    // A clock that moves 40 ms at every read: a 0.1 s slice ends after a
    // couple of requests.
    uint32_t now = 0;
    // The lambda holds now by reference, so now is declared first and outlives the timers. Reads
    // return 40, 80, 120, 160: counted from the first, the third later read is 120 ms on and past
    // a 0.1 s slice.
    Kestrix::TimerManager timers([&now](bool) { return now += 40; });
    ScopedGlobal<Kestrix::TimerManager> timersGlobal(&timers);
    DataKeeper keeper;
    std::string xml = "<resources>";
    for (int i = 0; i < 10; ++i) xml += "<shader name=\"s" + std::to_string(i) + "\"/>";
    xml += "</resources>";
    keeper.LoadResources(world.engine.Write("resources.xml", xml), false);

    keeper.LoadStep();
    // The first slice ends inside the preparing step, so the step count is still 0 while the
    // position has moved on by at least one request but not by all ten.
    EXPECT_EQ(keeper.GetStep(), 0u);
    EXPECT_GT(keeper.GetPosition(), 0u);
    EXPECT_LT(keeper.GetPosition(), 10u);
    int calls = 1;
    while (!keeper.IsLoaded() && calls < 1000) {
        const uint32_t stepBefore = keeper.GetStep();
        const uint32_t positionBefore = keeper.GetPosition();
        keeper.LoadStep();
        ++calls;
        // Every call must move something. The position alone would not show it, because it is back
        // at 0 once the preparing step is finished, as Checkpoint{1, 0} in the nested test shows;
        // a call that ends a step is seen in the step count.
        EXPECT_TRUE(keeper.GetStep() > stepBefore || keeper.GetPosition() > positionBefore);
    }
    EXPECT_TRUE(keeper.IsLoaded());
    EXPECT_GT(calls, 102);
    for (int i = 0; i < 10; ++i) EXPECT_NE(keeper.GetShader("s" + std::to_string(i)), keeper.GetDefaultShader());
}

TEST(DataKeeperTest, UnknownNamesGiveTheDefaultAndOneLogLine) {
    KeeperWorld world;
    DataKeeper keeper;
    struct Case {
        const wchar_t* text;
        std::function<const void*()> lookup;
        const void* fallback;
    };
    const std::vector<Case> cases = {
        {L"(DataKeeper::GetShader): There is no 'a/b' resource", [&] { return keeper.GetShader("a/b"); },
         keeper.GetDefaultShader()},
        {L"(DataKeeper::GetModel): There is no 'a/b' resource", [&] { return keeper.GetModel("a/b"); },
         keeper.GetDefaultModel()},
        {L"(DataKeeper::GetParticleSystem): There is no 'a/b' resource",
         [&] { return keeper.GetParticleSystem("a/b"); }, keeper.GetDefaultParticleSystem()},
        {L"(DataKeeper::GetTexturePack): There is no 'a/b' resource", [&] { return keeper.GetTexturePack("a/b"); },
         keeper.GetDefaultTexturePack()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Kestrix::ToNarrow(c.text));
        const size_t before = world.Errors();
        EXPECT_NE(c.fallback, nullptr);
        // The fallback pointer was taken when the table was built, so this also shows that the
        // default object stays the same one.
        EXPECT_EQ(c.lookup(), c.fallback);
        EXPECT_EQ(world.Errors(), before + 1);
        EXPECT_TRUE(world.engine.Logged(Kestrix::MessageError, c.text));
    }
    EXPECT_FALSE(keeper.HasModel("a/b"));
    // The default particle system is there to be harmless: it shows nothing.
    EXPECT_FALSE(keeper.GetDefaultParticleSystem()->GetSpriteGroup()->GetModel()->HasFlags(Kestrix::Model::Visible));
}

TEST(DataKeeperTest, DuplicatesKeepTheFirstAndReleaseTheNewcomer) {
    KeeperWorld world;
    DataKeeper keeper;
    Kestrix::ShaderDescriptor empty;
    auto makeShader = [&] { return world.shaders.GetShader(empty, Kestrix::ShaderPrivate, true, true); };
    auto makeModel = [&] {
        return world.models.CreateBox(Kestrix::Vector3(0, 0, 0), Kestrix::Vector3(1, 1, 1), 0);
    };
    struct Case {
        const wchar_t* text;
        std::function<void()> addTwice;
        std::function<bool()> keptFirst;
    };
    // The first objects are made outside the table so keptFirst can compare pointers. The lambdas
    // capture by reference, so these variables have to live until the loop below is done.
    Kestrix::Shader* firstShader = makeShader();
    Kestrix::Model* firstModel = makeModel();
    auto* firstSystem = new Kestrix::ParticleSystem();
    auto* firstPack = new TexturePack(nullptr);
    const std::vector<Case> cases = {
        {L"(DataKeeper::AddShader): Shader 'dup' is duplicated",
         [&] { keeper.AddShader("dup", firstShader), keeper.AddShader("dup", makeShader()); },
         [&] { return keeper.GetShader("dup") == firstShader; }},
        {L"(DataKeeper::AddModel): Model 'dup' is duplicated",
         [&] { keeper.AddModel("dup", firstModel), keeper.AddModel("dup", makeModel()); },
         [&] { return keeper.GetModel("dup") == firstModel; }},
        {L"(DataKeeper::AddParticleSystem): Particle System 'dup' is duplicated",
         [&] { keeper.AddParticleSystem("dup", firstSystem), keeper.AddParticleSystem("dup", new Kestrix::ParticleSystem()); },
         [&] { return keeper.GetParticleSystem("dup") == firstSystem; }},
        {L"(DataKeeper::AddTexturePack): Texture Pack 'dup' is duplicated",
         [&] { keeper.AddTexturePack("dup", firstPack), keeper.AddTexturePack("dup", new TexturePack(nullptr)); },
         [&] { return keeper.GetTexturePack("dup") == firstPack; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Kestrix::ToNarrow(c.text));
        const size_t before = world.Errors();
        // The comma operator runs its left side first, so the named first object is registered
        // before the newcomer. One error for two calls means the first add is silent.
        c.addTwice();
        EXPECT_EQ(world.Errors(), before + 1);
        EXPECT_TRUE(world.engine.Logged(Kestrix::MessageError, c.text));
        EXPECT_TRUE(c.keptFirst());
    }
    // Null objects are ignored without a word.
    const size_t before = world.Errors();
    keeper.AddModel("none", nullptr);
    EXPECT_FALSE(keeper.HasModel("none"));
    EXPECT_EQ(world.Errors(), before);
    // The leak checker sees the released newcomers when the test ends.
}

TEST(DataKeeperTest, AResourcesFileThatCannotBeReadEndsTheProgram) {
    KeeperWorld world;
    DataKeeper keeper;
    // The file is never written. The keeper raises FatalError to its caller and also logs a fatal
    // message that carries the file name.
    EXPECT_THROW(keeper.LoadResources("missing.xml", false), Kestrix::FatalError);
    EXPECT_TRUE(world.engine.Logged(Kestrix::MessageFatal, L"missing.xml"));
}
