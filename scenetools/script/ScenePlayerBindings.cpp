#include "scenetools/script/ScenePlayerBindings.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "scenetools/script/ScriptBindingTable.h"

#include <lua.hpp>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace SceneTools {

namespace {

ScenePlayer* P(const ScriptCall& call) { return call.Self<ScenePlayer>(); }

// Scripts ask for the same few variables by the same texts every frame. A
// text's address finds what the last lookup of that text found, without
// hashing the name again, as long as the manager's stamp says nothing was
// made or cleared since (a stamp is never the same in two managers); the
// name is compared too, since a text Lua collected may have left its address
// to another.
struct KeptLookup {
    uint64_t stamp = 0;
    const char* text = nullptr;
    std::string name;
    const std::string* value = nullptr;
};

// Each text may sit in any of a few places after the one its address picks,
// so that two texts that pick the same place (every script's names and the
// level's scenes' are looked up in one frame) do not put each other out at
// every frame; a text not found there takes the places in turn.
constexpr size_t kKeptPlaces = 256;
constexpr size_t kKeptWays = 4;

const std::string* FindVar(const SceneVariableManager& variables, const char* text, size_t length) {
    static thread_local std::array<KeptLookup, kKeptPlaces> kept;
    static thread_local size_t turn = 0;
    const auto address = reinterpret_cast<uintptr_t>(text);
    const size_t first = ((address >> 4) ^ (address >> 12)) % kKeptPlaces;
    for (size_t way = 0; way < kKeptWays; ++way) {
        const KeptLookup& entry = kept[(first + way) % kKeptPlaces];
        if (entry.text == text && entry.stamp == variables.GetStamp() && entry.name.size() == length &&
            std::memcmp(entry.name.data(), text, length) == 0)
            return entry.value;
    }
    KeptLookup& entry = kept[(first + turn++ % kKeptWays) % kKeptPlaces];
    entry.name.assign(text, length);
    entry.value = variables.FindVar(entry.name);
    entry.text = text;
    entry.stamp = variables.GetStamp();
    return entry.value;
}

int GetVar(ScriptCall& c) {
    size_t length = 0;
    const char* text = c.TextData(1, length);
    const SceneVariableManager* variables = P(c)->GetVariableManager();
    if (!text || !variables) return c.Push(P(c)->GetVar(c.Name(1)));
    const std::string* value = FindVar(*variables, text, length);
    return value ? c.Push(*value) : c.Push(std::string());
}

int WriteToLog(ScriptCall& c) {
    Kestrix::LogMessageText(Kestrix::ToWide(c.Text(1)), Kestrix::MessagePlain);
    return 0;
}

// Registration order; a later row with the Lua name of an earlier one
// replaces it in the class table and falls back to it when its own argument
// list does not match.
const ScriptBinding kRows[] = {
    {"Write", nullptr, "s", WriteToLog},
    {"dbg_write", "DbgWrite", "s", [](ScriptCall& c) { P(c)->DbgWrite(c.Text(1)); return 0; }},
    {"get_var", "GetVar", "s", GetVar},
    {"set_var", "SetVar", "ss", [](ScriptCall& c) { P(c)->SetVar(c.Text(1), c.Text(2)); return 0; }},
    {"create_timer", "CreateTimer", "sn",
     [](ScriptCall& c) { P(c)->CreateTimer(c.Text(1), c.Number(2), 0.0f); return 0; }},
    // The range goes in swapped; the game's scripts were written against it.
    {"create_timer", "CreateTimer", "snn",
     [](ScriptCall& c) { P(c)->CreateTimer(c.Text(1), c.Number(3), c.Number(2)); return 0; }},
    {"is_timer", "IsTimerElapsed", "s", [](ScriptCall& c) { return c.Push(P(c)->IsTimerElapsed(c.Name(1))); }},
    {"get_scene_time", "GetSceneTime", "", [](ScriptCall& c) { return c.Push(P(c)->GetSceneTime()); }},
    {"fire_event", "FireEvent", "s", [](ScriptCall& c) { P(c)->FireEvent(c.Text(1)); return 0; }},
    {"fire_event", "FireEvent", "sn", [](ScriptCall& c) { P(c)->FireEvent(c.Text(1), c.Number(2)); return 0; }},
    {"fire_event_on_layers", "FireEvent", "ss",
     [](ScriptCall& c) { P(c)->FireEvent(c.Text(1), c.Text(2), 0.0f); return 0; }},
    {"fire_event_on_layers", "FireEvent", "ssn",
     [](ScriptCall& c) { P(c)->FireEvent(c.Text(1), c.Text(2), c.Number(3)); return 0; }},
    {"play_animation_on_layer", "PlayAnimationOnLayer", "ss",
     [](ScriptCall& c) { P(c)->PlayAnimationOnLayer(c.Text(1), c.Text(2)); return 0; }},
    {"is_layer", "IsLayer", "s", [](ScriptCall& c) { return c.Push(P(c)->IsLayer(c.Text(1))); }},
    {"is_button_pushed", "IsButtonPushed", "s",
     [](ScriptCall& c) { return c.Push(P(c)->IsButtonPushed(c.Name(1))); }},
    {"get_check_box_state", "GetCheckBoxState", "s",
     [](ScriptCall& c) { return c.Push(P(c)->GetCheckBoxState(c.Text(1))); }},
    {"get_edit_box_value", "GetEditBoxValue", "s",
     [](ScriptCall& c) { return c.Push(P(c)->GetEditBoxValue(c.Text(1))); }},
    {"get_cursor_pos_x", "GetCursorPosX", "", [](ScriptCall& c) { return c.Push(P(c)->GetCursorPosX()); }},
    {"get_cursor_pos_y", "GetCursorPosY", "", [](ScriptCall& c) { return c.Push(P(c)->GetCursorPosY()); }},
    {"is_clicked_on_layer", "IsMouseClickedOnLayer", "s",
     [](ScriptCall& c) { return c.Push(P(c)->IsMouseClickedOnLayer(c.Text(1))); }},
    {"is_mouse_on_layer", "IsMouseOnLayer", "s",
     [](ScriptCall& c) { return c.Push(P(c)->IsMouseOnLayer(c.Text(1))); }},
    {"is_animation_complete", "IsAnimationComplete", "ss",
     [](ScriptCall& c) { return c.Push(P(c)->IsAnimationComplete(c.Text(1), c.Text(2))); }},
    {"is_playing_animation", "IsPlayingAnimation", "ss",
     [](ScriptCall& c) { return c.Push(P(c)->IsPlayingAnimation(c.Text(1), c.Text(2))); }},
    {"is_key_pressed", "IsKeyPressed", "s", [](ScriptCall& c) { return c.Push(P(c)->IsKeyPressed(c.Text(1))); }},
    {"is_key_pressed_once", "IsKeyPressedOnce", "s",
     [](ScriptCall& c) { return c.Push(P(c)->IsKeyPressedOnce(c.Text(1))); }},
    {"is_any_key_pressed", "IsAnyKeyPressed", "", [](ScriptCall& c) { return c.Push(P(c)->IsAnyKeyPressed()); }},
    {"is_any_key_pressed_once", "IsAnyKeyPressedOnce", "",
     [](ScriptCall& c) { return c.Push(P(c)->IsAnyKeyPressedOnce()); }},
    {"get_slider_tick", "GetSliderTickStr", "s",
     [](ScriptCall& c) { return c.Push(P(c)->GetSliderTickStr(c.Text(1))); }},
    {"get_slider_tick_count", "GetSliderTickCountStr", "s",
     [](ScriptCall& c) { return c.Push(P(c)->GetSliderTickCountStr(c.Text(1))); }},
    {"play_sound", "PlaySound", "s", [](ScriptCall& c) { P(c)->PlaySound(c.Text(1), 0); return 0; }},
    {"play_sound_in_group", "PlaySound", "si",
     [](ScriptCall& c) { P(c)->PlaySound(c.Text(1), static_cast<uint32_t>(c.Integer(2))); return 0; }},
    {"stop_sound", "StopSound", "s", [](ScriptCall& c) { P(c)->StopSound(c.Text(1)); return 0; }},
    {"stop_sound", "StopSound", "sn", [](ScriptCall& c) { P(c)->StopSound(c.Text(1), c.Number(2)); return 0; }},
    {"mute_sounds_group", "MuteSoundsGroup", "i",
     [](ScriptCall& c) { P(c)->MuteSoundsGroup(static_cast<uint32_t>(c.Integer(1))); return 0; }},
    {"unmute_sounds_group", "UnmuteSoundsGroup", "i",
     [](ScriptCall& c) { P(c)->UnmuteSoundsGroup(static_cast<uint32_t>(c.Integer(1))); return 0; }},
    {"set_sounds_group_volume_multiplier", "SetSoundsGroupVolumeMultiplier", "in",
     [](ScriptCall& c) {
         P(c)->SetSoundsGroupVolumeMultiplier(static_cast<uint32_t>(c.Integer(1)), c.Number(2));
         return 0;
     }},
    {"is_sound_complete", "IsSoundComplete", "s",
     [](ScriptCall& c) { return c.Push(P(c)->IsSoundComplete(c.Text(1))); }},
    {"is_playing_sound", "IsPlayingSound", "s",
     [](ScriptCall& c) { return c.Push(P(c)->IsPlayingSound(c.Text(1))); }},
};

const ScriptBindingTable kTable = {"SceneTools", "ScenePlayer", "SceneTools::ScenePlayer", kRows,
                                   sizeof(kRows) / sizeof(kRows[0])};

}  // namespace

int OpenScenePlayerBindings(lua_State* state) {
    RegisterScriptBindings(state, kTable);
    // tolua++'s own script helpers could hand the scene player to Lua's
    // collector (takeownership) or cast it; scripts get the package alone.
    lua_pushnil(state);
    lua_setglobal(state, "tolua");
    return 1;
}

void PushScenePlayer(lua_State* state, ScenePlayer* player) { PushScriptObject(state, kTable, player); }

}  // namespace SceneTools
