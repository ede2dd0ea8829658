// The strategy guide: the book read from its wide file, its pages numbered
// through the whole book, the arrows at both ends, pages with and without
// screenshots (one missing, one not a plain name), and the enlarged
// screenshot opened from the icon that shows it and closed by any key.

#include "engine/core/Controls.h"
#include "engine/core/MessageManager.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/shell/GUIGameCursor.h"
#include "game/shell/GUIGameUI.h"
#include "game/shell/handlers/GameHandlerGameStrategy.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "ShellPictures.h"
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/scene/SceneTestWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using TheGame::GameHandlerGameStrategy;

// Starts with the byte-order mark FF FE, then writes the low byte of each character before its
// high byte, so L'A' becomes 41 00. Bits above the sixteenth are dropped, so a character past
// U+FFFF would come out wrong; the guides in these tests are plain ASCII.
std::string Utf16(const std::wstring& text) {
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>((c >> 8) & 0xFF);
    }
    return bytes;
}

// Two chapters of 2 and 3 pages, so the book's page numbers run 1 to 5. The odd parts are
// deliberate cases: an img without a src, a note between the chapters that must not count as one,
// and a screenshot name with folders in it.
const wchar_t* const kGuide =
    L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><book><guide>"
    L"<chapter><h2>Porch</h2>"
    L"<page><img src=\"shot_1.png\"/><img src=\"missing.png\"/><img src=\"shot_2.png\"/>"
    L"<ul><li>one</li><li>two</li></ul></page>"
    L"<page><img/><ul><li>text only</li></ul></page></chapter>"
    L"<note/>"
    L"<chapter><h2>Dome</h2>"
    L"<page><img src=\"..\\screens\\shot_1.png\"/><img src=\"shot_2.png\"/><ul><li>dome</li></ul></page>"
    L"<page><ul><li>next</li></ul></page><page><ul><li>last</li></ul></page></chapter>"
    L"</guide></book>";

// Builds the files first, then the GUI from them, then the cursor on one of the GUI's windows. The
// handler is left to Make, so a test can choose its guide. Tests steer the handler by setting
// variables, hover flags and keys and then running a frame, because it reacts in Process.
class StrategyGuideHandlerTest : public ::testing::Test {
protected:
    explicit StrategyGuideHandlerTest(const SceneTests::WorldOptions& options = SceneTests::WorldOptions())
        : world(options) {
        // These two are the screenshots that exist for the common guide; missing.png is named
        // there but not written.
        for (const char* name : {"shot_1", "shot_2"}) {
            TestSupport::Picture picture(8, 8);
            picture.Fill(0, 0, 8, 8, {200, 40, 40});
            world.WritePicture(std::string("extras/strategy_guide/screens/") + name + ".png", picture);
        }
        for (const char* name : {"default", "loupe"}) {
            world.WritePicture(std::string("data/cursors/") + name + ".png", TestSupport::Picture(8, 8));
            world.AddMaterial(std::string("ui/cursors/") + name, std::string("data\\cursors\\") + name);
        }
        world.Write("data/cursors/cursors.xml", "<cursors><default size='8 8'/><loupe size='8 8'/></cursors>");
        std::string buttons;
        // Three buttons for a book of two chapters, so that one button is left without a chapter.
        for (int i = 0; i < 3; ++i)
            buttons += "<button_" + std::to_string(i) + " type='button'><text type='text_label'/></button_" +
                       std::to_string(i) + ">";
        std::string icons;
        // Three icons, enough for the three images of the first page; the later pages leave some
        // of them unused.
        for (int i = 0; i < 3; ++i) icons += "<icon_" + std::to_string(i) + "/>";
        // The paths given to Window, Label, Icon and Click are looked up in this layout, so
        // renaming an element here means changing those paths too.
        world.Write("data/ui/gui_loaded.xml",
                    "<s><layers><window_game_logic_bottom/><window_game_logic_upper/><window_cursor/>"
                    "<window_main_menu_bottom/><window_credits/><window_strategy><chapters_menu>" + buttons +
                        "</chapters_menu><inner_menu><arrow_left type='button'/><arrow_right type='button'/>"
                        "<common_text type='text_label'/><common_text_full type='text_label'/>"
                        "<pages><text type='text_label'/></pages>" + icons +
                        "</inner_menu><button_back type='button'/></window_strategy></layers>"
                        "<animations/><maps/></s>");
        gui = std::make_unique<TheGame::GUIGameUI>(world.textTool.get(), &variables, nullptr, nullptr,
                                                   world.keeper.get());
        // Needs the GUI to exist already, since the cursor is mounted on a window that the GUI
        // hands out.
        cursor = std::make_unique<TheGame::GUIGameCursor>(world.keeper.get(),
                                                          gui->GetMountWindow(TheGame::MountCursor));
    }

