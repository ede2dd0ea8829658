/*
 * Loads particle templates, makes listed live copies of them and updates those copies. Update
 * first advances the systems, which refreshes their live counts, and then uses those counts to
 * hide finished effects and drop them from the finishing list.
 */
#include "engine/graphics/ParticleSystemManager.h"

#include "engine/core/Error.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/SpriteGroup.h"

#include <algorithm>

namespace Kestrix {

ParticleSystemManager::ParticleSystemManager() = default;

ParticleSystemManager::~ParticleSystemManager() = default;

ParticleSystem* ParticleSystemManager::Load(const std::string& path, bool shaderFlag) {
    try {
        return new ParticleSystem(path, shaderFlag);
    } catch (const Error&) {
        // The reader has logged why; the effect shows as the default one.
        return new ParticleSystem();
    }
}

ParticleSystem* ParticleSystemManager::Create(const ParticleSystem& source) {
    ParticleSystem* system = new ParticleSystem(source);
    systems.Add(system);
    return system;
}

bool ParticleSystemManager::RemoveSystem(ParticleSystem* system) {
    if (!systems.Remove(system)) return false;
    // Nulled entries keep their places until the next Update sweeps them out.
    std::replace(finishing.begin(), finishing.end(), system, static_cast<ParticleSystem*>(nullptr));
    return true;
}

void ParticleSystemManager::Update() {
    for (ParticleSystem* system : systems.GetObjects()) {
        if (system) system->Update();
    }
    size_t kept = 0;
    for (ParticleSystem* system : finishing) {
        if (!system) continue;
        // A system listed here before it starts emitting also passes this test and is hidden.
        if (!system->emitting && system->liveCount == 0) {
            SpriteGroup* group = system->GetSpriteGroup();
            if (group && group->GetModel()) group->GetModel()->ClearFlags(Model::Visible);
            continue;
        }
        // Compacts in place: if the second of three entries is done, the third moves to index 1
        // and two remain.
        finishing[kept++] = system;
    }
    finishing.resize(kept);
}

}  // namespace Kestrix
