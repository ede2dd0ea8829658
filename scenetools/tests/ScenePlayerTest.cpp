// The scene player on a stepped clock of 0.1 s frames: events with delays
// drawn from the seeded generator, the layer filter, names in any case, the
// start and pause rules, variables, the aborting queries, the scripts' entry
// points in their order, restored scenes, and groups that share variables and
// events.

#include "tools/testsupport/engine/ThisFrame.h"
#include "tools/testsupport/scene/SceneTestWorld.h"

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/math/Random.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayersGroup.h"
#include "scenetools/SceneState.h"
#include "scenetools/animation/SceneAnimation.h"
#include "scenetools/animation/SceneSubAnimation.h"
#include "scenetools/animation/SceneSubAnimationType.h"
#include "scenetools/layers/SceneEvent.h"
#include "scenetools/layers/SceneEventManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdint>
#include <memory>
#include <string>

using namespace SceneTools;
using SceneTests::SceneTestWorld;

namespace {

// The generator's step written out here, so the test does not lean on the
// engine's own code for what it checks.
uint32_t NextSeed(uint32_t seed) { return seed * 1664525u + 1013904223u; }
// Takes bits 16 to 30 of the seed and scales them to 0..1, both ends included. A seed of
// 0x40000000 gives 16384 / 32767, just over 0.5.
float UnitOf(uint32_t seed) { return float((seed >> 16) & 0x7FFF) / 32767.0f; }

// Three layers subscribe to 'open' through map m: door, the knob inside it, and lamp, each with a
// start drawn between 1 and 2 s. On hud, 'Show_Hud' draws between 2 and 3 s, while the '2 0' of
// 'fixed' has no range and means 2 s exactly. The fade lasts 1 s, so its alpha equals the seconds
// since its start.
const char* const kEventScene =
    "<s><layers>"
    "<room><door maps='m'><knob maps='m'/></door><lamp maps='m'/></room>"
    "<hud maps='late'/>"
    "</layers>"
    "<animations><show><fade time='1' alpha='0 1'/></show></animations>"
    "<maps>"
    "<m><b event='open' animation='show' start_time='1 2'/></m>"
    "<late><b event='Show_Hud' animation='show' start_time='2 3'/><c event='fixed' animation='show' "
    "start_time='2 0'/></late>"
    "</maps></s>";

// The tests act on a ScenePlayer and step it with Frames, then read layers through the two small
// readers here. The world is a member, so each test gets new seeds, logs and files to work with,
// and it outlives the scenes held in the test bodies.
class ScenePlayerTest : public ::testing::Test {
protected:
    // Frames of 0.1 s, each the engine's begin-frame and the scene's update.
    void Frames(ScenePlayer& scene, int count) {
        for (int i = 0; i < count; ++i) {
            world.BeginFrame(0.1f);
            scene.Update(TestSupport::ThisFrame());
        }
    }
    // A kind stops being untouched as soon as it is given an instruction, even if its delay has
    // not passed. This can therefore tell which layers an event reached without stepping any
    // frames.
    static bool Touched(ScenePlayer& scene, const std::string& path) {
        return !scene.GetLayer(path)->GetAnimation()->GetSubAnimation(SubAnimationFade)->IsUntouched();
    }
    // Reads what the sprite shows now; a fade changes it only when the scene is updated.
    static float Alpha(ScenePlayer& scene, const std::string& path) {
        return scene.GetLayer(path)->GetSprite()->GetColor().a;
    }
    // Writes a script and a scene that runs it; "_init" plays a fade on lamp.
    std::unique_ptr<ScenePlayer> ScriptedScene(const std::string& script, const std::string& name = "s",
                                               SceneVariableManager* variables = nullptr,
                                               SceneEventManager* events = nullptr) {
        // Written before the scene is made, since the scene's XML names this file. The layer is
        // called lamp_ plus the scene's name, so that scenes with different names have different
        // layers, and the second script entry names no file at all.
        world.Write("data/scenes/test/" + name + ".lua", script);
        return world.MakeScene("<" + name + "><layers><lamp_" + name + " maps='m'/></layers>"
                               "<animations><show><fade time='1' alpha='0 1'/></show></animations>"
                               "<maps><m><b event='_init' animation='show'/></m></maps>"
                               "<scripts><main file_name='" + name + ".lua'/><none/></scripts></" + name + ">",
                               "data/scenes/test/" + name + ".xml", variables, events);
    }

