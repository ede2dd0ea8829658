/*
 * Connects the mahjong gameplay to the extras window: the maker returns a function that builds a
 * board, and the board passes its window, settings and services to the gameplay it owns.
 */
#include "app/shell/ExtrasMahjongBoard.h"

namespace KestrixApp {

ExtrasMahjongBoard::ExtrasMahjongBoard(Kestrix::GUIWindow* window, GameTools::XMLNode<char>* settings,
                                       const TheGame::ExtrasMahjongServices& services)
    : game(std::make_unique<TheGame::Mahjong::Gameplay>(window, services.keeper, services.textTool,
                                                         services.variables, services.sounds, settings)) {}

TheGame::ExtrasMahjongMaker MakeExtrasMahjongBoards() {
    // Captures nothing, so the returned function depends on no object's lifetime.
    return [](Kestrix::GUIWindow* window, GameTools::XMLNode<char>* settings,
              const TheGame::ExtrasMahjongServices& services) -> std::unique_ptr<TheGame::ExtrasMahjong> {
        return std::make_unique<ExtrasMahjongBoard>(window, settings, services);
    };
}

}  // namespace KestrixApp
