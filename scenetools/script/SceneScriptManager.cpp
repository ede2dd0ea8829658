#include "scenetools/script/SceneScriptManager.h"

#include "scenetools/script/LuaScript.h"

namespace SceneTools {

SceneScriptManager::SceneScriptManager(ScenePlayer* owner) : owner_(owner) {}

SceneScriptManager::~SceneScriptManager() = default;

std::string SceneScriptManager::ScriptKey(const std::string& fileName) {
    size_t separator = fileName.rfind('/');
    if (separator == std::string::npos) separator = fileName.rfind('\\');
    return separator == std::string::npos ? fileName : fileName.substr(separator + 1);
}

void SceneScriptManager::LoadScript(const std::vector<std::string>& includeFiles, const std::string& fileName,
                                    ScriptBinder* binder) {
    if (fileName.empty()) return;
    auto script = std::make_unique<GameTools::LuaScript>(fileName, includeFiles, binder);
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
