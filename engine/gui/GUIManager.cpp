/*
 * Builds the fixed windows and helper managers, keeps each control in the list of its kind, and
 * runs the per-frame passes over those lists. Update works out the cursor and mouse state once and
 * hands them to the controls; PrepareRender walks the same lists afterwards. The Create calls put
 * a control in a list and the Delete calls start by taking it out, so being listed is what marks a
 * control as owned. While modalList has entries, only its windows see the real cursor and buttons.
 * GUI space counts y upward from the bottom, window pixels count it downward.
 */
#include "engine/gui/GUIManager.h"

#include "engine/core/Controls.h"
#include "engine/core/Window.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/DefaultShaderDescriptor.h"
#include "engine/graphics/Model.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUICheckBox.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIScrollArea.h"
#include "engine/gui/GUISlider.h"
#include "engine/gui/GUISoundManager.h"
#include "engine/gui/GUITextLabelGroupManager.h"
#include "engine/gui/GUIWindow.h"

#include <algorithm>

namespace Kestrix {

namespace {

const Vector2 kFallbackCursor(-10000.0f, -10000.0f);
// Where windows outside the modal list see the cursor while a modal window
// takes the input.
const Vector2 kAwayCursor(10000.0f, -10000.0f);

// Lists a new control of the manager and hands it back.
template <class T>
T* Listed(ObjectManager<GUIWindow>& list, T* control) {
    // Stored as a plain GUIWindow pointer but returned with its own type, so the factories need no
    // cast.
    list.Add(control);
    return control;
}

// Whole GUI units: add a half and truncate toward zero.
float Snap(float value) { return static_cast<float>(static_cast<int32_t>(value + 0.5f)); }

}  // namespace

// The order matters: the font manager and every window take the camera, the layers need the root
// as parent, and SetDesignSize writes to both bars. With no camera manager the camera stays null
// and the rest is still built.
GUIManager::GUIManager() {
    if (CameraManager* cameras = CameraManager::Get()) camera = cameras->CreateCamera(CameraOrthographic);
    if (camera) {
        // The range takes in the layers' z of -400 to -100 and the bars' -401.
        camera->nearValue = 500.0f;
        camera->farValue = -500.0f;
    }
    fontManager = new GUIFontManager(camera);
    soundManager = new GUISoundManager();

    rootWindow = CreateWindow(Vector2(), Vector2(), nullptr, nullptr, nullptr);
    frontLayer = CreateWindow(Vector2(), Vector2(), nullptr, nullptr, rootWindow);
    middleLayer = CreateWindow(Vector2(), Vector2(), nullptr, nullptr, rootWindow);
    backLayer = CreateWindow(Vector2(), Vector2(), nullptr, nullptr, rootWindow);
    frontLayer->SetDepth(FrontLayerDepth);
    middleLayer->SetDepth(MiddleLayerDepth);
    backLayer->SetDepth(BackLayerDepth);
    for (GUIWindow*& bar : bars) {
        // The bars have no parent, so they stay outside the root's tree, and unlike the layers
        // they get a shader descriptor, as they are drawn themselves.
        bar = CreateWindow(Vector2(), Vector2(), nullptr, &DefaultShaderDescriptor, nullptr);
        bar->SetColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
        bar->visible = false;
        bar->UpdateVisibility();
    }
    SetDesignSize(4.0f, 3.0f);
    labelGroupManager = new GUITextLabelGroupManager();
}

GUIManager::~GUIManager() {
    // The fixed windows go through the normal delete path, which also takes them off the modal
    // list; the loop further down frees whatever remains.
    for (GUIWindow* window : {rootWindow, frontLayer, middleLayer, backLayer, bars[0], bars[1]})
        DeleteFromList(ListWindows, window);
    rootWindow = frontLayer = middleLayer = backLayer = bars[0] = bars[1] = nullptr;
    // Cleared as well as deleted: DeleteTextLabel tests this pointer before it asks for a label to
    // be removed from its group.
    delete labelGroupManager;
    labelGroupManager = nullptr;
    delete fontManager;
    fontManager = nullptr;
    delete soundManager;
    soundManager = nullptr;
    // The controls still listed go before the camera they draw through
    // would, from scroll areas back to plain windows.
    for (int kind = ListCount - 1; kind >= 0; --kind) {
        std::vector<GUIWindow*>& objects = lists[kind].GetObjects();
        for (size_t i = 0; i < objects.size(); ++i) {
            GUIWindow* object = objects[i];
            // The slot is emptied before the delete, so code reached from the destructor finds
            // null there and not a half-destroyed control. The passes over the lists skip null
            // slots.
            objects[i] = nullptr;
            delete object;
        }
        objects.clear();
    }
    if (CameraManager* cameras = CameraManager::Get()) cameras->DeleteCamera(camera);
    camera = nullptr;
}

// Here d is the design aspect and r the window's; e is the strip left over on each side, in GUI
// units. Without a window r equals d, so e is 0. The bars are placed here but shown or hidden by
// Update.
void GUIManager::SetDesignSize(float width, float height) {
    if (camera) {
        camera->viewWidth = width;
        camera->viewHeight = height;
    }
    designWidth = width;
    designHeight = height;
    Window* window = Window::Get();
    const float d = window ? window->designAspect : width / height;
    const float r = window ? window->GetAspect() : d;
    if (window && window->IsWiderThanDesign()) {
        // For an 800 by 600 design at 4:3 in a 16:9 window, r / d is 1.333 and e is 133.3. The
        // left bar then spans x -134.3 to 1 and the right one 799 to 934.3, one unit past the
        // strip at both ends.
        const float e = (r / d - 1.0f) * width * 0.5f;
        bars[0]->SetPosition(Vector2(-e - 1.0f, 0.0f));
        bars[0]->SetSize(Vector2(e + 2.0f, height));
        bars[1]->SetPosition(Vector2(width - 1.0f, 0.0f));
        bars[1]->SetSize(Vector2(e + 2.0f, height));
    } else {
        // The same 800 by 600 design in a 5:4 window gives d / r = 1.067 and e = 20, so the bars
        // span y -21 to 0 and 600 to 621.
        const float e = (d / r - 1.0f) * height * 0.5f;
        bars[0]->SetPosition(Vector2(0.0f, -e - 1.0f));
        bars[0]->SetSize(Vector2(width, e + 1.0f));
        bars[1]->SetPosition(Vector2(0.0f, height));
        bars[1]->SetSize(Vector2(width, e + 1.0f));
    }
}

Vector2 GUIManager::GetDesignSize() const { return Vector2(designWidth, designHeight); }

Vector2 GUIManager::GetCursorPosition() const {
    return cursorPoints.empty() ? kFallbackCursor : cursorPoints[0];
}

void GUIManager::SetCursorPosition(const Vector2& point) {
    // Stored at once, so GetCursorPosition returns the new point without waiting for the next
    // Update.
    cursorPoints[0] = point;
    Window* window = Window::Get();
    Controls* controls = Controls::Get();
    if (window && controls) {
        const float w = static_cast<float>(window->width);
        const float h = static_cast<float>(window->height);
        // The inverse of the mapping in Update, with y flipped. For an 800 by 600 design in a 1600
        // by 1200 window, (400, 300) becomes pixel (800, 599), which Update turns back into (400,
        // 300).
        controls->SetCursorPos(Vector2(point.x / designWidth * w, h - point.y / designHeight * h - 1.0f));
    }
    cursorSet = true;
}

void GUIManager::Update() {
    Window* window = Window::Get();
    // Worked out anew each frame, so a change of window mode shows or hides the bars without
    // another call to SetDesignSize.
    const bool showBars = window && window->fullscreen && !window->widescreen;
    for (GUIWindow* bar : bars) {
        bar->visible = showBars;
        bar->UpdateVisibility();
        if (Model* model = bar->GetModel()) model->depth = BarDepth;
    }

    Controls* controls = Controls::Get();
    // A window with no area would mean dividing by zero, so the last cursor point is kept instead.
    if (window && controls && window->width > 0 && window->height > 0) {
        const Vector2 pixel = controls->GetCursorPos();
        const float w = static_cast<float>(window->width);
        const float h = static_cast<float>(window->height);
        // Pixel (960, 539) of a 1920 by 1080 window gives (400, 300) in an 800 by 600 design. The
        // extra 1 makes the bottom pixel row y 0. Only the first cursor point is written.
        cursorPoints[0] = Vector2(Snap(pixel.x / w * designWidth), Snap((h - pixel.y - 1.0f) / h * designHeight));
    }
    // The flag therefore lasts from a SetCursorPosition call to the next Update.
    cursorSet = false;
    // Without Controls both mouse states are false, so no control sees a press.
    mouseDown = controls && controls->IsDown("MOUSE1");
    mousePressed = controls && controls->IsPressed("MOUSE1");

    // The lists run in ListKind order, buttons before sliders, so a slider reads button states of
    // the same frame. Modal windows come last, with the real input.
    for (ObjectManager<GUIWindow>& list : lists) UpdateWindows(list);
    for (GUIWindow* window : modalList) window->Update(cursorPoints.data(), mouseDown, mousePressed);
}

void GUIManager::UpdateWindows(ObjectManager<GUIWindow>& list) {
    // Indexed: an update may create controls, which grows the list.
    std::vector<GUIWindow*>& objects = list.GetObjects();
    // The size is read again on each turn, so a control created during the pass is updated in the
    // same frame.
    if (modalList.empty()) {
        for (size_t i = 0; i < objects.size(); ++i)
            if (GUIWindow* object = objects[i]) object->Update(cursorPoints.data(), mouseDown, mousePressed);
        return;
    }
    // Controls outside the modal list are still updated, but with a far-off cursor and no mouse
    // buttons, so that a hover from before the modal window opened can end.
    std::array<Vector2, GUIWindow::CursorPointCount> away{};
    away[0] = kAwayCursor;
    for (size_t i = 0; i < objects.size(); ++i) {
        GUIWindow* object = objects[i];
        // Modal windows are left out here because Update runs them itself; otherwise they would be
        // updated twice, once with the wrong cursor.
        if (object && !object->modal) object->Update(away.data(), false, false);
    }
}

// Modal state plays no part here: blocked controls are still prepared for drawing.
void GUIManager::PrepareRender() {
    for (ObjectManager<GUIWindow>& list : lists) {
        std::vector<GUIWindow*>& objects = list.GetObjects();
        for (size_t i = 0; i < objects.size(); ++i)
            if (GUIWindow* object = objects[i]) object->PrepareRender();
    }
}

// The root, the layers and the bars come from here too, so they sit in the same list as windows
// made by callers. A null parent makes a window with nothing above it.
GUIWindow* GUIManager::CreateWindow(const Vector2& position, const Vector2& size, const Model* sourceModel,
                                    const ShaderDescriptor* descriptor, GUIWindow* parent) {
    return Listed(lists[ListWindows], new GUIWindow(camera, parent, position, size, sourceModel, descriptor));
}

GUIWindow* GUIManager::CreateEmptyWindow(GUIWindow* parent) {
    return CreateWindow(Vector2(), Vector2(), nullptr, nullptr, parent);
}

// Buttons start without a parent; an owner such as a scroll area attaches them later with
// SetParent.
GUIButton* GUIManager::CreateButton(const Vector2& position, const Vector2& size, const Model* sourceModel,
                                    const ShaderDescriptor* descriptor) {
    return Listed(lists[ListButtons],
                  new GUIButton(camera, nullptr, position, size, sourceModel, descriptor, soundManager));
}

GUICheckBox* GUIManager::CreateCheckBox(const Vector2& position, const Vector2& size, const Model* sourceModel,
                                        const ShaderDescriptor* descriptor) {
    return Listed(lists[ListCheckBoxes],
                  new GUICheckBox(camera, nullptr, position, size, sourceModel, descriptor, soundManager));
}

GUISlider* GUIManager::CreateSlider(const Vector2& position, const Vector2& size, const Model* sourceModel,
                                    const ShaderDescriptor* descriptor) {
    return Listed(lists[ListSliders],
                  new GUISlider(camera, nullptr, position, size, sourceModel, descriptor, soundManager));
}

GUIScrollArea* GUIManager::CreateScrollArea(const Vector2& position, const Vector2& size, const Model* sourceModel,
                                            const ShaderDescriptor* descriptor) {
    return Listed(lists[ListScrollAreas], new GUIScrollArea(camera, nullptr, position, size, sourceModel, descriptor));
}

bool GUIManager::Unlist(ListKind kind, GUIWindow* window) { return lists[kind].Remove(window); }

// A pointer not in the list of this kind stops at the first line, so asking with the wrong kind
// deletes nothing. RemoveModal has to come before the delete, because it writes to the window and
// modalList would otherwise keep a pointer to freed memory.
void GUIManager::DeleteFromList(ListKind kind, GUIWindow* window) {
    if (!Unlist(kind, window)) return;
    RemoveModal(window);
    delete window;
}

void GUIManager::DeleteWindow(GUIWindow* window) { DeleteFromList(ListWindows, window); }

// Deletes through the manager so that the window also leaves its lists. Only the plain window list
// is searched. With no manager nothing happens, as the manager's destructor deletes what is still
// listed itself.
void GUIWindowDeleter::operator()(GUIWindow* window) const {
    if (GUIManager* gui = GUIManager::Get()) gui->DeleteWindow(window);
}

void GUIManager::DeleteButton(GUIButton* button) { DeleteFromList(ListButtons, button); }

void GUIManager::DeleteCheckBox(GUICheckBox* checkBox) { DeleteFromList(ListCheckBoxes, checkBox); }

void GUIManager::DeleteSlider(GUISlider* slider) { DeleteFromList(ListSliders, slider); }

void GUIManager::DeleteScrollArea(GUIScrollArea* scrollArea) { DeleteFromList(ListScrollAreas, scrollArea); }

void GUIManager::RemoveModal(GUIWindow* window) {
    if (!window) return;
    auto found = std::find(modalList.begin(), modalList.end(), window);
    if (found == modalList.end()) return;
    modalList.erase(found);
    // The flag has to agree with the list: UpdateWindows skips flagged windows while any window is
    // modal, so one left flagged but unlisted would get no update.
    window->modal = false;
}

}  // namespace Kestrix
