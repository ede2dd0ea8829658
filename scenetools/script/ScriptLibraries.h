#pragma once
// The Lua libraries a scene script may use. Scripts are data and may come
// from packs, so a state gets the base library (without dofile and loadfile,
// and with load/loadstring taking text only), string, table and math, and
// nothing that reaches files, the process or the interpreter's internals.

struct lua_State;

namespace SceneTools {

// False when the state ran out of memory on the way.
bool OpenScriptLibraries(lua_State* state);

}  // namespace SceneTools
