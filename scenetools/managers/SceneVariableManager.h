#pragma once
// Named string variables: a scene's own, a level group's shared ones, or the
// game-wide control channel between scripts, handlers and the game. Names
// compare exactly. Scripts and the level read dozens of them every frame, so
// they are kept hashed; a variable's text stays where it is until Clear, so
// a reference to it may be kept. The stamp tells whoever keeps one (or keeps
// that a name is missing) whether it still holds.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

namespace SceneTools {

class SceneVariableManagerState;

class SceneVariableManager {
public:
    SceneVariableManager() : stamp(NextStamp()) {}
    virtual ~SceneVariableManager() = default;
    SceneVariableManager(const SceneVariableManager&) = delete;
    SceneVariableManager& operator=(const SceneVariableManager&) = delete;

    void SetVar(const std::string& name, const std::string& value);
    // The value, or the empty text for a missing name; creates nothing.
    const std::string& GetVar(const std::string& name) const;
    // The variable's text, or null for a missing name; creates nothing.
    const std::string* FindVar(const std::string& name) const;
    bool HasVar(const std::string& name) const { return variables.count(name) != 0; }
    // Creates the variable empty when missing; the caller may assign through it.
    std::string& GetVarRef(const std::string& name);

    // Name, value, name, value... for every variable in name order.
    void SaveState(SceneVariableManagerState& state) const;
    // Sets each saved pair; variables not in the state keep their values.
    void LoadState(const SceneVariableManagerState& state);
    void Clear() {
        variables.clear();
        stamp = NextStamp();
    }
    // Changes whenever a variable is made or all are cleared, and is never
    // the same in two managers: a value found while the stamp was this is
    // still where it was, and a name missing then is still missing.
    uint64_t GetStamp() const { return stamp; }

    // In no particular order.
    const std::unordered_map<std::string, std::string>& GetVariables() const { return variables; }

private:
    static uint64_t NextStamp();

    std::unordered_map<std::string, std::string> variables;
    std::string empty;
    uint64_t stamp;
};

// A variable the code reads or writes every frame by a fixed name: the name
// is made once and looked up again only when the manager's stamp moves (or
// another manager is given).
class KeptVariable {
public:
    explicit KeptVariable(std::string name_) : name(std::move(name_)) {}

    // The value, or the empty text for a missing name; creates nothing.
    const std::string& Get(const SceneVariableManager& variables);
    // Creates the variable empty when missing; the caller may assign through it.
    std::string& Ref(SceneVariableManager& variables);
    const std::string& GetName() const { return name; }

private:
    std::string name;
    const std::string* kept = nullptr;
    uint64_t keptStamp = 0;
};

}  // namespace SceneTools
