#pragma once
// The extras window's mahjong board: the game's mahjong in extras mode, as
// the extras handler drives it.

#include "game/mahjong/MahjongGameplay.h"
#include "game/shell/handlers/ExtrasMahjong.h"

#include <memory>

namespace KestrixApp {

class ExtrasMahjongBoard : public TheGame::ExtrasMahjong {
public:
    ExtrasMahjongBoard(Kestrix::GUIWindow* window, GameTools::XMLNode<char>* settings,
                       const TheGame::ExtrasMahjongServices& services);

    void Refresh(bool noInput) override { game->Refresh(noInput); }
    void Shuffle() override { game->Shuffle(); }
    // A board ended because no deal could clear it is not a cleared board:
    // it keeps its tiles and never counts.
    bool HasTilesLeft() const override { return !game->IsBoardCleared(); }

    TheGame::Mahjong::Gameplay& GetGame() const { return *game; }

private:
    std::unique_ptr<TheGame::Mahjong::Gameplay> game;
};

TheGame::ExtrasMahjongMaker MakeExtrasMahjongBoards();

}  // namespace KestrixApp
