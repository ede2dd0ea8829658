// The hint button outside hidden-object play, as (quests done, scene) ->
// (layer, charge, item): the quest of the scene by priority and file order,
// the way to the nearest scene with a quest, the backward search from the
// final quest through locked passages, and what it logs or aborts with; the
// reports that mark quests done.

#include "engine/core/MessageManager.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/hints/QuestGraph.h"
#include "questengine/hints/QuestItem.h"
#include "questengine/tests/QuestTestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace QuestEngine;
using QuestTests::AbortText;

namespace {

// One scene with quests of every priority rule; "t" holds a collect quest
// that "p" waits for.
const char* const kSceneQuests =
    "<q final_quest='z'>"
    "<s><a type='dialog' dialog='d' highlight_layer='la'/>"
    "<b type='click' click_layer='lb' priority='0.7'/>"
    "<c type='click' click_layer='lc' priority='0.7'/>"
    "<i type='dialog' dialog='i' highlight_layer='li' priority='9' inactive_for_current_scene_search='1'/>"
    "<p type='dialog' dialog='p' highlight_layer='lp' priority='5'><dependency><k/></dependency></p></s>"
    "<t><k type='inventory_item' inventory_item='key' highlight_inventory_item='key_icon'/>"
    "<z type='dialog' dialog='z' highlight_layer='lz'><dependency><a/><b/><c/><p/></dependency></z></t>"
    "</q>";
// Two scenes joined in both directions, so a hint can lead from "s" to the quest on "t".
const char* const kSceneNavigation = "<n start_location='s'><s><t layer='to_t'/></s><t><s layer='to_s'/></t></n>";

// From A: C one passage of weight 1 away, B one of the default 0.5, L only
// behind a locked passage, D behind B.
const char* const kNearQuests =
    "<q final_quest='fin'>"
    "<B><qb type='dialog' dialog='b' highlight_layer='lb'/></B>"
    "<C><qc type='dialog' dialog='c' highlight_layer='lc'/></C>"
    "<D><qd type='dialog' dialog='d' highlight_layer='ld'/></D>"
    "<L><ql type='dialog' dialog='l' highlight_layer='ll'/><key type='dialog' dialog='k' highlight_layer='lk'/></L>"
    "<A><fin type='dialog' dialog='f' highlight_layer='lf'>"
    "<dependency><qb/><qc/><qd/><ql/></dependency></fin></A>"
    "</q>";
// L can be entered only with "key" done, and that quest is on L itself, so its lock can never be
// opened from outside. D costs 0.5 + 0.5 = 1.0 by way of B, the same as C.
const char* const kNearNavigation =
    "<n><A><C layer='a_c' weight='1.0'/><B layer='a_b'/><L layer='a_l' condition='key'/></A>"
    "<B><D layer='b_d'/><A layer='b_a'/></B><C><A layer='c_a'/></C><D><B layer='d_b'/></D><L/></n>";

// The final quest needs "need" on N; S reaches N directly (shut while
// "gate" is not done, charging the button) or through H. "gate" waits on G.
// Neither "need" nor "gate" is offered by the scene search.
const char* const kBackQuests =
    "<q final_quest='fin'>"
    "<N><need type='dialog' dialog='n' highlight_layer='ln' inactive_for_current_scene_search='1'/></N>"
    "<G><gate type='dialog' dialog='g' highlight_layer='lg' inactive_for_current_scene_search='1'/></G>"
    "<S><fin type='dialog' dialog='f' highlight_layer='lf'><dependency><need/></dependency></fin>"
    "<shut type='dialog' dialog='x' highlight_layer='lx' inactive_for_current_scene_search='1'/></S>"
    "</q>";
// The condition shuts the direct passage from S to N, the only one that charges the button. The
// detour through H is added on request, to give the search a second path to try.
std::string BackNavigation(const std::string& condition, bool throughH) {
    return "<n><S><N layer='s_n' waste_hint='1' condition='" + condition + "'/><G layer='s_g'/>" +
           (throughH ? "<H layer='s_h'/>" : "") + "</S><G><S layer='g_s'/></G><H><N layer='h_n'/></H><N/></n>";
}

// One row of the table: the quests marked done and the scene asked from, then the layer, charge
// and item the hint must hold.
struct Case {
    const char* what;
    const char* quests;
    std::string navigation;
    std::vector<const char*> done;
    const char* scene;
    const char* layer;
    bool waste;
    const char* item;
};

// Loads a hint system from quest and navigation texts and reads back what it logs.
class HintSystemTest : public ::testing::Test {
protected:
    std::unique_ptr<HintSystem> Load(const std::string& quests, const std::string& navigation) {
        world.engine.Write("data/hint_system/quest_jx.xml", quests);
        world.engine.Write("data/hint_system/navigation_jx.xml", navigation);
        auto hints = std::make_unique<HintSystem>(&world.variables, "data\\hint_system\\quest_jx.xml",
                                                  "data\\hint_system\\navigation_jx.xml");
        // Remembers where the log stands once loading is over, so Messages leaves out whatever the
        // constructor logged.
        loaded = world.engine.Log().GetHistory().size();
        return hints;
    }

