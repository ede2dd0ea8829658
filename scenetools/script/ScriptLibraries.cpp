#include "scenetools/script/ScriptLibraries.h"

#include <lua.hpp>

namespace SceneTools {

namespace {

// Precompiled chunks are taken only from the script files themselves; a
// string built at run time must be source text, so no script can hand the
// interpreter bytecode it made or found.
int LoadText(lua_State* state, const char* text, size_t length, const char* name) {
    if (length > 0 && text[0] == LUA_SIGNATURE[0]) {
        lua_pushnil(state);
        lua_pushliteral(state, "binary chunks are not accepted");
        return 2;
    }
    if (luaL_loadbuffer(state, text, length, name) == 0) return 1;
    lua_pushnil(state);
    lua_insert(state, -2);
    return 2;
}

int LoadStringText(lua_State* state) {
    size_t length = 0;
    const char* text = luaL_checklstring(state, 1, &length);
    const char* name = luaL_optstring(state, 2, text);
    return LoadText(state, text, length, name);
}

// load(reader [, name]): the reader's pieces are joined first so the whole
// chunk can be checked before anything of it is loaded.
int LoadFromReader(lua_State* state) {
    luaL_checktype(state, 1, LUA_TFUNCTION);
    const char* name = luaL_optstring(state, 2, "=(load)");
    lua_settop(state, 2);
    luaL_Buffer buffer;
    luaL_buffinit(state, &buffer);
    for (;;) {
        lua_pushvalue(state, 1);
        lua_call(state, 0, 1);
        if (lua_isnil(state, -1)) {
            lua_pop(state, 1);
            break;
        }
        if (!lua_isstring(state, -1)) luaL_error(state, "reader function must return a string");
        if (lua_objlen(state, -1) == 0) {
            lua_pop(state, 1);
            break;
        }
        luaL_addvalue(&buffer);
    }
    luaL_pushresult(&buffer);
    size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    return LoadText(state, text, length, name);
}

int OpenAll(lua_State* state) {
    static const luaL_Reg kLibraries[] = {
        {"", luaopen_base},
        {LUA_TABLIBNAME, luaopen_table},
        {LUA_STRLIBNAME, luaopen_string},
        {LUA_MATHLIBNAME, luaopen_math},
    };
    for (const luaL_Reg& library : kLibraries) {
        lua_pushcfunction(state, library.func);
        lua_pushstring(state, library.name);
        lua_call(state, 1, 0);
    }
    lua_pushnil(state);
    lua_setglobal(state, "dofile");
    lua_pushnil(state);
    lua_setglobal(state, "loadfile");
    lua_pushcfunction(state, LoadStringText);
    lua_setglobal(state, "loadstring");
    lua_pushcfunction(state, LoadFromReader);
    lua_setglobal(state, "load");
    return 0;
}

}  // namespace

bool OpenScriptLibraries(lua_State* state) {
    // Protected, so a state short of memory reports it instead of ending the
    // process through Lua's panic handler.
    if (lua_cpcall(state, OpenAll, nullptr) == 0) return true;
    lua_pop(state, 1);
    return false;
}

}  // namespace SceneTools
