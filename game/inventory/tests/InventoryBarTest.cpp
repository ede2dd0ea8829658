// The inventory bar on a stepped clock of quarter seconds: pages as items
// and pieces arrive, the partial item's comment, picking and putting back,
// the name on a hovered slot, the scroll buttons, the raise rules, the view
// after a removal, the slots hidden near the edges, the saved record (its
// bytes through the atomic writer, its round trip, and the restored pages),
// the pop-up's cycle, the outcomes of a used item, the level's bar-flag
// rules and the scene's missing layers.

#include "game/inventory/tests/InventoryTestWorld.h"

#include "engine/core/AtomicFile.h"
#include "engine/core/FileBinary.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUICheckBox.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/inventory/GiveItemPopUpWindow.h"
#include "game/inventory/Inventory.h"
#include "game/inventory/InventoryBarFlags.h"
#include "game/inventory/InventorySlot.h"
#include "gametools/Sprite2D.h"
#include "questengine/inventory/InventoryItem.h"
#include "questengine/inventory/InventoryItemIcon.h"
#include "questengine/inventory/InventoryItemManager.h"
#include "questengine/inventory/InventoryState.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/ByteWriter.h"
#include "tools/testsupport/engine/AbortText.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace TheGame;
using Kestrix::Vector2;
using QuestEngine::InventoryItemManager;
using TestSupport::ByteWriter;

namespace {

// Eight one-letter items, one more than the seven slots of a page, so the bar gets a second page
// holding only "h".
const char* const kPages = "abcdefgh";

// The bar is given pointers into the world and the variables, and being declared last it is
// destroyed before them. Tests drive it by frames, cursor positions and script variables, then
// read its state.
class InventoryBarTest : public ::testing::Test {
protected:
    InventoryBarTest() { MakeBar(); }

