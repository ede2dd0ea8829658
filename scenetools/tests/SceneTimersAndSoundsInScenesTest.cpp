// Timers and sounds as a scene's scripts see them through the scene's own
// frame order, on a stepped clock of 0.1 s frames: a timer answers is_timer
// in exactly one frame, later by the time its scene was paused; a sound that
// ends by itself is complete for the scripts in exactly one frame.

#include "tools/testsupport/engine/ThisFrame.h"
#include "tools/testsupport/scene/SceneTestWorld.h"

#include "gametools/SoundLibrary.h"
#include "tools/testsupport/gametools/RecordingSoundManager.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/ScenePlayersGroup.h"
#include "scenetools/layers/SceneEventManager.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using GameToolsTests::RecordingSound;
using SceneTools::ScenePlayer;

namespace {

// Appends the frame number the test sets to a variable named after what the
// script saw in that frame.
const char* const kScript =
    "function note(scene, what) scene:set_var(what, scene:get_var(what) .. scene:get_var('frame') .. ',') end\n"
    "function init(scene) scene:create_timer('t', 2) end\n"
    "function update(scene)\n"
    "  if scene:get_var('frame') == '1' and scene:get_var('with_sound') == '1' then scene:play_sound('bell') end\n"
    "  if scene:is_timer('t') then note(scene, 'timer') end\n"
    "  if scene:is_playing_sound('bell') then note(scene, 'playing') end\n"
    "  if scene:is_sound_complete('bell') then note(scene, 'complete') end\n"
    "end\n";

const char* const kScene =
    "<s><layers><lamp/></layers><animations/><maps/><scripts><main file_name='s.lua'/></scripts></s>";

class SceneTimersAndSoundsInScenesTest : public ::testing::Test {
protected:
    SceneTimersAndSoundsInScenesTest() {
        world.soundLibrary = std::make_unique<GameTools::SoundLibrary>(1.0f, 1.0f, 1.0f, 1.0f);
        world.soundLibrary->AddSound("sounds", 1, "bell", "data\\audio\\bell.wav", false, false, false);
        world.Write("data/scenes/test/s.lua", kScript);
        world.Write(SceneTests::SceneTestWorld::DefaultScene, kScene);
    }
    // The library goes while the recording sound manager is still there.
    ~SceneTimersAndSoundsInScenesTest() override { world.soundLibrary.reset(); }

    // One frame in the game's order: the engine's begin-frame, the sound
    // library, the scenes, then the sound manager's update.
    template <typename UpdateScenes>
    void Frame(ScenePlayer& scene, int frame, UpdateScenes update) {
        world.BeginFrame(0.1f);
        world.soundLibrary->Update();
        scene.SetVar("frame", std::to_string(frame));
        update();
        sounds.manager.Update(true);
    }

    SceneTests::SceneTestWorld world;
    GameToolsTests::RecordingSoundWorld sounds;
};

}  // namespace

TEST_F(SceneTimersAndSoundsInScenesTest, ATimerIsSeenInOneFrameAndAPausedSceneHoldsItBack) {
    struct Case {
        bool inGroup;
        int pausedFrames;
    };
    for (const Case& c : {Case{false, 0}, Case{false, 100}, Case{true, 0}, Case{true, 100}}) {
        SCOPED_TRACE(testing::Message() << "group " << c.inGroup << ", paused frames " << c.pausedFrames);
        SceneTools::SceneVariableManager variables;
        SceneTools::SceneEventManager events;
        std::unique_ptr<SceneTools::ScenePlayersGroup> group;
        std::unique_ptr<ScenePlayer> single;
        ScenePlayer* scene;
        if (c.inGroup) {
            group = std::make_unique<SceneTools::ScenePlayersGroup>(world.keeper.get(), world.textTool.get(),
                                                                    world.soundLibrary.get(), &variables, &events);
            scene = group->AddScene(SceneTests::SceneTestWorld::DataName(SceneTests::SceneTestWorld::DefaultScene),
                                    world.gui->GetMiddleLayer(), nullptr, nullptr, "");
        } else {
            single = world.OpenScene(SceneTests::SceneTestWorld::DefaultScene);
            scene = single.get();
        }
        scene->Start();
        const auto update = [&] { group ? group->Update(TestSupport::ThisFrame()) : scene->Update(TestSupport::ThisFrame()); };
        // The timer is made by "init" in frame 1 and counts from frame 2.
        const int last = 30 + c.pausedFrames;
        for (int frame = 1; frame <= last; ++frame) {
            if (frame == 6 && c.pausedFrames) scene->SetPaused(true);
            if (frame == 6 + c.pausedFrames) scene->SetPaused(false);
            Frame(*scene, frame, update);
        }
        EXPECT_EQ(scene->GetVar("timer"), std::to_string(21 + c.pausedFrames) + ",");
    }
}

TEST_F(SceneTimersAndSoundsInScenesTest, ScriptsSeeASoundPlayFromItsRequestAndCompleteInOneFrameAfterItEnds) {
    RecordingSound* bell = static_cast<RecordingSound*>(world.soundLibrary->FindSound("bell")->sound);
    auto scene = world.OpenScene(SceneTests::SceneTestWorld::DefaultScene);
    scene->SetVar("with_sound", "1");
    scene->Start();
    for (int frame = 1; frame <= 7; ++frame) {
        Frame(*scene, frame, [&] { scene->Update(TestSupport::ThisFrame()); });
        if (frame == 3) bell->Finish();
    }
    EXPECT_EQ(sounds.manager.Count(GameToolsTests::SoundCall::Play, bell), 1);
    EXPECT_EQ(scene->GetVar("playing"), "1,2,3,4,");
    EXPECT_EQ(scene->GetVar("complete"), "5,");
}
