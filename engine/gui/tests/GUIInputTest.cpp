// Presses and keys taken as they come, case by case: a press is a press
// wherever and however soon it lands, and the name filter lets through
// only what the font can draw.

#include "GUISoundFixture.h"
#include "LabelFixture.h"
#include "tools/testsupport/gui/GUITestWorld.h"

#include "engine/core/StringUtils.h"
#include "engine/graphics/DefaultShaderDescriptor.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIEditBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace GUITests;

namespace {

// Public: the cases' steps take the fixture as an argument.
class GUIInputTest : public ::testing::Test {
public:
    // Pressed and released at a point, a frame of 0.05 s each; the names
    // of the buttons that clicked.
    std::string Click(float x, float y, const std::vector<std::pair<GUIButton*, std::string>>& buttons) {
        std::string clicked;
        for (const bool down : {true, false}) {
            world.Cursor(x, y, down, down);
            world.Frame(0.05f);
            for (const auto& [button, name] : buttons)
                if (button->clicked) clicked += name;
        }
        return clicked;
    }
    static void Show(GUIButton* button, bool on) {
        button->visible = on;
        button->UpdateVisibility();
        button->enabled = on;
        button->UpdateEnabled();
    }

    SoundFixture sounds;
    GUIWorld world;
    GUIManager& gui = *world.gui;
    GuiTests::LabelFixture fonts;
};

TEST_F(GUIInputTest, PressesAndKeysAsTheyCome) {
    const struct {
        const char* what;
        std::function<std::string(GUIInputTest&)> play;
        std::string expected;
    } cases[] = {
        {"a second press 0.05 s after a click on a window's button clicks the button its closing uncovered",
         [](GUIInputTest& t) {
             // A window's Cancel over the menu's QUIT, which the window keeps
             // out of reach while it is open.
             const Vector2 at(10, 10), size(20, 10);
             GUIButton* cancel = t.gui.CreateButton(at, size, nullptr, &DefaultShaderDescriptor);
             GUIButton* quit = t.gui.CreateButton(at, size, nullptr, &DefaultShaderDescriptor);
             Show(quit, false);
             std::string clicked = t.Click(15, 15, {{cancel, "cancel"}, {quit, "quit"}});
             Show(cancel, false);
             Show(quit, true);
             return clicked + " then " + t.Click(16, 15, {{cancel, "cancel"}, {quit, "quit"}});
         },
         "cancel then quit"},
        {"a glyph-less space refused under the filter, though the box's letters name it",
         [](GUIInputTest& t) {
             GUIEditBox box(nullptr, nullptr, Vector2(0, 0), Vector2(400, 20), nullptr, nullptr, nullptr,
                            &t.fonts.fonts);
             box.SetFont("old", box.GetDefaultStyle());
             box.punctuationFilter = true;
             box.inputLetters = L"AB ";
             for (wchar_t c : std::wstring(L"A B")) box.HandleKey(c, true);
             return Kestrix::ToNarrow(box.GetEditText());
         },
         "AB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.play(*this), c.expected);
    }
}

}  // namespace