    void MakeBar() {
        // Emptied first, because the assignment alone would build the new bar while the old one
        // still stood in the same GUI layer and used the same variables.
        bar.reset();
        bar = std::make_unique<Inventory>(nullptr, bed.world.soundLibrary.get(), bed.items.get(),
                                          bed.world.keeper.get(), &variables, bed.world.textTool.get(),
                                          bed.world.gui->GetMiddleLayer());
    }
    // The bar's frame, then the engine's: item models advance as the draw
    // lists are built.
    void Frame() {
        // The order matters to the counts of frames below: the bar's update sees the model poses
        // left by the last frame's draw lists, so a movement started in one frame shows its first
        // step in a later one.
        bed.world.BeginFrame(InventoryTests::kFrame);
        bar->Update(false, QuestTests::ThisFrame());
        bed.world.models->BuildDrawLists();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    // Takes each character as an item's name, so longer names such as "lamp" have to go through
    // AddItem.
    void AddItems(const std::string& names) {
        for (char name : names) bar->AddItem(std::string(1, name));
    }
    // The bar up and still, the mouse resting on it.
    void Raise() {
        // Height 40 lies within the 100 units in which the mouse keeps a raised bar up, so it does
        // not sink during later frames.
        bed.world.Cursor(500, 40);
        bar->SetRaised(true);
        Frames(2);
    }
    // An absolute position, which shifts with the page and the slide: ask for it once the bar is
    // still, or the mouse will miss the slot.
    Vector2 SlotMiddle(size_t index) const {
        return bar->GetSlot(index)->GetWindow()->GetAbsolutePosition() + Inventory::kSlotSize * 0.5f;
    }
    // The button is down for exactly one frame. The release is only set here and reaches the bar
    // with the next Frame().
    void ClickSlot(size_t index) {
        const Vector2 at = SlotMiddle(index);
        bed.world.Cursor(at.x, at.y, true, true);
        Frame();
        bed.world.Cursor(at.x, at.y);
    }
    // A collected item landed in its slot: the pop-up closed, the copy flown.
    void Collect(const std::string& name) {
        bar->CollectItem(name);
        // Without this request the card stays open and the copy stays Waiting, however many frames
        // pass.
        variables.SetVar(GiveItemPopUpWindow::kCloseVariable, "1");
        Frames(4);
    }
    // Looked up anew on each call, so an index means whatever item stands there now, also after a
    // removal has moved the others up.
    InventoryItemManager& Item(size_t index) const { return *bar->GetSlot(index)->GetItem(); }

    InventoryTests::InventoryWorld bed;
    SceneTools::SceneVariableManager variables;
    std::unique_ptr<Inventory> bar;
};

TEST_F(InventoryBarTest, NewItemsShowTheLastPageAndPiecesShareTheirSlot) {
    // Seven items just fill page 0; the eighth opens page 1 and the bar turns to it.
    AddItems("abcdefg");
    EXPECT_EQ(bar->GetPage(), 0);
    EXPECT_EQ(bar->GetLastPage(), 0);
    AddItems("h");
    EXPECT_EQ(bar->GetPage(), 1);
    EXPECT_EQ(bar->GetLastPage(), 1);
    Raise();
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(bar->GetSlot(i)->GetWindow()->enabled, i == 7) << "slot " << i;
    // Page 0 stands at x 40 and a page is 7 slots of 73 units, 511 in all, which puts page 1 at
    // -471.
    EXPECT_FLOAT_EQ(bar->GetSlotContainer()->GetPosition().x, 40.0f - 511.0f);

    bar->CollectItem("token_air");
    // Back to page 0, so that the view has to turn by itself when the second piece joins a slot
    // that already exists.
    bar->SetPage(0);
    bar->CollectItem("token_fire");
    EXPECT_EQ(bar->GetSlots().size(), 9u);
    EXPECT_EQ(Item(8).count, 2u);
    EXPECT_EQ(bar->GetPage(), 1);
    // One slot, yet a flying copy for each piece: no frame has run since the first was collected,
    // so both are still on their way.
    EXPECT_EQ(Item(8).GetFlyingItems().size(), 2u);
    EXPECT_TRUE(bar->AreItemsFlying());
}

TEST_F(InventoryBarTest, PartialItemGivesTheCommentAndAWholeOneIsPickedAndPutBack) {
    // One of the two pieces that make up the tokens item: a click on it may only give the comment.
    Collect("token_air");
    Raise();
    ClickSlot(0);
    EXPECT_EQ(bar->pendingComment, L"Not all there yet");
    EXPECT_EQ(Item(0).state, InventoryItemManager::InBar);

    // Cleared so that the check after the second click can tell a new comment from the old one.
    bar->pendingComment.clear();
    Collect("token_fire");
    Raise();
    ClickSlot(0);
    EXPECT_TRUE(bar->pendingComment.empty());
    EXPECT_EQ(Item(0).state, InventoryItemManager::Dragged);
    // The click's own frame already makes the item Dragged; the active slot and the hidden cursor
    // are checked one frame later.
    Frame();
    EXPECT_EQ(bar->GetActiveSlot(), bar->GetSlot(0));
    EXPECT_FALSE(bar->IsCursorVisible());
    // A second click on the item's own slot puts it back rather than picking it again.
    ClickSlot(0);
    EXPECT_EQ(Item(0).state, InventoryItemManager::InBar);
}

TEST_F(InventoryBarTest, NoPickWhilePickingIsNotAllowed) {
    Collect("lamp");
    Raise();
    // With picking off even the cursor over a filled slot gets no name, where it would otherwise
    // be the finger.
    bar->pickingAllowed = false;
    ClickSlot(0);
    EXPECT_EQ(Item(0).state, InventoryItemManager::InBar);
    EXPECT_EQ(bar->GetCursorName(), "");
}

TEST_F(InventoryBarTest, HoveredSlotShowsTheItemsName) {
    Collect("lamp");
    Raise();
    const Vector2 at = SlotMiddle(0);
    bed.world.Cursor(at.x, at.y);
    Frame();
    EXPECT_EQ(bar->GetHoveredName(), L"Lamp");
    EXPECT_EQ(bar->GetCursorName(), Inventory::kFinger);
    EXPECT_TRUE(bar->GetSlot(0)->GetNameLabel()->visible);
    EXPECT_EQ(bar->GetSlot(0)->GetNameLabel()->GetText(), L"Lamp");
    // More than two slot widths of 73 to the right, where a bar with a single item has no slot:
    // both the name and its label must go.
    bed.world.Cursor(at.x + 200, at.y);
    Frame();
    EXPECT_TRUE(bar->GetHoveredName().empty());
    EXPECT_FALSE(bar->GetSlot(0)->GetNameLabel()->visible);
}

// Every piece, and the item however many of its pieces are held, goes by
// the item's one name: texts under a piece's name or below the item's are
// no names of it.
TEST_F(InventoryBarTest, PiecesAreNamedOnTheCardAndInTheSlotByTheItemsName) {
    // The first round holds one piece of two, the second the whole item; card, hovered name and
    // label must read the same in both.
    for (const char* piece : {"token_air", "token_fire"}) {
        SCOPED_TRACE(piece);
        bar->CollectItem(piece);
        EXPECT_EQ(bar->GetPopUp()->GetLabel()->GetText(), L"You got Tokens!");
        variables.SetVar(GiveItemPopUpWindow::kCloseVariable, "1");
        Frames(4);
        Raise();
        // Asked after Raise(), when the slide has come to rest, so the mouse really lies on the
        // slot.
        const Vector2 at = SlotMiddle(0);
        bed.world.Cursor(at.x, at.y);
        Frame();
        EXPECT_EQ(bar->GetHoveredName(), L"Tokens");
        EXPECT_EQ(bar->GetSlot(0)->GetNameLabel()->GetText(), L"Tokens");
    }
    bar->CollectItem("lamp");
    EXPECT_EQ(bar->GetPopUp()->GetLabel()->GetText(), L"You got Lamp!");
}

TEST_F(InventoryBarTest, ScrollButtonMovesAPageAlongTheModelsCurve) {
    AddItems(kPages);
    Raise();
    // Adding the items left the bar on its last page, so only the left button can be used.
    ASSERT_EQ(bar->GetPage(), 1);
    EXPECT_TRUE(bar->GetScrollLeftButton()->enabled);
    EXPECT_FALSE(bar->GetScrollRightButton()->enabled);
    Kestrix::GUIWindow* button = bar->GetScrollLeftButton();
    const Vector2 at = button->GetAbsolutePosition() + button->GetSize() * 0.5f;
    bed.world.Cursor(at.x, at.y, true, true);
    Frame();
    bed.world.Cursor(at.x, at.y);
    Frame();
    EXPECT_EQ(bar->GetPage(), 0);
    // The content follows the scroll-right model's box from page 1's place:
    // a quarter second into its half second it is half a page along.
    Frame();
    // That is -471 + 255.5 = -215.5: half of the 511 units towards page 0 at x 40.
    EXPECT_FLOAT_EQ(bar->GetScrollPosition(), 40.0f - 511.0f + 255.5f);
    // While the content moves, its container is disabled, so no slot can be clicked in passing; it
    // is enabled again once page 0 is in place.
    EXPECT_FALSE(bar->GetSlotContainer()->enabled);
    Frames(2);
    EXPECT_FLOAT_EQ(bar->GetScrollPosition(), 40.0f);
    EXPECT_TRUE(bar->GetSlotContainer()->enabled);
    EXPECT_FALSE(bar->GetScrollLeftButton()->enabled);
    EXPECT_TRUE(bar->GetScrollRightButton()->enabled);
}

// One row of the raise rules: the bar's starting state, the lock box and the mouse's height, then
// the number of quarter-second frames and what must hold after them.
struct RaiseCase {
    const char* name;
    bool startRaised;
    float delay;
    bool locked;
    float mouseY;
    int frames;
    bool raised;
    // The bar's position on its slide once it is still; -1 while it moves.
    float amount;
};

TEST_F(InventoryBarTest, RaiseRules) {
    // The delay has to be exceeded, not just reached. Six frames are exactly 1.5 s and the bar is
    // still up; the seventh, at 1.75 s, lowers it. For 3 s the same happens between frames 12 and
    // 13. Quarter seconds add up without rounding, so the limits can be tested exactly.
    const RaiseCase cases[] = {
        {"mouse at y 23 raises", false, 1.5f, false, 23, 1, true, -1},
        {"mouse at y 24 does not", false, 1.5f, false, 24, 8, false, 0},
        {"mouse at y 100 keeps the bar up", true, 1.5f, false, 100, 20, true, 1},
        {"above y 100 for 1.5 s is not yet enough", true, 1.5f, false, 101, 6, true, 1},
        {"above y 100 past 1.5 s lowers", true, 1.5f, false, 101, 7, false, -1},
        {"a hint's raise waits 3 s", true, 3.0f, false, 400, 12, true, 1},
        {"a hint's raise lowers after 3 s", true, 3.0f, false, 400, 13, false, -1},
        {"the lock box keeps the bar up", false, 1.5f, true, 600, 20, true, 1},
    };
    for (const RaiseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bar for each row, so no waiting time, slide or lock box is carried over from the
        // row before.
        MakeBar();
        bar->SetRaised(c.startRaised, c.delay);
        bar->GetLockBox()->checked = c.locked;
        bed.world.Cursor(500, c.mouseY);
        Frames(c.frames);
        EXPECT_EQ(bar->IsRaised(), c.raised);
        // A bar caught in mid-slide has no settled position to compare, so such rows check only
        // the raised flag.
        if (c.amount < 0.0f) continue;
        EXPECT_FLOAT_EQ(bar->GetRaiseAmount(), c.amount);
        // The slide follows the model's box, 60 units down when lowered.
        EXPECT_FLOAT_EQ(bar->GetSlideContainer()->GetPosition().y, -60.0f * (1.0f - c.amount));
    }
    // After a hint the next raise by the mouse waits 1.5 s again.
    bed.world.Cursor(500, 10);
    Frame();
    EXPECT_TRUE(bar->IsRaised());
    EXPECT_FLOAT_EQ(bar->GetLoweringDelay(), Inventory::kLoweringDelay);
}

TEST_F(InventoryBarTest, RemovingTheLastItemOfTheLastPageShowsTheNewLastPage) {
    AddItems(kPages);
    ASSERT_EQ(bar->GetPage(), 1);
    bar->RemoveItem("h");
    // No frame is run after the removal: the page, the last page and the container's position must
    // be right at once, without a scroll.
    EXPECT_EQ(bar->GetLastPage(), 0);
    EXPECT_EQ(bar->GetPage(), 0);
    EXPECT_FLOAT_EQ(bar->GetSlotContainer()->GetPosition().x, 40.0f);
    // An empty bar still has its first page.
    for (char name : std::string("abcdefg")) bar->RemoveItem(std::string(1, name));
    EXPECT_EQ(bar->GetLastPage(), 0);
    EXPECT_EQ(bar->GetPage(), 0);
}

TEST_F(InventoryBarTest, SlotsAreHiddenAtAndBeyondOneHundredAndSevenFifty) {
    // The slot's absolute x is the parent's x + 40 + 73 x its index.
    struct Case {
        float parentX;
        size_t slot;
        bool visible;
    } const cases[] = {{-13, 1, false}, {-12, 1, true}, {126, 8, false}, {125, 8, true}};
    AddItems("abcdefg");
    AddItems("h");
    // The ninth item, at index 8, is needed for the right-hand edge.
    bar->AddItem("lamp");
    // Adding turned the bar to page 1; page 0 gives the 40 in the sum above.
    bar->SetPage(0);
    // Both limits are themselves hidden. Slot 1: -13 + 40 + 73 = 100 is hidden and 101 is shown.
    // Slot 8: 126 + 40 + 584 = 750 is hidden and 749 is shown.
    for (const Case& c : cases) {
        bar->GetScene()->GetLayer("inventory/slots_parent")->GetWindow()->SetPosition(Vector2(c.parentX, 10));
        Frame();
        EXPECT_EQ(bar->GetSlot(c.slot)->GetWindow()->visible, c.visible) << c.parentX;
    }
}

// Builds a saved record by hand, so that a test can use pages and names a bar would not save
// itself. Each item has an empty list and a count of 1.
QuestEngine::InventoryStateList Record(const std::vector<std::string>& names, int32_t page) {
    QuestEngine::InventoryStateList record;
    for (const std::string& name : names) record.items.push_back({name, {}, 1});
    record.barValue = page;
    return record;
}

TEST_F(InventoryBarTest, LoadStateHoldsThePageToTheBarAndSkipsUnknownItems) {
    const std::vector<std::string> eight = {"a", "b", "c", "d", "e", "f", "g", "h"};
    struct Case {
        int32_t saved;
        int32_t shown;
    } const cases[] = {{1, 1}, {2, 1}, {3, 1}, {-5, 0}, {0, 0}};
    // Eight items have the pages 0 and 1, so 2 and 3 are held to 1 and -5 to 0. The same bar is
    // loaded again each time, and each load must replace the slots of the last.
    for (const Case& c : cases) {
        bar->LoadState(Record(eight, c.saved));
        EXPECT_EQ(bar->GetPage(), c.shown) << c.saved;
        EXPECT_FLOAT_EQ(bar->GetSlotContainer()->GetPosition().x, 40.0f - 511.0f * float(c.shown));
        // Checked again after a frame, so that the page is seen to stay and not to be moved by the
        // next update.
        Frame();
        EXPECT_EQ(bar->GetPage(), c.shown) << c.saved;
    }
    // An unknown name costs only its own entry and an error in the log: "b" moves up to index 1,
    // and the last page is counted from the two items that remain.
    bar->LoadState(Record({"a", "ghost", "b"}, 0));
    ASSERT_EQ(bar->GetSlots().size(), 2u);
    EXPECT_EQ(Item(1).GetInfo().GetName(), "b");
    EXPECT_TRUE(bed.world.Logged(Kestrix::MessageError, L"saved item 'ghost' is not in inventory.xml"));
    EXPECT_EQ(bar->GetLastPage(), 0);
}

// Binary mode keeps the bytes as written, without line-end conversion. A file that cannot be
// opened gives an empty string and so fails the comparison.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(InventoryBarTest, SavedInventoryBytesRoundTripAndLeaveUsedUpItemsOut) {
    // The oil can used on its hinge, a token, the lamp; a second oil can
    // used up on both its zones.
    Collect("oil");
    // One token of two, so the count of 1 in the record also stands for an unfinished item.
    Collect("token_fire");
    Collect("lamp");
    bool animated = false;
    Item(0).GetInfo().MarkDropZoneUsed("hinge", animated);
    bar->GetLockBox()->checked = false;
    QuestEngine::InventoryStateList record;
    bar->SaveState(record);

