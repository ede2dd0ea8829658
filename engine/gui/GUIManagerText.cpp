// The GUI manager's text controls: labels and edit boxes take the manager's
// fonts and its defaults for line breaking and input letters.

#include "engine/gui/GUIEditBox.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUITextLabelGroupManager.h"

namespace Kestrix {

// The defaults are copied into the label, not shared with it. Being listed is what lets a later
// SetNoBreakLinesLetters reach it.
GUITextLabel* GUIManager::CreateTextLabel(const Vector2& position, const Vector2& size, const Model* sourceModel,
                                          const ShaderDescriptor* descriptor, GUIWindow* parent) {
    auto* label = new GUITextLabel(camera, parent, position, size, sourceModel, descriptor, fontManager,
                                   labelGroupManager);
    // A later change of hardLineBreakDefault affects new labels only.
    label->hardLineBreak = hardLineBreakDefault;
    label->noBreakLetters = noBreakLinesLetters;
    lists[ListTextLabels].Add(label);
    return label;
}

// Edit boxes get the sound manager but no label group manager, so deleting one needs no group
// step.
GUIEditBox* GUIManager::CreateEditBox(const Vector2& position, const Vector2& size, const Model* sourceModel,
                                      const ShaderDescriptor* descriptor, GUIWindow* parent) {
    auto* box = new GUIEditBox(camera, parent, position, size, sourceModel, descriptor, soundManager, fontManager);
    box->inputLetters = inputLetters;
    lists[ListEditBoxes].Add(box);
    return box;
}

void GUIManager::DeleteTextLabel(GUITextLabel* label) {
    // The group has to let go of the label while it still exists.
    if (label && labelGroupManager) labelGroupManager->RemoveLabel(label);
    DeleteFromList(ListTextLabels, label);
}

void GUIManager::DeleteEditBox(GUIEditBox* editBox) { DeleteFromList(ListEditBoxes, editBox); }

void GUIManager::SetNoBreakLinesLetters(const std::wstring& text) {
    noBreakLinesLetters = text;
    // The cast holds because only CreateTextLabel adds to this list. Letters set on a single label
    // are overwritten.
    for (GUIWindow* window : lists[ListTextLabels].GetObjects())
        if (window) static_cast<GUITextLabel*>(window)->noBreakLetters = text;
}

void GUIManager::SetInputLetters(const std::wstring& text) {
    // Stored first for boxes created later; the loop then replaces the letters of those already
    // listed.
    inputLetters = text;
    for (GUIWindow* window : lists[ListEditBoxes].GetObjects())
        if (window) static_cast<GUIEditBox*>(window)->inputLetters = text;
}

}  // namespace Kestrix
