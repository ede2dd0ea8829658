#pragma once
// The game's loader: the framework's loader with the game's maker and
// title, making a TheGame::Game.

#include "game/shell/Game.h"
#include "gameframework/GameLoaderBase.h"

namespace TheGame {

class GameLoader : public GameFramework::GameLoaderBase {
public:
    static constexpr const wchar_t* kMaker = L"Tovrin";
    static constexpr const wchar_t* kTitle = L"Quorvane";

    explicit GameLoader(std::vector<std::string> arguments, GameParts parts,
                        GameFramework::LoaderServices services = GameFramework::LoaderServices());

    void CreateGame() override;

    Game* GetTheGame() const { return static_cast<Game*>(GetGame()); }

private:
    GameParts parts;
};

}  // namespace TheGame