    const std::string path = bed.world.engine.DataPath() + "/_inventory.ffs";
    Kestrix::WriteRecordAtomically(Kestrix::FromUtf8(path), [&](Kestrix::FileBinary& file) { record.Save(file); });
    // The layout: the number of items, then for each its name, the number of drop zones still open
    // with their names, and its count. The can has "winch" left after the hinge. The page and the
    // lock box, here 0 and unchecked, close the record.
    const std::string expected = ByteWriter()
                                     .U32(3)
                                     .Short("oil").U32(1).Short("winch").I32(1)
                                     .Short("tokens").U32(0).I32(1)
                                     .Short("lamp").U32(0).I32(1)
                                     .I32(0).U8(0)
                                     .data;
    EXPECT_EQ(FileBytes(path), expected);

    // Read back into a new bar: the same items, zones, counts and box.
    const std::string bytes = FileBytes(path);
    Kestrix::FileBinary file("_inventory.ffs", 0, uint32_t(bytes.size()),
                             reinterpret_cast<const uint8_t*>(bytes.data()));
    QuestEngine::InventoryStateList read;
    read.Load(file);
    // A new bar, so that whatever it shows below can have come only from the record.
    MakeBar();
    bar->LoadState(read);
    ASSERT_EQ(bar->GetSlots().size(), 3u);
    EXPECT_EQ(Item(1).GetIcon().GetCountLabel()->GetText(), L"1/2");
    EXPECT_EQ(Item(0).state, InventoryItemManager::InBar);
    EXPECT_FALSE(bar->IsLocked());
    QuestEngine::InventoryStateList again;
    bar->SaveState(again);
    // Saving the restored bar must give the very same bytes, which also covers fields not checked
    // one by one above.
    Kestrix::WriteRecordAtomically(Kestrix::FromUtf8(path), [&](Kestrix::FileBinary& out) { again.Save(out); });
    EXPECT_EQ(FileBytes(path), expected);

