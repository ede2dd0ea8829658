// Scene scripts inside a scene on a clock the test steps: the entry points'
// order, every binding of the scene player with its results, argument
// errors the player's queries raise, and errors that must not pile up or be
// swallowed. The binding library's own argument errors and the overloads'
// fallback are a scripted scene (scenes/wrong_arguments_...).

#include "engine/core/Controls.h"
#include "engine/core/Error.h"
#include "engine/core/FrameInput.h"
#include "engine/core/MessageManager.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/managers/SceneTimer.h"
#include "scenetools/managers/SceneTimerManager.h"
#include "scenetools/script/LuaScript.h"
#include "scenetools/script/SceneScriptManager.h"
#include "tools/testsupport/engine/ThisFrame.h"
#include "tools/testsupport/scene/SceneTestWorld.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

using SceneTools::ScenePlayer;

namespace {

// A room with a door, one layer of each queried control kind (the edit box
// holding "abc", the slider on tick 2 of 5), a fade bound to "_init" on the
// room and the scene's one script with an include.
const char* const kScene =
    "<bindings_scene>"
    "  <layers>"
    "    <room size='4 4' maps='start'><door size='2 2' position='30 30'/></room>"
    "    <button type='button' size='4 4' position='20 20'/>"
    "    <box type='check_box' size='4 4' position='30 20'/>"
    "    <name type='edit_box' size='4 4' position='40 20' text=\"'abc'\"/>"
    "    <dial type='slider' size='4 4' position='50 20' tick_count='5' tick='2'/>"
    "  </layers>"
    "  <animations><show><fade time='5' alpha='0 1'/></show></animations>"
    "  <maps><start><bind event='_init' animation='show'/></start></maps>"
    "  <scripts><script file_name='main.lua'><include file_name='show.lua'/></script></scripts>"
    "</bindings_scene>";

// Logs a label and every value given, as text, joined by commas.
const char* const kShow =
    "function show(label, ...)\n"
    "  local parts = {}\n"
    "  for i = 1, select('#', ...) do parts[i] = tostring((select(i, ...))) end\n"
    "  Write(label .. ': ' .. table.concat(parts, ','))\n"
    "end\n";

class SceneScriptBindingsTest : public ::testing::Test {
protected:
    SceneScriptBindingsTest() { world.ClearLog(); }

    std::unique_ptr<ScenePlayer> Scene(const std::string& script) {
        world.Write("data/scenes/test/show.lua", kShow);
        world.Write("data/scenes/test/main.lua", script);
        auto scene = world.MakeScene(kScene);
        scene->Start();
        return scene;
    }

    void Frame(ScenePlayer& scene) {
        world.BeginFrame(0.1f);
        scene.Update(TestSupport::ThisFrame());
    }

    lua_State* State(const ScenePlayer& scene) const {
        return scene.GetScriptManager()->GetScripts().at("main.lua")->GetState();
    }

    std::vector<std::wstring> Plain() const { return world.Messages(Kestrix::MessagePlain); }

    // After a failed call the script's stack is as it was and its function
    // "alive" still answers.
    void ExpectWhole(ScenePlayer& scene) {
        EXPECT_EQ(lua_gettop(State(scene)), 0);
        world.ClearLog();
        scene.GetScriptManager()->CallFunction("alive");
        EXPECT_EQ(Plain(), std::vector<std::wstring>{L"alive"});
    }

