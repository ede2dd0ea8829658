// The camera animation: models copied from the data keeper, the commands'
// effect on the animation control, and the saved state that resumes a
// location's camera where it was, through the camera-animation state file.

#include "engine/core/FileBinary.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Model.h"
#include "scenetools/animation/SceneCameraAnimation.h"
#include "scenetools/animation/SceneCameraAnimationState.h"
#include "tools/testsupport/scene/SceneTestWorld.h"
#include "tools/testsupport/ByteWriter.h"
#include "tools/testsupport/engine/CameraPathModel.h"

#include <gtest/gtest.h>

#include <memory>

using Kestrix::AnimationControl;
using SceneTools::SceneCameraAnimation;

namespace {

// The positions used below, 2 and 2.5, lie well inside a five-frame path, so no test meets its end
// or a wrap back to the start by accident.
const uint32_t kFrames = 5;

class SceneCameraAnimationTest : public ::testing::Test {
protected:
    // The animation is handed the keeper's raw pointer and the camera's address, so both must
    // exist before it is built. The two models have the same content under different names.
    SceneCameraAnimationTest() : camera(Kestrix::CameraPerspective), animation(world.keeper.get(), &camera) {
        world.keeper->AddModel("path", TestSupport::CameraPathModel(kFrames));
        world.keeper->AddModel("other", TestSupport::CameraPathModel(kFrames));
        // The camera's own steps in these tests are the ones the test makes.
        world.engine.Timers().SetFrameTime(0.0f);
    }

    // Fetches the control anew at each call, because setting a model or loading a state can
    // replace it. Call it after one of those, since it dereferences the pointer unchecked.
    AnimationControl& Control() { return *animation.GetAnimationControl(); }

    // The order of these three members matters. Members are built as declared and destroyed in
    // reverse, so the animation gets a live keeper and camera and goes before them.
    SceneTests::SceneTestWorld world;
    Kestrix::Camera camera;
    SceneCameraAnimation animation;
};

}  // namespace

TEST_F(SceneCameraAnimationTest, AModelIsTheKeepersCopiedAndANameItLacksGivesItsDefault) {
    animation.SetModel("path");
    Kestrix::Model* copy = animation.GetModel();
    ASSERT_NE(copy, nullptr);
    // The copy needs its own control as well as its own address: with a shared one, playing this
    // camera would move the keeper's model and whatever is copied from it later.
    EXPECT_NE(copy, world.keeper->GetModel("path"));
    EXPECT_NE(copy->animationControl.get(), world.keeper->GetModel("path")->animationControl.get());
    EXPECT_EQ(Control().frameCount, kFrames);
    EXPECT_EQ(animation.GetLastCommand(), "new_model");

    // "start" serves as a marker. Setting the name already in use must neither make a second copy
    // nor put "new_model" back as the last command.
    animation.ApplyCommand("start");
    animation.SetModel("path");
    EXPECT_EQ(animation.GetModel(), copy);
    EXPECT_EQ(animation.GetLastCommand(), "start");

    // A name the keeper lacks is logged as an error, yet a model still comes back, and the name
    // kept is the one asked for.
    animation.SetModel("missing");
    EXPECT_TRUE(world.Logged(Kestrix::MessageError, L"(DataKeeper::GetModel): There is no 'missing' resource"));
    ASSERT_NE(animation.GetModel(), nullptr);
    EXPECT_EQ(animation.GetModelName(), "missing");
}

TEST_F(SceneCameraAnimationTest, CommandsSetTheControlAsTheirTableSays) {
    struct Case {
        const char* command;
        float position;
        float speed;
        bool loop;
        bool playing;
        bool finished;
        // The last command as remembered afterwards. A known command loses its "_on_load" ending,
        // while an unknown one such as "dance_on_load" is kept whole.
        const char* stored;
    };
    // From a control at position 2, speed 3, looping, paused and finished;
    // the speed field is 7.
    const Case cases[] = {
        {"start", 0, 7, false, true, false, "start"},
        {"start_on_load", 2, 3, true, true, false, "start"},
        {"loop", 0, 7, true, true, false, "loop"},
        {"loop_on_load", 2, 7, true, true, false, "loop"},
        {"stop", 0, 3, true, false, true, "stop"},
        {"stop_on_load", 0, 3, true, false, true, "stop"},
        {"pause", 2, 3, true, false, true, "pause"},
        {"pause_on_load", 2, 3, true, false, true, "pause"},
        {"resume", 2, 3, true, true, false, "resume"},
        {"resume_on_load", 2, 3, true, true, false, "resume"},
        {"dance", 2, 3, true, false, true, "dance"},
        {"dance_on_load", 2, 3, true, false, true, "dance_on_load"},
    };
    animation.SetModel("path");
    // Differs from the control's own speed of 3, so the speed column tells which commands copy
    // this field: "start" gives 7, but "start_on_load" leaves 3.
    animation.speed = 7.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // A repeat of the last command is ignored, and "start_on_load" is remembered as "start",
        // so another command has to come between the rows. Whatever it does to the control is
        // overwritten below.
        animation.ApplyCommand("reset");
        AnimationControl& control = Control();
        control.position = 2.0f;
        control.speed = 3.0f;
        control.loop = true;
        control.playing = false;
        control.finished = true;
        // For "loop_on_load" the position stays at 2, the speed goes from 3 to 7, playing becomes
        // true and finished false, and "loop" is remembered.
        animation.ApplyCommand(c.command);
        EXPECT_EQ(control.position, c.position);
        EXPECT_EQ(control.speed, c.speed);
        EXPECT_EQ(control.loop, c.loop);
        EXPECT_EQ(control.playing, c.playing);
        EXPECT_EQ(control.finished, c.finished);
        EXPECT_EQ(animation.GetLastCommand(), c.stored);
    }
}

