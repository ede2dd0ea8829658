/*
 * Keeps the animations that layers play when a named event fires, in the order they subscribed.
 * Fire draws a delay for each entry, passes over those lacking a layer or animation or failing the
 * filter, and hands the rest to their layers.
 */
#include "scenetools/layers/SceneEvent.h"

#include "engine/core/StringUtils.h"
#include "engine/core/math/Random.h"
#include "scenetools/layers/SceneLayer.h"

#include <algorithm>

namespace SceneTools {

SceneEvent::SceneEvent(const std::string& eventName) : name(Kestrix::ToLowerCopy(eventName)) {}

void SceneEvent::Subscribe(SceneLayer* layer, const SceneAnimationDescription* animation, float startMin,
                           float startMax) {
    subscriptions.push_back(Subscription{layer, animation, startMin, startMax});
}

void SceneEvent::Unsubscribe(const std::set<const SceneLayer*>& layers) {
    subscriptions.erase(std::remove_if(subscriptions.begin(), subscriptions.end(),
                                       [&](const Subscription& s) { return layers.count(s.layer) != 0; }),
                        subscriptions.end());
}

float SceneEvent::DrawDelay(float startMin, float startMax) {
    // Only the maximum is tested: 2 and 0 give 2, while 1 and 3 with a draw of 0.25 give 1.5.
    if (startMax < RangeEpsilon) return startMin;
    return startMin + (startMax - startMin) * Kestrix::RandomUnit();
}

void SceneEvent::Fire(float offset, const std::string& filter) {
    // By index: a script run from an animation could subscribe more layers
    // while this loop runs, which would move the vector under an iterator.
    for (size_t i = 0; i < subscriptions.size(); ++i) {
        // A copy, because a subscription added during PlayAnimation can move the vector's storage
        // and leave a reference dangling.
        const Subscription subscription = subscriptions[i];
        const float delay = DrawDelay(subscription.startMin, subscription.startMax);
        SceneLayer* layer = subscription.layer;
        if (!layer || !subscription.animation) continue;
        if (!filter.empty() && layer->GetPath().find(filter) == std::string::npos) continue;
        layer->PlayAnimation(*subscription.animation, offset, delay);
    }
}

}  // namespace SceneTools
