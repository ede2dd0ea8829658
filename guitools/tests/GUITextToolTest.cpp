// Texts by id from the texts files: the first file listed wins, ids follow
// the element names, a missing id gives "***" and is logged once, the
// language selects only a locale we know, and texts files named by the list
// stay inside the texts folder.

#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "guitools/DataName.h"
#include "guitools/GUITextTool.h"
#include "tools/testsupport/gui/GUIToolsWorld.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

using GUITools::GUITextTool;

namespace {

// The process locale as it was, put back after the test switched it.
class LocaleGuard {
public:
    // The names are copied into strings, since the buffers setlocale returns may change with the
    // next call.
    LocaleGuard() : ctype(std::setlocale(LC_CTYPE, nullptr)), collate(std::setlocale(LC_COLLATE, nullptr)) {}
    ~LocaleGuard() {
        std::setlocale(LC_CTYPE, ctype.c_str());
        std::setlocale(LC_COLLATE, collate.c_str());
    }
    std::string ctype, collate;
};

std::string TextsFile(const std::string& rootAttributes, const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<texts " + rootAttributes + ">" + body + "</texts>\n";
}

// The third entry has no file_name and must be skipped; the differing element names show that they
// do not matter.
const char* const kConfig =
    "<texts_config><game file_name=\"game.xml\"/><more file_name=\"more.xml\"/><none/></texts_config>";

class TextToolTest : public ::testing::Test {
protected:
    GUIToolsTests::World world;
    // Saved before the test body builds a tool, and restored even when an ASSERT leaves the body
    // early.
    LocaleGuard locale;
};

TEST_F(TextToolTest, TextsByIdFirstFileWins) {
    world.Write("data/texts/texts_config.xml", kConfig);
    world.Write("data/texts/game.xml",
                TextsFile("language=\"english\" hard_line_break=\"1\"",
                          "<input_letters letters=\"abc\"/><no_break_lines_letters letters=\"!?\"/>"
                          "<menu><start text=\"Begin\" other=\"not this\"/><quit caption=\"Leave\"/></menu>"
                          "<plain><deep t=\"Deep \xC3\xA9\"/></plain>"));
    // "menu" gets a text of its own here, and "menux/a" sorts right after the "menu/" ids; neither
    // may turn up among the children of "menu".
    world.Write("data/texts/more.xml",
                TextsFile("language=\"english\"",
                          "<input_letters letters=\"xyz\"/><menu t=\"Menu\"><start t=\"Later\"/></menu>"
                          "<menux><a t=\"A\"/></menux>"));
    // A label that exists while the texts load takes their line-break rule.
    Kestrix::GUITextLabel* label =
        world.gui.gui->CreateTextLabel({0, 0}, {10, 10}, nullptr, nullptr, world.gui.gui->GetRootWindow());
    GUITextTool tool;

    struct Case {
        const char* id;
        const wchar_t* text;
    } cases[] = {
        {"menu/start", L"Begin"},  // the first file listed wins, the first attribute counts
        {"menu/quit", L"Leave"},   // the attribute's name does not matter
        {"menu", L"Menu"},         // a later file adds what the first lacked
        {"plain/deep", L"Deep \u00e9"},
        {"plain", L"***"},  // no attributes: nothing stored, children still visited
        {"input_letters", L"abc"},
        {"", L""},
    };
    // The stored "\xC3\xA9" is the UTF-8 form of U+00E9, so the "plain/deep" case also checks the
    // decoding to wide characters.
    for (const Case& c : cases) EXPECT_EQ(tool.GetText(c.id), c.text) << c.id;

    // Each file sets the letters in turn; the last one read stays.
    EXPECT_EQ(world.gui.gui->GetInputLetters(), L"xyz");
    // more.xml has no such node, so the letters from game.xml stay.
    EXPECT_EQ(world.gui.gui->GetNoBreakLinesLetters(), L"!?");
    // Only game.xml gives hard_line_break; its absence from more.xml must not reset the rule.
    EXPECT_TRUE(tool.GetHardLineBreak());
    EXPECT_TRUE(label->hardLineBreak);

    struct Children {
        const char* path;
        std::vector<std::string> ids;
    } children[] = {
        {"menu", {"quit", "start"}},
        {"menu/", {"quit", "start"}},
        {"plain", {"deep"}},
        {"", {}},
        {"nothing", {}},
    };
    // A fresh vector per case, because GetChildIds appends. "quit" comes before "start" although
    // the file has them the other way round: the order is that of the map.
    for (const Children& c : children) {
        std::vector<std::string> ids;
        tool.GetChildIds(c.path, ids);
        EXPECT_EQ(ids, c.ids) << c.path;
    }
}

TEST_F(TextToolTest, WithoutTheListTextsXmlAloneIsRead) {
    world.Write("data/texts/texts.xml", TextsFile("language=\"english\"", "<input_letters letters=\"a\"/><hi t=\"Hello\"/>"));
    world.Write("data/texts/other.xml", TextsFile("language=\"english\"", "<bye t=\"Bye\"/>"));
    // Drops what was logged so far, so the check at the end sees only the tool's own errors.
    world.log.TakeErrors();
    GUITextTool tool;
    EXPECT_EQ(tool.GetText("hi"), L"Hello");
    EXPECT_EQ(tool.GetTexts().count("bye"), 0u);
    // The file has neither no_break_lines_letters nor hard_line_break, so this also shows that
    // both may be left out without an error.
    EXPECT_TRUE(world.log.TakeErrors().empty());
}

TEST_F(TextToolTest, MissingTextIsLoggedOnce) {
    world.Write("data/texts/texts.xml", TextsFile("language=\"english\"", "<input_letters letters=\"a\"/>"));
    GUITextTool tool;
    // Taken after the tool is built, so that errors from loading cannot mix with those from
    // GetText.
    world.log.TakeErrors();
    // Three requests for one id must give a single log line, while the other id below still gets
    // its own.
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(tool.GetText("menu/gone"), L"***");
    EXPECT_EQ(tool.GetText("other/gone"), L"***");
    // The newline in front and the "!" at the end are not in the text GetText passes to LogError;
    // they belong to the logged form.
    EXPECT_EQ(world.log.TakeErrors(),
              (std::vector<std::wstring>{L"\n(GUITextTool::GetText): There is no 'menu/gone' text!",
                                         L"\n(GUITextTool::GetText): There is no 'other/gone' text!"}));
}

TEST_F(TextToolTest, LanguageSelectsOnlyAKnownLocale) {
    struct Case {
        const char* attribute;
        bool switched;
        const wchar_t* error;
    } cases[] = {
        {"language=\"english\"", true, nullptr},
        {"", false, L"\n(GUITextTool::GUITextTool): Unknown language!"},
        {"language=\"\"", false, L"\n(GUITextTool::GUITextTool): Unknown language!"},
        // Names the system would take are still refused unless we know them.
        {"language=\"C\"", false, L"\n(GUITextTool::GUITextTool): Unknown language 'C'!"},
        {"language=\"en_US.UTF-8\"", false, L"\n(GUITextTool::GUITextTool): Unknown language 'en_US.UTF-8'!"},
        {"language=\"../../etc\"", false, L"\n(GUITextTool::GUITextTool): Unknown language '../../etc'!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        // Back to "C" for each case, because the "english" case leaves the process switched. "C"
        // also differs from the "C.UTF-8" that "english" selects, so a switch shows.
        std::setlocale(LC_CTYPE, "C");
        std::setlocale(LC_COLLATE, "C");
        world.Write("data/texts/texts.xml", TextsFile(c.attribute, "<input_letters letters=\"a\"/>"));
        world.log.TakeErrors();
        GUITextTool tool;
        const std::string ctype = std::setlocale(LC_CTYPE, nullptr);
        const std::string collate = std::setlocale(LC_COLLATE, nullptr);
        if (c.switched) {
            // Needs "C.UTF-8" to be installed on the machine that runs the test; otherwise
            // ApplyLanguage refuses the switch and this case fails.
            EXPECT_EQ(ctype, GUITextTool::FindLocale("english"));
            EXPECT_EQ(collate, GUITextTool::FindLocale("english"));
        } else {
            EXPECT_EQ(ctype, "C");
            EXPECT_EQ(collate, "C");
        }
        std::vector<std::wstring> errors = world.log.TakeErrors();
        // Comparing the whole list also rules out a second error beside the expected one.
        if (c.error)
            EXPECT_EQ(errors, std::vector<std::wstring>{c.error});
        else
            EXPECT_TRUE(errors.empty());
    }
}

TEST_F(TextToolTest, BrokenFilesAreLoggedAndTheRestLoads) {
    world.Write("data/texts/texts_config.xml",
                "<texts_config><a file_name=\"missing.xml\"/><b file_name=\"broken.xml\"/>"
                "<c file_name=\"empty.xml\"/><d file_name=\"good.xml\"/></texts_config>");
    // The closing tag does not match the open element, so the parse itself fails.
    world.Write("data/texts/broken.xml", "<texts><unclosed></texts>");
    // A declaration without an element parses but yields no root, which takes LoadTexts through
    // its own error instead of the parser's.
    world.Write("data/texts/empty.xml", "<?xml version=\"1.0\"?>\n");
    // The good file comes last in the list, so its text is found only if the loop survives the
    // three before it. It has no input_letters, which accounts for the fourth error.
    world.Write("data/texts/good.xml", TextsFile("language=\"english\"", "<ok t=\"fine\"/>"));
    world.log.TakeErrors();
    GUITextTool tool;
    EXPECT_EQ(tool.GetText("ok"), L"fine");
    const std::vector<std::wstring> errors = world.log.TakeErrors();
    // ASSERT and not EXPECT, since the lines below index up to errors[3]. The errors follow the
    // order of the list.
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].find(L"missing.xml"), std::wstring::npos);
    EXPECT_NE(errors[1].find(L"broken.xml"), std::wstring::npos);
    EXPECT_EQ(errors[2], L"\nRoot node not found in 'data/texts/empty.xml' format!");
    EXPECT_EQ(errors[3], L"\n(GUITextTool::GUITextTool): Input letters node not found!");
}