TEST_F(SceneCameraAnimationTest, ARepeatedCommandIsIgnoredAndNoModelIgnoresAll) {
    // Without a model the command is not even remembered, so the same "start" still counts as new
    // once a model is set.
    animation.ApplyCommand("start");
    EXPECT_EQ(animation.GetLastCommand(), "");

    animation.SetModel("path");
    animation.ApplyCommand("start");
    // A fifth of a second reaches frame 2, so the speed field left at its default means ten frames
    // a second.
    Control().Update(0.2f);
    ASSERT_NEAR(Control().position, 2.0f, 1e-5f);
    // Had this second "start" been carried out, the position would be back at 0.
    animation.ApplyCommand("start");
    EXPECT_NEAR(Control().position, 2.0f, 1e-5f);

    // "stop" in between makes the next "start" a new command, which rewinds to exactly 0 and
    // plays.
    animation.ApplyCommand("stop");
    animation.ApplyCommand("start");
    EXPECT_EQ(Control().position, 0.0f);
    EXPECT_TRUE(Control().playing);
}

// Takes a camera through its whole life for three commands: run to a position, save to a file,
// read back, restore into a new animation, and save again. The last step catches endings that pile
// up.
TEST_F(SceneCameraAnimationTest, ASavedCameraResumesWhereItWasThroughTheStateFile) {
    struct Case {
        const char* command;
        const char* saved;
        bool playing;
    };
    const Case cases[] = {
        {"loop", "loop_on_load", true},
        {"start", "start_on_load", true},
        {"pause", "pause_on_load", false},
    };
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        SceneCameraAnimation running(world.keeper.get(), &camera);
        running.SetModel("path");
        running.speed = 5.0f;
        // The paused case has to loop first, since a paused control would not advance to the
        // position to be saved.
        running.ApplyCommand(c.command == std::string("pause") ? "loop" : c.command);
        // Half a second at five frames a second gives 0.5 * 5 = 2.5, a value a float holds
        // exactly, so the checks below can compare for equality.
        running.GetAnimationControl()->Update(0.5f);
        if (c.command == std::string("pause")) running.ApplyCommand("pause");
        std::unique_ptr<SceneTools::SceneCameraAnimationState> saved(running.CreateState());
        running.SaveState(*saved);
        EXPECT_EQ(saved->command, c.saved);
        EXPECT_EQ(saved->framePosition, 2.5f);

        // The counter gives each case its own file, so a case cannot pass by reading what an
        // earlier one wrote.
        const std::wstring path =
            Kestrix::FromUtf8(world.engine.DataPath() + "/camera" + std::to_string(file++) + ".caf");
        saved->Save(*world.engine.Files().OpenBinary(path, true, 0));
        SceneTools::SceneCameraAnimationState read;
        read.Load(*world.engine.Files().OpenBinary(path, false, 1u << 21));

        // Cleared so that the flag found set below can come from the restore alone.
        camera.hasViewTransform = false;
        SceneCameraAnimation restored(world.keeper.get(), &camera);
        // Must be set before the load: the control is expected to run at 5 straight after it, in
        // the paused case too, where the command itself sets no speed.
        restored.speed = 5.0f;
        restored.LoadState(read);
        const AnimationControl& control = *restored.GetAnimationControl();
        EXPECT_EQ(restored.GetModelName(), "path");
        EXPECT_EQ(control.position, 2.5f);
        EXPECT_EQ(control.speed, 5.0f);
        // Neither "start_on_load" nor "pause_on_load" sets the loop flag, so it has to travel in
        // the state: false for "start", true for the camera paused out of a loop.
        EXPECT_EQ(control.loop, c.command != std::string("start"));
        EXPECT_EQ(control.playing, c.playing);
        // The camera is where the bone is, half-way between frames 2 and 3.
        EXPECT_TRUE(camera.hasViewTransform);
        EXPECT_NEAR(camera.viewTransform.m[3], 2.5f, 1e-5f);

        // Saved again, the command keeps a single ending.
        SceneTools::SceneCameraAnimationState again;
        restored.SaveState(again);
        EXPECT_EQ(again.command, c.saved);
    }
}

