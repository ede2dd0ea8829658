#pragma once
// One scene script: its own Lua state with the safe libraries and the scene
// player's bindings, its include files run first, then the script itself
// (a precompiled ".luc" beside a file is taken in its place). The names of
// the globals it defined are collected once, after it ran, so callers can
// skip a script that lacks a function without touching its state.

#include "engine/core/Error.h"
#include "scenetools/script/LuaChunk.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <string>
#include <vector>

struct lua_State;

namespace SceneTools {
class ScenePlayer;
class ScriptBinder;
}  // namespace SceneTools

namespace GameTools {

// What one script may take: the bytes its state may hold, and the Lua
// instructions one call from the engine may run (its code in every
// coroutine together). Past either the call fails as a script error.
struct LuaScriptLimits {
    static constexpr uint32_t kDefaultMemoryMegabytes = 64;
    static constexpr uint32_t kDefaultInstructions = 10000000;

    size_t memoryBytes = size_t{kDefaultMemoryMegabytes} << 20;
    uint32_t instructions = kDefaultInstructions;
};

class LuaScript {
public:
    // Runs the includes and the script. Aborts through the log when no state
    // can be made or a file cannot be read; raises Kestrix::Error (which the
    // scene loading it ends the program with) when no copy of a file
    // compiles. Errors while it runs are only logged.
    LuaScript(const std::string& fileName, const std::vector<std::string>& includeFiles,
              SceneTools::ScriptBinder* binder, const LuaScriptLimits& limits = LuaScriptLimits());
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
    const std::unordered_set<std::string>& GetGlobalNames() const { return globalNames_; }
    const std::vector<std::unique_ptr<LuaChunk>>& GetChunks() const { return chunks_; }
    lua_State* GetState() const { return state_; }

    // The ".luc" companion of a script path: the file name's extension
    // replaced, or "luc" appended when it has none.
    static std::string PrecompiledPath(const std::string& path);
    // Whether precompiled bytes begin with the header this build's Lua
    // writes (version, format, byte order, sizes of int, size_t,
    // instruction and number).
    static bool HasThisLuaHeader(const std::vector<char>& bytes);
    // True while the engine's call into some script runs.
    static bool IsRunning() { return running_ > 0; }

    // What the state's allocator and instruction hook keep for one call.
    struct Budget {
        LuaScriptLimits limits;
        size_t used = 0;
        bool memoryRefused = false;
        uint64_t executed = 0;
        bool instructionsPassed = false;
        // Each limit is logged the first time only.
        bool memoryReported = false;
        bool instructionsReported = false;
    };

    // The last player a function was called with and its box in the
    // registry (-2, Lua's "no reference", while there is none).
    struct PlayerBox {
        SceneTools::ScenePlayer* player = nullptr;
        int ref = -2;
    };

private:
    void Init();
    void RunFile(const std::string& path);
    // Reads the file (its ".luc" when there is one, else the text) into the
    // chunk and loads it into a function on the stack; raises Kestrix::Error
    // when no copy of it loads.
    void ReadAndLoad(const std::string& path, LuaChunk& chunk);
    [[noreturn]] static void RefuseUnloaded(const std::string& why);
    bool LoadChunk(const LuaChunk& chunk, std::string& error);
    // Runs `call` (a lua_pcall or lua_cpcall) under the limits and reports
    // how it failed.
    template <typename Call>
    void RunLimited(Call call);
    void CollectGlobals();
    // Rethrows what a binding threw, other than an argument error (already
    // the script's own error), after dropping the stack to `base`.
    void RethrowPendingError(int base);
    void ReportErrorText(const std::string& message);

    static int running_;

    std::string fileName_;
    std::vector<std::string> includeFiles_;
    SceneTools::ScriptBinder* binder_ = nullptr;
    // Outlives the state, whose allocator counts against it.
    Budget budget_;
    // Hashed: every scene asks it for "update" every frame.
    std::unordered_set<std::string> globalNames_;
    std::vector<std::unique_ptr<LuaChunk>> chunks_;
    // The state, closed first (before the chunks it ran); state_ is its view.
    struct StateCloser {
        void operator()(lua_State* state) const;
    };
    std::unique_ptr<lua_State, StateCloser> ownedState_;
    lua_State* state_ = nullptr;
    PlayerBox playerBox_;
    // The C function that calls a script function, kept in the registry:
    // made once rather than at every call (-2 while there is none).
    int entryRef_ = -2;
};

}  // namespace GameTools
