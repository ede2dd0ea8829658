// A pointer that jumps to its target and presses there at once, as a
// driving program or a slow frame delivers it, against one that rests on
// the target for a frame before the press. Both must act where the pointer
// is: the GUI's own buttons (the close-ups' openers and close buttons) test
// the pointer in the frame of the press, and the scenes' hover lists, read
// by the click step before the scenes update, follow that frame's hover
// pass.

#include "tools/tests/SampleLevelController.h"

#include "engine/gui/GUIButton.h"
#include "game/hud/UI.h"
#include "questengine/locations/Diary.h"
#include "questengine/locations/Subscreen.h"
#include "questengine/locations/SubscreenManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SampleSceneTests {
namespace {

using Kestrix::Vector2;

class SampleLevelMoveAndPress : public SampleLevelController {
protected:
    void Settle(int frames = 30) {
        for (int frame = 0; frame < frames; ++frame) Frame();
    }
    // The pointer rests at `from`; then it goes to `to` and clicks there,
    // pressing in the same frame or the frame after it arrived.
    void MoveAndPress(const Vector2& from, const Vector2& to, bool sameFrame) {
        world.Cursor(from.x, from.y);
        Settle(3);
        PersonClick(to, 30, !sameFrame);
    }
    QuestEngine::Subscreen& CloseUp(const TheGame::GameLogic& level, const std::string& name) {
        QuestEngine::Subscreen* closeUp = Probe(level).CloseUps().FindSubscreen(name);
        EXPECT_NE(closeUp, nullptr) << name;
        return *closeUp;
    }
    void Close(const std::string& name) {
        profile->GetCurrentVariables().SetVar("_close_subscreen", name);
        Settle();
    }
};

}  // namespace

TEST_F(SampleLevelMoveAndPress, APressInTheFrameOfTheMoveActsWhereThePointerIsNow) {
    profile->GetCurrentVariables().SetVar("hinge_oiled", "1");
    TheGame::GameLogic* level = EnterWelcomedPorch();
    ASSERT_NE(level, nullptr);
    Settle();
    QuestEngine::Subscreen& door = CloseUp(*level, "jx_porch_sub_door");
    QuestEngine::Subscreen& mailbox = CloseUp(*level, "jx_porch_sub_mailbox");
    QuestEngine::Diary& diary = Probe(*level).Diary();
    SceneTools::ScenePlayer& porch = *Probe(*level).Place();
    SceneTools::SceneLayer* doorOpener = porch.GetLayer("open_door");
    SceneTools::SceneLayer* oilCan = porch.GetLayer("oil_can");
    SceneTools::SceneLayer* diaryButton = Probe(*level).Hud().GetScene()->GetLayer(TheGame::UI::kDiaryButton);
    ASSERT_TRUE(doorOpener && oilCan && diaryButton);
    Vector2 atDoor;
    Vector2 atCan;
    ASSERT_TRUE(FreeSpot(*level, *doorOpener, atDoor));
    ASSERT_TRUE(FreeSpot(*level, *oilCan, atCan));
    const Vector2 atDiary = Spot(*diaryButton, {0.5f, 0.5f});
    const Kestrix::GUIWindow* closeButton = door.GetCloseButton();
    const Vector2 atClose = closeButton->GetAbsolutePosition() + closeButton->GetSize() * 0.5f;
    // Beside the window: nothing of the game is under it.
    const Vector2 outside{-200.0f, 384.0f};

    enum Effect { None = 0, DoorOpen = 1, MailboxOpen = 2, DiaryOpen = 4, CanTaken = 8 };
    struct Case {
        const char* name;
        Vector2 from, to;
        bool sameFrame;
        bool doorOpenFirst;
        int effects;
    };
    // The oil can, once taken, stays taken: its cases come last.
    const std::vector<Case> cases = {
        // The close-ups' openers are buttons.
        {"door opener, press after the move", outside, atDoor, false, false, DoorOpen},
        {"door opener, press with the move", outside, atDoor, true, false, DoorOpen},
        {"close button, press after the move", outside, atClose, false, true, None},
        {"close button, press with the move", outside, atClose, true, true, None},
        // The diary button is the HUD's topmost hovered layer.
        {"diary button, press after the move", outside, atDiary, false, false, DiaryOpen},
        {"diary button, press with the move", outside, atDiary, true, false, DiaryOpen},
        // The oil can is the place's topmost hovered layer.
        {"from the oil can to the door opener, press with the move", atCan, atDoor, true, false, DoorOpen},
        {"oil can, press with the move", outside, atCan, true, false, CanTaken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.doorOpenFirst) {
            Probe(*level).Requests()[TheGame::VarOpenSubscreen] = door.GetName();
            Settle();
            ASSERT_TRUE(door.IsOpen());
        }
        MoveAndPress(c.from, c.to, c.sameFrame);
        const int effects = (door.IsOpen() ? DoorOpen : None) | (mailbox.IsOpen() ? MailboxOpen : None) |
                            (diary.IsOpen() ? DiaryOpen : None) |
                            (Probe(*level).Bar().FindSlot("oil_can") ? CanTaken : None);
        EXPECT_EQ(effects, c.effects);
        // Back to the porch with nothing open, the pointer outside.
        if (diary.IsOpen()) {
            diary.Close();
            Settle();
        }
        for (QuestEngine::Subscreen* closeUp : {&door, &mailbox})
            if (closeUp->IsOpen()) Close(closeUp->GetName());
        world.Cursor(outside.x, outside.y);
        Settle();
        ASSERT_FALSE(door.IsOpen() || mailbox.IsOpen() || diary.IsOpen());
    }
}

}  // namespace SampleSceneTests
