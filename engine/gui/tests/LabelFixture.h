#pragma once
// Text labels over tiny generated fonts: "old" (an older glyph file, so a
// character advances by its width plus its scale) and "new" (kerning and
// advances), both 10 units high, every letter as wide as high, blanks half.

#include "tools/testsupport/gui/FontFiles.h"

#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUITextLabelGroupManager.h"

#include <memory>
#include <string>
#include <vector>

namespace GuiTests {

inline std::vector<GlyphSpec> Letters(const std::wstring& letters, int32_t advance) {
    std::vector<GlyphSpec> glyphs;
    float u = 0.0f;
    for (wchar_t c : letters) {
        glyphs.push_back({static_cast<uint16_t>(c), u, 0.0f, 1.0f / 32.0f, 1.0f, 1.0f, advance});
        u += 1.0f / 32.0f;
    }
    return glyphs;
}

class LabelFixture {
public:
    explicit LabelFixture(Kestrix::Camera* camera = nullptr) : fonts(camera) {
        const std::wstring letters = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ.,!?-{}|";
        log.dir.Write("old.fnt", FontFile(203, Letters(letters, 0)));
        log.dir.Write("new.fnt", FontFile(301, Letters(letters, 10), {}, {{{'A', 'V'}, -4}}));
        for (const char* name : {"old", "new"}) {
            Kestrix::GUIFont* font = fonts.CreateFont(false, name, log.dir.File(std::string(name) + ".fnt"), nullptr);
            font->size = 10.0f;
            font->spaceFactor = 0.5f;
        }
        log.TakeErrors();
    }

    std::unique_ptr<Kestrix::GUITextLabel> Label(const std::string& font, float width, float height,
                                                 const std::wstring& text) {
        auto label = std::make_unique<Kestrix::GUITextLabel>(nullptr, nullptr, Kestrix::Vector2(0, 0),
                                                             Kestrix::Vector2(width, height), nullptr, nullptr,
                                                             &fonts, &groups);
        label->SetFont(font, label->GetDefaultStyle());
        label->SetText(text);
        return label;
    }

    TestLog log;
    Kestrix::GUIFontManager fonts;
    Kestrix::GUITextLabelGroupManager groups;
};

}  // namespace GuiTests
