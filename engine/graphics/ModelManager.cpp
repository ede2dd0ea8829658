#include "engine/graphics/ModelManager.h"

namespace Kestrix {

ModelManager::ModelManager() = default;

ModelManager::~ModelManager() = default;

}  // namespace Kestrix