    // An empty guide means that no file is written at all. The file has to be on disk before the
    // handler is made, so that the handler finds it whenever it reads. The one frame run here
    // still has the guide closed. The returned reference holds until the next Make, which replaces
    // the handler.
    GameHandlerGameStrategy& Make(const std::wstring& guide = kGuide) {
        if (!guide.empty()) world.Write("extras/strategy_guide/guide.xml", Utf16(guide));
        handler = std::make_unique<GameHandlerGameStrategy>(cursor.get(), gui.get());
        handler->Process(QuestTests::ThisFrame());
        return *handler;
    }
    // Runs two frames, one closed inside Make and one with the variable set, so the handler sees
    // the guide change from closed to open.
    GameHandlerGameStrategy& Opened() {
        Make();
        variables.SetVar("_is_in_strategy_window", "1");
        handler->Process(QuestTests::ThisFrame());
        return *handler;
    }
    // The result of the lookup is dereferenced unchecked, so the path must name a window of the
    // layout above.
    Kestrix::GUIWindow& Window(const std::string& path) const { return *gui->GetLayerWindow(path); }
    // The cast to a reference throws std::bad_cast when the window is not a text label, which
    // fails the test instead of reading a wrong type.
    Kestrix::GUITextLabel& Label(const std::string& path) const {
        return dynamic_cast<Kestrix::GUITextLabel&>(Window("window_strategy/" + path));
    }
    Kestrix::GUIWindow& Icon(int i) const { return Window("window_strategy/inner_menu/icon_" + std::to_string(i)); }
    // Sets the button's flag directly, without mouse or position, and lets the handler see it for
    // a single frame. Without the reset, the next Process would take the same click again and leaf
    // one page too far. The handler must have been made before.
    void Click(const std::string& path) {
        auto& button = dynamic_cast<Kestrix::GUIButton&>(Window("window_strategy/" + path));
        button.clicked = true;
        handler->Process(QuestTests::ThisFrame());
        button.clicked = false;
    }
    // The number as the player sees it, counted through the book; GetCurrentPage is the index
    // within the chapter instead.
    std::wstring PageNumber() const { return Label("inner_menu/pages/text").GetText(); }

    // Members are destroyed from the last to the first. The handler holds plain pointers to the
    // cursor and the GUI, and those were given pointers to the variables and to parts of the
    // world, so the users must stay declared below what they use.
    SceneTests::SceneTestWorld world;
    SceneTools::SceneVariableManager variables;
    std::unique_ptr<TheGame::GUIGameUI> gui;
    std::unique_ptr<TheGame::GUIGameCursor> cursor;
    std::unique_ptr<GameHandlerGameStrategy> handler;
};

