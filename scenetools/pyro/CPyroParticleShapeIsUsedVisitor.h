#pragma once
// Walks emitters, their layers and their child emitters to find whether any
// layer draws a given shape.

namespace PyroParticles {

class CPyroParticleEmitterPrototype;
class CPyroParticleShape;

class CPyroParticleShapeIsUsedVisitor {
public:
    explicit CPyroParticleShapeIsUsedVisitor(const CPyroParticleShape* shape) : shape_(shape) {}

    void Visit(const CPyroParticleEmitterPrototype& emitter);
    bool IsUsed() const { return used_; }

private:
    const CPyroParticleShape* shape_;
    bool used_ = false;
};

}  // namespace PyroParticles
