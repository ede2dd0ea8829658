/*
 * Applies the label settings to an edit box, then its caret, limits and edit text. Saving and
 * loading stay with the label kind, which reaches the edit text through the two overrides
 * GetShownText and ShowText.
 */
#include "scenetools/controls/SceneEditBoxSubAnimation.h"

#include "engine/core/StringUtils.h"
#include "engine/gui/GUIEditBox.h"
#include "gametools/Sprite2D.h"
#include "scenetools/animation/SceneAttributeReaders.h"

#include <cstdint>

namespace SceneTools {

SceneEditBoxSubAnimation::SceneEditBoxSubAnimation(const SceneSubAnimationContext& context)
    : SceneTextLabelSubAnimation(context) {}

std::wstring SceneEditBoxSubAnimation::GetShownText() const {
    const Kestrix::GUIEditBox* box = sprite != nullptr ? sprite->GetEditBox() : nullptr;
    return box != nullptr ? box->GetEditText() : std::wstring();
}

void SceneEditBoxSubAnimation::ShowText(const std::wstring& text) {
    Kestrix::GUIEditBox* box = sprite != nullptr ? sprite->GetEditBox() : nullptr;
    if (box != nullptr) box->SetText(text);
}

void SceneEditBoxSubAnimation::Change(GameTools::XMLNode<char>* node, float layerTime, float offset, float delay) {
    SceneTextLabelSubAnimation::Change(node, layerTime, offset, delay);
    // The label step may have marked the layer untouched, and then no edit-box setting may be
    // applied either.
    if (untouched) return;
    auto* box = ControlOrUntouched<Kestrix::GUIEditBox>();
    if (box == nullptr) return;
    if (const char* text = node->GetAttribute("cursor")) {
        std::string value;
        ReadSceneStringAttribute(text, *this, value);
        const std::wstring caret = Kestrix::FromUtf8(value);
        // Only the first character counts, so "_|" gives an underscore; an empty value keeps the
        // present caret.
        if (!caret.empty()) box->SetCursorChar(caret.front());
    }
    // A limit of 10 is stored as 11. The largest value is kept as it is, since adding one would
    // wrap it round to 0.
    if (const char* text = node->GetAttribute("max_text_character_count")) {
        uint32_t count = 0;
        ReadUIntAttribute(text, *this, count);
        // The limit counts the terminator too.
        box->maxTextCharacterCount = count < UINT32_MAX ? count + 1 : UINT32_MAX;
    }
    ReadFloatAttribute(node->GetAttribute("max_text_length"), *this, box->maxTextLength);
    if (const char* text = node->GetAttribute("max_visible_text_length")) {
        float width = 0.0f;
        ReadFloatAttribute(text, *this, width);
        box->SetMaxVisibleTextLength(width);
    }
    // Comes last, so the caret and the limits are in place when the box takes its text.
    if (const char* text = node->GetAttribute("text")) box->SetText(ResolveText(text));
}

}  // namespace SceneTools