    // Both zones used: the can is used up and no longer written.
    Item(0).GetInfo().MarkDropZoneUsed("winch", animated);
    // The hinge is not marked again: that only the winch is needed shows its use survived the
    // round trip. The list still holds three items from the last save, so a size of 2 also shows
    // that saving replaces it.
    bar->SaveState(again);
    ASSERT_EQ(again.items.size(), 2u);
    EXPECT_EQ(again.items[0].itemName, "tokens");
}

TEST_F(InventoryBarTest, PopUpOpensClosesAndLetsTheWaitingCopyFlyInTheSameFrame) {
    bar->CollectItem("lamp");
    EXPECT_EQ(bar->GetPopUp()->GetLabel()->GetText(), L"You got Lamp!");
    bar->ShowGiveItemPopUp();
    EXPECT_EQ(variables.GetVar("opened"), "1");
    EXPECT_EQ(variables.GetVar(Inventory::kPopUpShownVariable), "1");
    EXPECT_TRUE(bar->GetPopUp()->IsOpen());
    // Time alone must not close the card or release the copy; both wait for the close variable.
    Frames(3);
    // A reference to the item's own list, so the checks after the next Frame() see its current
    // contents.
    const auto& copies = Item(0).GetFlyingItems();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->GetPhase(), QuestEngine::InventoryFlyingItem::Waiting);
    EXPECT_FALSE(bar->GetPopUp()->IsCloseRequested());
    EXPECT_TRUE(variables.GetVar("closed").empty());

