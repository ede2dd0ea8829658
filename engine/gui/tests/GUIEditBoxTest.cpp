// The edit box: keys and typed characters kept apart, caret moves, limits,
// the punctuation filter, literal text and horizontal scrolling.

#include "LabelFixture.h"

#include "engine/gui/GUIEditBox.h"

#include <gtest/gtest.h>

using namespace Kestrix;
using namespace GuiTests;

namespace {

// Feeds a GUIEditBox through HandleKey, whose second argument tells a key press from a typed
// character, then reads back the edited text, the caret and the label text. Box builds a new edit
// box for each case from the fixture's fonts, so no caret, overwrite mode or proposed text passes
// from one case to the next. The table tests set a starting text, replay the keys in order and
// compare the end state. The display tests call Redraw before they read the label text.
struct Key {
    uint16_t code;
    bool character;
};
Key K(uint16_t code) { return {code, false}; }
Key C(wchar_t c) { return {uint16_t(c), true}; }

// These key codes overlap with characters: 0x2E is also the full stop, 0x2D the hyphen and 0x21
// the exclamation mark. Only the flag in Key keeps Delete apart from a typed full stop.
constexpr uint16_t kBackspace = 8, kEnd = 0x23, kHome = 0x24, kLeft = 0x25, kRight = 0x27, kInsert = 0x2D,
                   kDelete = 0x2E, kPageUp = 0x21;

class GUIEditBoxTest : public ::testing::Test {
protected:
    // The box keeps using f.fonts, so it must not outlive the fixture; the tests hold it in
    // locals, which go first.
    std::unique_ptr<GUIEditBox> Box() {
        auto box = std::make_unique<GUIEditBox>(nullptr, nullptr, Vector2(0, 0), Vector2(400, 20), nullptr, nullptr,
                                                nullptr, &f.fonts);
        box->SetFont("old", box->GetDefaultStyle());
        return box;
    }
    LabelFixture f;
};

TEST_F(GUIEditBoxTest, KeysAndTypedCharacters) {
    const struct {
        const char* name;
        std::wstring start;
        std::vector<Key> keys;
        std::wstring text;
        // Characters to the left of the caret, so it runs from 0 to the length of the text.
        uint32_t caret;
    } cases[] = {
        {"punctuation types itself", L"", {C('A'), C('.'), C('!'), C('-'), C('"'), C('B')}, L"A.!-B", 5},
        {"keys with the same codes do not type", L"AB", {K(kPageUp), K(kInsert), K(kDelete), K(0x26)}, L"AB", 2},
        {"backspace removes before the caret", L"ABC", {K(kLeft), K(kBackspace)}, L"AC", 1},
        {"backspace at the end", L"ABC", {K(kBackspace), K(kBackspace)}, L"A", 1},
        {"backspace at the start", L"ABC", {K(kHome), K(kBackspace)}, L"ABC", 0},
        {"delete at the caret", L"ABC", {K(kHome), K(kDelete)}, L"BC", 0},
        {"delete at the end", L"ABC", {K(kDelete)}, L"ABC", 3},
        {"insert in the middle", L"AC", {K(kLeft), C('B')}, L"ABC", 2},
        {"overwrite", L"ABC", {K(kHome), K(kInsert), C('X'), K(kEnd), C('D')}, L"XBCD", 4},
        {"home and end", L"ABC", {K(kHome), K(kRight), K(kEnd), K(kRight)}, L"ABC", 3},
        {"left at the start", L"A", {K(kHome), K(kLeft)}, L"A", 0},
        {"no glyph, not typed", L"", {C('a'), C('#'), C(' ')}, L" ", 1},
        {"control characters are not typed", L"", {C(8), C(13)}, L"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto box = Box();
        // SetText leaves the caret at the end. The cases count on this: Left then Backspace on ABC
        // removes B and leaves the caret at 1.
        box->SetText(c.start);
        for (const Key& k : c.keys) box->HandleKey(k.code, k.character);
        EXPECT_EQ(box->GetEditText(), c.text);
        EXPECT_EQ(box->GetCaret(), c.caret);
    }
}

TEST_F(GUIEditBoxTest, LimitsAndFilters) {
    auto box = Box();
    box->maxTextCharacterCount = 4;
    for (wchar_t c : std::wstring(L"ABCDE")) box->HandleKey(c, true);
    EXPECT_EQ(box->GetEditText(), L"ABC");  // count - 1 characters

    auto narrow = Box();
    narrow->maxTextLength = 30;  // three letters of 11 less the last gap
    for (wchar_t c : std::wstring(L"ABCD")) narrow->HandleKey(c, true);
    EXPECT_EQ(narrow->GetEditText(), L"AB");

    auto filtered = Box();
    filtered->punctuationFilter = true;
    // The hyphen and the space are dropped along with the punctuation marks, so only the two
    // letters are left.
    for (wchar_t c : std::wstring(L"A!?.- B")) filtered->HandleKey(c, true);
    EXPECT_EQ(filtered->GetEditText(), L"AB");

    auto letters = Box();
    letters->inputLetters = L"AB";
    for (wchar_t c : std::wstring(L"ABC")) letters->HandleKey(c, true);
    EXPECT_EQ(letters->GetEditText(), L"AB");
    // Lifts the letter list for the same box: the C refused above is now appended to the AB
    // already there.
    letters->unrestrictedInput = 1;
    letters->HandleKey(L'C', true);
    EXPECT_EQ(letters->GetEditText(), L"ABC");
}

// A proposed text goes whole with the first key that edits, and only then.
TEST_F(GUIEditBoxTest, AProposedTextIsReplacedByTheFirstEdit) {
    const struct {
        const char* name;
        // Home followed by Delete would normally take only the A; on a proposed text it clears
        // both letters. Of three BackSpaces the first clears all and the other two find nothing to
        // remove.
        std::vector<Key> keys;
        std::wstring text;
    } cases[] = {
        {"a letter", {C('B')}, L"B"},
        {"BackSpaces, then letters", {K(kBackspace), K(kBackspace), K(kBackspace), C('B'), C('A')}, L"BA"},
        {"Delete", {K(kHome), K(kDelete)}, L""},
        {"moves keep it", {K(kLeft), K(kHome)}, L"AB"},
        {"a letter the box refuses keeps it", {C('#')}, L"AB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto box = Box();
        box->SetProposedText(L"AB");
        for (const Key& k : c.keys) box->HandleKey(k.code, k.character);
        EXPECT_EQ(box->GetEditText(), c.text);
    }
    auto box = Box();
    box->SetProposedText(L"AB");
    // SetText ends the proposal, so the B is appended to A. Were the proposal still pending, the B
    // would replace everything and the result would be B alone.
    box->SetText(L"A");
    box->HandleKey(L'B', true);
    EXPECT_EQ(box->GetEditText(), L"AB");
}

TEST_F(GUIEditBoxTest, TypedTextIsShownLiterallyWithTheCaret) {
    auto box = Box();
    for (wchar_t c : std::wstring(L"{RULE}X}")) box->HandleKey(c, true);
    box->Redraw();
    EXPECT_EQ(box->GetText(), L"{RULE}X}|");
    box->GetBounds();
    // Eight typed characters plus the caret mark. Had the braces been read as markup, the count
    // would be lower and a rule style might appear.
    EXPECT_EQ(box->GetCharacters().size(), 9u);
    EXPECT_TRUE(box->GetRuleStyles().empty());
}

TEST_F(GUIEditBoxTest, LongTextScrollsToKeepTheCaretShown) {
    auto box = Box();
    box->SetMaxVisibleTextLength(60);  // five letters and the caret
    box->SetText(L"ABCDEFGHIJ");
    EXPECT_EQ(box->GetCaret(), 10u);
    // The text is already scrolled when SetText returns, before any Redraw.
    EXPECT_GT(box->GetFirstShown(), 0u);
    box->Redraw();
    const std::wstring shown = box->GetText();
    EXPECT_EQ(shown.back(), L'|');
    // With the caret at the end, the label is the tail of the text from the first shown character,
    // followed by the caret mark.
    EXPECT_EQ(shown, box->GetEditText().substr(box->GetFirstShown()) + L"|");
    box->HandleKey(kHome, false);
    box->Redraw();
    EXPECT_EQ(box->GetFirstShown(), 0u);
    EXPECT_EQ(box->GetText().substr(0, 1), L"|");
    // The whole text with its caret would be 11 characters, so a smaller size shows that the right
    // end is cut off as well.
    EXPECT_LT(box->GetText().size(), 11u);  // only what fits is shown
}

}  // namespace
