#include "engine/gui/GUIManager.h"

namespace Kestrix {

GUIManager::GUIManager() = default;

GUIManager::~GUIManager() = default;

void GUIManager::Update() {}

}  // namespace Kestrix
