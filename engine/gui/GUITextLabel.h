#pragma once
// A GUI control that shows text in bitmap fonts. The text may carry markup
// rules ("{rule font(Big) color(1 0 0 1) scale(1.5)} text}") that change the
// font, colour and scale of a run. Setters only record what became stale; the
// label catches up, in a fixed order, when it is prepared for rendering or
// when its bounds are asked for: markup, glyph models, group fit, layout,
// colours. One glyph model per used font texture frame draws all its quads.

#include "engine/core/math/BoundingBox.h"
#include "engine/core/math/Color.h"
#include "engine/gui/GUIWindow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {

class GUIFont;
class GUIFontManager;
class GUITextLabelGroupManager;
struct GUIGlyph;

struct GUITextStyle {
    GUIFont* font = nullptr;
    float scale = 1.0f;
    float intersymbolFactor = 1.0f;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string id;
};

struct GUITextCharacter {
    uint16_t code = 0;
    GUITextStyle* style = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    Model* glyphModel = nullptr;
    uint16_t quadIndex = 0;
    const GUIGlyph* glyph = nullptr;
};

struct GUITextRenderRecord {
    float x = 0.0f;
    float y = 0.0f;
    float scale = 1.0f;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

bool ColorDiffers(const Color& a, const Color& b);
bool Vector2Differs(const Vector2& a, const Vector2& b);

class GUITextLabel : public GUIWindow {
public:
    enum Alignment : uint32_t {
        AlignHCenter = 1,
        AlignVCenter = 2,
        AlignLeft = 4,
        AlignRight = 8,
        AlignTop = 0x10,
        AlignBottom = 0x20,
    };

    GUITextLabel(Camera* camera, GUIWindow* parent, const Vector2& position, const Vector2& size,
                 const Model* sourceModel, const ShaderDescriptor* descriptor, GUIFontManager* fontManager,
                 GUITextLabelGroupManager* groupManager);
    // Does not leave the label group; the GUI manager's deletion does.
    ~GUITextLabel() override;

    // An unparented measuring copy of `source`: same size, fonts and layout
    // settings, no render records.
    static std::unique_ptr<GUITextLabel> CopyConstruct(const GUITextLabel& source);
    // The bounds `text` would have in `source`.
    static BoundingBox MeasureText(const GUITextLabel& source, const std::wstring& text);

    bool PrepareRender() override;
    void SetSize(const Vector2& newSize) override;
    void SetCamera(Camera* newCamera) override;
    void SetClipRegion(GUIClipRegion* region) override;
    void UpdateVisibility() override;

    void SetText(const std::wstring& newText);
    const std::wstring& GetText() const { return text; }
    // Callers pass the default style.
    void SetFont(const std::string& name, GUITextStyle* style);
    void SetTextColor(const Color& color, GUITextStyle* style);
    void SetScale(GUITextStyle* style, float scale);
    void SetLineSpacing(float value);
    void SetIntersymbolFactor(float value);
    // The index must be valid.
    void SetCharacterColor(const Color& color, uint32_t index);
    void SetGroup(const std::string& name);
    void InvalidateGroup();

    // Runs the layout now; after changing alignment, multiline or fitting.
    void UpdateLayout();
    // Asks for a new layout at the next catch-up (after fields such as
    // multiline or fitToBounds were written directly).
    void RequestLayout() { layoutPending = true; }
    const BoundingBox& GetBounds();

    GUITextStyle* GetDefaultStyle() const { return defaultStyle.get(); }
    const std::vector<std::unique_ptr<GUITextStyle>>& GetRuleStyles() const { return ruleStyles; }
    const std::vector<std::unique_ptr<GUITextCharacter>>& GetCharacters() const { return characters; }
    const std::vector<std::unique_ptr<GUITextRenderRecord>>& GetRecords() const { return records; }
    const std::vector<Model*>& GetGlyphModels() const { return glyphModels; }
    uint32_t GetLineCount() const { return lineCount; }
    const std::string& GetGroupName() const { return groupName; }
    GUIFontManager* GetFontManager() const { return fontManager; }

    // The steps of the catch-up, each run only when stale.
    void ParseMarkup();
    void UpdateCharacters();
    void FitGroup();
    void FitToBounds();
    void UpdateColors();

    uint32_t alignment = 0;
    float fittedScale = 1.0f;
    float textHeight = 0.0f;
    float lineSpacing = 1.2f;
    bool multiline = false;
    bool fitToBounds = false;
    bool groupFitPending = false;
    bool hardLineBreak = false;
    // The text is shown as it stands, without markup (typed text).
    bool literal = false;
    // Letters before which a line must not break; empty: break at blanks.
    std::wstring noBreakLetters;

protected:
    // Markup work that is pending, first.
    void CatchUpMarkup();

private:
    // Lays the characters out line by line into the two corners.
    void LayoutLines(Vector2& minimum, Vector2& maximum);
    // A fresh layout at the current fitted scale; true when the text fits.
    bool LayoutFits();
    void DeleteGlyphModels();
    void SetFitToBounds(bool on);

    GUIFontManager* fontManager = nullptr;
    GUITextLabelGroupManager* groupManager = nullptr;
    bool measuringCopy = false;
    std::string groupName;
    std::wstring text;
    std::unique_ptr<GUITextStyle> defaultStyle;
    std::vector<std::unique_ptr<GUITextStyle>> ruleStyles;
    std::vector<std::unique_ptr<GUITextCharacter>> characters;
    std::vector<std::unique_ptr<GUITextRenderRecord>> records;
    bool markupPending = false;
    bool charactersPending = false;
    bool layoutPending = false;
    bool colorsPending = false;
    // The glyph models' boxes follow their vertices, which only this label
    // writes; recomputed after a write, not every frame.
    bool boxesPending = true;
    std::vector<Model*> glyphModels;
    BoundingBox bounds;
    uint32_t lineCount = 1;
    float appliedAlpha = 1.0f;
    GUIClipRegion* clipRegion = nullptr;
    // The corners of the last layout that fitting ran.
    Vector2 fitMinimum;
    Vector2 fitMaximum;
};

}  // namespace Kestrix
