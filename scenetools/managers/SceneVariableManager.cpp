#include "scenetools/managers/SceneVariableManager.h"

#include "scenetools/managers/SceneVariableManagerState.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace SceneTools {

uint64_t SceneVariableManager::NextStamp() {
    static uint64_t last = 0;
    return ++last;
}

void SceneVariableManager::SetVar(const std::string& name, const std::string& value) { GetVarRef(name) = value; }

const std::string& SceneVariableManager::GetVar(const std::string& name) const {
    const std::string* found = FindVar(name);
    return found ? *found : empty;
}

const std::string* SceneVariableManager::FindVar(const std::string& name) const {
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : &found->second;
}

std::string& SceneVariableManager::GetVarRef(const std::string& name) {
    const auto made = variables.try_emplace(name);
    if (made.second) stamp = NextStamp();
    return made.first->second;
}

void SceneVariableManager::SaveState(SceneVariableManagerState& state) const {
    std::vector<const std::pair<const std::string, std::string>*> sorted;
    sorted.reserve(variables.size());
    for (const auto& variable : variables) sorted.push_back(&variable);
    std::sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    state.strings.clear();
    state.strings.reserve(variables.size() * 2);
    for (const auto* variable : sorted) {
        state.strings.push_back(variable->first);
        state.strings.push_back(variable->second);
    }
}

void SceneVariableManager::LoadState(const SceneVariableManagerState& state) {
    // A dangling name without its value (an odd count) is left out rather
    // than read past the list.
    for (size_t i = 0; i + 1 < state.strings.size(); i += 2) SetVar(state.strings[i], state.strings[i + 1]);
}

const std::string& KeptVariable::Get(const SceneVariableManager& variables) {
    static const std::string missing;
    if (keptStamp != variables.GetStamp()) {
        kept = variables.FindVar(name);
        keptStamp = variables.GetStamp();
    }
    return kept ? *kept : missing;
}

std::string& KeptVariable::Ref(SceneVariableManager& variables) {
    if (!kept || keptStamp != variables.GetStamp()) {
        kept = &variables.GetVarRef(name);
        keptStamp = variables.GetStamp();
    }
    // Found through a manager that may change it: only the lookup was const.
    return const_cast<std::string&>(*kept);
}

}  // namespace SceneTools