    variables.SetVar(GiveItemPopUpWindow::kCloseVariable, "1");
    // A single frame has to take the request, close the card, run its closing script and start the
    // copy. Were the copy updated before the card closed, it would still be Waiting here.
    Frame();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->GetPhase(), QuestEngine::InventoryFlyingItem::Flying);
    EXPECT_FALSE(bar->GetPopUp()->IsCloseRequested());
    EXPECT_EQ(variables.GetVar("closed"), "1");
    EXPECT_TRUE(variables.GetVar(Inventory::kPopUpShownVariable).empty());
    EXPECT_FALSE(bar->GetPopUp()->IsOpen());
    EXPECT_TRUE(bar->autoRaise);
    Frames(3);
    EXPECT_EQ(variables.GetVar("opened"), "1");
    EXPECT_EQ(variables.GetVar("closed"), "1");

    // Closed, the card counts as shown until its fade has left nothing.
    GameTools::Sprite2D& card = *bar->GetScene()->GetLayer(GiveItemPopUpWindow::kPopUpLayer)->GetSprite();
    card.SetAlpha(0.5f);
    EXPECT_TRUE(bar->IsGiveItemPopUpShown());
    card.SetAlpha(0.0f);
    EXPECT_FALSE(bar->IsGiveItemPopUpShown());
    // No frame is run in between: the card counts as shown as soon as it is opened, although its
    // alpha was just set to 0.
    bar->ShowGiveItemPopUp();
    EXPECT_TRUE(bar->IsGiveItemPopUpShown());
}

