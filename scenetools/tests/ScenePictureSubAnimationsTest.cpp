// The fade, model, shader, movement, video and follow-mouse kinds on scenes
// with 0.1 s frames: instructions from tables with the layer's offset and
// delay, the one-update completion pulse, what each kind does without the
// picture it needs, and each kind's saved state played back on a fresh scene.

#include "SceneKindsFixture.h"

#include "tools/testsupport/gametools/VideoClip.h"

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/math/Matrix4.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/Skeleton.h"
#include "gametools/VideoPlayer.h"
#include "scenetools/animation/SceneSubAnimationType.h"
#include "scenetools/kinds/SceneFadeSubAnimation.h"
#include "scenetools/kinds/SceneFollowMouseSubAnimation.h"
#include "scenetools/kinds/SceneFollowMouseSubAnimationState.h"
#include "scenetools/kinds/SceneModelSubAnimation.h"
#include "scenetools/kinds/SceneMovementSubAnimation.h"
#include "scenetools/kinds/SceneShaderSubAnimation.h"
#include "scenetools/kinds/SceneVideoSubAnimation.h"

#include <cmath>
#include <vector>

using namespace SceneTools;
using Kestrix::Vector2;

namespace SceneTests {
namespace {

// Checks the picture kinds by building a small scene from XML, playing a named animation on one of
// its layers and stepping frames, then reading the sprite, the window or the kind's own object.
// Timed cases share one path: Run records a Track frame by frame, and ExpectTrack compares it with
// a TimedCase row. Other tests step frames by hand, because they pause, restart, save or restore
// something midway. Order matters: strips and models are registered before Build names them, and a
// random seed is copied before Play draws from it. kNear allows for rounding in summed float
// steps.
constexpr float kNear = 0.001f;

// What one kind shows after each frame: alpha or position, and its flags.
struct Track {
    // Entry n - 1 of values and playing belongs to frame n, while completeFrames holds the frame
    // numbers themselves, counted from 1.
    std::vector<Vector2> values;
    std::vector<bool> playing;
    std::vector<int> completeFrames;
};

// Adds a recorder and two resource makers to the scene fixture. The recorder only steps frames and
// reads, so the animation has to be played before it is called, and its frame 1 is the first
// update after that call.
class ScenePictureKindsTest : public SceneKindsTest {
protected:
    // Frames 1..count; `value` reads the shown value after each.
    template <typename Read>
    Track Run(int32_t type, int count, Read value) {
        // Value and flags are both read after the frame's update. A pulse of one update leaves one
        // entry in completeFrames; a flag that stayed on would leave several, which ExpectTrack
        // refuses.
        Track track;
        for (int frame = 1; frame <= count; ++frame) {
            Frame();
            track.values.push_back(value());
            const SceneSubAnimation& kind = KindOf(type);
            track.playing.push_back(kind.IsPlaying());
            if (kind.IsComplete()) track.completeFrames.push_back(frame);
        }
        return track;
    }
    // The alpha goes into x and y stays 0, so that fades and movements share one track type and
    // one check. Fade rows therefore expect 0 in y.
    Track RunAlpha(int count) {
        return Run(SubAnimationFade, count, [this] { return Vector2(Sprite().GetColor().a, 0.0f); });
    }
    Track RunPosition(int count) {
        return Run(SubAnimationMovement, count, [this] { return Sprite().GetPosition(); });
    }

