// Text labels: normalised text, markup runs, line layout (wrapping,
// alignment, no-break letters, kerning), fitting alone and in a group.

#include "LabelFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Kestrix;
using namespace GuiTests;

namespace {

std::wstring Shown(GUITextLabel& label) {
    // Called for its effect, not its result: the layout must be up to date before the characters
    // are read.
    label.GetBounds();
    std::wstring shown;
    for (const auto& c : label.GetCharacters()) shown += wchar_t(c->code);
    return shown;
}

// The characters of each line, lines told apart by their y.
std::vector<std::wstring> Lines(GUITextLabel& label) {
    label.GetBounds();
    std::vector<std::wstring> lines;
    // Far from any real line, so the first character opens a line and lines.back() below has
    // something to add to.
    float y = 1e9f;
    for (const auto& c : label.GetCharacters()) {
        // Line feeds are skipped before y is compared, so a line holding nothing else makes no
        // entry.
        if (c->code == 10) continue;
        if (std::fabs(c->y - y) > 0.01f) lines.emplace_back();
        y = c->y;
        lines.back() += wchar_t(c->code);
    }
    return lines;
}

TEST(GUITextLabelTest, TextIsNormalised) {
    // The stored text differs from the input: a carriage return before a line feed goes, and a
    // blank is put after a final line feed or between two in a row, so that the empty line has a
    // character.
    LabelFixture f;
    const struct {
        std::wstring in, stored;
        uint32_t lines;
    } cases[] = {
        {L"A\r\nB", L"A\nB", 2},
        {L"A\n", L"A\n ", 2},
        {L"A\n\nB", L"A\n \nB", 3},
        {L"A\n\n\nB", L"A\n \n\nB", 4},  // only the first pair gets its blank; the third line has no height
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToNarrow(c.in));
        auto label = f.Label("old", 500, 100, c.in);
        EXPECT_EQ(label->GetText(), c.stored);
        label->GetBounds();
        EXPECT_EQ(label->GetLineCount(), c.lines);
    }
}

