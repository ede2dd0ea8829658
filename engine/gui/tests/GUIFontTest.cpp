// Glyph files of every accepted version, kerning of both kinds, damaged files
// refused whole, and the font manager sharing one font per glyph file.

#include "tools/testsupport/gui/FontFiles.h"

#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "tools/testsupport/ByteWriter.h"

#include <gtest/gtest.h>

using namespace Kestrix;
using namespace GuiTests;

namespace {

// Builds glyph files in memory with FontFile, writes them to the log's directory, loads them with
// GUIFont and checks glyphs, kerning and logged errors. The tests share this table: a record
// starts with the character code, and its last three values are the aspect, the advance and an
// optional left offset. Record order matters, since a glyph's frame is its index here, and the
// blank at index 1 takes up a place. Damage tests patch or cut a good file and expect nothing of
// it to be usable. The last test works through GUIFontManager, where several names can lead to one
// font.
const std::vector<GlyphSpec> kGlyphs = {
    {0x41, 0.0f, 0.0f, 0.25f, 0.5f, 0.5f, 7, 1.0f},
    {0x20, 0.0f, 0.0f, 0.1f, 0.1f, 0.3f, 3},
    {0x56, 0.25f, 0.0f, 0.25f, 0.5f, 0.6f, 8},
    {0x0410, 0.5f, 0.0f, 0.25f, 0.5f, 0.7f, 9},
    {0x0412, 0.75f, 0.0f, 0.25f, 0.5f, 0.8f, 10},
};

class GUIFontTest : public ::testing::Test {
protected:
    // Each call overwrites the same font.fnt, so a test can load several files in turn. No shader
    // descriptor is passed, so the glyph count is not held against a texture's frames here.
    std::unique_ptr<GUIFont> Load(const std::string& bytes) {
        log.dir.Write("font.fnt", bytes);
        return std::make_unique<GUIFont>(nullptr, false, nullptr, log.dir.File("font.fnt"));
    }

