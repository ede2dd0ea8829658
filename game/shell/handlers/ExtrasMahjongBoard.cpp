/*
 * Builds the extras board around a Mahjong::Gameplay and supplies the factory that makes such
 * boards from shared services.
 */
#include "game/shell/handlers/ExtrasMahjongBoard.h"

namespace TheGame {

ExtrasMahjongBoard::ExtrasMahjongBoard(Kestrix::GUIWindow* window, GameTools::XMLNode<char>* settings,
                                       const ExtrasMahjongServices& services)
    : game(std::make_unique<Mahjong::Gameplay>(window, services.keeper, services.textTool, services.variables,
                                               services.sounds, settings)) {}

ExtrasMahjongFactory MakeExtrasMahjongBoards(const ExtrasMahjongServices& services) {
    // The services are copied into the factory, but their pointers still refer to the caller's
    // managers, which must outlive it.
    return [services](Kestrix::GUIWindow* window, GameTools::XMLNode<char>* settings) -> std::unique_ptr<ExtrasMahjong> {
        return std::make_unique<ExtrasMahjongBoard>(window, settings, services);
    };
}

}  // namespace TheGame
