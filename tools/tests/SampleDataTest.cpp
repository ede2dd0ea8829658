// Opens the generated sample data through the engine's own readers: the font
// list, every font's description, material and glyph page, the texts files,
// the console's panel, the texture-name table, the sound list with every
// sound it names, and the playlists. The generator wrote these
// files with its own writers, so a disagreement here is a fault in one of the
// two.

#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/TextureImage.h"
#include "engine/graphics/TextureInfoBox.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "gametools/MusicBox.h"
#include "gametools/SoundLibrary.h"
#include "gametools/xml/XMLParser.h"
#include "guitools/GUITextTool.h"
#include "tools/tests/SampleFilesTest.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/engine/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Kestrix;
using GameTools::XMLNode;
using GameTools::XMLParser;
using TestSupport::ScopedGlobal;

namespace {

// The generated tree, the program's install folder.
class SampleData : public SampleTests::SampleFilesTest {
protected:
    // Errors and warnings logged so far, one per line, for failure output.
    std::string Complaints() const {
        std::string out;
        for (const auto& message : log_.GetHistory())
            if (message->kind == MessageWarning || message->kind >= MessageError)
                out += ToNarrow(message->text) + "\n";
        return out;
    }

    template <typename T>
    std::unique_ptr<GameTools::XMLNode<T>> Parse(const std::string& path) {
        GameTools::XMLNode<T>* root = nullptr;
        XMLParser().ParseFile(path, root);
        return std::unique_ptr<GameTools::XMLNode<T>>(root);
    }
};

struct ListedFont {
    std::string name, folder;
};

}  // namespace

TEST_F(SampleData, EveryListedFontHasItsMetricsMaterialAndPage) {
    TextureInfoBox table;
    ScopedGlobal<TextureInfoBox> tableGlobal(&table);
    ASSERT_GT(table.GetEntryCount(), 0u) << Complaints();

    auto list = Parse<char>("data\\fonts\\fonts.xml");
    ASSERT_TRUE(list);
    std::vector<ListedFont> fonts;
    for (size_t i = 0; i < list->children.size(); ++i) {
        XMLNode<char>* node = list->GetChildAt(i);
        const char* name = node->GetAttribute("name");
        const char* folder = node->GetAttribute("font_folder");
        ASSERT_TRUE(name && folder);
        fonts.push_back({name, folder});
    }
    bool hasConsoleFont = false;
    for (const ListedFont& font : fonts) hasConsoleFont |= font.name == "console";
    EXPECT_TRUE(hasConsoleFont);
    ASSERT_GE(fonts.size(), 3u);

    for (const ListedFont& font : fonts) {
        SCOPED_TRACE(font.name);
        const std::string base = "data\\fonts\\" + font.folder + "\\";
        auto description = Parse<char>(base + "font.xml");
        ASSERT_TRUE(description);
        const char* size = description->GetAttribute("size");
        ASSERT_TRUE(size);
        EXPECT_GT(std::atof(size), 0.0);

        ShaderDescriptor material(base + "font.srf");
        EXPECT_TRUE(material.alphaBlend);
        ASSERT_EQ(material.layers.size(), 1u);
        const ShaderLayer& layer = *material.layers[0];
        EXPECT_FALSE(layer.mipMap);
        EXPECT_EQ(layer.wrap, 0u);
        EXPECT_EQ(layer.kind, 0u);
        EXPECT_EQ(layer.frameCount, 1);

        // The page is listed under the material's exact texture name and
        // loads at the listed size without any complaint.
        std::string fileName;
        const TextureInfoEntry* entry = table.Find(layer.path, &fileName, nullptr);
        ASSERT_TRUE(entry) << layer.path;
        EXPECT_EQ(fileName, base + "font.png");
        TextureImage page(layer.path, false, false);
        page.Load();
        ASSERT_TRUE(page.image);
        EXPECT_EQ(page.width, entry->GetWidth());
        EXPECT_EQ(page.height, entry->GetHeight());
        EXPECT_EQ(page.bitsPerPixel, 32u);
        EXPECT_EQ(page.format, entry->GetFormat());

        // The glyph file loads through the engine's reader as the font tool
        // loads it, with the letters every text needs and, in the
        // proportional faces, kerning pairs.
        GUIFontManager manager(nullptr);
        GUIFont* loaded = manager.CreateFont(false, font.name, base + "font.fnt", &material);
        ASSERT_TRUE(loaded);
        EXPECT_GT(loaded->GetGlyphCount(), 90u);
        for (uint32_t code : {uint32_t('A'), uint32_t('a'), uint32_t('0'), uint32_t('~'), uint32_t('\\')}) {
            EXPECT_TRUE(loaded->FindGlyph(code)) << code;
        }
        if (font.folder != "mono14") {
            EXPECT_GT(loaded->GetKerningCount(), 0u);
        }
    }
    EXPECT_EQ(Complaints(), "");
}

