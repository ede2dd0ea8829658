// The level controller's base: its loading line, its state, and the
// developer's function keys, which work only while the console does.

#include "engine/Console.h"
#include "engine/core/Controls.h"
#include "engine/core/FrameInput.h"
#include "engine/core/MessageManager.h"
#include "gameframework/GameLogicBase.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/engine/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using GameFramework::GameLogicBase;
using GameFramework::LevelRecord;
using GameFramework::StageRecord;

// Runs the base handler first and records the call afterwards, so the framework's own reaction to
// a key still happens in these tests.
class KeyRecorder : public GameLogicBase {
public:
    using GameLogicBase::GameLogicBase;
    void OnDebugKey(bool shift, int32_t number) override {
        GameLogicBase::OnDebugKey(shift, number);
        keys.emplace_back(shift, number);
    }
    std::vector<std::pair<bool, int32_t>> keys;
};

class GameLogicBaseTest : public ::testing::Test {
protected:
    GameLogicBaseTest() : place("level", nullptr) {
        place.SetAttribute("place", "jx_loft", false);
        // Stage and level indices count from zero and the log adds one to each, so 1 and 2 appear
        // as "2-3" in the loading line.
        level.stageIndex = 1;
        level.levelIndex = 2;
        level.node = &place;
    }

    // The frame's input as the game builds it from its timers and controls.
    Kestrix::FrameInput Frame() { return Kestrix::FrameInput::From(engine.Timers(), controls, {}); }

    TestSupport::HeadlessEngine engine;
    Kestrix::Controls controls;
    // Declared after controls, so it is destroyed first, while the object it points to still
    // exists.
    TestSupport::ScopedGlobal<Kestrix::Controls> controlsGlobal{&controls};
    GameTools::XMLNode<char> place;
    StageRecord stage;
    LevelRecord level;
};

TEST_F(GameLogicBaseTest, LogsTheLevelItLoadsAndKeepsItsState) {
    GameLogicBase logic(&level, &stage);
    EXPECT_TRUE(engine.Logged(Kestrix::MessagePlain, L"Loading level 2-3 (jx_loft) ..."));
    EXPECT_EQ(logic.GetState(), GameLogicBase::StateRunning);
    EXPECT_EQ(logic.GetLevelRecord(), &level);
    EXPECT_EQ(logic.GetStageRecord(), &stage);
    logic.SetState(GameLogicBase::StatePauseRequested);
    EXPECT_EQ(logic.GetState(), 1);
}

TEST_F(GameLogicBaseTest, FunctionKeysReachTheControllerWithTheShiftState) {
    // Nothing here sets console.enabled, so the test relies on a console being enabled from its
    // construction.
    Kestrix::Console console("", "console", L"test", 0.9f, 40.0f, 100.0f);
    TestSupport::ScopedGlobal<Kestrix::Console> consoleGlobal(&console);
    KeyRecorder logic(&level, &stage);

    // Every key in one frame, in key order; then each shift key alone.
    for (int n = 1; n <= 12; ++n) controls.pressed["F" + std::to_string(n)] = true;
    logic.Update(Frame());
    ASSERT_EQ(logic.keys.size(), 12u);
    // Index n - 1 must hold key n. An implementation that walked the key names in text order would
    // put F10 straight after F1 and fail here.
    for (int n = 1; n <= 12; ++n) EXPECT_EQ(logic.keys[n - 1], std::make_pair(false, int32_t(n)));
    EXPECT_TRUE(logic.IsDebugKeyPressed());

    for (const char* shift : {"LSHIFT", "RSHIFT"}) {
        SCOPED_TRACE(shift);
        controls.pressed.clear();
        // Without this clear, LSHIFT from the first pass would still be held in the second, and
        // RSHIFT would not be tested alone.
        controls.held.clear();
        controls.held[shift] = true;
        controls.pressed["F7"] = true;
        logic.keys.clear();
        logic.Update(Frame());
        // Exactly one entry is expected, so the held shift key must not be reported as a key of
        // its own.
        EXPECT_EQ(logic.keys, (std::vector<std::pair<bool, int32_t>>{{true, 7}}));
    }

    // Held without going down this frame is no key.
    controls.pressed.clear();
    // RSHIFT is still held from the last pass of the loop, so neither it nor F3 may produce a call
    // without a fresh press.
    controls.held["F3"] = true;
    logic.keys.clear();
    logic.Update(Frame());
    EXPECT_TRUE(logic.keys.empty());
}

TEST_F(GameLogicBaseTest, NoKeysWithoutAnEnabledConsole) {
    KeyRecorder logic(&level, &stage);
    // Nothing clears this press, so both updates below see F1 down; the first runs with no
    // console, the second with a disabled one.
    controls.pressed["F1"] = true;
    logic.Update(Frame());
    EXPECT_TRUE(logic.keys.empty());

    Kestrix::Console console("", "console", L"test", 0.9f, 40.0f, 100.0f);
    TestSupport::ScopedGlobal<Kestrix::Console> consoleGlobal(&console);
    console.enabled = false;
    logic.Update(Frame());
    EXPECT_TRUE(logic.keys.empty());
    EXPECT_FALSE(logic.IsDebugKeyPressed());
}

}  // namespace
