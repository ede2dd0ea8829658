#pragma once
// The layer effects of one scene, in the order they were created; owns them.

#include <cstddef>
#include <memory>
#include <vector>

namespace SceneTools {

class SceneEffectBase;

class SceneEffectsManager {
public:
    SceneEffectsManager();
    ~SceneEffectsManager();
    SceneEffectsManager(const SceneEffectsManager&) = delete;
    SceneEffectsManager& operator=(const SceneEffectsManager&) = delete;

    // Takes the effect; null is ignored.
    void AddEffect(SceneEffectBase* effect);
    // Each effect's update, in order.
    void Update(bool paused);
    // Deletes every effect, last first.
    void Clear();

    size_t GetCount() const { return effects.size(); }
    SceneEffectBase* GetEffect(size_t index) const { return index < effects.size() ? effects[index].get() : nullptr; }

private:
    std::vector<std::unique_ptr<SceneEffectBase>> effects;
};

}  // namespace SceneTools