TEST_F(StrategyGuideHandlerTest, TheBookIsReadWithItsPagesNumberedThroughTheWholeBook) {
    auto& guide = Make();
    // The note between the chapters adds nothing. This is an ASSERT because the lines below index
    // into the list.
    ASSERT_EQ(guide.GetChapters().size(), 2u);
    const auto& porch = *guide.GetChapters()[0];
    EXPECT_EQ(porch.title, L"Porch");
    ASSERT_EQ(porch.pages.size(), 2u);
    // The names are kept as written, missing.png included: whether a picture exists matters when
    // the page is shown, not when the book is read.
    EXPECT_EQ(porch.pages[0]->screenshots, (std::vector<std::string>{"shot_1.png", "missing.png", "shot_2.png"}));
    EXPECT_EQ(porch.pages[0]->lines, (std::vector<std::wstring>{L"one", L"two"}));
    // The img without a src adds no entry, not even an empty name.
    EXPECT_TRUE(porch.pages[1]->screenshots.empty());
    // Collected over both chapters: Porch gives 1 and 2, and Dome goes on with 3 instead of
    // starting again at 1.
    std::vector<uint32_t> numbers;
    for (const auto& chapter : guide.GetChapters())
        for (const auto& page : chapter->pages) numbers.push_back(page->number);
    EXPECT_EQ(numbers, (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    // Chapter buttons only for chapters: the third keeps its text.
    EXPECT_EQ(Label("chapters_menu/button_0/text").GetText(), L"Porch");
    EXPECT_EQ(Label("chapters_menu/button_1/text").GetText(), L"Dome");
    EXPECT_EQ(Label("chapters_menu/button_2/text").GetText(), L"");
    // Already set by the frame in Make, before the guide has been opened.
    EXPECT_EQ(variables.GetVar("sg_is_first_page"), "1");
}

TEST_F(StrategyGuideHandlerTest, WithoutTheFileTheBookIsEmptyAndTheArrowsDoNothing) {
    // The empty text keeps Make from writing guide.xml.
    auto& guide = Make(L"");
    EXPECT_TRUE(guide.GetChapters().empty());
    variables.SetVar("_is_in_strategy_window", "1");
    guide.Process(QuestTests::ThisFrame());
    Click("inner_menu/arrow_right");
    Click("inner_menu/arrow_left");
    // The chapter index reads 1 even though there are no chapters, so it must not be used as an
    // index without checking the list first.
    EXPECT_EQ(guide.GetCurrentChapter(), 1u);
    EXPECT_EQ(guide.GetCurrentPage(), 0u);
    EXPECT_EQ(PageNumber(), L"");
}

TEST_F(StrategyGuideHandlerTest, ArrowsLeafAcrossChaptersAndStopAtBothEnds) {
    auto& guide = Opened();
    // Opened before a chapter is chosen: the second chapter's first page.
    EXPECT_EQ(PageNumber(), L"3");
    Click("chapters_menu/button_0");
    // The first page of the book is showing, yet the flag is "0". It reads "1" before a chapter is
    // chosen and after button_back, so it stands for the chapter menu and not for page 1.
    EXPECT_EQ(variables.GetVar("sg_is_first_page"), "0");
    EXPECT_EQ(variables.GetVar("strategy_pages_state"), "show");
    // The numbers shown from the first page on, a "|" where the chapter
    // changes; the last click finds the last page.
    std::wstring shown = PageNumber();
    uint32_t shownChapter = guide.GetCurrentChapter();
    // Four clicks lead from page 1 to page 5; the fifth has nowhere to go and must repeat the 5.
    for (int click = 0; click < 5; ++click) {
        Click("inner_menu/arrow_right");
        // The mark goes in before the number, so the step from page 2 to page 3 adds " |" and then
        // " 3".
        if (guide.GetCurrentChapter() != shownChapter) shown += L" |";
        shownChapter = guide.GetCurrentChapter();
        shown += L" " + PageNumber();
    }
    EXPECT_EQ(shown, L"1 2 | 3 4 5 5");
    EXPECT_EQ(shownChapter, 1u);
    // (chapter, page number) after each click.
    const std::pair<uint32_t, const wchar_t*> left[] = {{1, L"4"}, {1, L"3"}, {0, L"2"}, {0, L"1"}, {0, L"1"}};
    // Starts from page 5. Leafing back out of the second chapter lands on page 2, the last page of
    // the first chapter, and the fifth click stays on page 1.
    for (const auto& [chapter, expected] : left) {
        Click("inner_menu/arrow_left");
        EXPECT_EQ(guide.GetCurrentChapter(), chapter);
        EXPECT_EQ(PageNumber(), expected);
    }
    // The second chapter opens at its own first page, the book's third.
    Click("button_back");
    Click("chapters_menu/button_1");
    // Index 0 within the chapter while the label shows 3, because Porch's two pages come first in
    // the count.
    EXPECT_EQ(guide.GetCurrentPage(), 0u);
    EXPECT_EQ(PageNumber(), L"3");
    Click("button_back");
    EXPECT_EQ(variables.GetVar("sg_is_first_page"), "1");
}

TEST_F(StrategyGuideHandlerTest, IconsShowTheScreenshotsThatExistAndTheTextTakesItsLabel) {
    auto& guide = Opened();
    Click("chapters_menu/button_0");
    // Page 1: the second screenshot is missing.
    EXPECT_TRUE(Icon(0).visible);
    EXPECT_FALSE(Icon(1).visible);
    EXPECT_TRUE(Icon(2).visible);
    // The list has no gap for the picture that could not be shown, so its second entry belongs to
    // the third icon. An index into it is not an icon number.
    ASSERT_EQ(guide.GetPagePictures().size(), 2u);
    EXPECT_EQ(guide.GetPagePictures()[0]->GetParent(), &Icon(0));
    EXPECT_EQ(guide.GetPagePictures()[1]->GetParent(), &Icon(2));
    // The file is 8 by 8, so this size is set by the handler and not taken from the picture.
    EXPECT_EQ(guide.GetPagePictures()[0]->GetSize().x, 170.0f);
    EXPECT_EQ(guide.GetPagePictures()[0]->GetSize().y, 120.0f);
    EXPECT_TRUE(Label("inner_menu/common_text").visible);
    EXPECT_FALSE(Label("inner_menu/common_text_full").visible);
    EXPECT_EQ(Label("inner_menu/common_text").GetText(), L"one\ntwo");

    // Page 2: no screenshot; the full-width label.
    Click("inner_menu/arrow_right");
    // The icons shown for page 1 must be hidden again, not just left unset.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Icon(i).visible) << i;
    EXPECT_TRUE(guide.GetPagePictures().empty());
    EXPECT_FALSE(Label("inner_menu/common_text").visible);
    EXPECT_TRUE(Label("inner_menu/common_text_full").visible);
    EXPECT_EQ(Label("inner_menu/common_text_full").GetText(), L"text only");

    // Page 3: a name that leaves the folder counts as missing.
    Click("inner_menu/arrow_right");
    // The path would lead back to shot_1.png, which exists, so the hidden icon shows that the name
    // itself is refused.
    EXPECT_FALSE(Icon(0).visible);
    EXPECT_TRUE(Icon(1).visible);
    EXPECT_EQ(guide.GetPagePictures().size(), 1u);
    // Neither the absent file nor the refused name is reported as an error.
    EXPECT_EQ(world.Count(Kestrix::MessageError), 0u);
}

TEST_F(StrategyGuideHandlerTest, AnIconZoomsTheScreenshotItShowsUntilAKeyGoesDown) {
    auto& guide = Opened();
    Click("chapters_menu/button_0");
    // The hidden icon of the missing screenshot takes no click.
    Icon(1).hover = true;
    world.Press("MOUSE1");
    guide.Process(QuestTests::ThisFrame());
    EXPECT_FALSE(guide.IsZoomed());
    Icon(1).hover = false;

    // Over the third icon's picture: the loupe; a press zooms its screenshot.
    guide.GetPagePictures()[1]->hover = true;
    world.Press("MOUSE1", false, false);
    guide.Process(QuestTests::ThisFrame());
    // The picture's hover flag is enough for the loupe; the icon's own flag is not set yet.
    EXPECT_EQ(cursor->GetCursorName(), "loupe");
    // The click goes by the icon's flag: the pixel test below sets this one alone and still gets
    // the zoom.
    Icon(2).hover = true;
    world.Press("MOUSE1");
    guide.Process(QuestTests::ThisFrame());
    ASSERT_TRUE(guide.IsZoomed());
    Kestrix::GUIWindow* zoom = guide.GetZoomWindow();
    // It hangs under the whole strategy window and not under the icon or inner_menu, so its
    // position is not relative to the icon.
    EXPECT_EQ(zoom->GetParent(), &Window("window_strategy"));
    EXPECT_EQ(zoom->GetPosition().x, 200.0f);
    EXPECT_EQ(zoom->GetPosition().y, 170.0f);
    EXPECT_EQ(zoom->GetSize().x, 640.0f);
    EXPECT_EQ(zoom->GetSize().y, 480.0f);
    EXPECT_EQ(zoom->GetDepth(), 20);

    world.Press("MOUSE1", false, false);
    guide.Process(QuestTests::ThisFrame());
    // A frame in which no key goes down leaves the zoom open, so the click that opened it does not
    // close it as well.
    EXPECT_TRUE(guide.IsZoomed());
    // A key other than the mouse button, to show that closing is not tied to the one that opened
    // it.
    world.Press("SPACE");
    guide.Process(QuestTests::ThisFrame());
    EXPECT_FALSE(guide.IsZoomed());
    // The getter returns null once the zoom is closed, so ask it again instead of keeping the
    // pointer from before.
    EXPECT_EQ(guide.GetZoomWindow(), nullptr);
    world.Press("SPACE", false, false);

    // Closing the guide drops an enlarged screenshot too.
    Icon(2).hover = true;
    world.Press("MOUSE1");
    guide.Process(QuestTests::ThisFrame());
    ASSERT_TRUE(guide.IsZoomed());
    // The zoom is still open here and no key is pressed, so the closing must come from the
    // variable alone.
    variables.SetVar("_is_in_strategy_window", "");
    guide.Process(QuestTests::ThisFrame());
    EXPECT_FALSE(guide.IsZoomed());
    EXPECT_FALSE(guide.IsOpen());
}

// The same fixture in a full-screen world, for a test that reads back what was really drawn and
// therefore needs OpenGL.
class StrategyGuidePixelTest : public StrategyGuideHandlerTest {
protected:
    // The options go through the base constructor because the world is built there, along with the
    // GUI that depends on it.
    StrategyGuidePixelTest() : StrategyGuideHandlerTest(ShellTests::FullScreen()) {}
    void SetUp() override {
        KX_REQUIRE_OPENGL(world.GetDevice());
    }
};

TEST_F(StrategyGuidePixelTest, TheEnlargedScreenshotShowsItsWhole640By480) {
    using TestSupport::Rgb;
    // Exactly the size of the zoom window, so nothing is scaled and the pixels can be compared one
    // to one.
    const TestSupport::Picture shot = ShellTests::FramedQuarters(640, 480);
    world.WritePicture("extras/strategy_guide/screens/wide.png", shot);
    // Opened would write the common guide, so this test makes its own and opens it by hand. The
    // text has no XML declaration; the byte-order mark from Utf16 still gives the encoding.
    auto& guide = Make(L"<book><guide><chapter><h2>A</h2><page><img src=\"wide.png\"/><ul><li>a</li></ul></page>"
                       L"</chapter></guide></book>");
    variables.SetVar("_is_in_strategy_window", "1");
    guide.Process(QuestTests::ThisFrame());
    Click("chapters_menu/button_0");
    Icon(0).hover = true;
    world.Press("MOUSE1");
    guide.Process(QuestTests::ThisFrame());
    ASSERT_TRUE(guide.IsZoomed());
    world.Draw();

    // At (200, 170), the screenshot pixel for pixel; filtering may blend
    // the quarters' meeting lines.
    TestSupport::Picture expected(1024, 768);
    for (uint32_t y = 0; y < 480; ++y)
        for (uint32_t x = 0; x < 640; ++x) {
            const uint8_t* p = shot.At(x, y);
            expected.Set(200 + x, 170 + y, Rgb{p[0], p[1], p[2]});
        }
    // The quarters meet at x 320 and y 240 of the screenshot. Two pixels on both sides of the
    // lines are left open: columns 318 to 321 here and rows 238 to 241 below. The strips end at
    // 650 = 170 + 480 and 840 = 200 + 640.
    expected.Fill(200 + 318, 170, 200 + 322, 650, TestSupport::kAnyColor);
    expected.Fill(200, 170 + 238, 840, 170 + 242, TestSupport::kAnyColor);
    EXPECT_TRUE(TestSupport::MatchesPicture(expected, TestSupport::ReadBack(*world.GetDevice()), 8, 0));
}

}  // namespace