TEST(GUITextLabelTest, MarkupMakesStyledRuns) {
    // The one character after a rule's header is dropped, whatever it is, and the next closing
    // brace ends the run. In the fourth case "-B}" shows B in rule 0, C falls back to the default
    // style, and D gets rule 1. A closing brace outside a run is plain text.
    LabelFixture f;
    const struct {
        std::wstring text, shown;
        std::vector<int> ruleOf;  // per shown character: -1 default, else the rule's index
    } cases[] = {
        {L"AB", L"AB", {-1, -1}},
        {L"{rule font(new)} TITLE} REST", L"TITLE REST", {0, 0, 0, 0, 0, -1, -1, -1, -1, -1}},
        {L"{rule color(0 1 0 1)}xOK}", L"OK", {0, 0}},
        {L"A{rule scale(2)}-B}C{rule id(x)}-D}", L"ABCD", {-1, 0, -1, 1}},
        {L"AB}font(new)", L"AB}font(new)", std::vector<int>(12, -1)},
        {L"A{rule color(1 0 0 1)}-BC", L"AB", {-1, 0}},  // no closing brace: the last character is lost
        {L"A{rule color(1 0 0 1)", L"A", {-1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToNarrow(c.text));
        auto label = f.Label("old", 500, 100, c.text);
        EXPECT_EQ(Shown(*label), c.shown);
        const auto& characters = label->GetCharacters();
        // Must stop the test on a mismatch, because the loop indexes ruleOf by character.
        ASSERT_EQ(characters.size(), c.ruleOf.size());
        for (size_t i = 0; i < characters.size(); ++i) {
            // Styles are compared by address: characters of one run share the rule's own style
            // object, so an equal copy would not pass.
            const GUITextStyle* want =
                c.ruleOf[i] < 0 ? label->GetDefaultStyle() : label->GetRuleStyles()[size_t(c.ruleOf[i])].get();
            EXPECT_EQ(characters[i]->style, want) << i;
        }
    }
    auto label = f.Label("old", 500, 100, L"{rule font(new) color(0 1 0) scale(1.5) id(hi)} X}");
    label->GetBounds();
    const GUITextStyle& rule = *label->GetRuleStyles()[0];
    EXPECT_EQ(rule.font, f.fonts.FindFont("new"));
    EXPECT_FLOAT_EQ(rule.scale, 1.5f);
    EXPECT_FLOAT_EQ(rule.color.g, 1.0f);
    EXPECT_FLOAT_EQ(rule.color.a, 0.0f);  // a missing component stays 0
    EXPECT_EQ(rule.id, "hi");
    // An unknown font leaves the run without one: not laid out and not logged.
    f.log.TakeErrors();
    auto unknown = f.Label("old", 500, 100, L"{rule font(none)} XY}");
    unknown->GetBounds();
    EXPECT_EQ(unknown->GetCharacters()[0]->style->font, nullptr);
    // The log was emptied before this label was made, so anything found here would come from its
    // unknown font.
    EXPECT_TRUE(f.log.TakeErrors().empty());
}

TEST(GUITextLabelTest, SingleLineSitsAtTheOrigin) {
    LabelFixture f;
    auto label = f.Label("old", 500, 100, L"AB C");
    const BoundingBox& box = label->GetBounds();
    const auto& c = label->GetCharacters();
    EXPECT_FLOAT_EQ(c[0]->x, 0.0f);
    EXPECT_FLOAT_EQ(c[1]->x, 11.0f);  // width 10 plus the scale
    EXPECT_FLOAT_EQ(c[2]->x, 22.0f);
    EXPECT_FLOAT_EQ(c[3]->x, 28.0f);  // a blank is half as wide
    EXPECT_FLOAT_EQ(box.localMin.x, 0.0f);
    EXPECT_FLOAT_EQ(box.localMin.y, 0.0f);
    // The last glyph starts at 28 and adds only its width of 10; no gap follows it, so the line
    // ends at 38.
    EXPECT_FLOAT_EQ(box.localMax.x, 38.0f);
    EXPECT_FLOAT_EQ(box.localMax.y, 10.0f);

    // Kerning and advances of a newer glyph file: A then V closes up.
    auto kerned = f.Label("new", 500, 100, L"AVA");
    kerned->GetBounds();
    const auto& k = kerned->GetCharacters();
    // A advances by 11 as in the old font, and the pair A, V takes 4 off. V, A has no such entry,
    // so the next step is the full 11.
    EXPECT_FLOAT_EQ(k[1]->x, 11.0f - 4.0f);
    EXPECT_FLOAT_EQ(k[2]->x - k[1]->x, 11.0f);
}

TEST(GUITextLabelTest, AlignmentMovesLinesInsideTheWindow) {
    // "AB" is 10 + 1 + 10 = 21 wide and 10 high in a 100 x 50 window. No flags means left and
    // bottom. Since y grows upward, top alignment puts the line at 50 - 10 = 40, and vertical
    // centring at (50 - 10) / 2 = 20.
    LabelFixture f;
    const struct {
        uint32_t alignment;
        float left, bottom;
    } cases[] = {
        {0, 0, 0},
        {GUITextLabel::AlignRight, 100 - 21, 0},
        {GUITextLabel::AlignHCenter, (100 - 21) / 2.0f, 0},
        {GUITextLabel::AlignTop, 0, 50 - 10},
        {GUITextLabel::AlignVCenter | GUITextLabel::AlignRight, 100 - 21, 20},
        {GUITextLabel::AlignLeft | GUITextLabel::AlignBottom, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alignment);
        auto label = f.Label("old", 100, 50, L"AB");
        label->alignment = c.alignment;
        // The alignment is a plain field, so setting it does not lay the text out again; this call
        // does.
        label->UpdateLayout();
        const BoundingBox& box = label->GetBounds();
        EXPECT_NEAR(box.localMin.x, c.left, 0.001f);
        EXPECT_NEAR(box.localMin.y, c.bottom, 0.001f);
        EXPECT_NEAR(label->GetCharacters()[0]->x, c.left, 0.001f);
    }
}

TEST(GUITextLabelTest, MultilineWraps) {
    // At width 40, "AB C" ends at 38 and D would end at 49, so the line breaks after the blank,
    // which stays on the upper line. At width 25, AB takes 21 and a third letter would end at 32.
    LabelFixture f;
    const struct {
        const char* name;
        float width;
        std::wstring text;
        bool hard;
        // When not empty, the list also turns on breaks between letters, except before those it
        // names. When empty, lines break at blanks only, unless hard is set.
        std::wstring noBreak;
        std::vector<std::wstring> lines;
    } cases[] = {
        {"at blanks", 40, L"AB CD EF", false, L"", {L"AB ", L"CD ", L"EF"}},
        {"a word wider than the window stays whole", 25, L"ABCDE", false, L"", {L"ABCDE"}},
        {"hard line break cuts at the overflow", 25, L"ABCDE", true, L"", {L"AB", L"CD", L"E"}},
        {"no-break space", 40, L"AB\u00a0CD", false, L"", {L"AB\u00a0CD"}},
        {"any letter outside the list offers a break", 25, L"ABCDE", false, L".", {L"AB", L"CD", L"E"}},
        {"listed letters never start a line", 25, L"AB.CD", false, L".", {L"AB.", L"CD"}},
        {"narrower than one glyph", 5, L"ABCD", true, L"", {L"AB", L"C", L"D"}},
        {"narrower than one glyph, no-break letters", 5, L"ABCD", false, L".", {L"AB", L"C", L"D"}},
        {"line feeds", 500, L"AB\nC", false, L"", {L"AB", L"C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto label = f.Label("old", c.width, 500, c.text);
        label->multiline = true;
        label->hardLineBreak = c.hard;
        label->noBreakLetters = c.noBreak;
        // Has to come after the fields above, which take effect only in a new layout.
        label->UpdateLayout();
        EXPECT_EQ(Lines(*label), c.lines);
        EXPECT_EQ(label->GetLineCount(), c.lines.size());
    }
}

TEST(GUITextLabelTest, FittingShrinksToTheLargestScaleThatFits) {
    LabelFixture f;
    auto fits = f.Label("old", 100, 20, L"ABC");
    fits->fitToBounds = true;
    fits->UpdateLayout();
    // "ABC" is 32 x 10 in a 100 x 20 window; text with room to spare is not enlarged.
    EXPECT_FLOAT_EQ(fits->fittedScale, 1.0f);

    // "ABCDEFGH" at scale 4 is 8 x 44 - 4 = 348 units; 300 units fit it at 86 %.
    auto shrinks = f.Label("old", 300, 100, L"ABCDEFGH");
    shrinks->SetScale(shrinks->GetDefaultStyle(), 4.0f);
    shrinks->fitToBounds = true;
    shrinks->UpdateLayout();
    // 300 / 348 is about 0.862, and the expected scale is the whole percent below it: 348 x 0.86 =
    // 299.3 fits, while 0.87 would give 302.8.
    EXPECT_FLOAT_EQ(shrinks->fittedScale, 0.86f);
    EXPECT_LE(shrinks->GetBounds().localMax.x - shrinks->GetBounds().localMin.x, 300.0f);

    // The floor is where the smallest font is 8 units high.
    auto floor = f.Label("old", 5, 20, L"ABCDEFGH");
    floor->fitToBounds = true;
    floor->UpdateLayout();
    // The 10-unit font reaches 8 units at 0.8. The text is then still about 70 units wide in a
    // window of 5, so the floor wins over fitting.
    EXPECT_FLOAT_EQ(floor->fittedScale, 0.8f);
}

TEST(GUITextLabelTest, GroupSharesTheSmallestFittedScale) {
    LabelFixture f;
    auto shortText = f.Label("old", 300, 100, L"AB");
    auto longText = f.Label("old", 300, 100, L"ABCDEFGH");
    shortText->SetScale(shortText->GetDefaultStyle(), 4.0f);
    longText->SetScale(longText->GetDefaultStyle(), 4.0f);
    shortText->SetGroup("titles");
    longText->SetGroup("titles");
    // Both labels are laid out before either scale is read. "AB" at scale 4 is only 84 x 40 and
    // would fit at 1, so its 0.86 can come only from the longer label.
    shortText->GetBounds();
    longText->GetBounds();
    EXPECT_FLOAT_EQ(shortText->fittedScale, 0.86f);
    EXPECT_FLOAT_EQ(longText->fittedScale, 0.86f);
    // Being in a group is enough to get a fitted scale; the label's own flag stays off.
    EXPECT_FALSE(shortText->fitToBounds);
    // Groups hold bare pointers, so both labels leave before they are destroyed at the end of the
    // test.
    f.groups.RemoveLabel(shortText.get());
    f.groups.RemoveLabel(longText.get());
}

TEST(GUITextLabelTest, MissingPrintableGlyphsAreLogged) {
    LabelFixture f;
    auto label = f.Label("old", 100, 20, L"A#b ");
    label->UpdateCharacters();
    const auto errors = f.log.TakeErrors();
    // One error for each missing glyph, in text order: '#' and then 'b', as the font has no small
    // b. The blank at the end raises none.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find(L"unknown character '#' (code: 0x23)"), std::wstring::npos);
    EXPECT_NE(errors[1].find(L"(code: 0x62)"), std::wstring::npos);
}

TEST(GUITextLabelTest, MeasureTextLeavesTheLabelAlone) {
    LabelFixture f;
    auto label = f.Label("old", 100, 20, L"A");
    // The label lends its font and style to the measurement. "ABC" takes 3 x 11 - 1 = 32 units,
    // and the label still shows its own "A" afterwards.
    const BoundingBox box = GUITextLabel::MeasureText(*label, L"ABC");
    EXPECT_FLOAT_EQ(box.localMax.x - box.localMin.x, 32.0f);
    EXPECT_EQ(Shown(*label), L"A");
}

}  // namespace
