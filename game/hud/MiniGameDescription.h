#pragma once
// The strip at the bottom of the screen that tells how to play the open
// mini-game: a background with a description label that rises into view
// with a small overshoot while the game needs it and sinks away afterwards.

#include "engine/gui/GUIWindowHandle.h"

#include <memory>
#include <string>

namespace Kestrix {
class GUITextLabel;
class GUIWindow;
}  // namespace Kestrix

namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace TheGame {

class MiniGameDescription {
public:
    MiniGameDescription(GameTools::DataKeeper* gameData, GUITools::GUITextTool* textTool,
                        Kestrix::GUIWindow* upperParent);
    virtual ~MiniGameDescription();
    MiniGameDescription(const MiniGameDescription&) = delete;
    MiniGameDescription& operator=(const MiniGameDescription&) = delete;

    // One frame of the slide: a full slide takes a quarter of a second.
    void Update(float frameTime);

    // Written by the HUD step every frame.
    void SetShown(bool value) { shown = value; }
    void SetDescription(const std::wstring& text);

    bool IsShown() const { return shown; }
    // 0 at rest, 1 fully down.
    float GetPosition() const { return position; }
    Kestrix::GUIWindow* GetPanel() const { return panel.get(); }
    GameTools::Sprite2D* GetBackground() const { return background.get(); }
    Kestrix::GUITextLabel* GetDescriptionLabel() const { return descriptionLabel; }
    Kestrix::GUITextLabel* GetTitleLabel() const { return titleLabel; }

private:
    Kestrix::GUIWindowHandle panel;
    std::unique_ptr<GameTools::Sprite2D> background;
    Kestrix::GUITextLabel* descriptionLabel = nullptr;
    Kestrix::GUITextLabel* titleLabel = nullptr;
    float position = 1.0f;
    bool shown = false;
};

}  // namespace TheGame
