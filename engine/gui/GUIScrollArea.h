#pragma once
// Shows a larger content window through its own rectangle: everything under
// the area is clipped to it, the content sits at a scroll offset that glides
// toward its target at 600 units a second, and optional scroll bars (two
// page buttons and a draggable thumb each) move the target. The content and
// the bar parts are not owned.

#include "engine/gui/GUIWindow.h"

#include <memory>

namespace Kestrix {

class GUIButton;

class GUIScrollArea : public GUIWindow {
public:
    // GUI units a second of the glide toward the target offset.
    static constexpr int32_t GlideSpeed = 600;
    static constexpr int32_t BarDepth = 100;

    GUIScrollArea(Camera* camera, GUIWindow* parent, const Vector2& position, const Vector2& size,
                  const Model* sourceModel, const ShaderDescriptor* descriptor);
    // Takes its clip region off every model under it before freeing it.
    ~GUIScrollArea() override;

    // The hover test, then scrolling, the content's position and the thumbs.
    bool Update(const Vector2* cursorPoints, bool mouseDown, bool mousePressed) override;

    // Each part becomes a child of the area at depth 100; the bar starts
    // hidden.
    void SetVerticalScrollBar(GUIButton* bottomButton, GUIButton* topButton, GUIButton* thumb);
    void SetHorizontalScrollBar(GUIButton* rightButton, GUIButton* leftButton, GUIButton* thumb);
    // After the content window and its size are stored: shows the bars the
    // content needs and puts its top left corner at the area's.
    void UpdateScrollBars();
    // False (and logged) when a part is missing.
    bool ShowVerticalScrollBar();
    bool ShowHorizontalScrollBar();
    void HideVerticalScrollBar();
    void HideHorizontalScrollBar();
    // A new clip region over the area's rectangle, for the area and every
    // current child.
    void CreateClipRegion();

    GUIClipRegion* GetClipRegion() const { return clipRegion.get(); }

    GUIWindow* contentWindow = nullptr;
    Vector2 contentSize;
    Vector2 offset;
    Vector2 targetOffset;
    float verticalUpper = 0.0f;
    float verticalLower = 0.0f;
    float horizontalLower = 0.0f;
    float horizontalUpper = 0.0f;
    bool verticalShown = false;
    bool horizontalShown = false;
    GUIButton* verticalThumb = nullptr;
    GUIButton* bottomButton = nullptr;
    GUIButton* topButton = nullptr;
    GUIButton* horizontalThumb = nullptr;
    GUIButton* rightButton = nullptr;
    GUIButton* leftButton = nullptr;

private:
    void UpdateScrolling(const Vector2& cursor);
    void PlaceThumbs();

    std::unique_ptr<GUIClipRegion> clipRegion;
};

}  // namespace Kestrix
