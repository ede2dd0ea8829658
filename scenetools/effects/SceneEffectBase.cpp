/*
 * Gives effects their defaults: an update that does nothing.
 */
#include "scenetools/effects/SceneEffectBase.h"

namespace SceneTools {

SceneEffectBase::~SceneEffectBase() = default;

void SceneEffectBase::Update(bool) {}

}  // namespace SceneTools
