// The font tool: fonts from the font list (or every font folder without it)
// with their metrics and colours, one font per name, folders kept inside the
// fonts folder, and every registered font gone with the tool.

#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIManager.h"
#include "guitools/GUIFontTool.h"
#include "tools/testsupport/gui/GUIToolsWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using GUITools::GUIFontTool;
using Kestrix::GUIFont;

namespace {

class FontToolTest : public ::testing::Test {
protected:
    // A font folder with its description and a glyph file of 'A' and 'B'.
    void AddFolder(const std::string& folder, const std::string& metrics) {
        world.Write("data/fonts/" + folder + "/font.xml", "<font " + metrics + "/>");
        world.Write("data/fonts/" + folder + "/font.fnt",
                    GuiTests::FontFile(301, {{'A', 0, 0, 0.1f, 0.1f, 1, 10}, {'B', 0.1f, 0, 0.1f, 0.1f, 1, 11}}));
    }

    GUIFont* Find(const std::string& name) { return world.gui.gui->GetFontManager()->FindFont(name); }

    GUIToolsTests::World world;
};

TEST_F(FontToolTest, ListedFontsTakeTheirMetricsAndColours) {
    AddFolder("title", "size=\"32\" virtual_size=\"64\" space=\"2.5\" shift_ratio=\"0.5\" line_spacing=\"1.5\"");
    AddFolder("plain", "");
    world.Write("data/fonts/fonts.xml",
                "<fonts><font name=\"Title\" font_folder=\"title\" font_color=\"1 0.5\"/>"
                "<font name=\"Plain\" font_folder=\"plain\"/>"
                "<font name=\"Title\" font_folder=\"plain\" font_color=\"0,0,1,1\"/>"
                "<font name=\"Away\" font_folder=\"..\\..\\elsewhere\"/>"
                "<font name=\"Root\" font_folder=\"\\\\server\\share\"/></fonts>");
    world.log.TakeErrors();
    {
        GUIFontTool tool;
        EXPECT_EQ(tool.GetFontNames(), (std::vector<std::string>{"Title", "Plain"}));

        GUIFont* title = Find("Title");
        ASSERT_TRUE(title);
        EXPECT_EQ(title->GetGlyphCount(), 2u);
        EXPECT_FLOAT_EQ(title->size, 32.0f);
        EXPECT_FLOAT_EQ(title->virtualScale, 2.0f);
        EXPECT_FLOAT_EQ(title->spaceFactor, 2.5f);
        EXPECT_FLOAT_EQ(title->shiftRatio, 0.5f);
        EXPECT_FLOAT_EQ(title->lineSpacing, 1.5f);
        // The second entry of the name loads nothing but sets the colour;
        // the first one's missing numbers were zeroes.
        EXPECT_FLOAT_EQ(title->color.r, 0.0f);
        EXPECT_FLOAT_EQ(title->color.b, 1.0f);
        EXPECT_FLOAT_EQ(title->color.a, 1.0f);

        GUIFont* plain = Find("Plain");
        ASSERT_TRUE(plain);
        EXPECT_NE(plain, title);
        EXPECT_FLOAT_EQ(plain->size, 10.0f);
        EXPECT_FLOAT_EQ(plain->virtualScale, 1.0f);
        EXPECT_FLOAT_EQ(plain->spaceFactor, 1.0f);
        EXPECT_FLOAT_EQ(plain->lineSpacing, 1.2f);
        EXPECT_FLOAT_EQ(plain->color.r, 1.0f);

        EXPECT_FALSE(Find("Away"));
        EXPECT_FALSE(Find("Root"));
        // Two fonts without materials, then the two folders refused.
        const std::vector<std::wstring> errors = world.log.TakeErrors();
        ASSERT_GE(errors.size(), 2u);
        EXPECT_NE(errors[errors.size() - 2].find(L"'../../elsewhere' of 'Away' is outside"), std::wstring::npos);
        EXPECT_NE(errors.back().find(L"of 'Root' is outside"), std::wstring::npos);
    }
    EXPECT_FALSE(Find("Title"));
    EXPECT_FALSE(Find("Plain"));
}

TEST_F(FontToolTest, WithoutTheListEveryFolderIsAFont) {
    AddFolder("heading", "size=\"20\"");
    AddFolder("body", "size=\"12\"");
    GUIFontTool tool;
    EXPECT_EQ(tool.GetFontNames(), (std::vector<std::string>{"body", "heading"}));
    ASSERT_TRUE(Find("heading"));
    EXPECT_FLOAT_EQ(Find("heading")->size, 20.0f);
}

TEST_F(FontToolTest, ANameTakenBeforeStaysItsOwners) {
    AddFolder("plain", "size=\"12\"");
    world.Write("data/fonts/fonts.xml", "<fonts><font name=\"console\" font_folder=\"plain\"/></fonts>");
    GUIFont* own = world.gui.gui->GetFontManager()->CreateFont(false, "console", world.data.File("own.fnt"), nullptr);
    {
        GUIFontTool tool;
        EXPECT_TRUE(tool.GetFontNames().empty());
        EXPECT_EQ(Find("console"), own);
        EXPECT_FLOAT_EQ(own->size, 1.0f);
    }
    EXPECT_EQ(Find("console"), own);
}

}  // namespace
