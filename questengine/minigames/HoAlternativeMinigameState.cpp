/*
 * Leaves saving and loading empty for derived states to override.
 */
#include "questengine/minigames/HoAlternativeMinigameState.h"

namespace QuestEngine {

void HoAlternativeMinigameState::Save(const std::wstring&) {}

void HoAlternativeMinigameState::Load(const std::wstring&) {}

}  // namespace QuestEngine
