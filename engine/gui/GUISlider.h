#pragma once
// A discrete slider: its thumb (the "toddler") is a button dragged between
// two positions, one per end tick; optional increase and decrease buttons
// step it while held, once at once and then every 0.15 seconds. The thumb
// and the buttons are GUI objects of their own, not owned here.

#include "engine/gui/GUIWindow.h"

namespace Kestrix {

class GUIButton;
class GUISoundManager;

class GUISlider : public GUIWindow {
public:
    // Seconds between two steps while a navigation button is held.
    static constexpr float RepeatInterval = 0.15f;

    GUISlider(Camera* camera, GUIWindow* parent, const Vector2& position, const Vector2& size,
              const Model* sourceModel, const ShaderDescriptor* descriptor, GUISoundManager* sounds);
    ~GUISlider() override = default;

    bool Update(const Vector2* cursorPoints, bool mouseDown, bool mousePressed) override;
    // Places the thumb at the tick and shows the track's frame: 0 normal,
    // 1 hovered, 2 disabled.
    bool PrepareRender() override;
    void UpdateVisibility() override;
    void UpdateEnabled() override;
    virtual void SetToddler(GUIButton* button);
    // The thumb or a navigation button is pushed.
    virtual bool IsPushed() const;

    // Give the navigation buttons, once stored, their sound names.
    void InitIncreaseButton();
    void InitDecreaseButton();
    // At least 2; the tick is kept below the count.
    void SetTickCount(uint32_t count);

    GUIButton* GetToddler() const { return toddler; }

    int32_t hovered = 0;
    // Thumb positions, relative to the slider, of the first and last tick.
    Vector2 toddlerMinPosition;
    Vector2 toddlerMaxPosition;
    // The last tick is at the minimum position.
    bool inverted = false;
    uint32_t tickCount = 2;
    uint32_t tick = 0;
    // Ticks per step of a navigation button.
    int32_t navigationButtonsPower = 1;
    float repeatTimer = 0.0f;
    GUIButton* increaseButton = nullptr;
    GUIButton* decreaseButton = nullptr;

private:
    void DragToCursor(const Vector2& cursor);

    GUISoundManager* soundManager = nullptr;
    GUIButton* toddler = nullptr;
};

}  // namespace Kestrix