    SceneTests::SceneTestWorld world;
};

TEST_F(SceneScriptBindingsTest, TheEntryPointsRunInitStartupUpdateThenTheInitEventAndLaterOnlyUpdate) {
    auto scene = Scene(
        "function init(scene) Write('init') end\n"
        "function startup(scene) Write('startup') end\n"
        "function update(scene) Write('update ' .. tostring(scene:is_playing_animation('fade', 'room'))) end\n");
    // Not started: nothing runs.
    auto idle = world.MakeScene(kScene, "data/scenes/test/idle.xml");
    world.ClearLog();
    Frame(*idle);
    EXPECT_TRUE(Plain().empty());

    Frame(*scene);
    // "_init" starts the room's fade after the scripts ran.
    EXPECT_EQ(Plain(), (std::vector<std::wstring>{L"init", L"startup", L"update false"}));
    EXPECT_TRUE(scene->IsPlayingAnimation("fade", "room"));
    world.ClearLog();
    Frame(*scene);
    EXPECT_EQ(Plain(), std::vector<std::wstring>{L"update true"});
}

TEST_F(SceneScriptBindingsTest, EveryBindingHandsBackItsResultAndItsTextArguments) {
    auto scene = Scene(
        "function check(scene)\n"
        "  show('Write', Write('abc'))\n"
        "  show('dbg_write', scene:dbg_write('d'))\n"
        "  show('set_var', scene:set_var('v', 'value'))\n"
        "  show('get_var', scene:get_var('v'))\n"
        "  show('get_var missing', scene:get_var('nothing'))\n"
        "  show('get_var number', scene:get_var(7))\n"
        "  show('create_timer', scene:create_timer('one', 0.5))\n"
        "  show('create_timer range', scene:create_timer('range', 1, 2))\n"
        "  show('is_timer', scene:is_timer('one'))\n"
        "  show('get_scene_time', scene:get_scene_time())\n"
        "  show('fire_event', scene:fire_event('_init'))\n"
        "  show('fire_event time', scene:fire_event('_init', 0.5))\n"
        "  show('fire_event_on_layers', scene:fire_event_on_layers('_init', 'room'))\n"
        "  show('fire_event_on_layers time', scene:fire_event_on_layers('_init', 'room', 0.5))\n"
        "  show('play_animation_on_layer', scene:play_animation_on_layer('show', 'room/door'))\n"
        "  show('is_layer', scene:is_layer('room/door'))\n"
        "  show('is_layer missing', scene:is_layer('room/window'))\n"
        "  show('is_button_pushed', scene:is_button_pushed('button'))\n"
        "  show('get_check_box_state', scene:get_check_box_state('box'))\n"
        "  show('get_edit_box_value', scene:get_edit_box_value('name'))\n"
        "  show('get_cursor_pos_x', scene:get_cursor_pos_x())\n"
        "  show('get_cursor_pos_y', scene:get_cursor_pos_y())\n"
        "  show('is_clicked_on_layer', scene:is_clicked_on_layer('button'))\n"
        "  show('is_mouse_on_layer', scene:is_mouse_on_layer('button'))\n"
        "  show('is_animation_complete', scene:is_animation_complete('fade', 'room'))\n"
        "  show('is_playing_animation', scene:is_playing_animation('fade', 'room'))\n"
        "  show('is_key_pressed', scene:is_key_pressed('A'))\n"
        "  show('is_key_pressed_once', scene:is_key_pressed_once('A'))\n"
        "  show('is_any_key_pressed', scene:is_any_key_pressed())\n"
        "  show('is_any_key_pressed_once', scene:is_any_key_pressed_once())\n"
        "  show('get_slider_tick', scene:get_slider_tick('dial'))\n"
        "  show('get_slider_tick_count', scene:get_slider_tick_count('dial'))\n"
        "  show('play_sound', scene:play_sound('bell'))\n"
        "  show('play_sound_in_group', scene:play_sound_in_group('bell', 2))\n"
        "  show('stop_sound', scene:stop_sound('bell'))\n"
        "  show('stop_sound fade', scene:stop_sound('bell', 0.5))\n"
        "  show('mute_sounds_group', scene:mute_sounds_group(2))\n"
        "  show('unmute_sounds_group', scene:unmute_sounds_group(2))\n"
        "  show('set_sounds_group_volume_multiplier', scene:set_sounds_group_volume_multiplier(2, 0.5))\n"
        "  show('is_sound_complete', scene:is_sound_complete('bell'))\n"
        "  show('is_playing_sound', scene:is_playing_sound('bell'))\n"
        "end\n");
    // Every query has an answer that differs from its neighbours', so a row
    // wired to another query fails: the button is pushed (pressed and
    // released under the cursor) while the box stays cleared, the cursor is
    // on the button but no longer pressing, the room's fade plays and is not
    // complete, and A is held without having been pressed this frame.
    world.Cursor(21, 23);
    world.Press("A", true, false);
    Frame(*scene);
    world.Cursor(21, 23, true, true);
    Frame(*scene);
    world.Cursor(21, 23, false, false);
    Frame(*scene);
    // The calls between frames, where the player's own answers are the same.
    world.ClearLog();
    scene->GetScriptManager()->CallFunction("check");

    const ScenePlayer& s = *scene;
    const std::vector<std::wstring> expected = {
        L"abc",
        L"Write: abc",
        L"dbg_write: d",
        L"set_var: v,value",
        L"get_var: value,v",
        L"get_var missing: ,nothing",
        L"get_var number: ,7",
        L"create_timer: one",
        L"create_timer range: range",
        L"is_timer: false,one",
        L"get_scene_time: 0.30000001192093",
        L"fire_event: _init",
        L"fire_event time: _init",
        L"fire_event_on_layers: _init,room",
        L"fire_event_on_layers time: _init,room",
        L"play_animation_on_layer: show,room/door",
        L"is_layer: true,room/door",
        L"is_layer missing: false,room/window",
        L"is_button_pushed: true,button",
        L"get_check_box_state: false,box",
        L"get_edit_box_value: abc,name",
        L"get_cursor_pos_x: 21",
        L"get_cursor_pos_y: 23",
        L"is_clicked_on_layer: false,button",
        L"is_mouse_on_layer: true,button",
        L"is_animation_complete: false,fade,room",
        L"is_playing_animation: true,fade,room",
        L"is_key_pressed: true,A",
        L"is_key_pressed_once: false,A",
        L"is_any_key_pressed: true",
        L"is_any_key_pressed_once: false",
        L"get_slider_tick: 2,dial",
        L"get_slider_tick_count: 5,dial",
        L"play_sound: bell",
        L"play_sound_in_group: bell",
        L"stop_sound: bell",
        L"stop_sound fade: bell",
        L"mute_sounds_group: ",
        L"unmute_sounds_group: ",
        L"set_sounds_group_volume_multiplier: ",
        L"is_sound_complete: false,bell",
        L"is_playing_sound: false,bell",
    };
    EXPECT_EQ(Plain(), expected);
    EXPECT_TRUE(world.Messages(Kestrix::MessageError).empty());

    // What the calls did to the scene; the two-number timer takes its range
    // swapped, which still draws between the two.
    EXPECT_EQ(s.GetVar("v"), "value");
    EXPECT_EQ(s.GetTimerManager()->FindTimer("one")->duration, 0.5f);
    const float drawn = s.GetTimerManager()->FindTimer("range")->duration;
    EXPECT_GE(drawn, 1.0f);
    EXPECT_LE(drawn, 2.0f);
    EXPECT_TRUE(s.IsMouseOnLayer("button"));
    EXPECT_FALSE(s.IsMouseClickedOnLayer("button"));
}

// The scripts' key and click questions are put to the frame the scene was
// handed: the controls that frame was built from answer, not the ones in
// place, and a scene not yet updated has seen no key.
// A script reads the same names every frame; what it reads follows every
// change of a value, a variable made, all cleared, and many names at once
// (more than a lookup keeps, so that they push each other out).
TEST_F(SceneScriptBindingsTest, AVariableReadEveryFrameFollowsItsValueItsMakingAndTheClearing) {
    auto scene = Scene(
        "function update(scene)\n"
        // Only the last call hands back its name as well.
        "  show('vars', scene:get_var('v'), scene:get_var('w'), scene:get_var('_' .. 'v'))\n"
        "  local wrong = 0\n"
        "  for i = 1, 300 do\n"
        "    if scene:get_var('n' .. i) ~= scene:get_var('expected') .. i then wrong = wrong + 1 end\n"
        "  end\n"
        "  show('wrong', wrong)\n"
        "end\n");
    SceneTools::SceneVariableManager& variables = *scene->GetVariableManager();
    auto frame = [&](const std::string& expected) {
        for (int i = 1; i <= 300; ++i) variables.SetVar("n" + std::to_string(i), expected + std::to_string(i));
        variables.SetVar("expected", expected);
        world.ClearLog();
        Frame(*scene);
        return Plain();
    };
    const std::vector<std::wstring> none = {L"vars: ,,,_v", L"wrong: 0"};
    EXPECT_EQ(frame("a"), none);
    variables.SetVar("v", "one");
    EXPECT_EQ(frame("b"), (std::vector<std::wstring>{L"vars: one,,,_v", L"wrong: 0"}));
    variables.SetVar("v", "two");
    variables.SetVar("_v", "three");
    EXPECT_EQ(frame("c"), (std::vector<std::wstring>{L"vars: two,,three,_v", L"wrong: 0"}));
    variables.Clear();
    variables.SetVar("w", "four");
    EXPECT_EQ(frame("d"), (std::vector<std::wstring>{L"vars: ,four,,_v", L"wrong: 0"}));
    variables.Clear();
    world.ClearLog();
    Frame(*scene);
    EXPECT_EQ(Plain(), (std::vector<std::wstring>{L"vars: ,,,_v", L"wrong: 300"}));
}

TEST_F(SceneScriptBindingsTest, KeysAndClicksAreTheFrameHandedToTheScene) {
    auto scene = Scene(
        "function update(scene)\n"
        "  show('keys', scene:is_key_pressed('A'), scene:is_key_pressed_once('B'), scene:is_any_key_pressed(),\n"
        "       scene:is_any_key_pressed_once(), scene:is_clicked_on_layer('button'))\n"
        "end\n");
    world.Cursor(21, 23, true, true);
    world.Press("A", true, false);
    world.Press("B", true, true);
    EXPECT_FALSE(scene->IsKeyPressed("A"));
    EXPECT_FALSE(scene->IsAnyKeyPressedOnce());
    EXPECT_FALSE(scene->IsMouseClickedOnLayer("button"));

    Kestrix::Controls frameKeys;
    world.BeginFrame(0.1f);
    world.ClearLog();
    scene->Update(Kestrix::FrameInput::From(world.engine.Timers(), frameKeys, Kestrix::Vector2(21.0f, 23.0f)));
    EXPECT_EQ(Plain(), std::vector<std::wstring>{L"keys: false,false,false,false,false,button"});

    world.ClearLog();
    scene->Update(TestSupport::ThisFrame());
    EXPECT_EQ(Plain(), std::vector<std::wstring>{L"keys: true,true,true,true,true,button"});
    // Between frames the scene answers from the last one.
    EXPECT_TRUE(scene->IsKeyPressedOnce("B"));
}

TEST_F(SceneScriptBindingsTest, ALayerOrKindAnAnimationQueryCannotUseIsAScriptError) {
    auto scene = Scene(
        "local function try(label, ...) show(label, pcall(...)) end\n"
        "function startup(scene)\n"
        "  try('missing layer', scene.is_animation_complete, scene, 'fade', 'attic')\n"
        "  try('unknown kind', scene.is_playing_animation, scene, 'spin', 'room')\n"
        "end\n"
        "function update(scene) scene:is_playing_animation('fade', 'attic') end\n");
    // Uncaught, it is logged like any script error and the scene goes on.
    Frame(*scene);
    EXPECT_NO_THROW(Frame(*scene));
    const std::vector<std::wstring> expected = {
        L"missing layer: false,error in function 'is_animation_complete': Scene 'bindings_scene'. Function "
        L"IsAnimationComplete(): Cannot find layer 'attic'!",
        L"unknown kind: false,error in function 'is_playing_animation': Scene 'bindings_scene'. Function "
        L"IsPlayingAnimation(): Unknown sub animation type 'spin'!",
    };
    EXPECT_EQ(Plain(), expected);
    const std::vector<std::wstring> errors = world.Messages(Kestrix::MessageError);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[1].find(L"error in function 'is_playing_animation': Scene 'bindings_scene'. Function "
                             L"IsPlayingAnimation(): Cannot find layer 'attic'!"), std::wstring::npos);
    EXPECT_EQ(world.Count(Kestrix::MessageFatal), 0u);
}

