/*
 * Searches depth first and shares one found flag across the recursion, so a match in a child
 * emitter ends the enclosing loops at their next layer; nothing resets the flag.
 */
#include "scenetools/pyro/CPyroParticleShapeIsUsedVisitor.h"

#include "scenetools/pyro/CPyroParticleEmitterPrototype.h"
#include "scenetools/pyro/CPyroParticleLayerPrototype.h"

namespace PyroParticles {

void CPyroParticleShapeIsUsedVisitor::Visit(const CPyroParticleEmitterPrototype& emitter)
{
    for (const std::unique_ptr<CPyroParticleLayerPrototype>& layer : emitter.layers) {
        if (used_) return;
        if (layer->shape == shape_) used_ = true;
        for (const std::unique_ptr<CPyroParticleEmitterPrototype>& child : layer->children) Visit(*child);
    }
}

}  // namespace PyroParticles