TEST_F(InventoryBarTest, UsedItemOutcomes) {
    Collect("oil");
    Raise();
    ClickSlot(0);
    // The pick needs this extra frame before the slot is the active one, which the calls below act
    // on.
    Frame();
    ASSERT_EQ(bar->GetActiveSlot(), bar->GetSlot(0));
    bar->CancelActiveItem();
    EXPECT_EQ(Item(0).state, InventoryItemManager::Returning);
    // The flight must end at the slot's absolute place, not at its position inside the container.
    EXPECT_EQ(Item(0).flightEnd.x, bar->GetSlot(0)->GetWindow()->GetAbsolutePosition().x);
    Frames(4);
    EXPECT_EQ(Item(0).state, InventoryItemManager::InBar);

    ClickSlot(0);
    Frame();
    // The other way home: an item let go returns faded, and is given six frames where the
    // cancelled one had four.
    bar->ReturnReleasedItem();
    EXPECT_EQ(Item(0).state, InventoryItemManager::ReturningFaded);
    Frames(6);
    EXPECT_EQ(Item(0).state, InventoryItemManager::InBar);

    // Used on its last zone the can is used up and leaves the bar.
    ClickSlot(0);
    Frame();
    bool animated = false;
    // The zones are marked directly, in place of two real drops; with none left open, ending the
    // use consumes the item instead of returning it.
    Item(0).GetInfo().MarkDropZoneUsed("hinge", animated);
    Item(0).GetInfo().MarkDropZoneUsed("winch", animated);
    // Stands for a script's request, so that the check below can see EndItemUse empty it.
    bar->GetApplyAnimationVariable() = "1";
    bar->EndItemUse(false, false);
    EXPECT_TRUE(bar->GetApplyAnimationVariable().empty());
    EXPECT_EQ(Item(0).state, InventoryItemManager::Consumed);
    // A consumed item keeps its slot while its last look plays, so the slot is gone only after
    // these two seconds.
    Frames(8);
    EXPECT_TRUE(bar->GetSlots().empty());
    EXPECT_EQ(bar->GetActiveSlot(), nullptr);
}

