#pragma once
// The scripts of one scene, keyed by their file names (the text after the
// last "/", or after the last "\" when there is no "/"), called in key order.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GameTools {
class LuaScript;
struct LuaScriptLimits;
}

namespace SceneTools {

class ScenePlayer;
class ScriptBinder;

class SceneScriptManager {
public:
    // `owner` is handed to every script function; not owned. Registers the
    // limits' console variables with the configuration there is.
    explicit SceneScriptManager(ScenePlayer* owner);
    virtual ~SceneScriptManager();
    SceneScriptManager(const SceneScriptManager&) = delete;
    SceneScriptManager& operator=(const SceneScriptManager&) = delete;

    // Nothing for an empty file name; a script whose key is taken replaces
    // the earlier one.
    void LoadScript(const std::vector<std::string>& includeFiles, const std::string& fileName,
                    ScriptBinder* binder);
    // True when some script defined a global of that name after it ran.
    bool HasFunction(const std::string& name) const;
    // Calls the function, with the owner as its argument, in every script
    // that defines it; a failing call is logged and the next script still
    // runs.
    void CallFunction(const std::string& name);
    // Bytes in use by the scripts' Lua states (whole kilobytes each).
    int32_t GetMemoryUsed() const;

    const std::map<std::string, std::unique_ptr<GameTools::LuaScript>>& GetScripts() const { return scripts_; }

    static std::string ScriptKey(const std::string& fileName);
    // The limits new scripts get: the console variables "lua_memory_limit_mb"
    // and "lua_instruction_limit", or their defaults.
    static GameTools::LuaScriptLimits CurrentLimits();

private:
    ScenePlayer* owner_ = nullptr;
    std::map<std::string, std::unique_ptr<GameTools::LuaScript>> scripts_;
};

}  // namespace SceneTools
