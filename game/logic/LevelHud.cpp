#include "game/logic/LevelHud.h"

#include "game/hud/DialogBase.h"
#include "game/hud/UIBase.h"
#include "game/inventory/InventoryBarBase.h"
#include "questengine/objects/CommentManager.h"

namespace TheGame {

LevelHud::LevelHud() = default;
LevelHud::~LevelHud() = default;

}  // namespace TheGame
