// The quest graph: a file with every kind and the shared attributes, the
// lookups, the file faults that abort, conditions that come and go, the
// progress over counted quests above the base, and the required chain.

#include "questengine/hints/ApplyInventoryItemQuest.h"
#include "questengine/hints/ClickQuest.h"
#include "questengine/hints/CollectInventoryItemQuest.h"
#include "questengine/hints/CompleteMiniGameQuest.h"
#include "questengine/hints/ConditionQuest.h"
#include "questengine/hints/DialogQuest.h"
#include "questengine/hints/QuestGraph.h"
#include "questengine/tests/QuestTestWorld.h"
#include "tools/testsupport/ByteWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace QuestEngine;
using QuestTests::AbortText;
using QuestTests::MemoryFile;

namespace {

// Builds quest graphs from short files and checks how quests are found, finished and counted.
// Several tests share this chapter, whose elements below the root are scenes with the quests
// inside them. Two of its doors share an item and a drop zone, talk waits for a quest further
// down, and odd has a type the graph does not know. Done marks drive the rest: availability,
// progress and the required chain follow from them, and a condition quest takes its mark from the
// scene variables through UpdateConditions.
const char* const kChapter =
    "<chapter final_quest='finale'>"
    "<hall>"
    "<key type='inventory_item' inventory_item='key_item' highlight_inventory_item='ring' priority='2'"
    "     glints=' g1 | g2||g3 |'/>"
    "<door type='apply_item' inventory_item='key_item' drop_zone='door_zone' highlight_inventory_item='other'>"
    "  <dependency><key/></dependency></door>"
    "<door_again type='apply_item' inventory_item='key_item' drop_zone='door_zone' highlight_layer='frame'/>"
    "<talk type='dialog' dialog='butler' inactive_for_current_scene_search='7'>"
    "  <dependency><puzzle/><door/></dependency></talk>"
    "<idle type='dialog' dialog='cook' inactive_for_current_scene_search='0'/>"
    "</hall>"
    "<attic>"
    "<lever type='click' click_layer='lever_layer' ignore_for_game_progress='1'/>"
    "<lamp type='condition' condition='lamp_on=&apos;1&apos;^fuse=&apos;1&apos;' highlight_layer='lamp'/>"
    "<puzzle type='complete_mini_game' mini_game_name='clock'/>"
    "<odd type='teleport'/>"
    "<finale type='dialog' dialog='end'/>"
    "</attic>"
    "</chapter>";

class QuestGraphTest : public ::testing::Test {
protected:
    // Writes the text as a data file and builds the graph from it. The graph works with
    // world.variables, so it must not outlive the fixture.
    std::unique_ptr<QuestGraph> Load(const std::string& text, const std::string& name = "quest_jx.xml") {
        world.engine.Write("data/hint_system/" + name, text);
        return std::make_unique<QuestGraph>(&world.variables, "data\\hint_system\\" + name);
    }

    QuestTests::QuestWorld world;
};

TEST_F(QuestGraphTest, EveryKindWithItsOwnAndSharedAttributes) {
    auto graph = Load(kChapter);
    // Five quests in the hall and four in the attic. The unknown type of odd is logged and the
    // quest left out, which does not abort the load.
    EXPECT_EQ(graph->GetQuests().size(), 9u);
    EXPECT_TRUE(world.engine.Logged(Kestrix::MessageError, L"Hints: Unknown quest type 'teleport' of quest 'odd' (in 'data/hint_system/quest_jx.xml')!"));
    EXPECT_EQ(graph->FindQuest("odd"), nullptr);
    ASSERT_NE(graph->GetFinalQuest(), nullptr);
    EXPECT_EQ(graph->GetFinalQuest()->GetName(), "finale");

    CollectInventoryItemQuest* key = graph->FindCollectQuest("key_item");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetName(), "key");
    EXPECT_EQ(key->GetScene(), "hall");
    EXPECT_EQ(key->GetPriority(), 2.0f);
    // The text is cut at each bar and the pieces are trimmed. The empty piece between g2 and g3
    // stays, but the one after the last bar is dropped.
    EXPECT_EQ(key->GetGlints(), (std::vector<std::string>{"g1", "g2", "", "g3"}));

