#pragma once
// A named event and the animations that layers play when it fires: each
// subscription plays one animation on one layer after a delay drawn from its
// start-time range.

#include <set>
#include <string>
#include <vector>

namespace SceneTools {

class SceneAnimationDescription;
class SceneLayer;

class SceneEvent {
public:
    struct Subscription {
        SceneLayer* layer = nullptr;
        const SceneAnimationDescription* animation = nullptr;
        float startMin = 0.0f;
        float startMax = 0.0f;
    };

    // A maximum below this means "no range": the minimum is the delay.
    static constexpr float RangeEpsilon = 0.0001f;

    // The name is kept lower-cased.
    explicit SceneEvent(const std::string& name);
    virtual ~SceneEvent() = default;
    SceneEvent(const SceneEvent&) = delete;
    SceneEvent& operator=(const SceneEvent&) = delete;

    void Subscribe(SceneLayer* layer, const SceneAnimationDescription* animation, float startMin, float startMax);
    // Plays every subscription whose layer path contains the filter (all of
    // them for an empty filter), each shown at once. A range's random draw is
    // taken for every subscription, also for those the filter skips, so one
    // firing always advances the shared generator by the same amount.
    void Fire(float offset, const std::string& filter);
    // Drops the subscriptions of the given layers (a scene leaving a shared
    // event manager takes its layers with it).
    void Unsubscribe(const std::set<const SceneLayer*>& layers);
    // The delay a subscription's range gives, drawing when it is a range.
    static float DrawDelay(float startMin, float startMax);

    const std::string& GetName() const { return name; }
    const std::vector<Subscription>& GetSubscriptions() const { return subscriptions; }

private:
    std::string name;
    std::vector<Subscription> subscriptions;
};

}  // namespace SceneTools