    SceneTestWorld world;
};

// Each entry point appends its name to one variable, so the text records the calls in order.
// update also notes whether the fade is playing, which shows if '_init' has been fired yet. The
// layer name lamp_s is written out, so this script fits only a scene named 's'.
const char* const kOrderScript =
    "function add(scene, text) scene:set_var('order', scene:get_var('order') .. text .. ',') end\n"
    "function init(scene) add(scene, 'init') end\n"
    "function startup(scene) add(scene, 'startup') end\n"
    "function update(scene)\n"
    "  add(scene, 'update:' .. tostring(scene:is_playing_animation('fade', 'lamp_s')))\n"
    "end\n";

TEST_F(ScenePlayerTest, FilteredFiringDrawsForEverySubscription) {
    auto scene = world.MakeScene(kEventScene);
    scene->Start();
    // Runs the first frame before the seed is read, so that whatever a scene does once at its
    // start cannot disturb the count of draws.
    Frames(*scene, 1);
    const uint32_t before = Kestrix::GetRandomSeed();
    ASSERT_NE(scene->FireEvent("open", "door", 0.0f), nullptr);
    // Three subscriptions with a range, three draws, though lamp is skipped.
    EXPECT_EQ(Kestrix::GetRandomSeed(), NextSeed(NextSeed(NextSeed(before))));
    // The filter 'door' takes in the layer itself and the knob below it, but not its sibling lamp.
    // No frame is needed to see this, as the instruction arrives before its delay has passed.
    EXPECT_TRUE(Touched(*scene, "room/door"));
    EXPECT_TRUE(Touched(*scene, "room/door/knob"));
    EXPECT_FALSE(Touched(*scene, "room/lamp"));

    // A fixed start draws nothing and starts exactly 2 s later.
    const uint32_t seed = Kestrix::GetRandomSeed();
    scene->FireEvent("FIXED");
    EXPECT_EQ(Kestrix::GetRandomSeed(), seed);
    // Twenty frames are exactly the 2 s delay, so the fade stands at its start. Five more give an
    // alpha of 0.5.
    Frames(*scene, 20);
    EXPECT_NEAR(Alpha(*scene, "hud"), 0.0f, 1e-4f);
    Frames(*scene, 5);
    EXPECT_NEAR(Alpha(*scene, "hud"), 0.5f, 1e-3f);
}

TEST_F(ScenePlayerTest, RangesDelayByTheSeededGenerator) {
    auto scene = world.MakeScene(kEventScene);
    scene->Start();
    Frames(*scene, 1);
    Kestrix::SetRandomSeed(1235);
    // The range is 2 to 3 s, so the delay is 2 plus one draw. The step from 1235 gives 3069592598,
    // whose bits 16 to 30 are 14070, and 14070 / 32767 is about 0.429, so the fade starts at about
    // 2.429 s.
    const float delay = 2.0f + UnitOf(NextSeed(1235));
    // The map spells it Show_Hud; any case reaches it.
    ASSERT_NE(scene->FireEvent("SHOW_HUD"), nullptr);
    for (int frame = 1; frame <= 40; ++frame) {
        Frames(*scene, 1);
        // The alpha is 0 before the start and 1 after the end. At frame 30 it is about 3.0 - 2.429
        // = 0.571. Checking all 40 frames covers the wait, the fade and the time after it.
        const float expected = std::clamp(0.1f * float(frame) - delay, 0.0f, 1.0f);
        ASSERT_NEAR(Alpha(*scene, "hud"), expected, 2e-3f) << "frame " << frame << ", delay " << delay;
    }
}

TEST_F(ScenePlayerTest, UnknownEventsWarnAndInitNeverDoes) {
    auto scene = world.MakeScene(kEventScene);
    // Fired twice because the warning has to come each time, not only the first.
    EXPECT_EQ(scene->FireEvent("nothing"), nullptr);
    EXPECT_EQ(scene->FireEvent("nothing"), nullptr);
    EXPECT_EQ(world.Count(Kestrix::MessageWarning), 2u);
    EXPECT_TRUE(world.Logged(Kestrix::MessageWarning,
                             L"Scene 's': Trying to fire event 'nothing', but there are no layers subscribed to this "
                             L"event!"));
    // No layer here subscribes to '_init', yet the call returns an event and adds no warning to
    // the two above.
    EXPECT_NE(scene->FireEvent("_init"), nullptr);
    EXPECT_EQ(world.Count(Kestrix::MessageWarning), 2u);
    // The maps have already made 'open', and event names are compared without regard to case, so
    // this one counts as a duplicate.
    EXPECT_THROW(scene->GetEventManager()->CreateEvent("OPEN"), Kestrix::FatalError);
    EXPECT_TRUE(world.Logged(Kestrix::MessageFatal,
                             L"Duplicate event name error! Event with name 'openis already exist in scene!"));
}

TEST_F(ScenePlayerTest, StartAndPauseRules) {
    auto scene = world.MakeScene(kEventScene);
    EXPECT_EQ(scene->GetLoadState(), ScenePlayer::Loaded);
    // Before Start, neither pausing nor resuming changes the state; in particular, resuming must
    // not start the scene.
    scene->SetPaused(true);
    EXPECT_EQ(scene->GetPlayState(), ScenePlayer::NotStarted);
    scene->SetPaused(false);
    EXPECT_EQ(scene->GetPlayState(), ScenePlayer::NotStarted);
    // Updates before Start leave the clock at 0 and the init step still to come.
    Frames(*scene, 2);
    EXPECT_FLOAT_EQ(scene->GetSceneTime(), 0.0f);
    EXPECT_TRUE(scene->IsInitPending());

    scene->Start();
    Frames(*scene, 3);
    EXPECT_NEAR(scene->GetSceneTime(), 0.3f, 1e-5f);
    scene->FireEvent("fixed");
    const float layerTime = scene->GetLayer("hud")->GetLayerTime();
    scene->SetPaused(true);
    EXPECT_EQ(scene->GetPlayState(), ScenePlayer::Paused);
    // Start does not end a pause; only SetPaused(false) does.
    scene->Start();
    EXPECT_EQ(scene->GetPlayState(), ScenePlayer::Paused);
    // Three seconds, longer than the event's 2 s delay, so a layer clock that ran on during the
    // pause would have started the fade.
    Frames(*scene, 30);
    EXPECT_NEAR(scene->GetSceneTime(), 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(scene->GetLayer("hud")->GetLayerTime(), layerTime);
    scene->SetPaused(false);
    EXPECT_EQ(scene->GetPlayState(), ScenePlayer::Playing);
    // The delay goes on from where it stood: 2.5 s of playing after the event, less 2 s of
    // waiting, gives 0.5.
    Frames(*scene, 25);
    EXPECT_NEAR(Alpha(*scene, "hud"), 0.5f, 1e-3f);
}

TEST_F(ScenePlayerTest, VariablesAreReadWithoutBeingMade) {
    auto scene = world.MakeScene(kEventScene);
    SceneVariableManager& variables = *scene->GetVariableManager();
    EXPECT_EQ(scene->GetVar("missing"), "");
    // GetVar must not create what it reads, whereas GetVarRef below does create the variable it is
    // asked for.
    EXPECT_FALSE(variables.HasVar("missing"));
    variables.GetVarRef("made") = "x";
    EXPECT_EQ(scene->GetVar("made"), "x");
    // Unlike event names, variable names keep their case, so 'Made' and 'made' are two variables.
    scene->SetVar("Made", "y");
    EXPECT_EQ(scene->GetVar("made"), "x");
    EXPECT_EQ(scene->GetVar("Made"), "y");
    EXPECT_TRUE(scene->OwnsVariables());
    std::unique_ptr<SceneState> state(scene->CreateState());
    ASSERT_NE(state->variables, nullptr);
    scene->SaveState(*state);
    // Saved as one flat list of name, value, name, value, in order of name. Capitals sort first,
    // so 'Made' comes before 'made'.
    EXPECT_EQ(state->variables->strings, (std::vector<std::string>{"Made", "y", "made", "x"}));

    // Declared before the scene that uses it, so that it is destroyed after that scene.
    SceneVariableManager shared;
    auto sharing = world.MakeScene(kEventScene, "data/scenes/test/other.xml", &shared);
    sharing->SetVar("k", "v");
    EXPECT_EQ(shared.GetVar("k"), "v");
    std::unique_ptr<SceneState> sharedState(sharing->CreateState());
    // A scene saves only variables it owns. For shared ones the state has no place at all, so a
    // caller must check the pointer before using it.
    EXPECT_EQ(sharedState->variables, nullptr);
}

TEST_F(ScenePlayerTest, QueriesOnMissingOrMismatchedLayersAbort) {
    auto scene = world.MakeScene(
        "<s><layers><plain/><button type='button' size='4 4'/></layers>"
        "<animations><show><fade time='1'/></show></animations><maps/></s>");
    // Pairs of a call and the message it must end with. The layers are chosen to fit: 'none' does
    // not exist, 'plain' is neither a button nor an edit box, and 'button' is not a checkbox.
    const struct {
        std::function<void()> call;
        const wchar_t* text;
    } cases[] = {
        {[&] { scene->PlayAnimationOnLayer("show", "none"); },
         L"Scene 's'. Function PlayAnimationOnLayer(): Can't find layer with name 'none'!"},
        {[&] { scene->PlayAnimationOnLayer("hide", "plain"); },
         L"Scene 's' . Function PlayAnimationOnLayer(): Can't find animation with name 'hide'!"},
        {[&] { scene->IsAnimationComplete("fade", "none"); },
         L"Scene 's'. Function IsAnimationComplete(): Cannot find layer 'none'!"},
        {[&] { scene->IsPlayingAnimation("window", "plain"); },
         L"Scene 's'. Function IsPlayingAnimation(): Unknown sub animation type 'window'!"},
        {[&] { scene->IsButtonPushed("none"); }, L"Scene 's'. Function IsButtonPushed(): Can't find button 'none' in scene!"},
        {[&] { scene->IsButtonPushed("plain"); }, L"Scene 's'. Function IsButtonPushed(): Layer 'plain' is not a button!"},
        {[&] { scene->GetCheckBoxState("button"); },
         L"Scene 's'. Function GetCheckBoxState(): Layer 'button' is not a checkbox!"},
        {[&] { scene->GetEditBoxValue("none"); }, L"Scene 's'. Function GetEditBoxValue(): Can't find layer 'none' in scene!"},
        {[&] { scene->GetEditBoxValue("plain"); }, L"Scene 's'. Function GetEditBoxValue(): Layer 'plain' is not an editbox!"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that a message from an earlier one cannot satisfy the check.
        world.ClearLog();
        EXPECT_THROW(c.call(), Kestrix::FatalError) << Kestrix::ToUtf8(c.text);
        EXPECT_TRUE(world.Logged(Kestrix::MessageFatal, c.text)) << Kestrix::ToUtf8(c.text);
    }
    // Queries that never fail, and a layer the container hides from input.
    EXPECT_FALSE(scene->IsButtonPushed("button"));
    // With input off, asking about 'plain' as a button or 'none' as an edit box gives false or an
    // empty text, where the same calls stopped the program above.
    scene->GetLayerContainer()->SetAcceptsInput(false);
    EXPECT_FALSE(scene->IsButtonPushed("plain"));
    EXPECT_EQ(scene->GetEditBoxValue("none"), "");
    EXPECT_FALSE(scene->IsMouseOnLayer("none"));
    EXPECT_FALSE(scene->IsTimerElapsed("none"));
    EXPECT_FALSE(scene->IsSoundComplete("none"));
    EXPECT_EQ(scene->DbgWrite("text"), "text");

    // Playing shows a hidden layer at once.
    Kestrix::GUIWindow* window = scene->GetLayer("plain")->GetWindow();
    // Hidden by hand, so that the check below can tell that PlayAnimationOnLayer itself shows the
    // window; no frame runs in between.
    window->visible = false;
    window->UpdateVisibility();
    scene->PlayAnimationOnLayer("show", "plain");
    EXPECT_TRUE(window->visible);
    EXPECT_TRUE(scene->IsPlayingAnimation("fade", "plain"));
}

// A button pressed while its scene took no input (a close-up lay over it)
// is not pushed when the mouse is let go over it after the scene took
// input again; the next whole click pushes it.
TEST_F(ScenePlayerTest, AButtonPressedWhileTheSceneTookNoInputIsNotPushedAtItsRelease) {
    auto scene = world.MakeScene("<s><layers><button type='button' size='8 8'/></layers><animations/><maps/></s>");
    scene->Start();
    // Plays one frame with the cursor at (4, 4), inside the 8 by 8 button. `down` is the held
    // state and `pressed` marks only the frame in which it goes down. Input is switched before the
    // update, so the update already works with the new setting.
    const auto frame = [&](bool accepts, bool down, bool pressed) {
        scene->GetLayerContainer()->SetAcceptsInput(accepts);
        world.Cursor(4.0f, 4.0f, down, pressed);
        world.BeginFrame(0.05f);
        scene->Update(TestSupport::ThisFrame());
        return scene->IsButtonPushed("button");
    };
    // The two passes share one scene, and the refused press comes first. The second pass is then
    // the next whole click, and it fails if the first left anything behind.
    for (const bool acceptsAtPress : {false, true}) {
        SCOPED_TRACE(acceptsAtPress);
        EXPECT_FALSE(frame(true, false, false));
        EXPECT_FALSE(frame(acceptsAtPress, true, true));
        EXPECT_FALSE(frame(true, true, false));
        // The release comes while input is accepted in both passes, so the result depends only on
        // whether the press was accepted.
        EXPECT_EQ(frame(true, false, false), acceptsAtPress);
    }
}

TEST_F(ScenePlayerTest, ScriptsRunInitStartupUpdateThenTheInitEvent) {
    auto scene = ScriptedScene(kOrderScript);
    scene->Start();
    Frames(*scene, 1);
    // "_init" fires after the scripts, so update does not see its fade yet.
    EXPECT_EQ(scene->GetVar("order"), "init,startup,update:false,");
    Frames(*scene, 1);
    EXPECT_EQ(scene->GetVar("order"), "init,startup,update:false,update:true,");

    // A restored playing scene runs startup once more, never init or "_init".
    std::unique_ptr<SceneState> state(scene->CreateState());
    // Saved in the second frame of play, while the fade still runs, so the restored script must
    // find it playing.
    scene->SaveState(*state);
    scene.reset();
    auto restored = ScriptedScene(kOrderScript);
    restored->RestoreState(*state);
    // Cleared after the restore, because RestoreState brings back the old text along with the
    // other variables. What is read below was written by the restored scene alone.
    restored->SetVar("order", "");
    EXPECT_EQ(restored->GetPlayState(), ScenePlayer::Playing);
    Frames(*restored, 1);
    EXPECT_EQ(restored->GetVar("order"), "startup,update:true,");
    // Two frames before the save and one after it.
    EXPECT_NEAR(restored->GetSceneTime(), 0.3f, 1e-5f);
}

TEST_F(ScenePlayerTest, StatesCarryLayersTimersVariablesAndTheClock) {
    auto scene = world.MakeScene(kEventScene);
    scene->Start();
    Frames(*scene, 2);
    scene->FireEvent("fixed");
    // 22 frames after the event are 2.2 s, so the fade on hud is under way and has reached 0.2
    // when the timer is made.
    Frames(*scene, 22);
    scene->CreateTimer("t", 5.0f);
    Frames(*scene, 1);
    scene->SetVar("v", "1");
    SceneLayer* lamp = scene->GetLayer("room/lamp");
    // Values that differ from the scene file's, so that the checks below can only pass if they
    // were carried over by the state.
    lamp->GetSprite()->SetPosition(Kestrix::Vector2(3.0f, 4.0f));
    lamp->GetSprite()->SetAlpha(0.25f);
    lamp->SetCursor("hand");
    lamp->GetWindow()->visible = false;
    lamp->SetEnabled(false);
    scene->SetPaused(true);
    std::unique_ptr<SceneState> state(scene->CreateState());
    scene->SaveState(*state);

    // The first scene stays alive, so that its hud layer can be compared directly with the
    // restored one.
    auto fresh = world.MakeScene(kEventScene, "data/scenes/test/again.xml");
    fresh->RestoreState(*state);
    EXPECT_EQ(fresh->GetPlayState(), ScenePlayer::Paused);
    EXPECT_NEAR(fresh->GetSceneTime(), 2.5f, 1e-4f);
    EXPECT_EQ(fresh->GetVar("v"), "1");
    SceneLayer* restored = fresh->GetLayer("room/lamp");
    EXPECT_FLOAT_EQ(restored->GetSprite()->GetPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(restored->GetSprite()->GetColor().a, 0.25f);
    EXPECT_EQ(restored->GetCursor(), "hand");
    EXPECT_FALSE(restored->GetWindow()->visible);
    EXPECT_FALSE(restored->GetWindow()->enabled);
    EXPECT_NEAR(fresh->GetLayer("hud")->GetLayerTime(), scene->GetLayer("hud")->GetLayerTime(), 1e-5f);
    EXPECT_NEAR(Alpha(*fresh, "hud"), Alpha(*scene, "hud"), 1e-5f);
    // The timer goes on from where it stood once the scene plays again.
    fresh->SetPaused(false);
    // The timer had run one frame before the save, so 0.1 + 4.8 = 4.9 s of its 5 have passed.
    Frames(*fresh, 48);
    EXPECT_FALSE(fresh->IsTimerElapsed("t"));
    // 4.9 s of 5: one more step past the end (the frame's purge would drop it).
    world.BeginFrame(0.2f);
    fresh->AdvanceTimers();
    EXPECT_TRUE(fresh->IsTimerElapsed("t"));
}

TEST_F(ScenePlayerTest, ScriptsMemoryIsPrintedWhileTheSwitchIsOn) {
    std::string value = "1";
    // The variable is tied to the address of a local string, so it has to be unregistered before
    // this test returns; the config belongs to the world, which lives longer.
    world.config.RegisterVariable("0", "d_print_frame_scripts_memory", Kestrix::ConfigString, false, &value);
    world.config.SetValueText("d_print_frame_scripts_memory", "1");
    auto scene = ScriptedScene(kOrderScript);
    // The scene has not been started, but the line is printed all the same. The text checked stops
    // after '0.', since the amount itself can vary.
    Frames(*scene, 1);
    EXPECT_TRUE(world.Logged(Kestrix::MessagePlain, L"Scene 's' Scripts Memory Used: 0."));
    world.ClearLog();
    world.config.SetValueText("d_print_frame_scripts_memory", "0");
    Frames(*scene, 1);
    EXPECT_FALSE(world.Logged(Kestrix::MessagePlain, L"Scripts Memory Used"));
    // The setting is kept between frames: a value typed later still counts
    // from the next frame on.
    world.config.Execute("d_print_frame_scripts_memory 1");
    Frames(*scene, 1);
    EXPECT_TRUE(world.Logged(Kestrix::MessagePlain, L"Scene 's' Scripts Memory Used: 0."));
    world.config.UnregisterVariable("d_print_frame_scripts_memory");
}

TEST_F(ScenePlayerTest, GroupsShareVariablesEventsAndPhases) {
    SceneVariableManager variables;
    SceneEventManager events;
    // Held by pointer so that the group can be destroyed early, while the two managers declared
    // above still exist and can be looked at.
    auto owned = std::make_unique<ScenePlayersGroup>(world.keeper.get(), world.textTool.get(), nullptr, &variables,
                                                     &events);
    ScenePlayersGroup& group = *owned;
    // The first script counts its updates in x, and the second copies x to 'seen' in the same
    // frame. If the scenes ran in the other order, 'seen' would lag one behind.
    world.Write("data/scenes/test/a.lua",
                "n = 0\nfunction update(scene) n = n + 1; scene:set_var('x', tostring(n)) end\n");
    world.Write("data/scenes/test/b.lua", "function update(scene) local x = scene:get_var('x'); scene:set_var('seen', x) end\n");
    world.Write("data/scenes/test/a.xml",
                "<a><layers><la maps='m'/></layers><animations><show><fade time='1' alpha='0 1'/></show></animations>"
                "<maps><m><b event='ping' animation='show'/></m></maps><scripts><s file_name='a.lua'/></scripts></a>");
    world.Write("data/scenes/test/b.xml",
                "<b><layers><lb maps='m'/></layers><animations><show><fade time='1' alpha='0 1'/></show></animations>"
                "<maps><m><b event='PING' animation='show'/></m></maps><scripts><s file_name='b.lua'/></scripts></b>");
    ScenePlayer* a = group.AddScene("data\\scenes\\test\\a.xml", world.gui->GetMiddleLayer(), nullptr, nullptr, "");
    ScenePlayer* b = group.AddScene("data\\scenes\\test\\b.xml", world.gui->GetMiddleLayer(), nullptr, nullptr, "bee");
    // An empty name leaves the scene its own, 'a'; a given one, 'bee', takes the place of it.
    EXPECT_EQ(group.GetNames(), (std::vector<std::string>{"a", "bee"}));
    EXPECT_EQ(a->GetVariableManager(), &variables);

    // Not started, yet their scripts run; the second sees the first's value
    // of the same frame.
    for (int i = 0; i < 3; ++i) {
        world.BeginFrame(0.1f);
        group.Update(TestSupport::ThisFrame());
    }
    EXPECT_EQ(variables.GetVar("x"), "3");
    EXPECT_EQ(variables.GetVar("seen"), "3");
    // Turns each logged error into a failure that shows its text, which explains more than a wrong
    // counter would.
    for (auto& m : world.Messages(Kestrix::MessageError)) ADD_FAILURE() << Kestrix::ToUtf8(m);
    // Scripts ran for three frames, yet the layer's clock stands still, because b has not been
    // started.
    EXPECT_FLOAT_EQ(b->GetLayer("lb")->GetLayerTime(), 0.0f);

    // One event, subscribed by both scenes, fired through either.
    a->Start();
    b->Start();
    // The fourth update of the group, which is why x ends at 4.
    world.BeginFrame(0.1f);
    group.Update(TestSupport::ThisFrame());
    // Fired through a alone. 'ping' and 'PING' are one event in the shared manager, so the layer
    // of b gets the instruction too, without another frame.
    a->FireEvent("ping");
    EXPECT_TRUE(b->IsPlayingAnimation("fade", "lb"));
    EXPECT_TRUE(a->IsPlayingAnimation("fade", "la"));
    group.SetPaused(true);
    EXPECT_EQ(a->GetPlayState(), ScenePlayer::Paused);
    EXPECT_EQ(b->GetPlayState(), ScenePlayer::Paused);

    // The shared managers outlive the group; the events forget its layers.
    EXPECT_EQ(events.FindEvent("ping")->GetSubscriptions().size(), 2u);
    owned.reset();
    EXPECT_TRUE(events.FindEvent("ping")->GetSubscriptions().empty());
    EXPECT_EQ(variables.GetVar("x"), "4");
}


}  // namespace
