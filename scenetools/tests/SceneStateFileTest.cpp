// A playing scene frozen into its ".scf" file and thawed into a freshly
// loaded copy of the same scene file: the copy saves the same bytes and plays
// on exactly as the original does. Files that are refused leave the fresh
// scene as it loaded.

#include "tools/testsupport/engine/ThisFrame.h"
#include "tools/testsupport/scene/SceneTestWorld.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/SceneState.h"
#include "scenetools/animation/SceneAnimation.h"
#include "scenetools/animation/SceneSubAnimationType.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/ByteWriter.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using SceneTests::SceneTestWorld;
using SceneTools::ScenePlayer;
using SceneTools::SceneState;

namespace {

const char* const kRoom =
    "<room><layers><back/><panel alpha='1'><knob/></panel></layers>"
    "<animations><dim><fade time='1' alpha='1 0'/></dim>"
    "<slide><movement speed='10'><points><p>0 0</p><p>10 0</p></points></movement></slide></animations><maps/></room>";

class SceneStateFileTest : public ::testing::Test {
protected:
    std::wstring Path(const std::string& name) const { return Kestrix::FromUtf8(saves.File(name)); }
    // The scene's state as its file holds it.
    std::string Bytes(const ScenePlayer& scene) {
        std::unique_ptr<SceneState> state(scene.CreateState());
        scene.SaveState(*state);
        EXPECT_TRUE(state->Save(Path("probe.scf")));
        return TestSupport::ReadFile(saves.File("probe.scf"));
    }
    void Frames(ScenePlayer& scene, int count) {
        for (int i = 0; i < count; ++i) {
            world.BeginFrame(0.1f);
            scene.Update(TestSupport::ThisFrame());
        }
    }
    // How a saved scene is brought back: a state shaped by the fresh scene,
    // applied only when the whole file read.
    bool Restore(ScenePlayer& scene, const std::string& file) {
        std::unique_ptr<SceneState> state(scene.CreateState());
        if (!state->Load(Path(file))) return false;
        scene.RestoreState(*state);
        return true;
    }

    SceneTestWorld world;
    TestSupport::TempDir saves;
};

TEST_F(SceneStateFileTest, ARestoredScenePlaysOnWhereTheSavedOneWas) {
    world.ClearLog();
    auto original = world.MakeScene(kRoom);
    original->Start();
    Frames(*original, 2);
    original->PlayAnimationOnLayer("dim", "panel");
    original->PlayAnimationOnLayer("slide", "panel/knob");
    Frames(*original, 4);
    std::unique_ptr<SceneState> state(original->CreateState());
    original->SaveState(*state);
    ASSERT_TRUE(state->Save(Path("room.scf")));

    auto copy = world.MakeScene(kRoom);
    const std::string saved = TestSupport::ReadFile(saves.File("room.scf"));
    EXPECT_NE(Bytes(*copy), saved);
    ASSERT_TRUE(Restore(*copy, "room.scf"));
    EXPECT_EQ(Bytes(*copy), saved);
    const SceneTools::SceneAnimation& fade = *copy->GetLayer("panel")->GetAnimation();
    EXPECT_TRUE(fade.IsPlayingSubAnimation(SceneTools::SubAnimationFade));

    // Both go on alike, through the end of the fade and of the path.
    for (int frame = 1; frame <= 10; ++frame) {
        SCOPED_TRACE(frame);
        world.BeginFrame(0.1f);
        original->Update(TestSupport::ThisFrame());
        copy->Update(TestSupport::ThisFrame());
        EXPECT_EQ(Bytes(*copy), Bytes(*original));
    }
    EXPECT_NE(Bytes(*copy), saved);
    EXPECT_FALSE(fade.IsPlayingSubAnimation(SceneTools::SubAnimationFade));
    EXPECT_EQ(world.Count(Kestrix::MessageError), 0u);
}

// A file of another version, a truncated one, and one another scene file
// wrote with as many layers: each is logged and the scene stays as loaded.
TEST_F(SceneStateFileTest, ARefusedFileLeavesTheSceneAsItLoaded) {
    auto original = world.MakeScene(kRoom);
    original->Start();
    original->PlayAnimationOnLayer("dim", "panel");
    Frames(*original, 3);
    std::unique_ptr<SceneState> state(original->CreateState());
    original->SaveState(*state);
    ASSERT_TRUE(state->Save(Path("room.scf")));
    const std::string good = TestSupport::ReadFile(saves.File("room.scf"));

    std::string oldVersion = good;
    TestSupport::PatchLittleEndian(oldVersion, 9, 113);
    saves.Write("old.scf", oldVersion);
    std::string cut = good.substr(0, good.size() - 30);
    TestSupport::PatchLittleEndian(cut, 0, cut.size());
    saves.Write("cut.scf", cut);
    auto other = world.MakeScene("<hall><layers><back/><panel><knob/></panel></layers><maps/></hall>",
                                 "data/scenes/test/hall.xml");
    std::unique_ptr<SceneState> otherState(other->CreateState());
    other->SaveState(*otherState);
    ASSERT_TRUE(otherState->Save(Path("hall.scf")));

    struct Case {
        const char* file;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"old.scf", L"format version (113), current is 114"},
        {"cut.scf", L"Failed to read"},
        {"hall.scf", L"wrong scene name'hall', expected - 'room'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto fresh = world.MakeScene(kRoom);
        const std::string asLoaded = Bytes(*fresh);
        EXPECT_FALSE(Restore(*fresh, c.file));
        EXPECT_TRUE(world.Logged(Kestrix::MessageError, c.message));
        EXPECT_EQ(Bytes(*fresh), asLoaded);
    }
    EXPECT_EQ(world.Count(Kestrix::MessageFatal), 0u);
}

}  // namespace
