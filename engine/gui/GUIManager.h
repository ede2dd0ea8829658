#pragma once
// Owns the GUI: the orthographic GUI camera, the font, GUI sound and
// label-group managers, every control (one list per kind), the root window
// with its three layers and the two letterbox bars. Each frame Update turns
// the cursor into GUI space and lets every control test itself against it;
// PrepareRender later moves every control's state into its model.

#include "engine/core/GlobalPointerHolder.h"
#include "engine/core/math/Vector2.h"
#include "engine/graphics/ObjectManager.h"
#include "engine/gui/GUIWindowHandle.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Kestrix {

class Camera;
class GUIButton;
class GUICheckBox;
class GUIEditBox;
class GUIFontManager;
class GUIScrollArea;
class GUISlider;
class GUISoundManager;
class GUITextLabel;
class GUITextLabelGroupManager;
class GUIWindow;
class Model;
class ShaderDescriptor;

class GUIManager : public GlobalPointerHolder<GUIManager> {
public:
    // The kinds of control, in the order of the per-frame passes.
    enum ListKind : int {
        ListWindows = 0,
        ListButtons,
        ListCheckBoxes,
        ListTextLabels,
        ListEditBoxes,
        ListSliders,
        ListScrollAreas,
        ListCount
    };

    // Depths of the layers under the root: z -400 (front), -250, -100 (back).
    static constexpr int32_t FrontLayerDepth = 22500;
    static constexpr int32_t MiddleLayerDepth = 7500;
    static constexpr int32_t BackLayerDepth = -7500;
    // The bars are drawn over everything, layers included.
    static constexpr float BarDepth = -401.0f;

    GUIManager();
    virtual ~GUIManager();
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    // Sets the GUI camera's view size and places the letterbox bars.
    void SetDesignSize(float width, float height);
    Vector2 GetDesignSize() const;
    // The first cursor point in GUI space.
    Vector2 GetCursorPosition() const;
    // Moves the system cursor to a point of GUI space.
    void SetCursorPosition(const Vector2& point);

    // Cursor and input, then every control's hover test; in the engine's
    // begin-frame step.
    void Update();
    // Every control's state into its model; before the draw lists are built.
    void PrepareRender();

    // Factories: the manager owns what they return.
    GUIWindow* CreateWindow(const Vector2& position, const Vector2& size, const Model* sourceModel,
                            const ShaderDescriptor* descriptor, GUIWindow* parent);
    // A container: zero position and size, no model.
    GUIWindow* CreateEmptyWindow(GUIWindow* parent);
    GUIButton* CreateButton(const Vector2& position, const Vector2& size, const Model* sourceModel,
                            const ShaderDescriptor* descriptor);
    GUICheckBox* CreateCheckBox(const Vector2& position, const Vector2& size, const Model* sourceModel,
                                const ShaderDescriptor* descriptor);
    GUISlider* CreateSlider(const Vector2& position, const Vector2& size, const Model* sourceModel,
                            const ShaderDescriptor* descriptor);
    GUIScrollArea* CreateScrollArea(const Vector2& position, const Vector2& size, const Model* sourceModel,
                                    const ShaderDescriptor* descriptor);
    GUITextLabel* CreateTextLabel(const Vector2& position, const Vector2& size, const Model* sourceModel,
                                  const ShaderDescriptor* descriptor, GUIWindow* parent);
    GUIEditBox* CreateEditBox(const Vector2& position, const Vector2& size, const Model* sourceModel,
                              const ShaderDescriptor* descriptor, GUIWindow* parent);

    // Unlist, leave the modal list and delete. A text label leaves its
    // label group first. Unlisted objects are left alone.
    void DeleteWindow(GUIWindow* window);
    void DeleteTextLabel(GUITextLabel* label);
    void DeleteEditBox(GUIEditBox* editBox);
    void DeleteSlider(GUISlider* slider);
    void DeleteButton(GUIButton* button);
    void DeleteCheckBox(GUICheckBox* checkBox);
    void DeleteScrollArea(GUIScrollArea* scrollArea);

    // Store the default and copy it into every existing label (edit box).
    void SetNoBreakLinesLetters(const std::wstring& text);
    void SetInputLetters(const std::wstring& text);
    const std::wstring& GetNoBreakLinesLetters() const { return noBreakLinesLetters; }
    const std::wstring& GetInputLetters() const { return inputLetters; }

    // Windows in the modal list take input exclusively. Removing keeps the
    // order of the others; null or an unlisted window: nothing.
    void RemoveModal(GUIWindow* window);
    const std::vector<GUIWindow*>& GetModalList() const { return modalList; }

    Camera* GetCamera() const { return camera; }
    GUIFontManager* GetFontManager() const { return fontManager; }
    GUISoundManager* GetSoundManager() const { return soundManager; }
    GUITextLabelGroupManager* GetLabelGroupManager() const { return labelGroupManager; }
    GUIWindow* GetRootWindow() const { return rootWindow; }
    GUIWindow* GetFrontLayer() const { return frontLayer; }
    GUIWindow* GetMiddleLayer() const { return middleLayer; }
    GUIWindow* GetBackLayer() const { return backLayer; }
    // 0 left or bottom, 1 right or top.
    GUIWindow* GetBar(int index) const { return bars[index]; }
    const std::vector<GUIWindow*>& GetList(ListKind kind) const { return lists[kind].GetObjects(); }
    const Vector2* GetCursorPoints() const { return cursorPoints.data(); }
    bool IsMouseDown() const { return mouseDown; }
    bool IsMousePressed() const { return mousePressed; }
    bool IsCursorSet() const { return cursorSet; }

    // Copied into every new text label.
    bool hardLineBreakDefault = false;

private:
    void UpdateWindows(ObjectManager<GUIWindow>& list);
    // Unlists from `kind`; true when it was listed (and so may be deleted).
    bool Unlist(ListKind kind, GUIWindow* window);
    void DeleteFromList(ListKind kind, GUIWindow* window);

    Camera* camera = nullptr;
    GUIFontManager* fontManager = nullptr;
    GUISoundManager* soundManager = nullptr;
    GUITextLabelGroupManager* labelGroupManager = nullptr;
    // Every control kind is kept as windows so the per-frame passes are one
    // loop; the kind decides only which list a control is in.
    std::array<ObjectManager<GUIWindow>, ListCount> lists;
    bool cursorSet = false;
    float designWidth = 4.0f;
    float designHeight = 3.0f;
    std::array<Vector2, 11> cursorPoints{};
    std::wstring noBreakLinesLetters;
    std::wstring inputLetters;
    bool mouseDown = false;
    bool mousePressed = false;
    GUIWindow* bars[2] = {nullptr, nullptr};
    GUIWindow* rootWindow = nullptr;
    GUIWindow* frontLayer = nullptr;
    GUIWindow* middleLayer = nullptr;
    GUIWindow* backLayer = nullptr;
    std::vector<GUIWindow*> modalList;
};

}  // namespace Kestrix
