/*
 * Keeps a scene's Lua scripts in a map and fans function calls out to them, passing the owner
 * along. The constructor registers two console variables for the memory and instruction limits.
 * Each load reads those limits afresh from the configuration and hands them to the new script, so
 * a changed value reaches scripts loaded afterwards. Queries and calls then walk the same map.
 */
#include "scenetools/script/SceneScriptManager.h"

#include "engine/core/Config.h"
#include "scenetools/script/LuaScript.h"

#include <cstdlib>
#include <string>

namespace SceneTools {

namespace {

constexpr const char* kMemoryLimitVariable = "lua_memory_limit_mb";
constexpr const char* kInstructionLimitVariable = "lua_instruction_limit";

// The console variables' storage outlives every configuration, so it is
// never unregistered.
struct LimitVariables {
    int32_t memoryMegabytes = static_cast<int32_t>(GameTools::LuaScriptLimits::kDefaultMemoryMegabytes);
    int32_t instructions = static_cast<int32_t>(GameTools::LuaScriptLimits::kDefaultInstructions);
};

// One static object serves every manager, so repeated registrations pass the same addresses.
LimitVariables& Variables() {
    static LimitVariables variables;
    return variables;
}

// A positive console value, or `fallback` when there is none.
uint32_t PositiveValue(const Kestrix::Config* config, const char* name, uint32_t fallback) {
    if (!config) return fallback;
    // Text without a leading number parses as 0 and so yields the fallback, as does a negative
    // number; "64" yields 64.
    const long value = std::strtol(config->GetValueText(name).c_str(), nullptr, 10);
    return value > 0 && value <= INT32_MAX ? static_cast<uint32_t>(value) : fallback;
}

}  // namespace

SceneScriptManager::SceneScriptManager(ScenePlayer* owner) : owner_(owner) {
    if (Kestrix::Config* config = Kestrix::Config::Get()) {
        config->RegisterVariable(std::to_string(Variables().memoryMegabytes), kMemoryLimitVariable,
                                 Kestrix::ConfigInteger, true, &Variables().memoryMegabytes);
        config->RegisterVariable(std::to_string(Variables().instructions), kInstructionLimitVariable,
                                 Kestrix::ConfigInteger, true, &Variables().instructions);
    }
}

GameTools::LuaScriptLimits SceneScriptManager::CurrentLimits() {
    const Kestrix::Config* config = Kestrix::Config::Get();
    GameTools::LuaScriptLimits limits;
    // Widened to size_t before the shift, so where that has 64 bits, 4096 megabytes does not
    // overflow; 64 becomes 67108864 bytes.
    limits.memoryBytes = size_t{PositiveValue(config, kMemoryLimitVariable,
                                              GameTools::LuaScriptLimits::kDefaultMemoryMegabytes)}
                         << 20;
    limits.instructions =
        PositiveValue(config, kInstructionLimitVariable, GameTools::LuaScriptLimits::kDefaultInstructions);
    return limits;
}

// Defined here because destroying the map's unique_ptrs needs the complete LuaScript, which the
// header only declares.
SceneScriptManager::~SceneScriptManager() = default;

std::string SceneScriptManager::ScriptKey(const std::string& fileName) {
    size_t separator = fileName.rfind('/');
    if (separator == std::string::npos) separator = fileName.rfind('\\');
    // Both "intro/main.lua" and "outro/main.lua" give "main.lua", so loading the second replaces
    // the first.
    return separator == std::string::npos ? fileName : fileName.substr(separator + 1);
}

void SceneScriptManager::LoadScript(const std::vector<std::string>& includeFiles, const std::string& fileName,
                                    ScriptBinder* binder) {
    if (fileName.empty()) return;
    // Built before the map is touched: if construction throws, an earlier script under this key
    // stays in place.
    auto script = std::make_unique<GameTools::LuaScript>(fileName, includeFiles, binder, CurrentLimits());
    scripts_[ScriptKey(fileName)] = std::move(script);
}

bool SceneScriptManager::HasFunction(const std::string& name) const {
    for (const auto& entry : scripts_)
        if (entry.second->HasGlobal(name)) return true;
    return false;
}

void SceneScriptManager::CallFunction(const std::string& name) {
    for (const auto& entry : scripts_)
        if (entry.second->HasGlobal(name)) entry.second->CallFunction(name, owner_);
}

int32_t SceneScriptManager::GetMemoryUsed() const {
    uint32_t bytes = 0;
    for (const auto& entry : scripts_) bytes += entry.second->GetMemoryUsed();
    return static_cast<int32_t>(bytes);
}

}  // namespace SceneTools
