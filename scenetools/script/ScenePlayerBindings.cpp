#include "scenetools/script/ScenePlayerBindings.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "scenetools/ScenePlayer.h"

#include <tolua++.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace SceneTools {

namespace {

constexpr const char* kUserType = "SceneTools::ScenePlayer";
constexpr const char* kPendingErrorKey = "SceneTools.PendingError";

// Kept in the state's registry as a full userdata, so it dies with the state.
struct PendingError {
    std::exception_ptr error;
    char message[256] = {};
};

// One function of the package. `arguments` has a letter per argument after
// self: 's' text, 'n' number, 'i' integer. `operation` names the function in
// the invalid-self error; null for Write, which takes no self.
struct Binding {
    const char* luaName;
    const char* operation;
    const char* arguments;
    // Pushes the function's own results and returns their count; the texts
    // given are handed back afterwards by the caller.
    int (*run)(lua_State* state, ScenePlayer* player);
};

std::string Text(lua_State* state, int index) {
    size_t length = 0;
    const char* text = lua_tolstring(state, index, &length);
    return text ? std::string(text, length) : std::string();
}

// A script's number may be anything Lua holds; out of the target's range it
// is clamped rather than left to an undefined conversion.
float Number(lua_State* state, int index) {
    const double value = lua_tonumber(state, index);
    if (std::isnan(value) || std::isinf(value)) return static_cast<float>(value);
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(value);
}

int32_t Integer(lua_State* state, int index) {
    const double value = std::trunc(lua_tonumber(state, index));
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

int Bool(lua_State* state, bool value) {
    tolua_pushboolean(state, value ? 1 : 0);
    return 1;
}

int PushText(lua_State* state, const std::string& text) {
    lua_pushlstring(state, text.data(), text.size());
    return 1;
}

int PushNumber(lua_State* state, float value) {
    tolua_pushnumber(state, static_cast<lua_Number>(value));
    return 1;
}

int WriteToLog(lua_State* state, ScenePlayer*) {
    Kestrix::LogMessageText(Kestrix::ToWide(Text(state, 1)), Kestrix::MessagePlain);
    return 0;
}

// Registration order; a later row with the Lua name of an earlier one
// replaces it in the class table and falls back to it when its own argument
// list does not match.
const Binding kBindings[] = {
    {"Write", nullptr, "s", WriteToLog},
    {"dbg_write", "DbgWrite", "s", [](lua_State* s, ScenePlayer* p) { p->DbgWrite(Text(s, 2)); return 0; }},
    {"get_var", "GetVar", "s", [](lua_State* s, ScenePlayer* p) { return PushText(s, p->GetVar(Text(s, 2))); }},
    {"set_var", "SetVar", "ss", [](lua_State* s, ScenePlayer* p) { p->SetVar(Text(s, 2), Text(s, 3)); return 0; }},
    {"create_timer", "CreateTimer", "sn",
     [](lua_State* s, ScenePlayer* p) { p->CreateTimer(Text(s, 2), Number(s, 3), 0.0f); return 0; }},
    // The range goes in swapped; the game's scripts were written against it.
    {"create_timer", "CreateTimer", "snn",
     [](lua_State* s, ScenePlayer* p) { p->CreateTimer(Text(s, 2), Number(s, 4), Number(s, 3)); return 0; }},
    {"is_timer", "IsTimerElapsed", "s", [](lua_State* s, ScenePlayer* p) { return Bool(s, p->IsTimerElapsed(Text(s, 2))); }},
    {"get_scene_time", "GetSceneTime", "", [](lua_State* s, ScenePlayer* p) { return PushNumber(s, p->GetSceneTime()); }},
    {"fire_event", "FireEvent", "s", [](lua_State* s, ScenePlayer* p) { p->FireEvent(Text(s, 2)); return 0; }},
    {"fire_event", "FireEvent", "sn", [](lua_State* s, ScenePlayer* p) { p->FireEvent(Text(s, 2), Number(s, 3)); return 0; }},
    {"fire_event_on_layers", "FireEvent", "ss",
     [](lua_State* s, ScenePlayer* p) { p->FireEvent(Text(s, 2), Text(s, 3), 0.0f); return 0; }},
    {"fire_event_on_layers", "FireEvent", "ssn",
     [](lua_State* s, ScenePlayer* p) { p->FireEvent(Text(s, 2), Text(s, 3), Number(s, 4)); return 0; }},
    {"play_animation_on_layer", "PlayAnimationOnLayer", "ss",
     [](lua_State* s, ScenePlayer* p) { p->PlayAnimationOnLayer(Text(s, 2), Text(s, 3)); return 0; }},
    {"is_layer", "IsLayer", "s", [](lua_State* s, ScenePlayer* p) { return Bool(s, p->IsLayer(Text(s, 2))); }},
    {"is_button_pushed", "IsButtonPushed", "s",
     [](lua_State* s, ScenePlayer* p) { return Bool(s, p->IsButtonPushed(Text(s, 2))); }},
    {"get_check_box_state", "GetCheckBoxState", "s",
     [](lua_State* s, ScenePlayer* p) { return Bool(s, p->GetCheckBoxState(Text(s, 2))); }},
    {"get_edit_box_value", "GetEditBoxValue", "s",
     [](lua_State* s, ScenePlayer* p) { return PushText(s, p->GetEditBoxValue(Text(s, 2))); }},
    {"get_cursor_pos_x", "GetCursorPosX", "", [](lua_State* s, ScenePlayer* p) { return PushNumber(s, p->GetCursorPosX()); }},
    {"get_cursor_pos_y", "GetCursorPosY", "", [](lua_State* s, ScenePlayer* p) { return PushNumber(s, p->GetCursorPosY()); }},
    {"is_clicked_on_layer", "IsMouseClickedOnLayer", "s",
     [](lua_State* s, ScenePlayer* p) { return Bool(s, p->IsMouseClickedOnLayer(Text(s, 2))); }},
    {"is_mouse_on_layer", "IsMouseOnLayer", "s",
     [](lua_State* s, ScenePlayer* p) { return Bool(s, p->IsMouseOnLayer(Text(s, 2))); }},
    {"is_animation_complete", "IsAnimationComplete", "ss",
     [](lua_State* s, ScenePlayer* p) { return Bool(s, p->IsAnimationComplete(Text(s, 2), Text(s, 3))); }},
    {"is_playing_animation", "IsPlayingAnimation", "ss",
     [](lua_State* s, ScenePlayer* p) { return Bool(s, p->IsPlayingAnimation(Text(s, 2), Text(s, 3))); }},
    {"is_key_pressed", "IsKeyPressed", "s", [](lua_State* s, ScenePlayer* p) { return Bool(s, p->IsKeyPressed(Text(s, 2))); }},
    {"is_key_pressed_once", "IsKeyPressedOnce", "s",
     [](lua_State* s, ScenePlayer* p) { return Bool(s, p->IsKeyPressedOnce(Text(s, 2))); }},
    {"is_any_key_pressed", "IsAnyKeyPressed", "", [](lua_State* s, ScenePlayer* p) { return Bool(s, p->IsAnyKeyPressed()); }},
    {"is_any_key_pressed_once", "IsAnyKeyPressedOnce", "",
     [](lua_State* s, ScenePlayer* p) { return Bool(s, p->IsAnyKeyPressedOnce()); }},
    {"get_slider_tick", "GetSliderTickStr", "s",
     [](lua_State* s, ScenePlayer* p) { return PushText(s, p->GetSliderTickStr(Text(s, 2))); }},
    {"get_slider_tick_count", "GetSliderTickCountStr", "s",
     [](lua_State* s, ScenePlayer* p) { return PushText(s, p->GetSliderTickCountStr(Text(s, 2))); }},
    {"play_sound", "PlaySound", "s", [](lua_State* s, ScenePlayer* p) { p->PlaySound(Text(s, 2), 0); return 0; }},
    {"play_sound_in_group", "PlaySound", "si",
     [](lua_State* s, ScenePlayer* p) { p->PlaySound(Text(s, 2), static_cast<uint32_t>(Integer(s, 3))); return 0; }},
    {"stop_sound", "StopSound", "s", [](lua_State* s, ScenePlayer* p) { p->StopSound(Text(s, 2)); return 0; }},
    {"stop_sound", "StopSound", "sn", [](lua_State* s, ScenePlayer* p) { p->StopSound(Text(s, 2), Number(s, 3)); return 0; }},
    {"mute_sounds_group", "MuteSoundsGroup", "i",
     [](lua_State* s, ScenePlayer* p) { p->MuteSoundsGroup(static_cast<uint32_t>(Integer(s, 2))); return 0; }},
    {"unmute_sounds_group", "UnmuteSoundsGroup", "i",
     [](lua_State* s, ScenePlayer* p) { p->UnmuteSoundsGroup(static_cast<uint32_t>(Integer(s, 2))); return 0; }},
    {"set_sounds_group_volume_multiplier", "SetSoundsGroupVolumeMultiplier", "in",
     [](lua_State* s, ScenePlayer* p) {
         p->SetSoundsGroupVolumeMultiplier(static_cast<uint32_t>(Integer(s, 2)), Number(s, 3));
         return 0;
     }},
    {"is_sound_complete", "IsSoundComplete", "s",
     [](lua_State* s, ScenePlayer* p) { return Bool(s, p->IsSoundComplete(Text(s, 2))); }},
    {"is_playing_sound", "IsPlayingSound", "s",
     [](lua_State* s, ScenePlayer* p) { return Bool(s, p->IsPlayingSound(Text(s, 2))); }},
};

int FirstArgument(const Binding& binding) { return binding.operation ? 2 : 1; }

// The row registered under the same Lua name before this one, if any.
const Binding* Earlier(const Binding& binding) {
    const Binding* found = nullptr;
    for (const Binding* row = kBindings; row != &binding; ++row)
        if (std::strcmp(row->luaName, binding.luaName) == 0) found = row;
    return found;
}

bool ArgumentsMatch(lua_State* state, const Binding& binding, tolua_Error* error) {
    if (binding.operation && !tolua_isusertype(state, 1, kUserType, 0, error)) return false;
    int index = FirstArgument(binding);
    for (const char* kind = binding.arguments; *kind; ++kind, ++index) {
        const bool ok = *kind == 's' ? tolua_iscppstring(state, index, 0, error) : tolua_isnumber(state, index, 0, error);
        if (!ok) return false;
    }
    return tolua_isnoobj(state, index, error) != 0;
}

PendingError* GetPendingError(lua_State* state) {
    lua_getfield(state, LUA_REGISTRYINDEX, kPendingErrorKey);
    auto* pending = static_cast<PendingError*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    return pending;
}

int DestroyPendingError(lua_State* state) {
    static_cast<PendingError*>(lua_touserdata(state, 1))->~PendingError();
    return 0;
}

// Runs the binding's C++ side; false when it threw, the error kept in
// `pending` for the caller of the protected call. The catch blocks call no
// Lua function, since a Lua error must never leave one.
bool RunGuarded(lua_State* state, const Binding& binding, ScenePlayer* player, PendingError* pending, int* results) {
    try {
        *results = binding.run(state, player);
        return true;
    } catch (const std::exception& error) {
        if (pending) {
            pending->error = std::current_exception();
            std::snprintf(pending->message, sizeof(pending->message), "%s", error.what());
        }
    } catch (...) {
        if (pending) {
            pending->error = std::current_exception();
            std::snprintf(pending->message, sizeof(pending->message), "%s", "unknown error");
        }
    }
    return false;
}

// Lua errors jump over this frame, so it holds nothing with a destructor.
int Invoke(lua_State* state, const Binding& binding) {
    tolua_Error error;
    if (!ArgumentsMatch(state, binding, &error)) {
        if (const Binding* earlier = Earlier(binding)) return Invoke(state, *earlier);
        char message[128];
        std::snprintf(message, sizeof(message), "#ferror in function '%s'.", binding.luaName);
        tolua_error(state, message, &error);
        return 0;
    }
    ScenePlayer* player = nullptr;
    if (binding.operation) {
        player = static_cast<ScenePlayer*>(tolua_tousertype(state, 1, nullptr));
        if (!player) {
            char message[128];
            std::snprintf(message, sizeof(message), "invalid 'self' in function '%s'", binding.operation);
            tolua_error(state, message, nullptr);
        }
    }
    int results = 0;
    PendingError* pending = GetPendingError(state);
    if (!RunGuarded(state, binding, player, pending, &results)) {
        lua_pushstring(state, pending ? pending->message : "error in a scene binding");
        return lua_error(state);
    }
    int index = FirstArgument(binding);
    for (const char* kind = binding.arguments; *kind; ++kind, ++index) {
        if (*kind != 's') continue;
        size_t length = 0;
        // A nil passes tolua++'s text test; it went in as an empty text.
        if (const char* text = lua_tolstring(state, index, &length))
            lua_pushlstring(state, text, length);
        else
            lua_pushliteral(state, "");
        ++results;
    }
    return results;
}

int Dispatch(lua_State* state) {
    return Invoke(state, *static_cast<const Binding*>(lua_touserdata(state, lua_upvalueindex(1))));
}

void RegisterFunction(lua_State* state, const Binding& binding) {
    lua_pushstring(state, binding.luaName);
    lua_pushlightuserdata(state, const_cast<Binding*>(&binding));
    lua_pushcclosure(state, Dispatch, 1);
    lua_rawset(state, -3);
}

void CreatePendingError(lua_State* state) {
    new (lua_newuserdata(state, sizeof(PendingError))) PendingError();
    lua_newtable(state);
    lua_pushcfunction(state, DestroyPendingError);
    lua_setfield(state, -2, "__gc");
    lua_setmetatable(state, -2);
    lua_setfield(state, LUA_REGISTRYINDEX, kPendingErrorKey);
}

}  // namespace

int OpenScenePlayerBindings(lua_State* state) {
    CreatePendingError(state);
    tolua_open(state);
    tolua_usertype(state, kUserType);
    tolua_module(state, nullptr, 0);
    tolua_beginmodule(state, nullptr);
    RegisterFunction(state, kBindings[0]);
    tolua_module(state, "SceneTools", 0);
    tolua_beginmodule(state, "SceneTools");
    tolua_cclass(state, "ScenePlayer", kUserType, "", nullptr);
    tolua_beginmodule(state, "ScenePlayer");
    for (const Binding& binding : kBindings)
        if (binding.operation) RegisterFunction(state, binding);
    tolua_endmodule(state);
    tolua_endmodule(state);
    tolua_endmodule(state);
    // tolua++'s own script helpers could hand the scene player to Lua's
    // collector (takeownership) or cast it; scripts get the package alone.
    lua_pushnil(state);
    lua_setglobal(state, "tolua");
    return 1;
}

void PushScenePlayer(lua_State* state, ScenePlayer* player) { tolua_pushusertype(state, player, kUserType); }

std::exception_ptr TakePendingError(lua_State* state) {
    PendingError* pending = GetPendingError(state);
    if (!pending) return nullptr;
    std::exception_ptr error = pending->error;
    pending->error = nullptr;
    return error;
}

}  // namespace SceneTools
