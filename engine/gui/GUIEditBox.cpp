/*
 * Edits one line of text and hands the visible part of it to the base label. The whole text lives
 * in editText, caret is an index into it and firstShown is the first character on display, so the
 * label's own text is only a window on the edit text with the caret character inserted. Typing,
 * erasing and moving change these three and set redraw; Update then rebuilds the label once for
 * all keys of the frame and colours the caret for its blink.
 */
#include "engine/gui/GUIEditBox.h"

#include "engine/core/Controls.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Window_WinOS.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUISoundManager.h"

#include <algorithm>
#include <cmath>

namespace Kestrix {

namespace {

constexpr uint16_t kBackspace = 8, kTab = 9, kEnter = 13, kEscape = 27;
constexpr uint16_t kPageUp = 0x21, kPageDown = 0x22, kEnd = 0x23, kHome = 0x24, kLeft = 0x25, kUp = 0x26,
                   kRight = 0x27, kDown = 0x28, kInsert = 0x2D, kDelete = 0x2E;

// Characters a name typed by the player may not hold.
const std::wstring kPunctuation = L"~!@#$%^&*()[]{};:-=+_|\\/><.,`\u2116?";

// Besides the codes below 32 this covers DEL and 0x80 to 0x9F; 0xA0 no longer counts as a control.
bool IsControl(wchar_t c) { return c < 32 || (c >= 0x7F && c < 0xA0); }

}  // namespace

GUIEditBox::GUIEditBox(Camera* camera_, GUIWindow* parent_, const Vector2& position_, const Vector2& size_,
                       const Model* sourceModel, const ShaderDescriptor* descriptor, GUISoundManager* soundManager_,
                       GUIFontManager* fontManager_)
    : GUITextLabel(camera_, parent_, position_, size_, sourceModel, descriptor, fontManager_, nullptr),
      soundManager(soundManager_) {
    // Typed text is shown as typed: a "{" never starts markup.
    literal = true;
}

float GUIEditBox::Width(const std::wstring& part) {
    const BoundingBox box = MeasureText(*this, part);
    return box.localMax.x - box.localMin.x;
}

void GUIEditBox::SetText(const std::wstring& newText) {
    proposed = false;
    editText = newText;
    // Only the caret is capped, the text is not cut: with a limit of 1024, a text of 2000
    // characters stays whole and the caret stops at 1023.
    caret = std::min<uint32_t>(uint32_t(editText.size()), maxTextCharacterCount - 1);
    firstShown = 0;
    KeepCaretVisible();
    redraw = true;
}

void GUIEditBox::SetProposedText(const std::wstring& newText) {
    SetText(newText);
    // SetText clears the flag, so it must be set afterwards.
    proposed = true;
}

void GUIEditBox::DropProposedText() {
    if (!proposed) return;
    proposed = false;
    editText.clear();
    caret = 0;
    firstShown = 0;
    redraw = true;
}

void GUIEditBox::SetMaxVisibleTextLength(float width) {
    maxVisibleTextLength = width;
    // SetText would turn an offered text into an ordinary one, so the flag is carried across the
    // call.
    const bool wasProposed = proposed;
    SetText(editText);
    proposed = wasProposed;
}

void GUIEditBox::SetCursorChar(wchar_t c) {
    cursorChar = c;
    // Measuring and drawing use the string form, so it has to follow the character.
    cursorString.assign(1, c);
    redraw = true;
}

bool GUIEditBox::IsInputLetter(wchar_t c) const {
    // An empty inputLetters allows every character, as does a nonzero unrestrictedInput.
    return unrestrictedInput || inputLetters.empty() || inputLetters.find(c) != std::wstring::npos;
}

bool GUIEditBox::CanInsertCharacter(wchar_t c) { return IsInputLetter(c) && FitsLimits(c); }

bool GUIEditBox::FitsLimits(wchar_t c) {
    // A limit of 1024 holds 1023 characters. The width is measured with the character appended,
    // wherever the caret stands.
    return editText.size() + 1 < maxTextCharacterCount && Width(editText + c) <= maxTextLength;
}

void GUIEditBox::KeepCaretVisible() {
    caret = std::min<uint32_t>(caret, uint32_t(editText.size()));
    firstShown = std::min(firstShown, caret);
    auto wide = [this](uint32_t from) {
        return Width(editText.substr(from, caret - from) + cursorString) >= maxVisibleTextLength;
    };
    // Scrolling moves right only when the text from firstShown to the caret, caret character
    // included, is too wide.
    if (firstShown >= caret || !wide(firstShown)) return;
    // The smallest start that shows the caret.
    uint32_t low = firstShown + 1, high = caret;
    // Later starts are narrower, so a binary search works; high begins at the caret, which is
    // accepted unmeasured. With firstShown 0, caret 10 and 7 the first start that fits, low and
    // high go 1-10, 6-10, 6-8, 6-7, 7-7.
    while (low < high) {
        const uint32_t mid = (low + high) / 2;
        if (wide(mid))
            low = mid + 1;
        else
            high = mid;
    }
    firstShown = low;
}

// Moves the caret one character right. It first puts the caret at the end to learn the start that
// would show the end of the text, then restores the old start and scrolls only if the new caret
// does not fit. Scrolling goes five characters at a time but not beyond that start: from 0 with an
// end start of 12, successive scrolls give 5, 10 and 12.
void GUIEditBox::AdvanceCaret() {
    const uint32_t old = caret, start = firstShown;
    const uint32_t length = uint32_t(editText.size());
    if (old >= length) return;
    caret = std::min(length, maxTextCharacterCount - 1);
    firstShown = 0;
    KeepCaretVisible();
    const uint32_t scrolledStart = firstShown;
    caret = std::min(old + 1, maxTextCharacterCount - 1);
    firstShown = start;
    if (Width(editText.substr(start, caret - start) + cursorString) > maxVisibleTextLength)
        firstShown = std::min(start + 5, scrolledStart);
}

void GUIEditBox::StepBackScroll(uint32_t oldCaret) {
    // Takes the caret's place before it moved left. Only a caret that has just reached the left
    // edge scrolls: moving from 9 to 8 with firstShown 8 brings firstShown to 3, so the text
    // before the caret shows again.
    if (oldCaret != firstShown + 1) return;
    firstShown -= std::min(firstShown, 5u);
    KeepCaretVisible();
}

bool GUIEditBox::TypeCharacter(wchar_t c) {
    if (IsControl(c)) return false;
    if (Controls* controls = Controls::Get())
        if (controls->IsDown("LALT") || controls->IsDown("RALT")) return false;
    const GUIFont* font = GetDefaultStyle()->font;
    const GUIGlyph* glyph = font ? font->FindGlyph(uint32_t(c)) : nullptr;
    // The font never keeps a glyph for the space, so the space is let through by name, unless
    // punctuation is filtered.
    const bool accepted = (glyph && glyph->drawable) || (c == L' ' && !punctuationFilter);
    if (!accepted) return false;
    if (punctuationFilter && kPunctuation.find(c) != std::wstring::npos) return false;
    if (proposed) {
        // Tested before the offered text is dropped, so a letter that is not allowed leaves the
        // offer standing.
        if (!IsInputLetter(c)) return false;
        DropProposedText();
    }
    caret = std::min<uint32_t>(caret, uint32_t(editText.size()));
    // Overwriting replaces a character only inside the text; at its end the character is inserted
    // as usual.
    if (overwrite && caret < editText.size()) {
        editText[caret] = c;
    } else {
        if (!CanInsertCharacter(c)) return false;
        editText.insert(editText.begin() + caret, c);
    }
    redraw = true;
    AdvanceCaret();
    return true;
}

bool GUIEditBox::AppendTypedText(const std::wstring& units) {
    caret = std::min<uint32_t>(uint32_t(editText.size()), maxTextCharacterCount - 1);
    KeepCaretVisible();
    redraw = true;
    bool changed = false;
    for (wchar_t c : units) {
        if (IsControl(c)) continue;
        // The rest of a text cut at the limit would not make sense after it.
        if (!proposed && !FitsLimits(c)) break;
        // The call stands first so that an earlier success does not short-circuit the typing of
        // later characters.
        changed = TypeCharacter(c) || changed;
    }
    return changed;
}

bool GUIEditBox::HandleKey(uint16_t code, bool isCharacter) {
    // The flag is what tells the two kinds of code apart: 0x2E is a full stop as a character but
    // kDelete as a key.
    if (isCharacter) return TypeCharacter(wchar_t(code));
    caret = std::min<uint32_t>(caret, uint32_t(editText.size()));
    switch (code) {
        case kBackspace:
            return EraseBeforeCaret();
        case kDelete:
            return EraseAtCaret();
        case kEnd:
        case kHome:
        case kLeft:
        case kRight:
            MoveCaret(code);
            return false;
        case kInsert:
            overwrite = !overwrite;
            return false;
        case kTab:
        case kEnter:
        case kEscape:
        case kPageUp:
        case kPageDown:
        case kUp:
        case kDown:
        default:
            // Other keys type through their character, which arrives apart.
            return false;
    }
}

bool GUIEditBox::EraseBeforeCaret() {
    if (proposed) {
        DropProposedText();
        return true;
    }
    if (caret < 1) return false;
    editText.erase(caret - 1, 1);
    --caret;
    // The caret has already moved, so its old place is passed.
    StepBackScroll(caret + 1);
    redraw = true;
    return true;
}

bool GUIEditBox::EraseAtCaret() {
    if (proposed) {
        DropProposedText();
        return true;
    }
    // The equality test relies on HandleKey having clamped the caret to the text.
    if (caret == uint32_t(editText.size())) return false;
    editText.erase(caret, 1);
    redraw = true;
    return true;
}

void GUIEditBox::MoveCaret(uint16_t code) {
    const uint32_t length = uint32_t(editText.size());
    switch (code) {
        case kEnd:
            caret = std::min(length, maxTextCharacterCount - 1);
            KeepCaretVisible();
            break;
        case kHome:
            caret = 0;
            firstShown = 0;
            break;
        case kLeft:
            if (caret >= 1) {
                --caret;
                StepBackScroll(caret + 1);
            }
            break;
        case kRight:
            if (caret < length) AdvanceCaret();
            break;
        default:
            break;
    }
    redraw = true;
}

void GUIEditBox::Redraw() {
    redraw = false;
    firstShown = std::min<uint32_t>(firstShown, uint32_t(editText.size()));
    std::wstring shown = editText.substr(firstShown);
    if (!shown.empty() && Width(shown) > maxVisibleTextLength) {
        // The longest beginning that fits.
        size_t low = 1, high = shown.size();
        // The middle is rounded up because low moves to mid itself: with low 3 and high 4,
        // rounding down would try 3 forever. At least one character stays, even if it is too wide
        // alone.
        while (low < high) {
            const size_t mid = (low + high + 1) / 2;
            if (Width(shown.substr(0, mid)) <= maxVisibleTextLength)
                low = mid;
            else
                high = mid - 1;
        }
        shown.resize(low);
    }
    // The caret's place is relative to the visible part and is held within it after the cut.
    const size_t at = std::min<size_t>(caret >= firstShown ? caret - firstShown : 0, shown.size());
    shown.insert(at, cursorString);
    GUITextLabel::SetText(shown);
}

bool GUIEditBox::Update(const Vector2* cursorPoints, bool mouseDown, bool mousePressed) {
    if (!GUITextLabel::Update(cursorPoints, mouseDown, mousePressed)) return false;
    bool changed = false;
    if (inputActive) {
        Controls* controls = Controls::Get();
        auto* window = dynamic_cast<Window_WinOS*>(Window::Get());
        if (effectiveEnabled && !(controls && controls->latched) && window) {
            // All presses of the frame are handled in order. A click that activates the box takes
            // the other branch, so keys are read from the next Update on.
            for (const Window_WinOS::KeyPress& press : window->keyPresses)
                changed = HandleKey(press.code, press.isCharacter) || changed;
        }
    } else if (effectiveEnabled && effectiveAlpha > 0.0001f && hover && mousePressed) {
        inputActive = true;
    }
    if (redraw) Redraw();
    const float time = TimerManager::Get() ? TimerManager::Get()->GetTime() : 0.0f;
    // Twice the time, cut to a whole number, is even while the caret shows: 0.3 gives 0 and shows
    // it, 0.7 gives 1 and hides it.
    const bool shown = effectiveEnabled && (static_cast<int64_t>(2.0f * time) % 2) == 0;
    const uint32_t at = std::min<uint32_t>(caret >= firstShown ? caret - firstShown : 0,
                                           uint32_t(GetText().size()) - (GetText().empty() ? 0 : 1));
    // The caret is hidden by a transparent colour, not by removal, so the letters after it do not
    // shift at every blink. This needs the label text already rebuilt, as the index counts into
    // it.
    if (!GetText().empty())
        SetCharacterColor(shown ? GetDefaultStyle()->color : Color{0.0f, 0.0f, 0.0f, 0.0f}, at);
    if (changed && soundManager) soundManager->Play(printSoundName);
    return true;
}

}  // namespace Kestrix
