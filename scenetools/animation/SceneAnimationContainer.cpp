/*
 * Indexes the children of the scene root's animations element by name, owning each description, so
 * that a lookup hands out a plain pointer that stays valid as long as the container does.
 */
#include "scenetools/animation/SceneAnimationContainer.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"

namespace SceneTools {

SceneAnimationContainer::SceneAnimationContainer(GameTools::XMLNode<char>* sceneRoot) {
    GameTools::XMLNode<char>* list = sceneRoot != nullptr ? sceneRoot->GetChild("animations") : nullptr;
    if (list == nullptr) return;
    for (size_t i = 0; i < list->children.size(); ++i) {
        auto description = std::make_unique<SceneAnimationDescription>(list->GetChildAt(i));
        const std::string name = description->GetName();
        // Tested before emplace, which would otherwise keep the first description and silently
        // drop the second.
        if (animations.count(name) != 0) {
            Kestrix::LogAbort(L"Animation with name '" + Kestrix::ToWide(name) + L"' already exist in scene!");
        }
        animations.emplace(name, std::move(description));
    }
}

SceneAnimationDescription* SceneAnimationContainer::FindAnimation(const std::string& name) const {
    auto found = animations.find(name);
    return found != animations.end() ? found->second.get() : nullptr;
}

}  // namespace SceneTools