// A damaged file's frame position far below the first frame: the camera
// starts at the first frame instead of indexing a frame that cannot be.
TEST_F(SceneCameraAnimationTest, ASavedPositionBeforeTheFirstFrameStartsAtTheFirst) {
    TestSupport::ByteWriter w;
    // The fields stand in the order in which they are read: a flag, the command, the frame
    // position and the model's name. The position is a finite float but far outside the range of a
    // 32-bit integer, so it must be limited before it becomes a frame index.
    w.Bool(false).Short("pause_on_load").F32(-3.8e24f).Short("path");
    world.engine.Write("below.caf", w.data);
    SceneTools::SceneCameraAnimationState read;
    ASSERT_TRUE(SceneTools::SceneCameraAnimationState::LoadFromFile(
        Kestrix::FromUtf8(world.engine.DataPath() + "/below.caf"), read));
    animation.LoadState(read);
    EXPECT_EQ(Control().position, 0.0f);
    EXPECT_EQ(Control().currentFrame, 0u);
    EXPECT_EQ(Control().nextFrame, 1u);
}

TEST_F(SceneCameraAnimationTest, AStateWithoutAModelRestoresNothingAndAnIdentityBoneDoesNotMarkTheCamera) {
    SceneTools::SceneCameraAnimationState empty;
    // A default state names no model, so the load leaves the animation without one.
    animation.LoadState(empty);
    EXPECT_EQ(animation.GetModel(), nullptr);

    SceneCameraAnimation running(world.keeper.get(), &camera);
    running.SetModel("path");
    // "stop" puts the position at 0, where the bone's matrix is the identity. Both animations
    // share the fixture's camera, so neither may have marked it by the last check.
    running.ApplyCommand("stop");
    SceneTools::SceneCameraAnimationState saved;
    running.SaveState(saved);
    animation.LoadState(saved);
    EXPECT_FALSE(animation.GetAnimationControl()->playing);
    EXPECT_EQ(animation.GetLastCommand(), "stop");
    EXPECT_FALSE(camera.hasViewTransform);
}

// SetModel leaves "new_model", which the table does not know. Loading therefore keeps its
// "_on_load" ending, and saving must notice the ending instead of adding another.
TEST_F(SceneCameraAnimationTest, ACommandTheTableDoesNotKnowKeepsOneEndingThroughSavesAndLoads) {
    animation.SetModel("path");
    SceneTools::SceneCameraAnimationState saved;
    animation.SaveState(saved);
    EXPECT_EQ(saved.command, "new_model_on_load");
    // Each round saves into the state the next one loads, so an ending added per visit would show
    // at once as "new_model_on_load_on_load".
    for (int visit = 0; visit < 3; ++visit) {
        SceneCameraAnimation restored(world.keeper.get(), &camera);
        restored.LoadState(saved);
        EXPECT_EQ(restored.GetLastCommand(), "new_model_on_load");
        restored.SaveState(saved);
        EXPECT_EQ(saved.command, "new_model_on_load");
    }
}

TEST(SceneCameraIdentityTest, OnlyElementsWithinATenThousandthOfTheIdentitysCount) {
    struct Case {
        int element;
        float value;
        bool identity;
    };
    // Elements 0 and 15 lie on the diagonal and are measured against 1, elements 3 and 7 against
    // 0. So 1.00009 is off by 0.00009 and passes, while 1.0002 is off by 0.0002 and fails.
    const Case cases[] = {{0, 1.00009f, true}, {0, 1.0002f, false}, {3, 0.00009f, true},
                          {3, -0.0002f, false}, {15, 0.99992f, true}, {7, 5.0f, false}};
    for (const Case& c : cases) {
        // A new matrix starts as the identity, so the one element changed below decides the
        // result.
        Kestrix::Matrix4 matrix;
        matrix.m[c.element] = c.value;
        EXPECT_EQ(SceneTools::IsIdentityMatrix(matrix), c.identity) << c.element << " " << c.value;
    }
}
