#pragma once
// The hint button's answer inside hidden-object play: for each scene of a
// hidden-object place (the place and every close-up under it) the records of
// its hints file, each a condition over scene variables and the circles to
// show while it holds.

#include "engine/core/math/Vector2.h"

#include <map>
#include <string>
#include <vector>

namespace SceneTools {
class ScenePlayer;
class ScenePlayersGroup;
class SceneVariableManager;
}  // namespace SceneTools

namespace QuestEngine {

struct HintTarget {
    // The circle's centre in GUI coordinates.
    Kestrix::Vector2 position{0.0f, 0.0f};
    float radius = 0.0f;
    // A layer target's layer name; a point target's position as "x y" with
    // four decimals.
    std::string name;
};

struct HintRecord {
    // Over scene variables, as a logical expression reads it.
    std::string condition;
    std::vector<HintTarget> targets;
};

// One scene of the place and its hints file, as the place's description
// gives them: the place first, then its close-ups depth first.
struct SceneHintsFile {
    std::string scene;
    std::string path;
};

class HiddenObjectsHintManager {
public:
    // Reads every scene's hints file; layer targets are resolved in the
    // group's scene of the same name. Every fault in a file aborts.
    HiddenObjectsHintManager(SceneTools::SceneVariableManager* variables, const std::vector<SceneHintsFile>& scenes,
                             const SceneTools::ScenePlayersGroup& group);
    virtual ~HiddenObjectsHintManager();
    HiddenObjectsHintManager(const HiddenObjectsHintManager&) = delete;
    HiddenObjectsHintManager& operator=(const HiddenObjectsHintManager&) = delete;

    // The scene's records whose condition holds now, in file order; the
    // records stay the manager's. Aborts for a scene it does not hold.
    void SelectAvaliableHints(const std::string& scene, std::vector<const HintRecord*>& hints) const;

    const std::map<std::string, std::vector<HintRecord>>& GetHints() const { return hints; }

private:
    static void LoadHintsFile(std::vector<HintRecord>& records, const std::string& path,
                              const SceneTools::ScenePlayer* scene);

    SceneTools::SceneVariableManager* variables = nullptr;
    std::map<std::string, std::vector<HintRecord>> hints;
};

}  // namespace QuestEngine
