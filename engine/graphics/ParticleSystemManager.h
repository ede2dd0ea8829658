#pragma once
// Reads particle files into templates, keeps the live copies made from them,
// advances the copies once per frame (before the sprite groups) and hides the
// finished effects that their users asked to be hidden.

#include "engine/core/GlobalPointerHolder.h"
#include "engine/graphics/ObjectManager.h"
#include "engine/graphics/ParticleSystem.h"

#include <string>
#include <vector>

namespace Kestrix {

class ParticleSystemManager : public GlobalPointerHolder<ParticleSystemManager> {
public:
    ParticleSystemManager();
    // Deletes every system still listed.
    virtual ~ParticleSystemManager();
    ParticleSystemManager(const ParticleSystemManager&) = delete;
    ParticleSystemManager& operator=(const ParticleSystemManager&) = delete;

    // A template read from the file, owned by the caller and not listed; a
    // file that cannot be read gives the default system instead.
    ParticleSystem* Load(const std::string& path, bool shaderFlag);
    // A live copy of the template, listed (and so updated every frame).
    ParticleSystem* Create(const ParticleSystem& source);

    // Unlists without deleting (and clears its finishing entries); false when
    // it is not listed. The caller deletes the system.
    bool RemoveSystem(ParticleSystem* system);

    // Every listed system's update, in list order; then the finished systems
    // of the finishing list are hidden and leave it.
    void Update();

    const std::vector<ParticleSystem*>& GetSystems() const { return systems.GetObjects(); }

    // Systems whose model is hidden once they have stopped emitting and
    // their last particle has died. Not owned; kept by the systems' users,
    // who null an entry when they delete its system.
    std::vector<ParticleSystem*> finishing;

private:
    ObjectManager<ParticleSystem> systems;
};

}  // namespace Kestrix
