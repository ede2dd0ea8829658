#pragma once
// Named string variables: a scene's own, a level group's shared ones, or the
// game-wide control channel between scripts, handlers and the game. Names
// compare exactly. Scripts and the level read dozens of them every frame, so
// they are kept hashed; a variable's text stays where it is until Clear, so
// a reference to it may be kept.

#include <string>
#include <unordered_map>

namespace SceneTools {

class SceneVariableManagerState;

class SceneVariableManager {
public:
    SceneVariableManager() = default;
    virtual ~SceneVariableManager() = default;
    SceneVariableManager(const SceneVariableManager&) = delete;
    SceneVariableManager& operator=(const SceneVariableManager&) = delete;

    void SetVar(const std::string& name, const std::string& value);
    // The value, or the empty text for a missing name; creates nothing.
    const std::string& GetVar(const std::string& name) const;
    bool HasVar(const std::string& name) const { return variables.count(name) != 0; }
    // Creates the variable empty when missing; the caller may assign through it.
    std::string& GetVarRef(const std::string& name);

    // Name, value, name, value... for every variable in name order.
    void SaveState(SceneVariableManagerState& state) const;
    // Sets each saved pair; variables not in the state keep their values.
    void LoadState(const SceneVariableManagerState& state);
    void Clear() { variables.clear(); }

    // In no particular order.
    const std::unordered_map<std::string, std::string>& GetVariables() const { return variables; }

private:
    std::unordered_map<std::string, std::string> variables;
    std::string empty;
};

}  // namespace SceneTools
