#pragma once
// The extras window's mahjong board: the game's mahjong in extras mode, as
// the extras handler drives it.

#include "game/mahjong/MahjongGameplay.h"
#include "game/shell/handlers/ExtrasMahjong.h"

#include <memory>

namespace TheGame {

class ExtrasMahjongBoard : public ExtrasMahjong {
public:
    ExtrasMahjongBoard(Kestrix::GUIWindow* window, GameTools::XMLNode<char>* settings,
                       const ExtrasMahjongServices& services);

    void Refresh(bool noInput, const Kestrix::FrameInput& input) override { game->Refresh(noInput, input); }
    void Shuffle() override { game->Shuffle(); }
    // A board ended because no deal could clear it is not a cleared board:
    // it keeps its tiles and never counts.
    bool HasTilesLeft() const override { return !game->IsBoardCleared(); }

    Mahjong::Gameplay& GetGame() const { return *game; }

private:
    std::unique_ptr<Mahjong::Gameplay> game;
};

// Makes the boards over the game's own managers.
ExtrasMahjongFactory MakeExtrasMahjongBoards(const ExtrasMahjongServices& services);

}  // namespace TheGame