TEST_F(SceneScriptBindingsTest, AnUpdateThatFailsEveryFrameIsLoggedEachTimeAndLeavesTheStackAsItWas) {
    auto scene = Scene("function update(scene) scene:get_var() end\n");
    Frame(*scene);
    const int top = lua_gettop(State(*scene));
    world.ClearLog();
    for (int frame = 0; frame < 1000; ++frame) Frame(*scene);
    EXPECT_EQ(lua_gettop(State(*scene)), top);
    const std::vector<std::wstring> errors = world.Messages(Kestrix::MessageError);
    ASSERT_EQ(errors.size(), 1000u);
    // Without "attempt" Lua's text, with the caller's position, follows whole.
    EXPECT_EQ(errors[0],
              L"\nLua script: Error in file \"data/scenes/test/main.lua\" [string \"function update(scene) "
              L"scene:get_var() end...\"]:1: error in function 'get_var'.\n     argument #2 is '[no object]'; 'string' "
              L"expected.\n!");
}

// What a scene cannot serve (a layer, an animation, a kind it lacks, a
// control of another kind) fails the script's call with the service's text,
// through every binding that looks such things up; the game goes on.
TEST_F(SceneScriptBindingsTest, ArgumentsTheSceneCannotServeAreScriptErrorsOfEveryBinding) {
    const std::pair<const char*, const wchar_t*> cases[] = {
        {"scene:is_button_pushed('nowhere')", L"Function IsButtonPushed(): Can't find button 'nowhere' in scene!"},
        {"scene:is_button_pushed('box')", L"Function IsButtonPushed(): Layer 'box' is not a button!"},
        {"scene:get_check_box_state('button')", L"Function GetCheckBoxState(): Layer 'button' is not a checkbox!"},
        {"scene:get_edit_box_value('room')", L"Function GetEditBoxValue(): Layer 'room' is not an editbox!"},
        {"scene:is_animation_complete('nonsense', 'room')",
         L"Function IsAnimationComplete(): Unknown sub animation type 'nonsense'!"},
        {"scene:is_animation_complete('fade', 'nowhere')", L"Function IsAnimationComplete(): Cannot find layer 'nowhere'!"},
        {"scene:is_animation_complete('text_label', 'room')", L"IsSubAnimationComplete: Cannot find sub animation with type"},
        {"scene:is_playing_animation('text_label', 'room')", L"IsPlayingSubAnimation: Cannot find sub animation with type"},
        {"scene:play_animation_on_layer('missing', 'room')",
         L"Function PlayAnimationOnLayer(): Can't find animation with name 'missing'!"},
        {"scene:play_animation_on_layer('show', 'nowhere')",
         L"Function PlayAnimationOnLayer(): Can't find layer with name 'nowhere'!"},
        {"scene:get_slider_tick('room')", L"Cannot find slider 'room'!"},
        {"scene:get_slider_tick_count('nowhere')", L"Cannot find slider 'nowhere'!"},
    };
    for (const auto& [call, text] : cases) {
        SCOPED_TRACE(call);
        // The room's fade plays from the first frame on, so the room has an
        // animation to look into.
        auto scene = Scene(std::string("function alive() Write('alive') end\n"
                                       "function update(scene) if scene:get_scene_time() > 0.15 then ") +
                           call + " end end\n");
        world.ClearLog();
        for (int frame = 0; frame < 2; ++frame) EXPECT_NO_THROW(Frame(*scene));
        const std::vector<std::wstring> errors = world.Messages(Kestrix::MessageError);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind(L"\nLua script: Error in file \"data/scenes/test/main.lua\" ", 0), 0u);
        EXPECT_NE(errors[0].find(text), std::wstring::npos) << Kestrix::ToNarrow(errors[0]);
        EXPECT_EQ(world.Count(Kestrix::MessageFatal), 0u);
        ExpectWhole(*scene);
    }
    // A script may catch it like any error of its own.
    auto scene = Scene("function update(scene) show('caught', pcall(scene.is_animation_complete, scene, 'x', 'room')) end\n");
    world.ClearLog();
    Frame(*scene);
    EXPECT_TRUE(world.Messages(Kestrix::MessageError).empty());
    ASSERT_EQ(Plain().size(), 1u);
    EXPECT_EQ(Plain()[0].rfind(L"caught: false,error in function 'is_animation_complete': Scene '", 0), 0u);
    // From the engine's own code the same request is a fault that ends it.
    EXPECT_THROW(scene->IsAnimationComplete("x", "room"), Kestrix::FatalError);
}

