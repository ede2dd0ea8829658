#pragma once
// A game's hook into every scene script: it receives the script's Lua state
// right after the scene player's own bindings were opened, so it can add
// bindings of its own, as rows of a ScriptBindingTable (ScriptBindingTable.h).

struct lua_State;

namespace SceneTools {

class ScriptBinder {
public:
    virtual ~ScriptBinder() = default;
    virtual void Bind(lua_State* state) = 0;
};

}  // namespace SceneTools
