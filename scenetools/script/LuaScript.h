#pragma once
// One scene script: its own Lua state with the safe libraries and the scene
// player's bindings, its include files run first, then the script itself
// (a precompiled ".luc" beside a file is taken in its place). The names of
// the globals it defined are collected once, after it ran, so callers can
// skip a script that lacks a function without touching its state.

#include "scenetools/script/LuaChunk.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct lua_State;

namespace SceneTools {
class ScenePlayer;
class ScriptBinder;
}  // namespace SceneTools

namespace GameTools {

class LuaScript {
public:
    // Runs the includes and the script. Aborts through the log when no state
    // can be made or a file cannot be read; Lua errors are only logged.
    LuaScript(const std::string& fileName, const std::vector<std::string>& includeFiles,
              SceneTools::ScriptBinder* binder);
    virtual ~LuaScript() = default;
    LuaScript(const LuaScript&) = delete;
    LuaScript& operator=(const LuaScript&) = delete;

    // Whether `name` was a global after the script ran (any value, not only
    // functions).
    bool HasGlobal(const std::string& name) const { return globalNames_.count(name) != 0; }
    // Calls the global `name` with the player as its one argument. A Lua error
    // is logged and popped; a C++ error raised under a binding is rethrown.
    void CallFunction(const std::string& name, SceneTools::ScenePlayer* player);
    // Logs the error value on top of the Lua stack; the value stays there.
    void ReportError();
    // The garbage collector's count in whole kilobytes, as bytes.
    uint32_t GetMemoryUsed() const;

    const std::string& GetFileName() const { return fileName_; }
    const std::set<std::string>& GetGlobalNames() const { return globalNames_; }
    const std::vector<std::unique_ptr<LuaChunk>>& GetChunks() const { return chunks_; }
    lua_State* GetState() const { return state_; }

    // The ".luc" companion of a script path: the file name's extension
    // replaced, or "luc" appended when it has none.
    static std::string PrecompiledPath(const std::string& path);

private:
    void Init();
    void RunFile(const std::string& path);
    // Reads the file (its ".luc" when there is one) into the chunk and loads
    // it; false leaves Lua's error value on the stack instead of a function.
    bool ReadAndLoad(const std::string& path, LuaChunk& chunk);
    // Loads the chunk into a function on the stack; false leaves Lua's error
    // value there instead.
    bool LoadChunk(const LuaChunk& chunk);
    // Runs the function on the stack under a protected call.
    void RunLoaded();
    void CollectGlobals();
    // Drops the stack to `base` and rethrows when a binding left a C++ error
    // behind.
    void RethrowPendingError(int base);

    std::string fileName_;
    std::vector<std::string> includeFiles_;
    SceneTools::ScriptBinder* binder_ = nullptr;
    std::set<std::string> globalNames_;
    std::vector<std::unique_ptr<LuaChunk>> chunks_;
    // The state, closed first (before the chunks it ran); state_ is its view.
    struct StateCloser {
        void operator()(lua_State* state) const;
    };
    std::unique_ptr<lua_State, StateCloser> ownedState_;
    lua_State* state_ = nullptr;
};

}  // namespace GameTools
