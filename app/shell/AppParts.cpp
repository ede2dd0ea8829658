#include "app/shell/AppParts.h"

#include "app/shell/ExtrasMahjongBoard.h"
#include "game/logic/GameLogicFactory.h"
#include "game/shell/GameProfileAccess.h"
#include "game/shell/ProfileManager.h"

namespace KestrixApp {

TheGame::GameParts MakeGameParts(GameFramework::GameServices services) {
    TheGame::GameParts parts;
    parts.framework = std::move(services);
    parts.makeProfiles = [](const std::wstring& saveFolder) -> std::unique_ptr<GameFramework::ProfileManagerBase> {
        return std::make_unique<TheGame::ProfileManager>(saveFolder);
    };
    parts.profileAccess = std::make_shared<TheGame::GameProfileAccess>();
    parts.extrasMahjong = MakeExtrasMahjongBoards();
    parts.levelLogic = std::make_shared<TheGame::GameLogicFactory>();
    return parts;
}

}  // namespace KestrixApp
