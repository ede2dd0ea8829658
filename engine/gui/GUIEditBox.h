#pragma once
// The single-line text entry: a label that shows its text literally with a
// blinking caret character. There is no keyboard focus: every enabled edit
// box takes the key of the frame. Key codes (arrows, Home, Delete...) and
// typed characters arrive apart, so "." types a full stop and Delete deletes.

#include "engine/gui/GUITextLabel.h"

#include <cstdint>
#include <string>

namespace Kestrix {

class GUISoundManager;

class GUIEditBox : public GUITextLabel {
public:
    GUIEditBox(Camera* camera, GUIWindow* parent, const Vector2& position, const Vector2& size,
               const Model* sourceModel, const ShaderDescriptor* descriptor, GUISoundManager* soundManager,
               GUIFontManager* fontManager);

    // Takes the window's key of the frame, rebuilds the shown text, blinks
    // the caret and plays the print sound after a change.
    bool Update(const Vector2* cursorPoints, bool mouseDown, bool mousePressed) override;

    // One key (`isCharacter` false) or typed character; returns whether the
    // text changed.
    bool HandleKey(uint16_t code, bool isCharacter);

    // Types text from outside (UTF-16 units) at the end, character by
    // character under the rules of typed text; control characters are
    // dropped and what passes the limits is cut. Returns whether the text
    // changed.
    bool AppendTypedText(const std::wstring& units);

    // Caret to the end, scrolled back to the start, then kept in view.
    void SetText(const std::wstring& newText);
    // A text offered to the player: the first character typed, BackSpace
    // or Delete replaces it whole, however many keys come in one frame.
    void SetProposedText(const std::wstring& newText);
    bool IsProposed() const { return proposed; }
    const std::wstring& GetEditText() const { return editText; }
    void SetMaxVisibleTextLength(float width);
    void SetCursorChar(wchar_t c);
    bool CanInsertCharacter(wchar_t c);
    void KeepCaretVisible();
    // Rebuilds the label's text from the edit text now.
    void Redraw();

    uint32_t GetCaret() const { return caret; }
    uint32_t GetFirstShown() const { return firstShown; }

    uint32_t maxTextCharacterCount = 1024;
    float maxTextLength = 1024.0f;
    float maxVisibleTextLength = 1024.0f;
    bool overwrite = false;
    std::wstring inputLetters;
    uint32_t unrestrictedInput = 0;
    std::string printSoundName = "gui_default_edit_box_print";
    bool punctuationFilter = false;
    bool inputActive = true;

private:
    float Width(const std::wstring& part);
    bool TypeCharacter(wchar_t c);
    bool FitsLimits(wchar_t c);
    void AdvanceCaret();
    void StepBackScroll(uint32_t oldCaret);
    void DropProposedText();
    // Backspace and Delete: true when the text changed.
    bool EraseBeforeCaret();
    bool EraseAtCaret();
    // End, Home, Left and Right.
    void MoveCaret(uint16_t code);
    bool IsInputLetter(wchar_t c) const;

    GUISoundManager* soundManager = nullptr;
    wchar_t cursorChar = L'|';
    std::wstring cursorString = L"|";
    uint32_t caret = 0;
    uint32_t firstShown = 0;
    std::wstring editText;
    bool redraw = true;
    bool proposed = false;
};

}  // namespace Kestrix