    // Supplies the directory for the files and collects logged errors. TakeErrors also empties the
    // list, so each check sees only what was logged since the one before.
    TestLog log;
};

TEST_F(GUIFontTest, Version301KernsAnyPairAndDropsTheBlank) {
    auto font = Load(FontFile(301, kGlyphs, {}, {{{0x0410, 0x0412}, -3}, {{0x41, 0x56}, 5}, {{0x41, 0x56}, -1}}));
    EXPECT_TRUE(log.TakeErrors().empty());
    EXPECT_EQ(font->GetVersion(), 301u);
    // The count covers all five records, the blank included, although FindGlyph does not return
    // the blank.
    EXPECT_EQ(font->GetGlyphCount(), 5u);
    EXPECT_EQ(font->FindGlyph(0x20), nullptr);
    ASSERT_NE(font->FindGlyph(0x0412), nullptr);
    EXPECT_FLOAT_EQ(font->FindGlyph(0x0412)->aspect, 0.8f);
    EXPECT_FLOAT_EQ(font->FindGlyph(0x41)->leftOffset, 1.0f);
    EXPECT_EQ(font->GetAdvance(0x56), 8);
    // A code without a glyph has advance 0 rather than causing an error.
    EXPECT_EQ(font->GetAdvance(0x42), 0);
    EXPECT_EQ(font->GetKerning(0x0410, 0x0412), -3);
    // Kerning pairs are ordered: the reverse of a listed pair has no kerning of its own and gives
    // 0.
    EXPECT_EQ(font->GetKerning(0x0412, 0x0410), 0);
    EXPECT_EQ(font->GetKerning(0x41, 0x56), -1);  // the value read last
    EXPECT_EQ(font->FindGlyph(0x41)->frame, 0u);
}

TEST_F(GUIFontTest, Version300KernsByteStrings) {
    // The literal is split because A is a hex digit: written in one piece, the escape would take
    // it in and no longer mean byte 0x80 followed by A.
    auto font = Load(FontFile(300, kGlyphs, {{"AV", -2}, {"\x80" "A", 4}}));
    EXPECT_TRUE(log.TakeErrors().empty());
    EXPECT_EQ(font->GetKerning('A', 'V'), -2);
    EXPECT_EQ(font->GetKerning('V', 'A'), 0);
    // A byte above 0x7F is sign-extended: no text reaches that pair.
    EXPECT_EQ(font->GetKerning(0xFF80, 'A'), 4);
    EXPECT_EQ(font->GetKerning(0x80, 'A'), 0);
}

TEST_F(GUIFontTest, OlderVersionsLoadWithTheirDrawableFlags) {
    std::vector<GlyphSpec> glyphs = kGlyphs;
    // Index 2 is the record for 0x56. Version 202 honours its cleared flag, while 203 loads the
    // same record as drawable.
    glyphs[2].drawable = 0;
    auto font202 = Load(FontFile(202, glyphs));
    const auto errors = log.TakeErrors();
    // The single error is only a deprecation notice; the font still loads and its glyphs can be
    // found.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(L"Deprecated '"), std::wstring::npos);
    EXPECT_NE(errors[0].find(L"format version, current is 300"), std::wstring::npos);
    EXPECT_TRUE(font202->FindGlyph(0x41)->drawable);
    EXPECT_FALSE(font202->FindGlyph(0x56)->drawable);
    EXPECT_EQ(font202->GetKerningCount(), 0u);

    auto font203 = Load(FontFile(203, glyphs));
    EXPECT_EQ(log.TakeErrors().size(), 1u);
    EXPECT_TRUE(font203->FindGlyph(0x56)->drawable);
    // The table gives this glyph an advance of 8, but loaded as version 203 it has 0.
    EXPECT_EQ(font203->GetAdvance(0x56), 0);
}

// Each damaged file is refused as a whole with one logged error.
TEST_F(GUIFontTest, DamagedFilesAreRefusedWhole) {
    const std::string good = FontFile(301, kGlyphs, {}, {{{0x41, 0x56}, -2}});
    // Takes the bytes by value, so the good file stays intact for the next case.
    auto patched = [](std::string bytes, size_t at, uint32_t value) {
        TestSupport::PatchLittleEndian(bytes, at, value);
        return bytes;
    };
    // Offset of the kerning section: the glyph count at byte 13 takes four bytes and ends the
    // header at 17, then come five records of 38 bytes, which gives 207.
    const size_t kerning = 17 + 5 * 38;
    std::string badTag = good;
    badTag[6] = 'Y';
    std::string shortString = FontFile(300, kGlyphs, {{"A", 1}});
    std::string unequal300 = FontFile(300, kGlyphs, {{"AV", 1}});
    // The value count lies eight bytes into the kerning section, at 215. Setting it to 2 leaves
    // one string facing two values.
    unequal300 = patched(unequal300, kerning + 4 + 4, 2);  // two values for one string
    const struct {
        const char* name;
        std::string bytes;
        // A fragment to look for in the logged message, not the whole text.
        const wchar_t* error;
    } cases[] = {
        {"length is not the size", patched(good, 0, uint32_t(good.size() + 1)), L"Incorrect '"},
        {"tag", badTag, L"Incorrect '"},
        {"glyph count past the end", patched(good, 13, 0x10000000u), L"Too many glyphs"},
        {"kerning codes past the end", patched(good, kerning, 0xFFFFFFF0u), L"Too many kerning codes"},
        {"kerning codes not twice the values", patched(good, kerning + 4 + 8, 2), L"Kerning codes and values"},
        {"one-byte kerning string", shortString, L"is short"},
        {"strings and values differ", unequal300, L"Kerning strings and values"},
        {"empty file", std::string(), L"Failed to read"},
        {"missing file", "<missing>", L"Failed to open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<GUIFont> font;
        // This text is a marker and never becomes file content: the case opens a path that was not
        // written, whereas the empty file exists with no bytes.
        if (c.bytes == "<missing>")
            font = std::make_unique<GUIFont>(nullptr, false, nullptr, log.dir.File("none.fnt"));
        else
            font = Load(c.bytes);
        const auto errors = log.TakeErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.error), std::wstring::npos) << ToNarrow(errors[0]);
        // Some cases are damaged only in the kerning, after sound glyph records. The glyph must
        // still be missing, which shows that nothing read earlier is kept.
        EXPECT_EQ(font->FindGlyph(0x41), nullptr);
        EXPECT_EQ(font->GetKerning(0x41, 0x56), 0);
    }
}

