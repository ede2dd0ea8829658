#include "game/logic/LevelSearch.h"

#include "questengine/hints/HiddenObjectsHintManager.h"
#include "questengine/objects/GroupManager.h"
#include "questengine/objects/RapidClickManager.h"

namespace TheGame {

LevelSearch::LevelSearch() = default;
LevelSearch::~LevelSearch() = default;

}  // namespace TheGame
