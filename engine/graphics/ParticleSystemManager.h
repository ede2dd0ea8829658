#pragma once
// Keeps every particle system and advances them once per frame. This first
// form has no systems yet; the engine brings it up, updates it and takes it
// down.

#include "engine/core/GlobalPointerHolder.h"

namespace Kestrix {

class ParticleSystemManager : public GlobalPointerHolder<ParticleSystemManager> {
public:
    ParticleSystemManager();
    virtual ~ParticleSystemManager();
    ParticleSystemManager(const ParticleSystemManager&) = delete;
    ParticleSystemManager& operator=(const ParticleSystemManager&) = delete;

    // Advances every particle system; called once per frame by Engine::Update.
    void Update();
};

}  // namespace Kestrix
