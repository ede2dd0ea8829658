#pragma once
// The services every mini-game receives at construction; none of them is
// owned by the game.

#include "engine/core/FrameInput.h"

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
class ScenePlayer;
class ScenePlayersGroup;
class SceneVariableManager;
}  // namespace SceneTools

namespace QuestEngine {

class MiniGameCompletionListener;

struct MiniGameContext {
    // Resources of the whole game and of the level.
    GameTools::DataKeeper* gameKeeper = nullptr;
    GameTools::DataKeeper* levelKeeper = nullptr;
    GUITools::GUITextTool* textTool = nullptr;
    GameTools::SoundLibrary* sounds = nullptr;
    SceneTools::ScenePlayersGroup* scenes = nullptr;
    // The scene that holds the host layer.
    SceneTools::ScenePlayer* hostScene = nullptr;
    // The level's variables, shared with the scripts and the level.
    SceneTools::SceneVariableManager* variables = nullptr;
    // The current chapter's hint system.
    MiniGameCompletionListener* hintSystem = nullptr;
    // The mini-game's element in the level file.
    GameTools::XMLNode<char>* node = nullptr;
    Kestrix::GUIWindow* clickAreaWindow = nullptr;
    Kestrix::GUIWindow* hostWindow = nullptr;
    // The input of the frame the game opens in, for what it shows at once.
    Kestrix::FrameInput input;
};

}  // namespace QuestEngine