    // Messages of the kind logged since the last Load.
    std::vector<std::wstring> Messages(int32_t kind) {
        std::vector<std::wstring> texts;
        const auto& history = world.engine.Log().GetHistory();
        for (size_t i = loaded; i < history.size(); ++i)
            if (history[i]->kind == kind) texts.push_back(history[i]->text);
        return texts;
    }

    QuestTests::QuestWorld world;
    size_t loaded = 0;
};

}  // namespace

TEST_F(HintSystemTest, HintsFromDoneFlagsAndScene) {
    // On "s" quests b and c tie at 0.7 and b comes first; i has priority 9 but is inactive, and p
    // with 5 still waits for k. With a, b and c done nothing is open there, so the hint points
    // along "to_t" to k and costs no charge. From A, B at 0.5 beats C at 1.0 although C is listed
    // first. Once qb is done, C and D tie at 1.0 and C is reached first.
    const Case cases[] = {
        {"the higher priority wins, the earlier of a tie", kSceneQuests, kSceneNavigation, {}, "s", "lb", true, ""},
        {"a tie goes to the earlier quest", kSceneQuests, kSceneNavigation, {"b"}, "s", "lc", true, ""},
        {"0.5 after the 0.7 quests are done", kSceneQuests, kSceneNavigation, {"b", "c"}, "s", "la", true, ""},
        {"an inactive quest and one whose parent is open are passed over: the way to the parent", kSceneQuests,
         kSceneNavigation, {"a", "b", "c"}, "s", "to_t", false, ""},
        {"a collect quest names its item as the layer", kSceneQuests, kSceneNavigation, {}, "t", "key", true,
         "key_icon"},
        {"the parent done opens the quest", kSceneQuests, kSceneNavigation, {"a", "b", "c", "k"}, "s", "lp", true, ""},
        {"a done final quest shows nothing", kSceneQuests, kSceneNavigation, {"z"}, "s", "", true, ""},
        {"the nearer of two scenes, not the first reached", kNearQuests, kNearNavigation, {}, "A", "a_b", false, ""},
        {"with equal distances the scene reached first", kNearQuests, kNearNavigation, {"qb"}, "A", "a_c", false, ""},
        {"one passage further on the same way", kNearQuests, kNearNavigation, {"qb", "qc"}, "A", "a_b", false, ""},
        {"a locked passage is never crossed; a lock that only opens behind itself gives nothing", kNearQuests, kNearNavigation,
         {"qb", "qc", "qd"}, "A", "", true, ""},
        {"an open way to the required quest charges as its passage says", kBackQuests,
         BackNavigation("gate", false), {"gate"}, "S", "s_n", true, ""},
        {"a passage locked by a reachable quest points the way to that quest", kBackQuests,
         BackNavigation("gate", false), {}, "S", "s_g", false, ""},
        {"a passage whose condition quests are all done tries the next path", kBackQuests,
         BackNavigation("!shut", true), {"shut"}, "S", "s_h", false, ""},
        {"a lock that leads back to a tried quest tries the next path", kBackQuests,
         BackNavigation("fin", true), {}, "S", "s_h", false, ""},
        {"the required quest on this very scene points at itself", kBackQuests,
         BackNavigation("gate", false), {}, "N", "ln", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh system for each row, since the done flags would otherwise carry over to the next
        // one.
        auto hints = Load(c.quests, c.navigation);
        // The flags are set directly on the quests, without the reports that a later test covers.
        for (const char* name : c.done) hints->GetQuestGraph()->FindQuest(name)->SetDone(true);
        HintResult result;
        // Starts as the opposite of the expected value, so the check passes only if the search
        // really writes it.
        result.waste_hint = !c.waste;
        hints->FindHint(c.scene, result);
        EXPECT_EQ(result.highlight_layer, c.layer);
        EXPECT_EQ(result.waste_hint, c.waste);
        EXPECT_EQ(result.highlight_inventory_item, c.item);
    }
}

TEST_F(HintSystemTest, TheSearchesLogWhatTheyFindAndWhereTheyStop) {
    auto hints = Load(kSceneQuests, kSceneNavigation);
    HintResult result;
    hints->FindHint("s", result);
    // Every eligible quest, in file order.
    const std::vector<std::wstring> found = {L"Found quest 'a' with priority 0.500000 on scene 's'.",
                                             L"Found quest 'b' with priority 0.700000 on scene 's'.",
                                             L"Found quest 'c' with priority 0.700000 on scene 's'."};
    // The whole list of plain messages is compared, so it also shows that i and p are not logged
    // as found. Quest a has no priority attribute and appears with the default 0.5.
    EXPECT_EQ(Messages(Kestrix::MessagePlain), found);

    // The search runs in two rounds: "fin" needs "need" on N, the passage there is locked by
    // "gate", and so "gate" becomes the new target. It waits for nothing itself and is therefore
    // named as its own requirement.
    hints = Load(kBackQuests, BackNavigation("gate", false));
    hints->FindHint("S", result);
    EXPECT_TRUE(world.engine.Logged(Kestrix::MessagePlain,
                                    L"In order to solve 'fin' required 'need' at 'N'. Path: S -> N"));
    EXPECT_TRUE(world.engine.Logged(Kestrix::MessagePlain, L"... but transition to 'N' is locked by 'gate'"));
    EXPECT_TRUE(world.engine.Logged(Kestrix::MessagePlain,
                                    L"In order to solve 'gate' required 'gate' at 'G'. Path: S -> G"));

    // No way at all to the required scene.
    hints = Load(kBackQuests, "<n><S><G layer='s_g'/></S><G/><N/></n>");
    // Cleared, because the previous search left a layer in it.
    result = HintResult();
    hints->FindHint("S", result);
    EXPECT_EQ(result.highlight_layer, "");
    EXPECT_TRUE(world.engine.Logged(Kestrix::MessagePlain, L"Can't find path to 'N' from 'S'"));

    // Every way shut by a quest that leads back to the target.
    hints = Load(kBackQuests, BackNavigation("fin", false));
    hints->FindHint("S", result);
    EXPECT_EQ(result.highlight_layer, "");
    EXPECT_TRUE(world.engine.Logged(Kestrix::MessageWarning,
                                    L"Hint system: Quest 'fin' is unreachable from current location! (S) (in "
                                    L"'data/hint_system/quest_jx.xml')!"));
}

TEST_F(HintSystemTest, WithoutAFinalQuestOrALocationTheSearchEndsSafely) {
    // The quest file names a final quest it does not hold: nothing to search
    // back from, so the hint is empty and logged, not fatal.
    std::string quests = kBackQuests;
    // 17 is the length of the replaced attribute, final_quest='fin'. The quest "fin" stays in the
    // file; only the name of the final quest changes.
    quests.replace(quests.find("final_quest='fin'"), 17, "final_quest='end'");
    auto hints = Load(quests, BackNavigation("gate", false));
    HintResult result;
    // A leftover layer shows that the search clears the result even when it finds nothing.
    result.highlight_layer = "stale";
    // AbortText returns this text when the call ends normally, so the comparison proves that
    // nothing aborted.
    EXPECT_EQ(AbortText([&] { hints->FindHint("S", result); }), L"(no abort)");
    EXPECT_EQ(result.highlight_layer, "");
    EXPECT_TRUE(world.engine.Logged(Kestrix::MessageError, L"Hint system: Cannot find final quest 'end' to search a "
                                                           L"hint from scene 'S'! (in 'data/hint_system/quest_jx.xml')"));

    // A scene the navigation file lacks reaches the backward search's abort.
    hints = Load(kBackQuests, BackNavigation("gate", false));
    // The blank after the opening quote belongs to the expected message and has to match exactly.
    EXPECT_EQ(AbortText([&] { hints->FindHint("nowhere", result); }),
              L"Hints: Cannot find src location ' nowhere' in navigation.xml (in "
              L"'data/hint_system/navigation_jx.xml')");
    // S is known here but N, where the required quest waits, is not, so the destination is
    // reported and not the source.
    hints = Load(kBackQuests, "<n><S/></n>");
    EXPECT_EQ(AbortText([&] { hints->FindHint("S", result); }),
              L"Hints: Cannot find dst location ' N' in navigation.xml (in "
              L"'data/hint_system/navigation_jx.xml')");
}

TEST_F(HintSystemTest, ReportsMarkTheirQuestDoneAndRecomputeTheProgress) {
    // Four quests, so each one done adds 25 to the progress. Two of them name the same item and
    // are told apart by their type.
    auto hints = Load("<q final_quest='z'><s>"
                      "<take type='inventory_item' inventory_item='key'/>"
                      "<use type='apply_item' inventory_item='key' drop_zone='lock'/>"
                      "<play type='complete_mini_game' mini_game_name='dial'/>"
                      "<z type='dialog' dialog='z'/></s></q>",
                      "<n><s/></n>");
    QuestGraph& quests = *hints->GetQuestGraph();
    // The completion is reported through the listener interface here and directly on the hint
    // system further down; both lead to the same method.
    MiniGameCompletionListener& listener = *hints;
    hints->OnItemCollected("key");
    // Collecting the key completes only "take". "use" names the key too but waits for it to be
    // applied to the lock.
    EXPECT_TRUE(quests.FindQuest("take")->IsDone());
    EXPECT_EQ(quests.GetProgress(), 25);
    hints->OnItemApplied("key", "lock");
    listener.OnMiniGameCompleted("dial");
    EXPECT_TRUE(quests.FindQuest("use")->IsDone());
    EXPECT_TRUE(quests.FindQuest("play")->IsDone());
    // Three of four quests are done, so the progress is 75 without a separate call to recompute
    // it.
    EXPECT_EQ(quests.GetProgress(), 75);

    hints->OnItemCollected("coin");
    // The item is known but the drop zone is not, and a quest must match both.
    hints->OnItemApplied("key", "door");
    hints->OnMiniGameCompleted("maze");
    const std::wstring errors[] = {
        L"Can't find quest for collect item 'coin'! (in 'data/hint_system/quest_jx.xml')!",
        L"Cant find quest for applying item 'key' on drop_zone 'door'! (in 'data/hint_system/quest_jx.xml')!",
        L"Cant find quest for complete mini game with name 'maze'! (in 'data/hint_system/quest_jx.xml')!"};
    // The count is asserted first because the loop indexes the messages; it also shows that the
    // three successful reports logged no error.
    ASSERT_EQ(Messages(Kestrix::MessageError).size(), std::size(errors));
    for (size_t i = 0; i < std::size(errors); ++i)
        EXPECT_NE(Messages(Kestrix::MessageError)[i].find(errors[i]), std::wstring::npos) << i;
    // Reports that match no quest leave the progress as it was.
    EXPECT_EQ(quests.GetProgress(), 75);
}
