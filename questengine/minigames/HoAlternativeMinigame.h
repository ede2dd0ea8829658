#pragma once
// A game played in place of a hidden-object scene (mahjong): each solved
// step yields the next hidden object, which the level collects and sends
// flying to where the game says. The base answers "nothing happened".

#include "engine/core/FrameInput.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {
class GUIWindow;
}

namespace GameTools {
class DataKeeper;
class SoundLibrary;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {
class SceneVariableManager;
}

namespace QuestEngine {

class HoAlternativeMinigameState;

// What the hint button points at: a size and a screen position.
struct AlternativeHintTarget {
    float width = 0.0f;
    float height = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
};

class HoAlternativeMinigame {
public:
    HoAlternativeMinigame(GUITools::GUITextTool* textTool, SceneTools::SceneVariableManager* variables,
                          GameTools::DataKeeper* gameKeeper, GameTools::SoundLibrary* sounds,
                          Kestrix::GUIWindow* parentWindow);
    virtual ~HoAlternativeMinigame();
    HoAlternativeMinigame(const HoAlternativeMinigame&) = delete;
    HoAlternativeMinigame& operator=(const HoAlternativeMinigame&) = delete;

    virtual void Refresh(bool inputBlocked, const Kestrix::FrameInput& input);
    // What the hint button shows (a matching pair, say), appended.
    virtual void GetHintTargets(std::vector<AlternativeHintTarget>& targets);
    // True ends the game: the level keeps its state and deletes it.
    virtual bool IsFinished() const;
    // True: the level collects the next unfound object and calls FlyFoundItemTo.
    virtual bool HasFoundItem() const;
    virtual void FlyFoundItemTo(float x, float y);
    virtual void SetItemCount(int32_t count);
    virtual void OnAllItemsFound();
    virtual std::unique_ptr<HoAlternativeMinigameState> CreateState() const;
    virtual void SaveState(HoAlternativeMinigameState& state) const;
    virtual void LoadState(const HoAlternativeMinigameState& state);

    bool IsCursorVisible() const { return cursorVisible; }
    const std::string& GetCursorName() const { return cursorName; }

protected:
    GameTools::DataKeeper* gameKeeper = nullptr;
    GUITools::GUITextTool* textTool = nullptr;
    SceneTools::SceneVariableManager* variables = nullptr;
    GameTools::SoundLibrary* sounds = nullptr;
    Kestrix::GUIWindow* parentWindow = nullptr;
    bool cursorVisible = true;
    std::string cursorName = "default";
};

}  // namespace QuestEngine