TEST_F(TextToolTest, ListedFilesStayInsideTheTextsFolder) {
    // A texts file beside the data folder that must never be read.
    world.Write("secret.xml", TextsFile("language=\"english\"", "<secret t=\"leaked\"/>"));
    // Two copies at two depths, so that each relative name in the list would hit a real file:
    // "..\..\secret.xml" leads to the one above, "../secret.xml" and "sub\..\..\secret.xml" to
    // this one.
    world.Write("data/secret.xml", TextsFile("language=\"english\"", "<secret t=\"leaked\"/>"));
    world.Write("data/texts/texts_config.xml",
                "<texts_config><a file_name=\"..\\..\\secret.xml\"/><b file_name=\"../secret.xml\"/>"
                "<c file_name=\"/etc/hostname\"/><d file_name=\"sub\\..\\..\\secret.xml\"/>"
                "<e file_name=\"sub\\ok.xml\"/></texts_config>");
    // Has both a known language and input letters, so it adds no error to the count below.
    world.Write("data/texts/sub/ok.xml", TextsFile("language=\"english\"", "<input_letters letters=\"a\"/><ok t=\"fine\"/>"));
    world.log.TakeErrors();
    GUITextTool tool;
    EXPECT_EQ(tool.GetText("ok"), L"fine");
    EXPECT_EQ(tool.GetTexts().count("secret"), 0u);
    // One error for each of the four refused names; the fifth entry loads without one.
    EXPECT_EQ(world.log.TakeErrors().size(), 4u);
}

TEST(DataName, StaysInsideItsFolder) {
    // Dots count only as a whole path part: "a..b.xml" and "..." are plain names, while "a/.." is
    // refused although it would only lead back to the folder. Both separators are covered, as are
    // rooted names and drive letters with or without a separator after the colon.
    struct Case {
        const char* name;
        bool inside;
    } cases[] = {
        {"texts.xml", true},     {"sub\\texts.xml", true}, {"sub/texts.xml", true}, {"a..b.xml", true},
        {"...", true},           {"", false},              {"..", false},           {"..\\x.xml", false},
        {"../x.xml", false},     {"a\\..\\..\\x", false},  {"a/..", false},         {"\\x.xml", false},
        {"/etc/passwd", false},  {"\\\\server\\x", false}, {"C:\\x.xml", false},    {"c:x.xml", false},
    };
    for (const Case& c : cases) EXPECT_EQ(GUITools::IsNameInsideFolder(c.name), c.inside) << c.name;
}

}  // namespace