TEST_F(InventoryBarTest, AUsedUpItemsEmptySlotTakesNoClickAndTheBarClosesUpAfter) {
    Collect("oil");
    // A second item behind the can, to see that the gap is closed once the can has gone.
    Collect("lamp");
    Raise();
    ClickSlot(0);
    Frame();
    bool animated = false;
    Item(0).GetInfo().MarkDropZoneUsed("hinge", animated);
    Item(0).GetInfo().MarkDropZoneUsed("winch", animated);
    bar->EndItemUse(false, false);
    ASSERT_EQ(Item(0).state, InventoryItemManager::Consumed);
    // A click on the can's slot while its last look plays.
    ClickSlot(0);
    EXPECT_EQ(Item(0).state, InventoryItemManager::Consumed);
    EXPECT_EQ(bar->GetActiveSlot(), nullptr);
    Frames(8);
    // The lamp has moved into the can's place, and a click there takes it.
    ASSERT_EQ(bar->GetSlots().size(), 1u);
    EXPECT_EQ(Item(0).GetInfo().GetName(), "lamp");
    // Place 0 in the container; as the second item the lamp stood one slot width, 73, further
    // right.
    EXPECT_FLOAT_EQ(bar->GetSlot(0)->GetWindow()->GetPosition().x, 0.0f);
    ClickSlot(0);
    EXPECT_EQ(Item(0).state, InventoryItemManager::Dragged);
}

// A row holds the level's conditions and the bar's raised state and delay beforehand, then the
// five flags expected after one call.
struct FlagsCase {
    const char* name;
    InventoryBarConditions conditions;
    bool startRaised;
    float startDelay;
    bool raised;
    bool pickingAllowed;
    bool autoRaise;
    bool enabled;
    bool shown;
};

// Starts from the defaults, so a row names only the conditions that differ. It takes a plain
// function pointer, so the lambdas must not capture anything.
InventoryBarConditions With(void (*set)(InventoryBarConditions&)) {
    InventoryBarConditions c;
    set(c);
    return c;
}