// Data the engine cannot play, reached through a binding, still ends the
// frame, even when the script wraps the call in pcall.
TEST_F(SceneScriptBindingsTest, AnEngineErrorUnderABindingEndsTheFrameEvenThroughPcall) {
    std::string broken = kScene;
    broken.replace(broken.find("</animations>"), 0, "<broken><shader to_frame='1' loop='1'/></broken>");
    const char* scripts[] = {
        "function alive() Write('alive') end\nfunction update(scene) scene:play_animation_on_layer('broken', 'room') end\n",
        "function alive() Write('alive') end\n"
        "function update(scene) pcall(scene.play_animation_on_layer, scene, 'broken', 'room') end\n",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        world.Write("data/scenes/test/show.lua", kShow);
        world.Write("data/scenes/test/main.lua", script);
        auto scene = world.MakeScene(broken);
        scene->Start();
        world.BeginFrame(0.1f);
        EXPECT_THROW(scene->Update(TestSupport::ThisFrame()), Kestrix::FatalError);
        EXPECT_TRUE(world.Logged(Kestrix::MessageFatal, L"both 'to_frame' and 'loop' attributes specified"));
        ExpectWhole(*scene);
    }
}

// A script that runs away fails its call within the first stepped second, is
// reported once, and the scene around it goes on: its animation plays, it
// draws, and the script's other functions still answer.
TEST_F(SceneScriptBindingsTest, RunawayScriptsFailTheirCallsWithinTheLimitsWhileTheSceneGoesOn) {
    const std::pair<const char*, const wchar_t*> cases[] = {
        {"while true do end", L"instruction limit of 10000000 per call passed"},
        // A script's own pcall does not let it run on past the limit.
        {"while true do pcall(function() while true do end end) end", L"instruction limit of 10000000 per call passed"},
        {"local co = coroutine.wrap(function() while true do end end) co()",
         L"instruction limit of 10000000 per call passed"},
        {"local t = {} for i = 1, 1e9 do t[i] = i end", L"memory limit of 64 MB passed"},
        {"local s = string.rep('x', 2^30)", L"memory limit of 64 MB passed"},
    };
    for (const auto& [body, text] : cases) {
        SCOPED_TRACE(body);
        auto scene = Scene(std::string("function alive() Write('alive') end\nfunction update(scene) ") + body + " end\n");
        world.ClearLog();
        for (int frame = 0; frame < 10; ++frame) {
            Frame(*scene);
            world.Draw();
            if (frame == 0) {
                const std::vector<std::wstring> errors = world.Messages(Kestrix::MessageError);
                ASSERT_EQ(errors.size(), 1u);
                EXPECT_EQ(errors[0].rfind(L"\nLua script: Error in file \"data/scenes/test/main.lua\" ", 0), 0u);
                EXPECT_NE(errors[0].find(text), std::wstring::npos) << Kestrix::ToNarrow(errors[0]);
            }
        }
        // Reported once, though every frame's call failed the same way.
        EXPECT_EQ(world.Messages(Kestrix::MessageError).size(), 1u);
        EXPECT_NEAR(scene->GetSceneTime(), 1.0f, 0.001f);
        EXPECT_TRUE(scene->IsPlayingAnimation("fade", "room"));
        ExpectWhole(*scene);
    }
}

