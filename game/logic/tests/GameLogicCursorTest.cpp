// The game cursor over a level: the level moves the cursor's window under
// its upper parent, in front of every window the level puts there, and gives
// it back when it ends, where it goes on drawing.

#include "engine/core/math/Vector2.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowHandle.h"
#include "game/logic/tests/WrittenLevel.h"
#include "tools/testsupport/level/LevelWorld.h"
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/engine/ScreenImage.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using GameLogicTests::WrittenLevel;
using GameLogicTests::LevelText;
using Kestrix::Vector2;
using TestSupport::Picture;
using TestSupport::Rgb;

constexpr uint32_t kCursorSide = 16;

Picture Solid(uint32_t side, Rgb colour) {
    Picture picture(side, side);
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            uint8_t* p = picture.At(x, y);
            p[0] = uint8_t(colour.r);
            p[1] = uint8_t(colour.g);
            p[2] = uint8_t(colour.b);
            p[3] = 255;
        }
    return picture;
}

// Pixels of the screen that are pure red: the cursor's.
size_t RedPixels(const Picture& screen) {
    size_t count = 0;
    for (uint32_t y = 0; y < screen.height; ++y)
        for (uint32_t x = 0; x < screen.width; ++x) {
            const Rgb c = screen.ColorAt(x, y);
            if (c.r > 240 && c.g < 16 && c.b < 16) ++count;
        }
    return count;
}

class GameLogicCursorTest : public ::testing::Test {
protected:
    void SetUp() override {
        KX_REQUIRE_OPENGL(world.world.GetDevice());
        world.world.Write("data/cursors/cursors.xml", "<cursors><default size='16 16'/></cursors>");
        world.world.AddMaterial("ui/cursors/default",
                                world.world.WritePicture("cursor/red.png", Solid(kCursorSide, {255, 0, 0})));
        cover = world.world.AddMaterial("cover", world.world.WritePicture("cursor/green.png", Solid(8, {0, 255, 0})));
        Kestrix::GUIManager& gui = *world.world.gui;
        // The cursor's window as the GUI scene gives it: a window of its own
        // under the scene's layer for it, apart from the level's parents.
        home.reset(gui.CreateEmptyWindow(nullptr));
        cursorWindow.reset(gui.CreateEmptyWindow(home.get()));
        cursorWindow->SetDepth(7);
        cursor = std::make_unique<TheGame::GUIGameCursor>(world.world.keeper.get(), cursorWindow.get());
        cursor->Show(true);
        world.cursor = cursor.get();
        world.WriteLevel(LevelText());
    }
    void TearDown() override {
        screen.reset();
        logic.reset();
        cursor.reset();
    }

    Picture Frame() {
        world.world.Cursor(300.0f, 200.0f);
        world.world.BeginFrame(0.1f);
        if (logic) logic->Update(QuestTests::ThisFrame());
        cursor->Update(QuestTests::ThisFrame());
        world.world.Draw();
        return TestSupport::ReadBack(*world.world.GetDevice());
    }

    WrittenLevel world{SceneTests::Device::OpenGL};
    LevelSupport::LevelWorld levelWorld{LevelSupport::LevelWorld::Pieces::StandIns};
    Kestrix::Shader* cover = nullptr;
    Kestrix::GUIWindowHandle home;
    Kestrix::GUIWindowHandle cursorWindow;
    std::unique_ptr<TheGame::GUIGameCursor> cursor;
    std::unique_ptr<TheGame::GameLogic> logic;
    // A screen-filling picture in the level's front-most window.
    Kestrix::GUIWindowHandle screen;
};

TEST_F(GameLogicCursorTest, TheCursorDrawsInFrontOfTheLevelsWindowsAndAfterTheLevelEnds) {
    const size_t cursorPixels = RedPixels(Frame());
    ASSERT_GT(cursorPixels, size_t(kCursorSide) * kCursorSide / 2) << "the cursor alone";

    logic = levelWorld.MakeLoaded(world.Parts());
    Kestrix::GUIWindow* window = cursor->GetWindow();
    ASSERT_EQ(window, cursorWindow.get());
    EXPECT_EQ(window->GetParent(), world.upper.get());
    Kestrix::GUIWindow* front = LevelSupport::LevelProbe(*logic).LayerWindow(TheGame::GameLogic::TopRunesWindow);
    screen.reset(world.world.gui->CreateWindow(Vector2(0.0f, 0.0f), Vector2(1024.0f, 768.0f), nullptr, cover, front));
    const Picture during = Frame();
    EXPECT_GT(during.ColorAt(10, 10).g, 240) << "the level's window covers the screen";
    EXPECT_EQ(RedPixels(during), cursorPixels) << "the cursor in front of the level's windows";

    screen.reset();
    logic.reset();
    EXPECT_EQ(window->GetParent(), home.get());
    EXPECT_EQ(window->GetDepth(), 7);
    EXPECT_EQ(RedPixels(Frame()), cursorPixels) << "the cursor after the level ended";

    // A second level takes it again and gives it back the same way.
    logic = levelWorld.MakeLoaded(world.Parts());
    EXPECT_EQ(window->GetParent(), world.upper.get());
    logic.reset();
    EXPECT_EQ(window->GetParent(), home.get());
}

}  // namespace
