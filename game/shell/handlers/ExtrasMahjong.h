#pragma once
// The mahjong board the extras window hosts, seen through what the window
// does with it: the game's mahjong (ExtrasMahjongBoard), or a test's board.

#include "engine/core/FrameInput.h"

#include <functional>
#include <memory>

namespace Kestrix {
class GUIWindow;
}

namespace GameTools {
class DataKeeper;
class SoundLibrary;
template <typename T>
class XMLNode;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

class ExtrasMahjong {
public:
    virtual ~ExtrasMahjong() = default;

    // One frame of play; `noInput` keeps the player's clicks out.
    virtual void Refresh(bool noInput, const Kestrix::FrameInput& input) = 0;
    virtual void Shuffle() = 0;
    virtual bool HasTilesLeft() const = 0;
};

// Makes a board in the window from a node whose "mahjong_layout_file_name"
// names the layout; the node is the caller's.
using ExtrasMahjongFactory =
    std::function<std::unique_ptr<ExtrasMahjong>(Kestrix::GUIWindow* window, GameTools::XMLNode<char>* settings)>;

// The game's managers a board is made with: its resources, texts, the menu's
// variables (the board's scripts share them) and the sounds.
struct ExtrasMahjongServices {
    GameTools::DataKeeper* keeper = nullptr;
    GUITools::GUITextTool* textTool = nullptr;
    SceneTools::SceneVariableManager* variables = nullptr;
    GameTools::SoundLibrary* sounds = nullptr;
};

}  // namespace TheGame