// Far below the limits, a script that works hard each frame is untouched.
TEST_F(SceneScriptBindingsTest, AnOrdinaryScriptIsUntouchedByTheLimits) {
    auto scene = Scene(
        "kept = {}\n"
        "function update(scene)\n"
        "  local sum = 0\n"
        "  for i = 1, 100000 do sum = sum + i end\n"
        "  kept[#kept + 1] = string.rep('y', 100000)\n"
        "  scene:set_var('sum', tostring(sum))\n"
        "end\n");
    for (int frame = 0; frame < 20; ++frame) Frame(*scene);
    EXPECT_TRUE(world.Messages(Kestrix::MessageError).empty());
    EXPECT_EQ(scene->GetVar("sum"), "5000050000");
}

// The limits are console variables, read when a script is made.
TEST_F(SceneScriptBindingsTest, TheLimitsAreConsoleVariables) {
    auto first = Scene("function update(scene) end\n");
    world.config.SetValueText("lua_memory_limit_mb", "1");
    world.config.SetValueText("lua_instruction_limit", "5000");
    const GameTools::LuaScriptLimits limits = SceneTools::SceneScriptManager::CurrentLimits();
    EXPECT_EQ(limits.memoryBytes, size_t{1} << 20);
    EXPECT_EQ(limits.instructions, 5000u);
    const std::pair<const char*, const wchar_t*> cases[] = {
        {"for i = 1, 10000 do end", L"instruction limit of 5000 per call passed"},
        {"local s = string.rep('x', 2^20)", L"memory limit of 1 MB passed"},
    };
    for (const auto& [body, text] : cases) {
        auto scene = Scene(std::string("function update(scene) ") + body + " end\n");
        world.ClearLog();
        Frame(*scene);
        ASSERT_EQ(world.Messages(Kestrix::MessageError).size(), 1u) << body;
        EXPECT_NE(world.Messages(Kestrix::MessageError)[0].find(text), std::wstring::npos) << body;
    }
    // Nonsense falls back to the defaults.
    world.config.SetValueText("lua_memory_limit_mb", "-3");
    world.config.SetValueText("lua_instruction_limit", "0");
    EXPECT_EQ(SceneTools::SceneScriptManager::CurrentLimits().memoryBytes, size_t{64} << 20);
    EXPECT_EQ(SceneTools::SceneScriptManager::CurrentLimits().instructions, 10000000u);
}

}  // namespace