TEST_F(SampleData, TextsFilesGiveTheTitleAndTheInputLetters) {
    auto config = Parse<char>("data\\texts\\texts_config.xml");
    ASSERT_TRUE(config);
    ASSERT_FALSE(config->children.empty());
    bool titleFound = false;
    for (size_t i = 0; i < config->children.size(); ++i) {
        const char* fileName = config->GetChildAt(i)->GetAttribute("file_name");
        ASSERT_TRUE(fileName);
        SCOPED_TRACE(fileName);
        auto texts = Parse<wchar_t>(std::string("data\\texts\\") + fileName);
        ASSERT_TRUE(texts);
        const wchar_t* language = texts->GetAttribute("language");
        EXPECT_TRUE(language && *language);
        XMLNode<wchar_t>* letters = texts->GetChild("input_letters");
        ASSERT_TRUE(letters);
        const wchar_t* accepted = letters->GetAttribute("letters");
        ASSERT_TRUE(accepted);
        // The console's commands are typed with these.
        EXPECT_NE(std::wstring(accepted).find_first_of(L"\\"), std::wstring::npos);
        EXPECT_NE(std::wstring(accepted).find_first_of(L"_"), std::wstring::npos);
        if (XMLNode<wchar_t>* title = texts->GetChild("game_title")) {
            ASSERT_FALSE(title->attributes.empty());
            EXPECT_NE(std::wstring(title->attributes[0]->pointer), L"");
            titleFound = true;
        }
    }
    EXPECT_TRUE(titleFound);

    // The text tool reads the same files without a complaint, language
    // included, and finds the title under its id.
    GUITools::GUITextTool tool;
    EXPECT_NE(tool.GetText("game_title"), L"***");
    EXPECT_NE(tool.GetText("places/dome"), L"***");
    EXPECT_EQ(Complaints(), "");
}

TEST_F(SampleData, ConsolePanelAndItsMaterialLoad) {
    TextureInfoBox table;
    ScopedGlobal<TextureInfoBox> tableGlobal(&table);
    const std::string name = "data\\console\\console";
    ShaderDescriptor material(name + ".srf");
    ASSERT_EQ(material.layers.size(), 1u);
    EXPECT_EQ(material.layers[0]->path, name);
    EXPECT_TRUE(material.alphaBlend);

    const TextureInfoEntry* entry = table.Find(name, nullptr, nullptr);
    ASSERT_TRUE(entry);
    TextureImage panel(name, false, false);
    panel.Load();
    ASSERT_TRUE(panel.image);
    EXPECT_EQ(panel.width, entry->GetWidth());
    EXPECT_EQ(panel.height, entry->GetHeight());
    EXPECT_EQ(panel.bitsPerPixel, entry->GetBitsPerPixel());
    EXPECT_EQ(Complaints(), "");
}

TEST_F(SampleData, EveryListedSoundLoadsAndPlaysAndThePlaylistsStart) {
    uint32_t nowMs = 5000;
    TimerManager timers([&nowMs](bool) { return nowMs; });
    ScopedGlobal<TimerManager> timersGlobal(&timers);
    TestSupport::HeadlessOptions options;
    options.core = false;
    options.sound = TestSupport::SoundKind::Null;
    TestSupport::HeadlessEngine engine(options);

    GameTools::SoundLibrary library(1.0f, 1.0f, 1.0f, 1.0f);
    library.Load();
    std::set<std::string> names;
    for (const GameTools::SoundLibraryEntry* entry : library.GetEntries()) names.insert(entry->name);
    EXPECT_TRUE(names.count("sounds/ho_good_click"));
    EXPECT_TRUE(names.count("sounds/mahjong/click"));
    nowMs += 1000;
    for (const std::string& name : names) library.Play(name);
    engine.Sounds()->Update(true);
    for (const std::string& name : names) EXPECT_EQ(library.GetState(name), 0) << name;

    GameTools::MusicBox box(&library);
    box.Load();
    for (const char* name : {"main_menu_playlist", "game_playlist_default", "credits_playlist"})
        EXPECT_TRUE(box.FindPlaylist(name)) << name;
    box.Play("main_menu_playlist", false, true);
    ASSERT_TRUE(box.GetCurrent());
    EXPECT_EQ(box.GetCurrent()->state, GameTools::PlaylistPlaying);
    EXPECT_EQ(Complaints(), "");
}