TEST_F(InventoryBarTest, LevelsBarFlagRules) {
    // Two rows differ only in the delay: with hint arrows showing, a bar raised for 1.5 s is
    // lowered, while one raised for 3 s stays up. The delay is what tells a hint's own raise from
    // the others.
    const FlagsCase cases[] = {
        {"plain place", {}, false, 1.5f, false, true, true, true, true},
        {"open inventory raises", With([](auto& c) { c.openInventoryRequested = true; }), false, 1.5f, true, true,
         false, true, true},
        {"dialog lowers and slides away", With([](auto& c) { c.dialogRunning = true; }), true, 1.5f, false, true,
         false, true, false},
        {"hint arrows lower the bar", With([](auto& c) { c.hintArrowsShowing = true; }), true, 1.5f, false, true, true,
         true, true},
        {"a hint's raise outlasts its arrows", With([](auto& c) { c.hintArrowsShowing = true; }), true, 3.0f, true,
         true, true, true, true},
        {"diary open", With([](auto& c) { c.diaryOpen = true; }), true, 1.5f, false, false, false, true, true},
        {"map open stops picking only", With([](auto& c) { c.travelMapOpen = true; }), true, 1.5f, true, false, true,
         true, true},
        {"locked scene", With([](auto& c) { c.sceneLocked = true; }), false, 1.5f, false, false, true, true, true},
        {"hidden-object search", With([](auto& c) { c.hiddenObjectPlace = true; }), true, 1.5f, true, true, false,
         false, true},
        // Searched, the place still keeps the bar disabled, and so lowered from the next frame.
        {"hidden-object place already done", With([](auto& c) { c.hiddenObjectPlace = c.groupsCompletedAtLoad = true; }),
         true, 1.5f, true, true, true, false, true},
        {"skippable mini-game", With([](auto& c) { c.skippableMiniGameOpen = true; }), false, 1.5f, false, true, true,
         true, false},
        {"hidden HUD", With([](auto& c) { c.hideUi = true; }), false, 1.5f, false, true, true, true, false},
    };
    for (const FlagsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One bar serves every row, and a bar left disabled by the row before would be lowered at
        // once. The other flags are not reset: the rules have to write them both ways, as when
        // shown goes from false after the dialog to true with the hint arrows.
        bar->enabled = true;
        bar->SetRaised(c.startRaised, c.startDelay);
        ApplyInventoryBarFlags(*bar, c.conditions);
        EXPECT_EQ(bar->IsRaised(), c.raised);
        EXPECT_EQ(bar->pickingAllowed, c.pickingAllowed);
        EXPECT_EQ(bar->autoRaise, c.autoRaise);
        EXPECT_EQ(bar->enabled, c.enabled);
        EXPECT_EQ(bar->shown, c.shown);
    }
    // A bar disabled in the last frame is lowered in this one.
    bar->SetRaised(true);
    bar->enabled = false;
    // Default conditions ask for nothing, so the bar's own disabled flag is the only cause left
    // for lowering it.
    ApplyInventoryBarFlags(*bar, InventoryBarConditions());
    EXPECT_FALSE(bar->IsRaised());
}

TEST_F(InventoryBarTest, ItemInHandFliesBackWhenTheGamePauses) {
    Collect("lamp");
    Raise();
    ClickSlot(0);
    Frame();
    InventoryBarConditions paused;
    paused.paused = true;
    // Called directly, without stepping the clock: the item must leave the hand in the very call
    // that first sees the pause.
    UpdateInventoryBar(*bar, paused, QuestTests::ThisFrame());
    EXPECT_EQ(Item(0).state, InventoryItemManager::Returning);
}

TEST_F(InventoryBarTest, MissingLayersOfTheBarsSceneAbort) {
    // The scene text to cut out, what goes in its place, and the exact abort text expected from
    // building the bar.
    struct Case {
        const char* layer;
        const char* replacement;
        const wchar_t* text;
    } const cases[] = {
        {"<slots_slide_parent size='1 1'><slots_scroll_parent size='1 1'/></slots_slide_parent>", "",
         L"Inventory: Cannot find layer 'slots_slide_parent'"},
        {"<slots_scroll_parent size='1 1'/>", "", L"Inventory: Cannot find layer 'slots_scroll_parent'"},
        {"<lock type='check_box' position='980 90' size='30 30'/>", "", L"Inventory: Cannot find 'lock' layer "},
        {"<scroll_left_button type='button' position='10 10' size='40 40'/>", "",
         L"Inventory: Cannot find layer 'scroll_left_button'"},
        {"<scroll_right_button type='button' position='970 10' size='40 40'/>", "",
         L"Inventory: Cannot find layer 'scroll_right_button'"},
        {"<item_place position='136 120' size='128 128'/>", "",
         L"GiveItemPopUpWindow: Cannot find layer 'give_item_pop_up/window/background/item_place'"},
    };
    // The bar built by the fixture goes first, before its scene file is overwritten.
    bar.reset();
    for (const Case& c : cases) {
        // Each row starts from the complete scene, so just the one element is lacking. The first
        // row also removes the scroll parent nested in the slide parent, and the abort must name
        // the outer one.
        std::string scene = InventoryTests::kBarScene;
        const size_t at = scene.find(c.layer);
        // If the scene's text no longer contains the element, this stops with its name; replace
        // would throw on that position.
        ASSERT_NE(at, std::string::npos) << c.layer;
        scene.replace(at, std::string(c.layer).size(), c.replacement);
        bed.world.Write("data/ingame_ui/inventory.xml", scene);
        // The layers are looked up while the bar is built, so building it is enough to reach the
        // abort and no frame is needed.
        EXPECT_EQ(TestSupport::AbortText([&] { MakeBar(); }), c.text);
    }
}

}  // namespace