    // A material of `frames` frames in a row, registered as `name`.
    void AddStrip(const std::string& name, uint16_t frames) {
        Kestrix::ShaderDescriptor descriptor;
        descriptor.AddFrameSequenceLayer("t\\" + name + "0", frames, 0.0f, false, true);
        // The keeper holds the shader under the plain name, which is the one that the scenes'
        // shader attributes use.
        world.keeper->AddShader(name, world.shaders->GetShader(descriptor, Kestrix::ShaderPrivate, true, true));
    }
    // A frame-animated model of `frames` frames, registered as `name`.
    void AddWalker(const std::string& name, uint32_t frames) {
        // Only the flag and the frame count are set, with no geometry, which is enough for the
        // range tests. Frames are numbered from 0, so a model of 10 frames ends at frame 9.
        auto* model = new Kestrix::Model();
        model->flags = Kestrix::Model::MorphAnimated;
        model->animationControl = std::make_unique<Kestrix::AnimationControl>(frames);
        world.keeper->AddModel(name, model);
    }
};

// Table of timed cases: the value expected after some frames, and the one
// frame whose update reports completion (0: none within the run).
struct TimedCase {
    // Printed with a failure to tell the rows apart. The rows are filled by position, so the order
    // of the fields here must match the tables.
    const char* name;
    // Only a pointer is kept, so the text must outlive the row; a string built at run time needs a
    // variable of its own.
    const char* instruction;
    float offset;
    float delay;
    int frames;
    // Pairs of a frame number, counted from 1, and the value shown after it. A number above
    // `frames` would read past the end of the track.
    std::vector<std::pair<int, Vector2>> expected;
    int completeFrame;
};

// The end of a run has a fixed pattern. With a completeFrame of 21, frame 19 still plays, frame 20
// has reached the end and stopped, and frame 21 alone reports completion.
void ExpectTrack(const TimedCase& c, const Track& track) {
    for (const auto& [frame, value] : c.expected) {
        EXPECT_NEAR(track.values[size_t(frame - 1)].x, value.x, kNear) << c.name << " frame " << frame;
        EXPECT_NEAR(track.values[size_t(frame - 1)].y, value.y, kNear) << c.name << " frame " << frame;
    }
    // With no completion expected, the kind must also be playing still after the last frame, so
    // one that stops without a pulse fails here too.
    if (c.completeFrame == 0) {
        EXPECT_TRUE(track.completeFrames.empty()) << c.name;
        EXPECT_TRUE(track.playing.back()) << c.name;
    } else {
        // A failed ASSERT leaves only this helper, so the calling test goes on with its next row.
        // It also protects the read of the first entry below.
        ASSERT_EQ(track.completeFrames.size(), 1u) << c.name;
        EXPECT_EQ(track.completeFrames[0], c.completeFrame) << c.name;
        // Playing until the update before the pulse, never again after it.
        if (c.completeFrame >= 3) {
            // This is frame completeFrame - 2, one index lower. The condition keeps the index from
            // going below zero for runs that end in frame 1 and pulse in frame 2.
            EXPECT_TRUE(track.playing[size_t(c.completeFrame - 3)]) << c.name;
        }
        // The frame just before the pulse. The index would be negative for a completeFrame of 1,
        // so a row must expect 2 at the earliest.
        EXPECT_FALSE(track.playing[size_t(c.completeFrame - 2)]) << c.name;
    }
}

// A fade's alpha goes from its first to its second value in proportion to the time passed. A time
// of 0 has no such proportion: the end value shows in frame 1 and the pulse follows in frame 2.
TEST_F(ScenePictureKindsTest, FadesFollowTheirTimeAlphaLoopOffsetAndDelay) {
    // The plain fade gains 0.05 a frame: 0.25 at frame 5, and 1 at frame 20. An offset of 1.05 s
    // gives (0.5 + 1.05) / 2 = 0.775 at frame 5, and a delay of 1 s gives (1.5 - 1) / 2 = 0.25 at
    // frame 15. The loop repeats after 20 frames, so frames 5, 25 and 45 agree. The variable fade
    // lasts 1 s but is watched for 8 frames, hence no completion.
    const TimedCase cases[] = {
        {"plain", "<fade time='2' alpha='0 1'/>", 0, 0, 30, {{5, {0.25f, 0}}, {10, {0.5f, 0}}, {25, {1, 0}}}, 21},
        // As if begun a second earlier.
        {"offset", "<fade time='2' alpha='0 1'/>", 1.05f, 0, 30, {{5, {0.775f, 0}}, {15, {1, 0}}}, 11},
        // The alpha from is shown until the start.
        {"delay", "<fade time='2' alpha='0 1'/>", 0, 1, 40, {{5, {0, 0}}, {15, {0.25f, 0}}}, 32},
        {"no time", "<fade time='0' alpha='1 0.25'/>", 0, 0, 5, {{1, {0.25f, 0}}}, 2},
        {"loop", "<fade time='2' alpha='1 0' loop='1'/>", 0, 0, 60, {{5, {0.75f, 0}}, {25, {0.75f, 0}}, {45, {0.75f, 0}}}, 0},
        {"variable time", "<fade time='%t%' alpha='0 1'/>", 0, 0, 8, {{5, {0.5f, 0}}}, 0},
    };
    for (const TimedCase& c : cases) {
        // Each row gets a scene of its own, so that no fade state or layer clock carries over from
        // the row before.
        Build("<pic/>", std::string("<a>") + c.instruction + "</a>");
        // Only the last row reads this, as %t%. It is set before Play so that the value is there
        // when the fade begins.
        scene->SetVar("t", "1");
        Play("a", "pic", c.offset, c.delay);
        ExpectTrack(c, RunAlpha(c.frames));
    }
}

TEST_F(ScenePictureKindsTest, ANegativeDelayStartsAFadeAfterARandomWaitOfUpToItsDuration) {
    Build("<pic/>", "<a><fade time='2' alpha='0 1'/></a>");
    // Copied before Play, because Play takes the draw itself and moves the generator on. The wait
    // is then worked out from the copy.
    uint32_t seed = Kestrix::GetRandomSeed();
    const float wait = 2.0f * NextRandomUnit(seed);
    Play("a", "pic", 0.0f, -1.0f);
    // No frame has run yet, so the layer's clock is at 0 and the start time is the wait itself.
    EXPECT_NEAR(KindOf<SceneFadeSubAnimation>(SubAnimationFade).GetStartTime(), wait, kNear);
    const Track track = RunAlpha(40);
    // Picks a frame 1.1 to 1.2 s into the fade, which is inside it for any wait. A wait of 0.73 s
    // gives ceil(17.3) + 1 = 19, so 1.9 s and an alpha of (1.9 - 0.73) / 2 = 0.585. The longest
    // wait, 2 s, gives about frame 31 of the 40 recorded.
    const int frame = int(std::ceil((wait + 1.0f) / 0.1f)) + 1;
    EXPECT_NEAR(track.values[size_t(frame - 1)].x, (float(frame) * 0.1f - wait) / 2.0f, 0.01f);
}

TEST_F(ScenePictureKindsTest, APausedFadeKeepsItsAlphaAndARestartGivesNoPulse) {
    Build("<pic/>", "<a><fade time='1' alpha='0 1'/></a>");
    Play("a");
    Frames(5);
    // Held at 0.5. Without the pause, the three frames that follow would take the alpha to 0.8.
    Layer().GetAnimation()->SetPaused(true);
    Frames(3);
    EXPECT_NEAR(Sprite().GetColor().a, 0.5f, kNear);
    Layer().GetAnimation()->SetPaused(false);
    // Restarted before its end: the interrupted run never completes.
    Play("a");
    // Nine frames stop short of the new run's end at frame 10, but go past the point where the
    // first run would have ended, so a completion left over from it would be caught.
    const Track track = RunAlpha(9);
    EXPECT_TRUE(track.completeFrames.empty());
    EXPECT_NEAR(track.values[4].x, 0.5f, kNear);
}

// A finished or paused fade is left out of the layer's updates; a restart,
// a resume or a restored state shows in the next frame.
TEST_F(ScenePictureKindsTest, AFadeAtRestWakesForARestartAResumeOrARestoredState) {
    // Half a second at 0.1 s a frame means steps of 0.2, so the fade is over after five frames.
    Build("<pic/>", "<a><fade time='0.5' alpha='0 1'/></a>");
    Play("a");
    Frames(2);
    // Taken at alpha 0.4 while the fade runs, and loaded at the end of the test, when the fade is
    // at rest.
    std::unique_ptr<SceneAnimationState> midway(Layer().GetAnimation()->CreateState());
    Layer().GetAnimation()->SaveState(*midway);
    Frames(8);
    // From here on the fade gets no updates by itself, so Play, SetPaused and LoadState each have
    // to wake it, or the sprite would keep its old alpha.
    EXPECT_FALSE(Layer().GetAnimation()->IsAwake(SubAnimationFade));
    EXPECT_NEAR(Sprite().GetColor().a, 1.0f, kNear);

    Play("a");
    Frame();
    EXPECT_NEAR(Sprite().GetColor().a, 0.2f, kNear);
    Layer().GetAnimation()->SetPaused(true);
    Frames(3);
    EXPECT_FALSE(Layer().GetAnimation()->IsAwake(SubAnimationFade));
    EXPECT_NEAR(Sprite().GetColor().a, 0.2f, kNear);
    // Its clock went on while it was held.
    Layer().GetAnimation()->SetPaused(false);
    // One frame before the pause, three held ones and this one make 0.5 s, the whole fade, so the
    // alpha goes from 0.2 straight to 1.
    Frame();
    EXPECT_NEAR(Sprite().GetColor().a, 1.0f, kNear);
    // Gives the fade time to pass its pulse and come to rest again.
    Frames(4);

    // The state saved while it ran plays on (to its end, long past) and
    // puts the alpha something else changed meanwhile right.
    Sprite().SetAlpha(0.0f);
    // The changed alpha survives this frame, which shows that the fade is at rest and that the
    // correction below comes from LoadState.
    Frame();
    EXPECT_NEAR(Sprite().GetColor().a, 0.0f, kNear);
    Layer().GetAnimation()->LoadState(*midway);
    Frame();
    EXPECT_NEAR(Sprite().GetColor().a, 1.0f, kNear);
}

TEST_F(ScenePictureKindsTest, MovementsWalkTheirPathAtTheirSpeed) {
    // Two legs of 10 units, 20 in all. At speed 10 a frame covers 1 unit, so a frame's number is
    // also the distance walked.
    const char* path = "<points><p>0 0</p><p>10 0</p><p>10 10</p></points>";
    const auto move = [&](const char* attributes) {
        return std::string("<movement ") + attributes + ">" + path + "</movement>";
    };
    // Kept in variables, because the rows hold only the pointers from c_str.
    const std::string once = move("speed='10' loop='0'"), looped = move("speed='10' loop='1'");
    // An offset of 1.55 s is 15.5 units; with the first frame 16.5, which is 6.5 up the second
    // leg. Looped, 100000.5 s is 1000005 units, 5 more than whole rounds of 20, so frame 1 shows
    // 6. A round has no closing leg back to the first point, so frame 25 equals frame 5. The
    // near-duplicate point adds a tiny leg that must not delay the end. The speed ' 10 10 ' is a
    // range with equal ends, so the result is certain.
    const TimedCase cases[] = {
        {"two segments", once.c_str(), 0, 0, 25, {{5, {5, 0}}, {15, {10, 5}}, {22, {10, 10}}}, 21},
        // The offset walks ahead along the path, over the corner.
        {"offset", once.c_str(), 1.55f, 0, 10, {{1, {10, 6.5f}}}, 6},
        // Rounds that change nothing are skipped, however many.
        {"huge offset looped", looped.c_str(), 100000.5f, 0, 4, {{1, {6, 0}}}, 0},
        {"huge offset once", once.c_str(), 100000.5f, 0, 4, {{1, {10, 10}}}, 2},
        {"looped", looped.c_str(), 0, 0, 30, {{5, {5, 0}}, {25, {5, 0}}}, 0},
        {"duplicate point", "<movement speed='10' loop='0'><points><p>0 0</p><p>0.00005 0</p><p>10 0</p>"
                            "</points></movement>", 0, 0, 12, {{5, {5, 0}}}, 11},
        {"one point", "<movement speed='10'><points><p>7 3</p></points></movement>", 0, 0, 3, {{1, {7, 3}}}, 2},
        {"random speed", "<movement speed=' 10 10 ' loop='0'><points><p>0 0</p><p>10 0</p></points></movement>",
         0, 0, 12, {{5, {5, 0}}}, 11},
    };
    for (const TimedCase& c : cases) {
        Build("<pic/>", std::string("<a>") + c.instruction + "</a>");
        Play("a", "pic", c.offset, c.delay);
        ExpectTrack(c, RunPosition(c.frames));
    }
}

TEST_F(ScenePictureKindsTest, AMovementWithoutPointsKeepsItsPathAndAnEmptyPathKeepsPlaying) {
    Build("<pic/>",
          "<a><movement speed='10' loop='0'><points><p>0 0</p><p>10 0</p></points></movement></a>"
          "<faster><movement speed='20'/></faster>");
    // No points have been given yet. There is nothing to walk and no end to reach, so the kind
    // goes on playing.
    Play("faster");
    Frames(3);
    EXPECT_TRUE(KindOf(SubAnimationMovement).IsPlaying());
    Play("a");
    Frames(5);
    Play("faster");
    auto& movement = KindOf<SceneMovementSubAnimation>(SubAnimationMovement);
    EXPECT_EQ(movement.GetPath().size(), 2u);
    Frames(2);
    // At speed 20 a frame covers 2 units. Two frames from the start of the kept path give 4; going
    // on from x = 5 would have given 9.
    EXPECT_NEAR(Sprite().GetPosition().x, 4.0f, kNear);
}

TEST_F(ScenePictureKindsTest, ANegativeDelayPutsAMovementAtARandomPlaceOfItsPath) {
    // Speed 0 leaves the movement where the draw puts it.
    Build("<pic/>", "<a><movement speed='0' loop='0'><points><p>0 0</p><p>10 0</p><p>10 10</p></points>"
                    "</movement></a>");
    uint32_t seed = Kestrix::GetRandomSeed();
    // The range is 2, the number of legs between three points, and not the path's length of 20.
    const float position = 2.0f * NextRandomUnit(seed);
    Play("a", "pic", 0.0f, -1.0f);
    EXPECT_NEAR(KindOf<SceneMovementSubAnimation>(SubAnimationMovement).GetCounter()->position, position, kNear);
}

TEST_F(ScenePictureKindsTest, ModelRangesRunTheirCountedLoopsAndThenComplete) {
    AddWalker("walker", 10);
    Build("<pic/>", "<three><model model='walker' frames='2 5' speed='10' loop='1' count='3'/></three>"
                    "<tail><model frames='6'/></tail><free><model loop='1'/></free>");
    Play("three");
    auto& model = KindOf<SceneModelSubAnimation>(SubAnimationModel);
    ASSERT_NE(model.GetModelCopy(), nullptr);
    // This reference is used after the later Plays too. It relies on 'tail' and 'free' naming no
    // model, so that the copy made for 'three' stays in use.
    Kestrix::AnimationControl& control = *model.GetControl();
    EXPECT_EQ(control.sequences[0], std::make_pair(2u, 5u));
    // The instruction says loop='1', yet the control does not loop: with a count, each run has to
    // end so that it can be counted before the next begins.
    EXPECT_FALSE(control.loop);
    // Four frames at ten a second: each run ends three updates after it began.
    std::vector<int> completes;
    for (int frame = 1; frame <= 12; ++frame) {
        Frame();
        if (model.IsComplete()) completes.push_back(frame);
        if (frame < 9) {
            EXPECT_TRUE(model.IsPlaying()) << frame;
        }
    }
    // The runs end in frames 3, 6 and 9, and the pulse follows in frame 10. The ends of the first
    // two runs must give no pulse.
    EXPECT_EQ(completes, std::vector<int>{10});
    EXPECT_EQ(model.GetRuns().runsDone, 3u);

    // A missing last frame is the model's last.
    Play("tail");
    EXPECT_EQ(control.sequences[0], std::make_pair(6u, 9u));
    Play("free");
    // Without a count, looping is left to the control and no runs are counted.
    EXPECT_TRUE(control.loop);
    EXPECT_FALSE(model.GetRuns().counted);
}

TEST_F(ScenePictureKindsTest, ASkinnedModelPlacesTheLayersWindowThroughItsRootBone) {
    AddArmModel();
    Build("<pic position='4 4' size='8 8'/>", "<a><model model='arm' frames='0 1' speed='1'/></a><b><model model=''/></b>");
    Play("a");
    EXPECT_TRUE(Window().customTransform);
    // Half a second at speed 1 lies half way between frames 0 and 1, where the bone is expected to
    // have moved 5 units in x and none in y.
    Frames(5);
    // The window's lower left corner, first at the window's position, has
    // moved with the bone.
    const Kestrix::Vector3 corner =
        Kestrix::Matrix4::TransformPoint(Window().customMatrix, Kestrix::Vector3(0, 0, 0));
    EXPECT_NEAR(corner.x, 4.0f + 5.0f, 0.01f);
    EXPECT_NEAR(corner.y, 4.0f, 0.01f);
    // An empty model name takes the model away, and with it the window's custom transform.
    Play("b");
    EXPECT_FALSE(Window().customTransform);
    EXPECT_EQ(KindOf<SceneModelSubAnimation>(SubAnimationModel).GetModelCopy(), nullptr);
}

// The instruction names no model and the layer has none, so there is no control whose end could be
// noticed. The kind does not stop, unlike the shader kind on a layer without frames.
TEST_F(ScenePictureKindsTest, AModelOnALayerWithoutAnimationPlaysUntilItsNextInstruction) {
    Build("<pic/>", "<a><model frames='0 3'/></a>");
    Play("a");
    Frames(5);
    EXPECT_TRUE(KindOf(SubAnimationModel).IsPlaying());
    EXPECT_EQ(KindOf<SceneModelSubAnimation>(SubAnimationModel).GetControl(), nullptr);
}

TEST_F(ScenePictureKindsTest, ShaderFramesRunForwardBackwardAndByCount) {
    AddStrip("strip", 8);
    Build("<pic shader='strip' size='8 8'/>",
          "<up><shader frames='1 4' speed='10' loop='0'/></up><down><shader to_frame='2' speed='10'/></down>"
          "<twice><shader frames='0 2' speed='10' loop='1' count='2'/></twice>");
    auto& shader = KindOf<SceneShaderSubAnimation>(SubAnimationShader);
    // Fetched before any Play and used throughout, which works because none of these instructions
    // names another shader.
    Kestrix::AnimationControl* control = shader.GetControl();
    ASSERT_NE(control, nullptr);
    // The control is stepped after the scene's frame, so the kind sees a reached end one frame
    // later. That is why 'up' runs four frames for the three steps from 1 to 4.
    const auto frame = [&] {
        Frame();
        control->Update();
    };
    Play("up");
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_EQ(control->currentFrame, 4u);
    EXPECT_FALSE(shader.IsPlaying());
    // From the frame on show down to frame 2.
    Play("down");
    // Without a start in the instruction, the range begins at the frame on show, here 4. A pair
    // with the larger number first runs backwards.
    EXPECT_EQ(control->sequences[0], std::make_pair(4u, 2u));
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_EQ(control->currentFrame, 2u);
    EXPECT_FALSE(shader.IsPlaying());

    Play("twice");
    int completes = 0, updates = 0;
    // The count includes the frame of the pulse. The limit of 20 ends the loop if no pulse comes.
    for (; updates < 20 && completes == 0; ++updates) {
        frame();
        if (shader.IsComplete()) ++completes;
    }
    EXPECT_EQ(shader.GetRuns().runsDone, 2u);
    // Two runs over frames 0 to 2 take two steps each, four in all, so a completion within four
    // updates would have left out part of a run.
    EXPECT_GT(updates, 4);
}

TEST_F(ScenePictureKindsTest, ShaderConflictsStopTheProgramAndALayerWithoutFramesStops) {
    AddStrip("strip", 8);
    Build("<pic shader='strip' size='8 8'/><bare/>",
          "<both><shader frames='0 2' to_frame='3'/></both><looped><shader to_frame='3' loop='1'/></looped>"
          "<plain><shader frames='0 2'/></plain>");
    // The contradiction is found when the animation is played, not when the scene is read: Build
    // above accepted both animations.
    EXPECT_THROW(Play("both"), Kestrix::FatalError);
    EXPECT_TRUE(world.Logged(Kestrix::MessageFatal, L"both 'frames' and 'to_frame'"));
    EXPECT_THROW(Play("looped"), Kestrix::FatalError);
    EXPECT_TRUE(world.Logged(Kestrix::MessageFatal, L"both 'to_frame' and 'loop'"));

    // This layer has no shader and so no frames to run. The kind stops at the next frame instead
    // of waiting for an end that cannot come.
    Play("plain", "bare");
    Frame();
    EXPECT_FALSE(KindOf(SubAnimationShader, "bare").IsPlaying());
}

TEST_F(ScenePictureKindsTest, VideosPlayStopAndCountTheirRuns) {
    // One second at 10 pictures a second. ASSERT ends the test here if the clip cannot be made,
    // since the rest needs it.
    ASSERT_TRUE(VideoTests::MakeClip(world.engine.DataPath() + "/clip.ogv", "color=c=0xC02020:size=16x16:rate=10",
                                     1.0))
        << "ffmpeg with libtheora is needed (tools/setup-deps.sh)";
    Build("<clip video_file='clip.ogv' size='16 16'/><pic/>",
          "<play><video video_state='play' speed_multiplier='2'/></play><stop><video video_state='stop'/></stop>"
          "<twice><video video_state='play' loop='1' count='2'/></twice>");
    GameTools::VideoPlayer& player = *Sprite("clip").GetVideo();
    auto& video = KindOf<SceneVideoSubAnimation>(SubAnimationVideo, "clip");
    Play("play", "clip");
    EXPECT_TRUE(video.IsPlaying());
    EXPECT_FLOAT_EQ(player.speed, 2.0f);
    Play("stop", "clip");
    EXPECT_FALSE(video.IsPlaying());

    // 'twice' gives no speed, so the 2 left by 'play' would stay, shorten each run to half a
    // second and upset the frame bound below.
    player.speed = 1.0f;
    Play("twice", "clip");
    // As with models, a counted loop does not set the player's own loop flag, so that each run
    // comes to an end.
    EXPECT_FALSE(player.loop);
    int completeFrame = 0;
    for (int frame = 1; frame <= 30 && completeFrame == 0; ++frame) {
        Frame();
        world.sprites->PrepareDraw();
        if (video.IsComplete()) completeFrame = frame;
    }
    EXPECT_EQ(video.GetRuns().runsDone, 2u);
    // Two runs of a one-second clip, the second begun where the first ended.
    EXPECT_GT(completeFrame, 10);

    EXPECT_THROW(Play("play", "pic"), Kestrix::FatalError);
    EXPECT_TRUE(world.Logged(Kestrix::MessageFatal, L"SceneVideoSubAnimation::Change: Layer is not a video layer."));
}

TEST_F(ScenePictureKindsTest, APickedPictureFollowsTheCursorAndADroppedOneGlidesHome) {
    Build("<box position='10 10' size='20 20'><pic position='2 3' size='4 4'/></box>",
          "<pick><follow_mouse state='pick' offset='1 1'/></pick><drop><follow_mouse state='drop'/></drop>"
          "<put><follow_mouse state='put'/></put>");
    Kestrix::GUIWindow* home = Window("box/pic").GetParent();
    Kestrix::GUIWindow* overlay = scene->GetLayerContainer()->GetOverlayWindow();
    const Vector2 onScreen = Window("box/pic").GetAbsolutePosition();
    Play("pick", "box/pic");
    // Under its new parent the window needs a new local position to stay where it was on screen,
    // at 10 + 2 and 10 + 3. No frame has run yet, so the cursor has had no effect.
    EXPECT_EQ(Window("box/pic").GetParent(), overlay);
    EXPECT_NEAR(Window("box/pic").GetAbsolutePosition().x, onScreen.x, kNear);
    EXPECT_NEAR(Window("box/pic").GetAbsolutePosition().y, onScreen.y, kNear);
    world.Cursor(40, 30);
    Frame();
    // Half of the picture's size of 4 is taken off to centre it on the cursor, then the offset of
    // 1 is added, giving 39 and 29.
    EXPECT_NEAR(Sprite("box/pic").GetPosition().x, 40 - 2 + 1, kNear);
    EXPECT_NEAR(Sprite("box/pic").GetPosition().y, 30 - 2 + 1, kNear);

    Play("drop", "box/pic");
    Frames(2);
    // Each frame covers a fifth of the glide, so two frames give 39 * 0.6 + 2 * 0.4 = 24.2. The
    // window stays on the overlay until the glide is over.
    EXPECT_NEAR(Sprite("box/pic").GetPosition().x, 39 * 0.6f + 2 * 0.4f, kNear);
    EXPECT_EQ(Window("box/pic").GetParent(), overlay);
    Frames(3);
    EXPECT_EQ(Window("box/pic").GetParent(), home);
    EXPECT_NEAR(Sprite("box/pic").GetPosition().x, 2, kNear);
    EXPECT_NEAR(Sprite("box/pic").GetPosition().y, 3, kNear);
    auto& follow = KindOf<SceneFollowMouseSubAnimation>(SubAnimationFollowMouse, "box/pic");
    // A drop turns into a put by itself once the picture is home.
    EXPECT_EQ(follow.GetDragState(), SceneFollowMouseSubAnimation::DragPut);
    // It never stops by itself.
    EXPECT_TRUE(follow.IsPlaying());

    Play("pick", "box/pic");
    // Unlike a drop, a put has no glide: the old parent is back before another frame runs.
    Play("put", "box/pic");
    EXPECT_EQ(Window("box/pic").GetParent(), home);
}

// Put down, it rests; picked up again, or given back a picked state, it
// follows the cursor from the next frame.
TEST_F(ScenePictureKindsTest, APutPictureRestsUntilPickedAgain) {
    Build("<pic position='2 3' size='4 4'/>",
          "<pick><follow_mouse state='pick'/></pick><put><follow_mouse state='put'/></put>");
    const SceneAnimation& animation = *Layer().GetAnimation();
    Play("pick");
    Frame();
    std::unique_ptr<SceneAnimationState> picked(animation.CreateState());
    animation.SaveState(*picked);
    Play("put");
    Frames(2);
    EXPECT_FALSE(animation.IsAwake(SubAnimationFollowMouse));
    for (const bool restored : {false, true}) {
        SCOPED_TRACE(restored);
        Play("put");
        Frames(2);
        // The two passes use different cursor places, 38 and 58 after centring, so the second
        // cannot pass on a position left by the first.
        world.Cursor(restored ? 60.0f : 40.0f, 30.0f);
        if (restored)
            Layer().GetAnimation()->LoadState(*picked);
        else
            Play("pick");
        Frame();
        EXPECT_NEAR(Sprite().GetPosition().x, (restored ? 60.0f : 40.0f) - 2.0f, kNear);
        EXPECT_NEAR(Sprite().GetPosition().y, 28.0f, kNear);
    }
}

// Each kind saved mid-way and restored into a fresh scene of the same file
// goes on from where it was.
TEST_F(ScenePictureKindsTest, EveryKindGoesOnFromItsSavedState) {
    AddWalker("walker", 10);
    AddStrip("strip", 8);
    Build("<pic shader='strip' size='8 8'/>",
          "<a><fade time='2' alpha='0 1'/><model model='walker' frames='1 8' speed='5' loop='1' count='2'/>"
          "<shader shader='strip' frames='2 6' speed='4'/>"
          "<movement speed='10' loop='0'><points><p>0 0</p><p>10 0</p><p>10 10</p></points></movement>"
          "<follow_mouse state='drop' offset='3 4'/></a>");
    Play("a");
    // After 1.3 s the fade is at 0.65, the movement 13 units along at (10, 3), and the model has
    // done 6.5 of the 7 steps from frame 1 to 8, so its first run is not over.
    Frames(13);
    const auto& fade = KindOf<SceneFadeSubAnimation>(SubAnimationFade);
    const float alpha = Sprite().GetColor().a, startTime = fade.GetStartTime();
    const float modelPosition = KindOf<SceneModelSubAnimation>(SubAnimationModel).GetControl()->position;
    const uint32_t runs = KindOf<SceneModelSubAnimation>(SubAnimationModel).GetRuns().runsDone;
    const Vector2 offset = KindOf<SceneFollowMouseSubAnimation>(SubAnimationFollowMouse).GetOffset();
    std::unique_ptr<SceneAnimationState> state(Layer().GetAnimation()->CreateState());
    Layer().GetAnimation()->SaveState(*state);
    EXPECT_EQ(state->entries[SubAnimationFollowMouse]->typeId, SceneFollowMouseSubAnimationState::kSavedTypeId);

    RestoreIntoFreshScene();
    const auto& restoredFade = KindOf<SceneFadeSubAnimation>(SubAnimationFade);
    EXPECT_FALSE(restoredFade.IsUntouched());
    EXPECT_TRUE(restoredFade.IsPlaying());
    EXPECT_FLOAT_EQ(restoredFade.GetStartTime(), startTime);
    const auto& model = KindOf<SceneModelSubAnimation>(SubAnimationModel);
    ASSERT_NE(model.GetModelCopy(), nullptr);
    EXPECT_FLOAT_EQ(model.GetControl()->position, modelPosition);
    EXPECT_EQ(model.GetRuns().runsDone, runs);
    EXPECT_EQ(model.GetControl()->sequences[0], std::make_pair(1u, 8u));
    const auto& shader = KindOf<SceneShaderSubAnimation>(SubAnimationShader);
    EXPECT_EQ(shader.GetResourceName(), "strip");
    EXPECT_EQ(shader.GetControl()->sequences[0], std::make_pair(2u, 6u));
    const auto& movement = KindOf<SceneMovementSubAnimation>(SubAnimationMovement);
    ASSERT_NE(movement.GetCounter(), nullptr);
    EXPECT_EQ(movement.GetPath().size(), 3u);
    // 13 units lie on the second leg, which starts at point 1.
    EXPECT_EQ(movement.GetCurrentPoint(), 1);
    const auto& follow = KindOf<SceneFollowMouseSubAnimation>(SubAnimationFollowMouse);
    // The drop was given 13 frames before the save, more than its glide needs, so it is saved as
    // put.
    EXPECT_EQ(follow.GetDragState(), SceneFollowMouseSubAnimation::DragPut);
    EXPECT_FLOAT_EQ(follow.GetOffset().x, offset.x);

    // The layer's own clock is not part of the animation state: start it
    // where the saved layer was.
    Layer().SetLayerTime(1.3f);
    Frame();
    // One frame on, at 1.4 s, the fade has gained 0.1 / 2 = 0.05 and the movement has reached 14
    // units, which is y = 4 on the second leg.
    EXPECT_NEAR(Sprite().GetColor().a, alpha + 0.05f, kNear);
    EXPECT_NEAR(Sprite().GetPosition().y, 4.0f, 0.01f);
}

TEST_F(ScenePictureKindsTest, UntouchedKindsSaveDefaultsAndRestoreNothing) {
    Build("<pic alpha='0.5'/>", "<a><fade time='2' alpha='0 1'/></a>");
    std::unique_ptr<SceneAnimationState> state(Layer().GetAnimation()->CreateState());
    Layer().GetAnimation()->SaveState(*state);
    // No animation has been played, so the kinds numbered below SubAnimationWindow must all be
    // marked untouched in the saved state.
    for (int type = 0; type < SubAnimationWindow; ++type) EXPECT_TRUE(state->entries[size_t(type)]->untouched) << type;
    RestoreIntoFreshScene();
    Frames(3);
    EXPECT_TRUE(KindOf(SubAnimationFade).IsUntouched());
    // The 0.5 comes from the scene's own XML. A fade restored from the saved defaults as if it had
    // run would have written over it.
    EXPECT_NEAR(Sprite().GetColor().a, 0.5f, kNear);
}

}  // namespace
}  // namespace SceneTests
