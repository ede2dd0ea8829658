/*
 * Keeps one visible pointer on screen, either a GUI control or the system cursor. Show and IsShown
 * pick between the two by customCursorsInEffect and currentEntry, so whoever changes either must
 * hide the old pointer first. Update runs once a frame: it takes over a changed variable, hands
 * the window the kind's picture and moves the control. Kinds have to be added before they are
 * selected, since selecting the same kind twice does nothing.
 */
#include "guitools/GUIGameCursorBase.h"

#include "engine/core/Config.h"
#include "engine/core/Controls.h"
#include "engine/core/FrameInput.h"
#include "engine/core/Window.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"

namespace GUITools {

namespace {

const char* const kVariable = "ui_custom_cursors";

// The input layer's flag and the system cursor's display counter agree at
// once, not only at the input's next update.
void ShowSystemCursor(bool show) {
    if (Kestrix::Controls* controls = Kestrix::Controls::Get()) {
        controls->cursorVisible = show;
        controls->ApplyCursorVisibility();
    }
}

// The flag alone is not enough: IsShown reads effectiveVisible, so UpdateVisibility follows each
// change.
void SetControlVisible(Kestrix::GUIWindow* control, bool visible) {
    control->visible = visible;
    control->UpdateVisibility();
}

}  // namespace

GUIGameCursorBase::GUIGameCursorBase(Kestrix::GUIWindow* parent) : parentWindow(parent) {
    if (Kestrix::Config* config = Kestrix::Config::Get())
        config->RegisterVariable("1", kVariable, Kestrix::ConfigBool, true, &customCursors, true);
    // Show and IsShown go by this copy, so a changed variable waits until Update can hide the old
    // pointer.
    customCursorsInEffect = customCursors;
    ShowSystemCursor(false);
}

GUIGameCursorBase::~GUIGameCursorBase() {
    Kestrix::GUIManager* gui = Kestrix::GUIManager::Get();
    for (auto& kind : cursors) {
        CursorRecord* record = kind.second.record;
        // The manager leaves alone a control it no longer lists.
        if (gui) gui->DeleteWindow(record->control);
        delete record;
    }
    cursors.clear();
    // The configuration was given the address of customCursors, which ends with this object.
    if (Kestrix::Config* config = Kestrix::Config::Get()) config->UnregisterVariable(kVariable);
}

void GUIGameCursorBase::AddCursor(Kestrix::GUIWindow* control, const Kestrix::Vector2& hotspot, int32_t kind,
                                  int32_t systemCursorId) {
    // Hidden before the duplicate check, so a control refused for a taken kind does not stay on
    // screen either.
    SetControlVisible(control, false);
    if (cursors.count(kind)) return;
    Entry& entry = cursors[kind];
    entry.systemCursorId = systemCursorId;
    entry.record = new CursorRecord{control, hotspot};
}

void GUIGameCursorBase::SetCursorKind(int32_t kind) {
    if (kind == currentKind) return;
    currentKind = kind;
    auto found = cursors.find(kind);
    // An unknown kind is remembered in currentKind, but the last known entry stays the pointer.
    if (found == cursors.end()) return;
    if (currentEntry && customCursorsInEffect && IsShown()) {
        Show(false);
        currentEntry = &found->second;
        Show(true);
    }
    // Map entries do not move when others are added, so this pointer outlasts later AddCursor
    // calls.
    currentEntry = &found->second;
}

void GUIGameCursorBase::Show(bool show) {
    if (customCursorsInEffect && currentEntry) {
        SetControlVisible(currentEntry->record->control, show);
        return;
    }
    ShowSystemCursor(show);
}

bool GUIGameCursorBase::IsShown() const {
    if (customCursorsInEffect && currentEntry) return currentEntry->record->control->effectiveVisible;
    Kestrix::Controls* controls = Kestrix::Controls::Get();
    return controls && controls->cursorVisible;
}

bool GUIGameCursorBase::Update(const Kestrix::FrameInput& input) {
    if (!IsShown()) return false;
    Kestrix::Config* config = Kestrix::Config::Get();
    if (config && config->HasChanged(kVariable)) {
        // Show chooses its target by customCursorsInEffect: the old pointer has to go before the
        // flag changes, and the new one comes after.
        Show(false);
        customCursorsInEffect = customCursors;
        Show(true);
    }
    if (currentKind != appliedKind) {
        appliedKind = currentKind;
        Kestrix::Window* window = Kestrix::Window::Get();
        if (currentEntry && window) window->SetCursor(static_cast<uint32_t>(currentEntry->systemCursorId));
    }
    if (currentEntry) {
        Kestrix::GUIWindow* control = currentEntry->record->control;
        const Kestrix::Vector2 cursor = input.cursor;
        const Kestrix::Vector2& hotspot = currentEntry->record->hotspot;
        // The height is subtracted to put the control's top edge at the hotspot: cursor (50, 40),
        // hotspot (-1, 2) and height 6 give (49, 36).
        control->SetPosition(Kestrix::Vector2(cursor.x + hotspot.x, cursor.y + hotspot.y - control->GetSize().y));
    }
    Kestrix::Controls* controls = Kestrix::Controls::Get();
    if (customCursorsInEffect && controls && controls->cursorVisible) ShowSystemCursor(false);
    return true;
}

}  // namespace GUITools