    ApplyInventoryItemQuest* door = graph->FindApplyItemQuest("key_item", "door_zone");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->GetName(), "door");  // the first of two alike
    // A quest without a priority in the file gets 0.5.
    EXPECT_EQ(door->GetPriority(), 0.5f);
    EXPECT_EQ(door->GetParents(), (std::vector<QuestItem*>{key}));
    // The lookup goes by drop zone, and frame is only the highlight layer of door_again.
    EXPECT_EQ(graph->FindApplyItemQuest("key_item", "frame"), nullptr);

    DialogQuest* talk = graph->FindDialogQuest("butler");
    ASSERT_NE(talk, nullptr);
    // The 7 in the file counts as set, and the 0 of cook as not set.
    EXPECT_TRUE(talk->IsInactiveForCurrentSceneSearch());
    EXPECT_FALSE(graph->FindDialogQuest("cook")->IsInactiveForCurrentSceneSearch());
    // A parent further down the file resolves.
    EXPECT_EQ(talk->GetParents(), (std::vector<QuestItem*>{graph->FindQuest("puzzle"), door}));

    ClickQuest* lever = graph->FindClickQuest("lever_layer", "attic");
    ASSERT_NE(lever, nullptr);
    EXPECT_TRUE(lever->IsIgnoredForGameProgress());
    // A click quest is found by layer and scene together, so the right layer in another scene is
    // no match.
    EXPECT_EQ(graph->FindClickQuest("lever_layer", "hall"), nullptr);
    EXPECT_EQ(graph->FindMiniGameQuest("clock"), graph->FindQuest("puzzle"));
    EXPECT_EQ(graph->FindMiniGameQuest("chess"), nullptr);

    const std::vector<QuestItem*>* hall = graph->GetSceneQuests("hall");
    ASSERT_NE(hall, nullptr);
    // door_again is in this list too, although the lookup by item and zone gives back door.
    ASSERT_EQ(hall->size(), 5u);
    EXPECT_EQ((*hall)[1]->GetName(), "door");
    EXPECT_EQ((*hall)[3]->GetName(), "talk");
    EXPECT_EQ(graph->GetSceneQuests("cellar"), nullptr);
}

TEST_F(QuestGraphTest, HintsPointAtTheLayerAndItemOfTheirKind) {
    auto graph = Load(kChapter);
    // The table shows which attribute wins. An apply quest points at its drop zone unless it has a
    // highlight_layer, and it ignores highlight_inventory_item: door names 'other' but hints at
    // key_item. A collect quest does use that attribute, so key hints at ring.
    struct Case {
        const char* quest;
        const char* layer;
        const char* item;
    } cases[] = {
        {"key", "key_item", "ring"},          // the item's own layer
        {"door", "door_zone", "key_item"},    // always its own item
        {"door_again", "frame", "key_item"},
        {"lever", "lever_layer", ""},
        {"lamp", "lamp", ""},
        {"talk", "", ""},
    };
    for (const Case& c : cases) {
        HintResult hint;
        // Set before the call to show that GetHint leaves it as it was.
        hint.waste_hint = true;
        graph->FindQuest(c.quest)->GetHint(hint);
        EXPECT_EQ(hint.highlight_layer, c.layer) << c.quest;
        EXPECT_EQ(hint.highlight_inventory_item, c.item) << c.quest;
        EXPECT_TRUE(hint.waste_hint) << c.quest;
    }
}