// Every shorter copy of a glyph file (its length field kept honest) is
// refused without reading past its end.
TEST_F(GUIFontTest, EveryTruncationIsRefused) {
    for (uint32_t version : {300u, 301u, 202u}) {
        const std::string good = FontFile(version, kGlyphs, {{"AV", -2}}, {{{0x41, 0x56}, -2}});
        for (size_t size = 0; size < good.size(); ++size) {
            std::string cut = good.substr(0, size);
            // Below four bytes there is no room for the length field. From there on it is set to
            // the cut size, so the plain length check does not catch the cut and the later bounds
            // checks are put to work.
            if (size >= 4) TestSupport::PatchLittleEndian(cut, 0, size);
            auto font = Load(cut);
            EXPECT_FALSE(log.TakeErrors().empty()) << version << " cut at " << size;
            // A 202 file logs a deprecation even when it loads, so for that version the missing
            // glyph is what shows the refusal.
            EXPECT_EQ(font->FindGlyph(0x41), nullptr) << version << " cut at " << size;
        }
    }
}

TEST_F(GUIFontTest, GlyphFramesMustExistInTheTexture) {
    ShaderManager shaders;
    // Publishes the shader manager as the global one. It is declared after the manager, so it is
    // undone before the manager is destroyed.
    TestSupport::ScopedGlobal<ShaderManager> scope(&shaders);
    ShaderDescriptor descriptor;
    descriptor.AddFrameSequenceLayer("test\\glyph00", 4, 0.0f, false, true);
    // The first four records, blank included, need frames 0 to 3 and so just fit the four-frame
    // sequence. The full table needs frame 4 as well.
    std::vector<GlyphSpec> four(kGlyphs.begin(), kGlyphs.begin() + 4);
    log.dir.Write("four.fnt", FontFile(301, four));
    log.dir.Write("five.fnt", FontFile(301, kGlyphs));
    {
        GUIFont font(&descriptor, true, nullptr, log.dir.File("four.fnt"));
        EXPECT_TRUE(log.TakeErrors().empty());
        EXPECT_EQ(font.GetFrameCount(), 4u);
        ASSERT_NE(font.FindGlyph(0x0410), nullptr);
        EXPECT_EQ(font.FindGlyph(0x0410)->frame, 3u);  // its place among all records, the blank counted
    }
    {
        GUIFont font(&descriptor, true, nullptr, log.dir.File("five.fnt"));
        const auto errors = log.TakeErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(L"exceed the texture's 4 frames"), std::wstring::npos);
        EXPECT_EQ(font.FindGlyph(0x41), nullptr);
    }
}

TEST_F(GUIFontTest, ManagerSharesOneFontPerGlyphFile) {
    log.dir.Write("font.fnt", FontFile(301, kGlyphs));
    const std::string path = log.dir.File("font.fnt");
    GUIFontManager fonts(nullptr);
    GUIFont* first = fonts.CreateFont(false, "title", path, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(fonts.CreateFont(false, "menu", path, nullptr), first);
    // The name menu already belongs to the first file. The call returns null and, as the next
    // lines show, adds no file entry and leaves the name as it was.
    EXPECT_EQ(fonts.CreateFont(false, "menu", log.dir.File("other.fnt"), nullptr), nullptr);
    EXPECT_EQ(fonts.fontsByFile.size(), 1u);
    // Removes one name only; the font stays loaded because menu still refers to it. Deleting that
    // last name below also drops the file entry.
    fonts.DeleteFont("title");
    EXPECT_EQ(fonts.FindFont("menu"), first);
    EXPECT_EQ(fonts.fontsByFile.size(), 1u);
    // An unknown name is ignored.
    fonts.DeleteFont("nobody");
    fonts.DeleteFont("menu");
    EXPECT_TRUE(fonts.fontsByName.empty());
    EXPECT_TRUE(fonts.fontsByFile.empty());
    // Names left at the end go with the manager, each font once.
    fonts.CreateFont(false, "a", path, nullptr);
    fonts.CreateFont(false, "b", path, nullptr);
}

}  // namespace
