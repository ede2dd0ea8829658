#include "engine/graphics/ParticleSystemManager.h"

namespace Kestrix {

ParticleSystemManager::ParticleSystemManager() = default;

ParticleSystemManager::~ParticleSystemManager() = default;

void ParticleSystemManager::Update() {}

}  // namespace Kestrix