TEST_F(QuestGraphTest, FaultsInTheFileAbortNamingWhatIsWrong) {
    struct Case {
        const char* file;
        const wchar_t* abort;
    } cases[] = {
        {"<c><s><a type='dialog'/></s></c>", L"final_quest attribute not found in data/hint_system/q.xml"},
        {"<c final_quest='a'><s><a dialog='x'/></s></c>",
         L"type attribute not found in data/hint_system/q.xml (quest 'a')"},
        {"<c final_quest='a'><s><a type='dialog'/></s><t><a type='click'/></t></c>",
         L"Hint system: Quest 'a' already exist! (in 'data/hint_system/q.xml')"},
        {"<c final_quest='a'><s><a type='inventory_item' inventory_item='k'/>"
         "<b type='inventory_item' inventory_item='k'/></s></c>",
         L"Hint system: Get inventory item quest with item 'k' is already exist! (quest 'b' in "
         L"'data/hint_system/q.xml')"},
        {"<c final_quest='a'><s><a type='apply_item' drop_zone='z'/></s></c>", L"Quest 'a' has empty item name ! (in 'data/hint_system/q.xml')"},
        {"<c final_quest='a'><s><a type='condition' condition='x'/></s></c>", L"Quest 'a' has no layer to highlight! (in 'data/hint_system/q.xml')"},
        {"<c final_quest='a'><s><a type='dialog'><dependency><zz/></dependency></a></s></c>",
         L"Hint system: Can't find 'zz' quest to set dependency for 'a'! (in 'data/hint_system/q.xml')"},
        {"<c final_quest='a'><s><a type='dialog'><dependency><b/><b/></dependency></a><b type='dialog'/></s></c>",
         L"Hint system: Parent quest 'b' for 'ais already exist! (in 'data/hint_system/q.xml')"},
        {"<c final_quest='a'><s><a type='dialog'></s></c>", L"q.xml"},
    };
    // The expected text needs only to be a part of the message, so a file that is not well formed
    // can be checked by its name alone.
    for (const Case& c : cases) {
        const std::wstring text = AbortText([&] { Load(c.file, "q.xml"); });
        EXPECT_NE(text.find(c.abort), std::wstring::npos) << c.file << "\n" << Kestrix::ToUtf8(text);
    }
    // A file that does not exist aborts as well, rather than giving an empty graph.
    EXPECT_NE(AbortText([&] { QuestGraph(&world.variables, "data\\hint_system\\none.xml"); }).find(L"none.xml"),
              std::wstring::npos);
}

TEST_F(QuestGraphTest, AConditionQuestFollowsItsConditionBothWays) {
    auto graph = Load(kChapter);
    // The condition of lamp needs both lamp_on and fuse to be 1.
    ConditionQuest* lamp = graph->GetConditionQuests().at(0);
    graph->UpdateConditions();
    EXPECT_FALSE(lamp->IsDone());  // unset variables read as empty
    world.variables.SetVar("lamp_on", "1");
    world.variables.SetVar("fuse", "1");
    graph->UpdateConditions();
    EXPECT_TRUE(lamp->IsDone());
    // One half of the condition failing is enough to take the mark back.
    world.variables.SetVar("fuse", "0");
    graph->UpdateConditions();
    EXPECT_FALSE(lamp->IsDone());
}

TEST_F(QuestGraphTest, AvailableQuestsOnAScene) {
    auto graph = Load("<c final_quest='b'><s><a type='dialog'/><b type='dialog'><dependency><a/></dependency></b>"
                      "</s><t><c type='dialog' inactive_for_current_scene_search='1'/></t></c>");
    // Only a is available at first, since b still waits for it.
    EXPECT_TRUE(graph->HasAvailableQuestOnScene("s"));
    // The attribute inactive_for_current_scene_search does not hide c from this question.
    EXPECT_TRUE(graph->HasAvailableQuestOnScene("t"));
    // A scene that is not in the file gives false.
    EXPECT_FALSE(graph->HasAvailableQuestOnScene("u"));
    graph->FindQuest("a")->SetDone(true);
    EXPECT_TRUE(graph->HasAvailableQuestOnScene("s"));  // b's parent is done now
    graph->FindQuest("b")->SetDone(true);
    EXPECT_FALSE(graph->HasAvailableQuestOnScene("s"));
}

