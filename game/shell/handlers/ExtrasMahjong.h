#pragma once
// The mahjong board the extras window hosts, seen through what the window
// does with it; the game's mahjong fills it in.

#include <functional>
#include <memory>

namespace Kestrix {
class GUIWindow;
}

namespace GameTools {
template <typename T>
class XMLNode;
}

namespace TheGame {

class ExtrasMahjong {
public:
    virtual ~ExtrasMahjong() = default;

    // One frame of play; `noInput` keeps the player's clicks out.
    virtual void Refresh(bool noInput) = 0;
    virtual void Shuffle() = 0;
    virtual bool HasTilesLeft() const = 0;
};

// Makes a board in the window from a node whose "mahjong_layout_file_name"
// names the layout; the node is the caller's.
using ExtrasMahjongFactory =
    std::function<std::unique_ptr<ExtrasMahjong>(Kestrix::GUIWindow* window, GameTools::XMLNode<char>* settings)>;

}  // namespace TheGame
