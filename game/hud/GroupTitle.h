#pragma once
// One group's line on the object list: the group's counter text in its
// colour and font, which pulses when an object of the group is found, is
// crossed out when the group is complete and slides in or out when the list
// swaps a complete group for a waiting one.

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector2.h"
#include "engine/gui/GUIWindowHandle.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kestrix {
class GUITextLabel;
class GUIWindow;
}  // namespace Kestrix

namespace GameTools {
class DataKeeper;
class SoundLibrary;
class Sprite2D;
}  // namespace GameTools

namespace QuestEngine {
class Group;
}

namespace TheGame {

class GroupTitle {
public:
    enum PulseState : int32_t { PulseIdle = 0, PulseGrow = 1, PulseShrink = 2, PulseReturn = 3, PulseSettle = 4,
                                PulseDone = 5, PulseNew = 6 };
    enum SlideMode : int32_t { SlideNone = 0, SlideIn = 1, SlideOut = 2 };

    GroupTitle(const Kestrix::Vector2& place, GameTools::DataKeeper* keeper, GameTools::SoundLibrary* sounds,
               Kestrix::GUIWindow* titlesWindow, const Kestrix::Vector2& size, QuestEngine::Group* group);
    virtual ~GroupTitle();
    GroupTitle(const GroupTitle&) = delete;
    GroupTitle& operator=(const GroupTitle&) = delete;

    void Update(bool paused, float frameTime);
    // A found object has landed on the title.
    void StartPulse();
    void StartSlide(int32_t mode, const Kestrix::Vector2& newPlace);
    // The target of a found object's flight, in screen space.
    Kestrix::Vector2 GetCentre() const;

    void SetColor(const Kestrix::Color& value);
    void SetPlace(const Kestrix::Vector2& value) { place = value; }

    QuestEngine::Group* GetGroup() const { return group; }
    int32_t GetPulseState() const { return pulseState; }
    int32_t GetSlideMode() const { return slideMode; }
    float GetPhase() const { return phase; }
    float GetSlideAmount() const { return slideAmount; }
    bool IsCrossedOut() const { return crossedOut; }
    int32_t GetCrossOutIndex() const { return crossOutIndex; }
    const Kestrix::Vector2& GetPlace() const { return place; }
    const Kestrix::Color& GetColor() const { return color; }
    const std::wstring& GetText() const { return text; }
    Kestrix::GUIWindow* GetWindow() const { return window.get(); }
    Kestrix::GUITextLabel* GetLabel() const { return label; }
    GameTools::Sprite2D* GetCrossOut() const { return crossOut.get(); }
    // The scale and alpha the last update gave the label.
    float GetScale() const { return scale; }
    float GetShownAlpha() const { return shownAlpha; }

private:
    void UpdatePulse(float frameTime, bool complete);
    void UpdateSlide(float frameTime);
    void ApplyLabel();

    GameTools::SoundLibrary* sounds = nullptr;
    QuestEngine::Group* group = nullptr;
    Kestrix::GUIWindowHandle window;
    Kestrix::GUITextLabel* label = nullptr;
    std::unique_ptr<GameTools::Sprite2D> crossOut;
    Kestrix::Vector2 place;
    Kestrix::Vector2 size;
    std::wstring text;
    Kestrix::Color color;
    int32_t crossOutIndex = 0;
    int32_t pulseState = PulseNew;
    int32_t slideMode = SlideNone;
    float phase = 0.0f;
    float slideAmount = 0.0f;
    float scale = 1.0f;
    float shownAlpha = 1.0f;
    bool crossedOut = false;
    // What the label shows may differ from the last frame's: a pulse runs
    // or ended, or the colour changed. An idle title leaves its label be.
    bool labelChanged = true;
};

}  // namespace TheGame