// The base comes from the hint state, as it does in the game.
void SetBase(QuestGraph& graph, int32_t base) {
    // The state begins with the base as a 32-bit integer, and a second one of 0 follows. Reading
    // it leaves the done marks alone, so the progress test can set them first.
    MemoryFile memory(TestSupport::ByteWriter().I32(base).I32(0).data);
    graph.ReadState(memory.file);
}

TEST_F(QuestGraphTest, ProgressCountsQuestsDoneAboveTheBase) {
    // The progress is 100 * (done - base) / (counted - base): with 10 counted, 6 done and base 2
    // that is 100 * 4 / 8 = 50. One of three gives 33, without the fraction.
    struct Case {
        int counted;
        int done;
        // The result is 0 when the base reaches or passes the number counted, as with 3 and 3 or 3
        // and 5, where there is nothing left to divide by. It is also 0, not negative, for 1 done
        // with base 2.
        int base;
        int32_t progress;
    } cases[] = {
        {10, 3, 0, 30}, {3, 1, 0, 33},  {10, 10, 0, 100}, {0, 0, 0, 0},   // nothing counted
        {3, 3, 5, 0},   {3, 3, 3, 0},   {10, 1, 2, 0},     {10, 6, 2, 50},
    };
    for (const Case& c : cases) {
        // Two ignored quests, both done, never count.
        std::string file = "<c final_quest='q0'><s><i1 type='dialog' ignore_for_game_progress='1'/>"
                           "<i2 type='dialog' ignore_for_game_progress='1'/>";
        // With nothing counted there is no q0, though final_quest names it, and the graph still
        // loads.
        for (int i = 0; i < c.counted; ++i) file += "<q" + std::to_string(i) + " type='dialog'/>";
        auto graph = Load(file + "</s></c>");
        graph->FindQuest("i1")->SetDone(true);
        graph->FindQuest("i2")->SetDone(true);
        // The number done must not exceed the number counted, as FindQuest gives null for an
        // unknown name.
        for (int i = 0; i < c.done; ++i) graph->FindQuest("q" + std::to_string(i))->SetDone(true);
        SetBase(*graph, c.base);
        graph->ComputeProgress();
        EXPECT_EQ(graph->GetProgress(), c.progress) << c.counted << " counted, " << c.done << " done, base " << c.base;
    }
}

TEST_F(QuestGraphTest, TheRequiredChainFollowsTheFirstUnfinishedBranchAndStopsAtACycle) {
    // t needs a then b; a needs c (done) then d; d needs t again.
    auto graph = Load("<c final_quest='t'><s>"
                      "<t type='dialog'><dependency><a/><b/></dependency></t>"
                      "<a type='dialog'><dependency><c/><d/></dependency></a>"
                      "<b type='dialog'/><c type='dialog'/>"
                      "<d type='dialog'><dependency><t/></dependency></d>"
                      "</s></c>");
    graph->FindQuest("c")->SetDone(true);
    // Holds b beforehand to show that the old content is dropped.
    std::vector<QuestItem*> chain{graph->FindQuest("b")};
    EXPECT_EQ(graph->GetRequiredChain("t", chain), graph->FindQuest("d"));
    // The walk goes from t to a, its first unfinished parent, passes over c, which is done, and
    // reaches d. The parent of d is t, where the walk began, so it ends there. The chain leaves
    // out t itself.
    EXPECT_EQ(chain, (std::vector<QuestItem*>{graph->FindQuest("a"), graph->FindQuest("d")}));

    graph->FindQuest("d")->SetDone(true);
    // With d done as well, a has no unfinished parent left and ends the chain.
    EXPECT_EQ(graph->GetRequiredChain("t", chain), graph->FindQuest("a"));
    EXPECT_EQ(chain, (std::vector<QuestItem*>{graph->FindQuest("a")}));

    graph->FindQuest("t")->SetDone(true);
    // A finished target needs nothing more, so the chain is emptied and the result is null, as it
    // is for an unknown name.
    EXPECT_EQ(graph->GetRequiredChain("t", chain), nullptr);
    EXPECT_TRUE(chain.empty());
    EXPECT_EQ(graph->GetRequiredChain("missing", chain), nullptr);
}

}  // namespace
