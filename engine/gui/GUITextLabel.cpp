/*
 * Turns a string with inline style rules into glyph quads that are wrapped, aligned, optionally
 * shrunk to fit and drawn through models made by the fonts. Setters raise pending flags, and
 * PrepareRender or GetBounds later runs the stages in order: markup, glyph models, group fit,
 * layout and, when drawing, the quads. The order matters because a stage can raise the flag of a
 * later one. Render records run parallel to the characters and carry the scale, colour and
 * position used for drawing; a copy made for measuring has none. Labels of one group share the
 * smallest fitted scale.
 */
#include "engine/gui/GUITextLabel.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUITextLabelGroupManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwctype>
#include <set>

namespace Kestrix {

namespace {

constexpr float kTolerance = 0.0001f;
// Start value for minima and maxima. A box whose minimum still exceeds its maximum has had no
// character placed in it.
constexpr float kFar = 100000.0f;

bool Differs(float a, float b) { return std::fabs(a - b) > kTolerance; }

// The value of `key(...)` when the key first occurs inside a rule's header.
bool RuleValue(const std::wstring& text, size_t from, size_t headerEnd, const wchar_t* key, std::wstring& out) {
    const size_t at = text.find(key, from);
    // A hit past the header belongs to the rule's text or to a later rule, so it counts as absent.
    if (at == std::wstring::npos || at >= headerEnd) return false;
    const size_t start = at + std::wcslen(key);
    const size_t close = text.find(L')', start);
    out = text.substr(start, close == std::wstring::npos ? std::wstring::npos : close - start);
    return true;
}

// The style of the rule whose header runs from `from` to `headerEnd`: the
// label's own style with what the header names changed.
std::unique_ptr<GUITextStyle> ParseRuleStyle(const std::wstring& text, size_t from, size_t headerEnd,
                                             const GUITextStyle& base, GUIFontManager* fontManager) {
    // Starts from a copy, so later changes to the label's own style do not reach a rule until the
    // markup is parsed again. A font named here leaves colour and intersymbolFactor alone, unlike
    // SetFont.
    auto style = std::make_unique<GUITextStyle>(base);
    style->id.clear();
    std::wstring found;
    if (RuleValue(text, from, headerEnd, L"font(", found))
        style->font = fontManager ? fontManager->FindFont(ToNarrow(found)) : nullptr;
    if (RuleValue(text, from, headerEnd, L"scale(", found))
        style->scale = static_cast<float>(std::wcstod(found.c_str(), nullptr));
    if (RuleValue(text, from, headerEnd, L"color(", found)) {
        float channels[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        ParseFloatsWide(found.c_str(), channels, 4);
        style->color = Color{channels[0], channels[1], channels[2], channels[3]};
    }
    if (RuleValue(text, from, headerEnd, L"id(", found)) style->id = ToNarrow(found);
    return style;
}

// Where the line being laid out stands.
struct LineState {
    // The pen runs right from 0, and penY is the vertical middle of the line, falling with each
    // new line.
    float penX = 0.0f;
    float penY = 0.0f;
    size_t lineStart = 0;
    // Index of the last character that would stay on this line if it broke; -1 means no break was
    // found yet.
    long lastBreak = -1;
    Vector2 lineMin{kFar, kFar};
    Vector2 lineMax{-kFar, -kFar};
    bool placed = false;
};

// Where a line may break around character `i`: after a blank (not a
// no-break space), or, with letters that break, before a letter not listed.
void NoteBreak(LineState& line, const GUITextCharacter& c, size_t i, const std::wstring& noBreakLetters) {
    if (c.glyph) {
        // A blank at index 5 stays at the end of its line, so the break is 5; a letter at 5 moves
        // down whole, so the break is 4. An empty list turns breaking at letters off.
        if (i > 0 && !noBreakLetters.empty() && noBreakLetters.find(wchar_t(c.code)) == std::wstring::npos)
            line.lastBreak = long(i) - 1;
    } else if (c.code != 0xA0) {
        line.lastBreak = long(i);
    }
}

// Sizes the character at scale `cs`, puts it at the pen, grows the line's
// box and moves the pen on; `next` is the character after it, if any.
void PlaceCharacter(LineState& line, GUITextCharacter& c, const GUITextCharacter* next, float cs) {
    GUIFont* font = c.style->font;
    // A character without a glyph takes its width from the font's spaceFactor, which here acts as
    // a share of the height, just as aspect does.
    const float a = c.glyph ? c.glyph->aspect : font->spaceFactor;
    const float h = font->size * cs;
    c.width = h * a;
    c.height = h;
    c.x = line.penX;
    c.y = line.penY;
    const bool modern = font->GetVersion() >= 300;
    const bool blank = c.code == 32;
    if (modern) {
        // Kerning is added after c.x was taken from the pen, so it shifts the next character and
        // not this one.
        if (next) line.penX += float(font->GetKerning(c.code, next->code)) * cs;
        c.x += (c.glyph ? c.glyph->leftOffset : 0.0f) * cs;
    }
    // Centres the character on the pen's height, so mixed sizes on one line share their middle.
    c.y -= h / 2.0f;
    line.lineMin.x = std::min(line.lineMin.x, c.x);
    line.lineMin.y = std::min(line.lineMin.y, c.y);
    line.lineMax.y = std::max(line.lineMax.y, c.y + h);
    line.placed = true;
    if (modern) {
        if (blank)
            line.penX += font->spaceFactor * cs;
        else
            line.penX += float(c.glyph ? c.glyph->advance : 0) * font->shiftRatio * c.style->intersymbolFactor * cs;
        // For a space in these fonts, spaceFactor is a length scaled by cs alone, so the box does
        // not use c.width.
        line.lineMax.x = std::max(line.lineMax.x, c.x + (blank ? font->spaceFactor * cs : c.width));
        line.penX += cs + (blank ? font->spaceFactor * cs : 0.0f);
    } else {
        line.lineMax.x = std::max(line.lineMax.x, c.x + c.width);
        // With size 20, aspect 0.5, cs 1 and factor 1 the glyph is 10 wide and the pen moves on by
        // 11.
        line.penX += cs + c.style->intersymbolFactor * c.width;
    }
}

// Ends the line at `lastIndex`: moves it across for the alignment within
// `width`, adds its box to the text's and starts the next line below.
void EndLine(LineState& line, size_t lastIndex, std::vector<std::unique_ptr<GUITextCharacter>>& characters,
             uint32_t alignment, float width, float lineSpacing, Vector2& minimum, Vector2& maximum) {
    // A line on which nothing was placed still holds its start values, which must not reach the
    // sums below.
    const float lineWidth = line.placed ? line.lineMax.x - line.lineMin.x : 0.0f;
    const float lineHeight = line.placed ? line.lineMax.y - line.lineMin.y : 0.0f;
    float dx = 0.0f;
    if (alignment & GUITextLabel::AlignRight)
        dx = width - lineWidth;
    else if (alignment & GUITextLabel::AlignHCenter)
        dx = (width - lineWidth) * 0.5f;
    if (std::fabs(dx) > kTolerance)
        for (size_t k = line.lineStart; k <= lastIndex && k < characters.size(); ++k) characters[k]->x += dx;
    if (line.placed) {
        minimum.x = std::min(minimum.x, line.lineMin.x + dx);
        minimum.y = std::min(minimum.y, line.lineMin.y);
        maximum.x = std::max(maximum.x, line.lineMax.x + dx);
        maximum.y = std::max(maximum.y, line.lineMax.y);
    }
    const float penY = line.penY - lineHeight * lineSpacing;
    line = LineState();
    line.penY = penY;
    line.lineStart = lastIndex + 1;
}

}  // namespace

bool Vector2Differs(const Vector2& a, const Vector2& b) {
    return std::fabs(a.x - b.x) >= kTolerance || std::fabs(a.y - b.y) >= kTolerance;
}

GUITextLabel::GUITextLabel(Camera* camera_, GUIWindow* parent_, const Vector2& position_, const Vector2& size_,
                           const Model* sourceModel, const ShaderDescriptor* descriptor,
                           GUIFontManager* fontManager_, GUITextLabelGroupManager* groupManager_)
    : GUIWindow(camera_, parent_, position_, size_, sourceModel, descriptor),
      fontManager(fontManager_),
      groupManager(groupManager_),
      defaultStyle(std::make_unique<GUITextStyle>()) {
    appliedAlpha = effectiveAlpha;
}

GUITextLabel::~GUITextLabel() { DeleteGlyphModels(); }

// Copies the settings but neither the text nor the group name. SetText on the copy therefore
// parses even a string equal to the source's, and measuring does not disturb the source's group.
// The fitted scale comes along, so a label shrunk by its group is measured at that size.
std::unique_ptr<GUITextLabel> GUITextLabel::CopyConstruct(const GUITextLabel& source) {
    auto copy = std::make_unique<GUITextLabel>(nullptr, nullptr, source.position, source.size, nullptr, nullptr,
                                               source.fontManager, source.groupManager);
    copy->alignment = source.alignment;
    copy->fittedScale = source.fittedScale;
    copy->textHeight = source.textHeight;
    copy->lineSpacing = source.lineSpacing;
    copy->multiline = source.multiline;
    copy->fitToBounds = source.fitToBounds;
    copy->hardLineBreak = source.hardLineBreak;
    copy->noBreakLetters = source.noBreakLetters;
    copy->literal = source.literal;
    copy->markupPending = source.markupPending;
    copy->charactersPending = source.charactersPending;
    copy->layoutPending = source.layoutPending;
    copy->colorsPending = source.colorsPending;
    copy->lineCount = source.lineCount;
    copy->appliedAlpha = source.appliedAlpha;
    *copy->defaultStyle = *source.defaultStyle;
    if (copy->defaultStyle->font) copy->defaultStyle->color = copy->defaultStyle->font->color;
    // From here on ParseMarkup makes no records and asks for no glyph models.
    copy->measuringCopy = true;
    return copy;
}

BoundingBox GUITextLabel::MeasureText(const GUITextLabel& source, const std::wstring& newText) {
    std::unique_ptr<GUITextLabel> copy = CopyConstruct(source);
    copy->SetText(newText);
    // The box is returned by value, since the reference from GetBounds ends with the copy.
    return copy->GetBounds();
}

// A model is deleted only if the manager still had it listed. Characters keep raw pointers to
// these models, so a caller that goes on using the label must drop or reset them, as ParseMarkup
// and UpdateCharacters do.
void GUITextLabel::DeleteGlyphModels() {
    ModelManager* models = ModelManager::Get();
    for (Model* model : glyphModels)
        if (models && models->UnlistModel(model)) delete model;
    glyphModels.clear();
}

void GUITextLabel::SetText(const std::wstring& newText) {
    // The stored text is the adjusted one: "a\n" is kept as "a\n ", so setting "a\n" again is
    // treated as a change.
    if (newText == text) return;
    text = newText;
    // A blank gives an otherwise empty line a height.
    if (!text.empty() && text.back() == L'\n') text += L' ';
    RemoveAllWide(text, L"\r");
    ReplaceAllWide(text, L"\n\n", L"\n \n");
    // A new text can change this label's fit and with it the scale the whole group shares.
    InvalidateGroup();
    markupPending = true;
}

// Takes spacing and colour from the font, so SetTextColor has to come after this call to last. The
// line spacing belongs to the label as a whole, even when the style given is not the default one.
void GUITextLabel::SetFont(const std::string& name, GUITextStyle* style) {
    if (!style) return;
    style->font = name.empty() || !fontManager ? nullptr : fontManager->FindFont(name);
    style->intersymbolFactor = style->font ? style->font->shiftRatio : 1.0f;
    if (style->font) style->color = style->font->color;
    lineSpacing = style->font ? style->font->lineSpacing : 1.2f;
    markupPending = true;
}

// Records hold their own copies of the colour, so those of this style are rewritten here,
// including colours given by SetCharacterColor. Layout is not touched. Pending markup can wait,
// because the parse reads the default style's colour when it runs.
void GUITextLabel::SetTextColor(const Color& color, GUITextStyle* style) {
    if (!style || !ColorDiffers(style->color, color)) return;
    style->color = color;
    for (size_t i = 0; i < characters.size() && i < records.size(); ++i)
        if (characters[i]->style == style) records[i]->color = color;
    colorsPending = true;
}

void GUITextLabel::SetScale(GUITextStyle* style, float scale) {
    if (!style || !Differs(style->scale, scale)) return;
    // Parsed before the scale changes, so rules in pending markup still copy the old scale.
    CatchUpMarkup();
    InvalidateGroup();
    style->scale = scale;
    for (size_t i = 0; i < characters.size() && i < records.size(); ++i)
        if (characters[i]->style == style) records[i]->scale = scale;
    layoutPending = true;
}

void GUITextLabel::SetLineSpacing(float value) {
    if (!Differs(lineSpacing, value)) return;
    InvalidateGroup();
    lineSpacing = value;
    layoutPending = true;
}

void GUITextLabel::SetIntersymbolFactor(float value) {
    if (!Differs(defaultStyle->intersymbolFactor, value)) return;
    InvalidateGroup();
    // Layout reads this factor straight from the style, so no record needs a change. Rules already
    // parsed keep the value they copied.
    defaultStyle->intersymbolFactor = value;
    layoutPending = true;
}

// The index counts characters after the markup is removed, line feeds included. Pending markup is
// parsed first because a parse rebuilds the records and would discard the colour; a later parse
// does so too.
void GUITextLabel::SetCharacterColor(const Color& color, uint32_t index) {
    CatchUpMarkup();
    if (index < records.size()) records[index]->color = color;
    colorsPending = true;
}

void GUITextLabel::SetGroup(const std::string& name) {
    if (groupManager) {
        if (!groupName.empty()) groupManager->RemoveLabel(this);
        groupName = name;
        if (!name.empty()) {
            groupManager->AddLabel(this, name);
            // Called after the name and the group list are updated, so the mark reaches the new
            // group.
            InvalidateGroup();
        }
    }
    if (!text.empty()) markupPending = true;
}

void GUITextLabel::InvalidateGroup() {
    if (!groupManager || groupName.empty()) return;
    // Marks the labels without fitting them; the first one drawn or measured runs FitGroup for the
    // whole group.
    for (GUITextLabel* label : groupManager->GetGroup(groupName)) label->groupFitPending = true;
}

void GUITextLabel::SetSize(const Vector2& newSize) {
    // Compared before the base class takes the new size, or the difference would be lost.
    if (Vector2Differs(size, newSize)) {
        InvalidateGroup();
        layoutPending = true;
    }
    GUIWindow::SetSize(newSize);
}

void GUITextLabel::SetCamera(Camera* newCamera) {
    GUIWindow::SetCamera(newCamera);
    Camera* drawn = newCamera;
    // Without a camera of its own, the label's glyph models use the default one.
    if (!drawn)
        if (CameraManager* cameras = CameraManager::Get()) drawn = cameras->GetDefaultCamera();
    for (Model* model : glyphModels) model->camera = drawn;
}

void GUITextLabel::SetClipRegion(GUIClipRegion* region) {
    GUIWindow::SetClipRegion(region);
    // Kept for UpdateCharacters, which passes it to the models it makes later.
    clipRegion = region;
}

void GUITextLabel::UpdateVisibility() {
    GUIWindow::UpdateVisibility();
    for (Model* model : glyphModels) {
        if (effectiveVisible)
            model->SetFlags(Model::Visible);
        else
            model->ClearFlags(Model::Visible);
    }
}

void GUITextLabel::CatchUpMarkup() {
    // Deferring the parse lets several setters in a row cost a single one.
    if (markupPending) ParseMarkup();
}

// Splits the text into runs, each pointing at the default style or at a rule's style. Characters
// hold raw style pointers, so styles and characters are rebuilt together, and a pointer to an
// earlier rule style is invalid afterwards.
void GUITextLabel::ParseMarkup() {
    markupPending = false;
    ruleStyles.clear();
    characters.clear();
    records.clear();
    DeleteGlyphModels();
    characters.reserve(text.size());
    // Later stages compare the two list sizes to tell whether records exist.
    if (!measuringCopy) records.reserve(text.size());

    const size_t length = text.size();
    auto addRun = [&](size_t from, size_t to, GUITextStyle* style) {
        for (size_t i = from; i < to && i < length; ++i) {
            auto character = std::make_unique<GUITextCharacter>();
            character->code = static_cast<uint16_t>(text[i]);
            character->style = style;
            character->glyph = style->font ? style->font->FindGlyph(character->code) : nullptr;
            characters.push_back(std::move(character));
            if (!measuringCopy) {
                auto record = std::make_unique<GUITextRenderRecord>();
                record->scale = style->scale;
                record->color = style->color;
                records.push_back(std::move(record));
            }
        }
    };
    if (literal) addRun(0, length, defaultStyle.get());
    size_t p = literal ? length : 0;
    while (p < length) {
        size_t m = text.find(L"{rule", p);
        if (m == std::wstring::npos) {
            addRun(p, length, defaultStyle.get());
            break;
        }
        if (m > p) {
            addRun(p, m, defaultStyle.get());
            p = m;
        }
        size_t h = text.find(L'}', p);
        // A missing brace is taken to be at the last character, so p still moves forward and the
        // loop ends.
        if (h == std::wstring::npos) h = length - 1;
        size_t t = text.find(L'}', h + 1);
        if (t == std::wstring::npos) t = length - 1;
        auto style = ParseRuleStyle(text, m, h, *defaultStyle, fontManager);
        GUITextStyle* rule = style.get();
        ruleStyles.push_back(std::move(style));
        // In "A{rule scale(2)}{Hi}B" the header ends at h = 15 and the body at t = 19. Skipping
        // the opening brace at 16, the run covers 17 and 18, "Hi", and parsing resumes at 20.
        if (h + 2 < t) addRun(h + 2, t, rule);
        p = t + 1;
    }
    if (!measuringCopy) charactersPending = true;
    layoutPending = true;
}

// Builds one model for each font frame in use, with one quad per character drawn from it. The
// first pass counts the quads, because CreateGlyphModel needs the number up front; the second
// numbers them in character order.
void GUITextLabel::UpdateCharacters() {
    CatchUpMarkup();
    // Cleared after the parse, which may have just set it.
    charactersPending = false;
    DeleteGlyphModels();
    boxesPending = true;
    std::vector<GUIFont*> fonts;
    auto addFont = [&fonts](GUIFont* font) {
        // A font listed twice would put its models into glyphModels twice.
        if (font && std::find(fonts.begin(), fonts.end(), font) == fonts.end()) fonts.push_back(font);
    };
    addFont(defaultStyle->font);
    for (const auto& style : ruleStyles) addFont(style->font);

    auto usable = [](const GUITextCharacter& c) {
        return c.style->font && c.glyph && c.glyph->frame < c.style->font->GetFrameCount();
    };
    for (GUIFont* font : fonts) {
        // These tables belong to the font, not the label, so they may hold another label's numbers
        // and are reset before use.
        std::fill(font->frameGlyphCount.begin(), font->frameGlyphCount.end(), 0u);
        std::fill(font->frameNextQuad.begin(), font->frameNextQuad.end(), 0u);
        std::fill(font->frameModel.begin(), font->frameModel.end(), nullptr);
    }
    for (const auto& c : characters)
        if (usable(*c)) ++c->style->font->frameGlyphCount[c->glyph->frame];
    for (const auto& c : characters) {
        c->glyphModel = nullptr;
        c->quadIndex = 0;
        if (usable(*c)) {
            GUIFont* font = c->style->font;
            const uint32_t frame = c->glyph->frame;
            c->quadIndex = static_cast<uint16_t>(font->frameNextQuad[frame]++);
            // The first quad of a frame creates the model and the rest share it: three glyphs on
            // one frame give one model with quads 0, 1 and 2.
            if (c->quadIndex == 0) font->frameModel[frame] = font->CreateGlyphModel(font->frameGlyphCount[frame], frame);
            c->glyphModel = font->frameModel[frame];
        }
        // Blanks have no glyph either but are not graphic characters, so they are not logged.
        if (c->style->font && !c->glyph && std::iswgraph(static_cast<wint_t>(c->code))) {
            wchar_t code[16];
            std::swprintf(code, 16, L"0x%x", static_cast<unsigned>(c->code));
            LogError(L"GUITextLabel::UpdateCharacters: unknown character '" + std::wstring(1, wchar_t(c->code)) +
                     L"' (code: " + code + L")");
        }
    }
    for (GUIFont* font : fonts)
        for (Model* model : font->frameModel)
            if (model) {
                model->SetClipRect(clipRegion);
                if (effectiveVisible)
                    model->SetFlags(Model::Visible);
                else
                    model->ClearFlags(Model::Visible);
                glyphModels.push_back(model);
            }
}

// Walks the characters once at the current fittedScale, placing them and closing lines at line
// feeds or, when multiline, where they overflow. The caller supplies the inverted start box and
// resets lineCount. Vertical alignment is left to UpdateLayout.
void GUITextLabel::LayoutLines(Vector2& minimum, Vector2& maximum) {
    const size_t n = characters.size();
    // A measuring copy has no records, so its scales come from the styles.
    const bool withRecords = records.size() == n && !records.empty();
    LineState line;
    auto endLine = [&](size_t lastIndex) {
        EndLine(line, lastIndex, characters, alignment, size.x, lineSpacing, minimum, maximum);
        ++lineCount;
    };
    size_t i = 0;
    while (i < n) {
        GUITextCharacter& c = *characters[i];
        GUIFont* font = c.style->font;
        if (c.code == 10) {
            endLine(i);
            // EndLine set lineStart to the index after the line feed.
            i = line.lineStart;
            continue;
        }
        if (!font) {
            ++i;
            continue;
        }
        float cs = (withRecords ? records[i]->scale : c.style->scale) * fittedScale;
        // textHeight replaces the font's size: size 32 with textHeight 16 halves cs, giving
        // characters 16 high at scale 1.
        if (textHeight > 0.0f && font->size > 0.0f) cs *= textHeight / font->size;
        NoteBreak(line, c, i, noBreakLetters);
        PlaceCharacter(line, c, i + 1 < n ? characters[i + 1].get() : nullptr, cs);
        // The overflow shows after the character is placed. In "ab cd" with d too far right, the
        // break is the blank at 2, the line ends there and the walk goes back to 3, placing c and
        // d again on the next line. A blank that overflows by itself stays where it is.
        if (multiline && line.lineMax.x - line.lineMin.x > size.x && i > 1 && long(i) != line.lastBreak) {
            // Breaks right before the overflowing character, wherever the last blank was.
            if (hardLineBreak) line.lastBreak = long(i) - 1;
            // A line keeps at least its first character, so a window
            // narrower than one glyph still moves on.
            if (line.lastBreak > 0 && size_t(line.lastBreak) >= line.lineStart) {
                const size_t before = size_t(line.lastBreak) > 0 ? size_t(line.lastBreak) - 1 : 0;
                const GUITextCharacter& b = *characters[before];
                const bool modern = font->GetVersion() >= 300;
                const float edge = modern ? b.x + c.width : b.x + b.width;
                // The box has grown over characters that now move down, so its right edge is
                // pulled back before EndLine aligns the line by its width.
                line.lineMax.x = std::min(line.lineMax.x, edge);
                endLine(size_t(line.lastBreak));
                i = line.lineStart;
                continue;
            }
        }
        ++i;
    }
    // Closes the last line, which has no line feed to end it.
    if (line.lineStart < n) endLine(n - 1);
}

// Runs a full layout at the current fittedScale, leaving the characters where this trial put them.
// With nothing placed the text fits. When multiline, only the height decides, since lines wrap at
// the width.
bool GUITextLabel::LayoutFits() {
    fitMinimum = Vector2(kFar, kFar);
    fitMaximum = Vector2(-kFar, -kFar);
    lineCount = 0;
    LayoutLines(fitMinimum, fitMaximum);
    if (fitMinimum.x > fitMaximum.x) return true;
    const bool tallEnough = fitMaximum.y - fitMinimum.y <= size.y;
    return tallEnough && (multiline || fitMaximum.x - fitMinimum.x <= size.x);
}

// Tries full size first, then searches whole percentages by halving for the largest that fits.
void GUITextLabel::FitToBounds() {
    CatchUpMarkup();
    fittedScale = 1.0f;
    if (LayoutFits()) return;
    float smallest = kFar;
    auto consider = [&smallest](const GUITextStyle& style) {
        if (style.font) smallest = std::min(smallest, style.font->size * style.scale);
    };
    consider(*defaultStyle);
    for (const auto& style : ruleStyles) consider(*style);
    // The floor is the percentage at which the smallest style is 8 high: size 32 gives 25, so the
    // first trial is (25 + 99) / 2 = 62. If nothing fits, the floor is used and the text may
    // overflow.
    int low = std::min(98, int(8.0f / smallest * 100.0f));
    int high = 99, best = low, last = -1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        fittedScale = float(mid) / 100.0f;
        last = mid;
        if (!LayoutFits()) {
            high = mid - 1;
        } else {
            low = mid + 1;
            best = std::max(best, mid);
        }
    }
    // The last trial need not be the best one, and it has left its positions and box behind, so
    // the layout is repeated at the chosen scale.
    if (last != best) {
        fittedScale = float(best) / 100.0f;
        LayoutFits();
    }
}

void GUITextLabel::SetFitToBounds(bool on) {
    fitToBounds = on;
    fittedScale = 1.0f;
    layoutPending = true;
}

// Fits each label alone, then gives them the smallest result: fits of 1, 0.8 and 0.63 make the
// whole group use 0.63.
void GUITextLabel::FitGroup() {
    groupFitPending = false;
    if (!groupManager || groupName.empty()) return;
    std::vector<GUITextLabel*> group = groupManager->GetGroup(groupName);
    float smallest = kFar;
    for (GUITextLabel* label : group) {
        label->SetFitToBounds(true);
        label->FitToBounds();
        smallest = std::min(smallest, label->fittedScale);
    }
    for (GUITextLabel* label : group) {
        // Has to come before the shared scale is stored, as it resets fittedScale to 1. It also
        // leaves the layout pending, so each label is laid out again at the shared scale.
        label->SetFitToBounds(false);
        label->groupFitPending = false;
        if (Differs(smallest, 1.0f)) label->fittedScale = smallest;
    }
}

// Lays out the text, then shifts the block vertically as a whole; EndLine has already aligned the
// lines across.
void GUITextLabel::UpdateLayout() {
    CatchUpMarkup();
    layoutPending = false;
    bounds = BoundingBox();
    lineCount = 0;
    Vector2 minimum(kFar, kFar), maximum(-kFar, -kFar);
    if (fitToBounds) {
        FitToBounds();
        minimum = fitMinimum;
        maximum = fitMaximum;
    } else {
        LayoutLines(minimum, maximum);
    }
    if (minimum.x <= maximum.x) {
        const float h = maximum.y - minimum.y;
        float dy;
        if (alignment & AlignTop)
            dy = size.y - maximum.y;
        else if (alignment & AlignVCenter)
            dy = (size.y - h) / 2.0f - minimum.y;
        else
            dy = -minimum.y;
        if (std::fabs(dy) > kTolerance) {
            for (const auto& c : characters) c->y += dy;
            minimum.y += dy;
            maximum.y += dy;
        }
        BoundingBox::Set(bounds, Vector3(minimum.x, minimum.y, 0.0f), Vector3(maximum.x, maximum.y, 0.0f));
    }
    if (records.size() == characters.size())
        for (size_t i = 0; i < records.size(); ++i) {
            records[i]->x = characters[i]->x;
            records[i]->y = characters[i]->y;
        }
    // Positions are stored in the quads, so new ones mean writing the quads again.
    colorsPending = true;
    // An empty label counts as one line.
    lineCount = std::max(lineCount, 1u);
}

// Brings the label up to date first. FitGroup runs before UpdateLayout because it leaves a layout
// pending. The box is relative to the label's own position.
const BoundingBox& GUITextLabel::GetBounds() {
    CatchUpMarkup();
    if (charactersPending) UpdateCharacters();
    if (groupFitPending) FitGroup();
    if (layoutPending) UpdateLayout();
    return bounds;
}

// Writes whole quads, position and size as well as colour, from the records and characters. The
// alpha used is remembered so that PrepareRender can notice a fade.
void GUITextLabel::UpdateColors() {
    CatchUpMarkup();
    if (charactersPending) UpdateCharacters();
    colorsPending = false;
    appliedAlpha = effectiveAlpha;
    if (records.size() != characters.size()) return;
    boxesPending = true;
    std::vector<std::pair<Model*, uint8_t*>> locked;
    for (size_t i = 0; i < characters.size(); ++i) {
        const GUITextCharacter& c = *characters[i];
        if (!c.glyphModel) continue;
        VertexBuffer* buffer = c.glyphModel->GetActiveVertexBuffer();
        if (!buffer) continue;
        uint8_t* data = nullptr;
        // Quad 0 locks the whole buffer and later quads reuse that pointer. This relies on
        // UpdateCharacters numbering quads in character order, so a model's quad 0 comes first.
        if (c.quadIndex == 0) {
            data = buffer->Lock(0, buffer->GetCount());
            locked.emplace_back(c.glyphModel, data);
        } else {
            for (const auto& entry : locked)
                if (entry.first == c.glyphModel) data = entry.second;
        }
        if (!data) continue;
        const GUITextRenderRecord& r = *records[i];
        // A character alpha of 0.5 in a label at 0.5 is drawn at 0.25.
        const Color color{r.color.r, r.color.g, r.color.b, r.color.a * appliedAlpha};
        c.style->font->WriteGlyphQuad(*buffer, data, *c.glyph, *c.glyphModel, c.quadIndex, r.x, r.y, c.width,
                                      c.height, color);
    }
}

bool GUITextLabel::PrepareRender() {
    if (!GUIWindow::PrepareRender()) return false;
    const float alpha = effectiveAlpha;
    // For an invisible label the stages are put off and their flags stay set, unless models exist
    // whose quads were written with another alpha.
    if (alpha > kTolerance || (!glyphModels.empty() && Differs(alpha, appliedAlpha))) {
        CatchUpMarkup();
        if (charactersPending) UpdateCharacters();
        if (groupFitPending) FitGroup();
        if (layoutPending) UpdateLayout();
        // Last of the stages, because UpdateLayout asks for the quads to be rewritten.
        if (colorsPending || Differs(alpha, appliedAlpha)) UpdateColors();
    }
    const size_t n = glyphModels.size();
    for (size_t i = 0; i < n; ++i) {
        Model* model = glyphModels[i];
        if (alpha > kTolerance) {
            model->SetFlags(Model::Visible);
            Matrix4 placement;
            // A custom matrix replaces the label's position instead of adding to it.
            if (customTransform) {
                placement = customMatrix;
            } else {
                const Vector2 at = GetAbsolutePosition();
                placement = Matrix4::Translation(Vector3(at.x, at.y, 0.0f));
            }
            model->transform = placement;
            if (boxesPending) model->ComputeBoundingBox(model->boundingBox);
            model->boundingBox.transform = placement;
            BoundingBox::Update(model->boundingBox, true);
            // Gives the models distinct depths within 0.005 of the label's: two models get z -
            // 0.0025 and z - 0.005.
            model->depth = z - float(i + 1) * 0.005f / float(n);
        } else {
            model->ClearFlags(Model::Visible);
        }
    }
    // While the label is transparent the boxes were not recomputed, so the request is kept until
    // it shows.
    if (alpha > kTolerance) boxesPending = false;
    return true;
}

}  // namespace Kestrix
