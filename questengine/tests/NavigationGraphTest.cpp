// The navigation graph: locations and passages from the file, the faults
// that abort, passages opened and closed by quests, the first path, every
// path in creation order, and what can be reached.

#include "gametools/LogicalExpression.h"
#include "questengine/hints/LocationNode.h"
#include "questengine/hints/NavigationGraph.h"
#include "questengine/hints/NavigationPath.h"
#include "questengine/hints/QuestGraph.h"
#include "questengine/hints/QuestItem.h"
#include "questengine/hints/Transition.h"
#include "questengine/tests/QuestTestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace QuestEngine;
using QuestTests::AbortText;

namespace {

// Drives a NavigationGraph over small files and checks its passages, paths and aborts. The fixture
// builds one QuestGraph from this chapter of three quests, and each Load then writes a navigation
// file and builds a graph over those same quests. Passages follow the quests live, so a test marks
// a, b or c done and then asks a graph it has already loaded. The QuestGraph has to exist before
// the first Load and must stay alive while a graph is in use.
const char* const kQuests = "<c final_quest='a'><s><a type='dialog'/><b type='dialog'/><c type='dialog'/></s></c>";

class NavigationGraphTest : public ::testing::Test {
protected:
    NavigationGraphTest() {
        world.engine.Write("data/hint_system/quest_jx.xml", kQuests);
        quests = std::make_unique<QuestGraph>(&world.variables, "data\\hint_system\\quest_jx.xml");
    }
    // Every call overwrites the same navigation file and returns a new graph that the caller owns.
    // A fault in the text aborts inside the constructor.
    std::unique_ptr<NavigationGraph> Load(const std::string& text) {
        world.engine.Write("data/hint_system/navigation_jx.xml", text);
        return std::make_unique<NavigationGraph>(quests.get(), "data\\hint_system\\navigation_jx.xml");
    }
    // The name must be one of a, b and c, as the result of FindQuest is used without a check.
    void SetDone(const char* name, bool done) { quests->FindQuest(name)->SetDone(done); }
    // Joins the names with nothing between them, so a path over A, B and D reads ABD. That stays
    // clear only with one-letter names.
    static std::string Names(const std::vector<LocationNode*>& locations) {
        std::string text;
        for (const LocationNode* location : locations) text += location->GetName();
        return text;
    }

    QuestTests::QuestWorld world;
    std::unique_ptr<QuestGraph> quests;
};

// A, B, C, D with A to B, A to C, B to D and C to D, in that order.
const char* const kDiamond =
    "<nav start_location='A'>"
    "<A map_location='village'><B layer='to_b' condition='!c' waste_hint='1' weight='2'/><C layer='to_c'/></A>"
    "<B><D><disable><b/></disable></D></B>"
    "<C map_location='village'><D/></C>"
    "<D/>"
    "</nav>";

TEST_F(NavigationGraphTest, LocationsAndPassagesFromTheFile) {
    auto graph = Load(kDiamond);
    EXPECT_EQ(graph->GetStartLocation(), "A");
    EXPECT_EQ(graph->GetLocations().size(), 4u);
    LocationNode* a = graph->FindLocation("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetMapLocation(), "village");
    EXPECT_EQ(graph->FindLocation("B")->GetMapLocation(), "");
    EXPECT_EQ(graph->FindLocation("E"), nullptr);
    Transition* toB = a->FindTransition("B");
    ASSERT_NE(toB, nullptr);
    EXPECT_EQ(toB->GetLayer(), "to_b");
    EXPECT_EQ(toB->GetTarget(), graph->FindLocation("B"));
    EXPECT_TRUE(toB->IsWasteHint());
    EXPECT_EQ(toB->GetWeight(), 2.0f);
    // The short form !c is expanded: the bare quest name becomes a comparison with '1', and the
    // negation goes around it in brackets.
    EXPECT_EQ(toB->GetCondition()->GetText(), "!(c='1')");
    Transition* toC = a->FindTransition("C");
    EXPECT_FALSE(toC->IsWasteHint());
    // The file gives this passage only a layer, so the weight, the condition and the waste hint
    // show their defaults.
    EXPECT_EQ(toC->GetWeight(), 0.5f);
    EXPECT_EQ(toC->GetCondition(), nullptr);
    EXPECT_EQ(graph->FindLocation("B")->FindTransition("D")->GetDisableQuest(), quests->FindQuest("b"));
    EXPECT_EQ(a->FindTransition("D"), nullptr);
}

TEST_F(NavigationGraphTest, ConditionsOpenAndLockPassages) {
    // In a condition ^ means and, | means or, and ! means not. A passage is locked while its
    // condition is false, so 'a ^ !b' is open in one state only: a done and b not.
    struct Case {
        const char* condition;
        // Locked with no quest done, a done, b done, both done.
        bool locked[4];
    } cases[] = {
        {"a", {true, false, true, false}},
        {"!a", {false, true, false, true}},
        {"a ^ b", {true, true, true, false}},
        {"a|b", {true, false, false, false}},
        {"a ^ !b", {true, false, true, true}},
        {"a|(a^b)", {true, false, true, false}},  // a named twice: both operands follow it
        {" ", {false, false, false, false}},      // nothing in it: open
    };
    for (const Case& c : cases) {
        auto graph = Load(std::string("<n><A><B condition='") + c.condition + "'/></A><B/></n>");
        Transition* passage = graph->FindLocation("A")->FindTransition("B");
        // Bit 0 of the state stands for a and bit 1 for b, which gives the order of the locked
        // array: state 2 is b done alone. Both quests are set each time because their marks
        // outlast the graph of the previous case.
        for (int state = 0; state < 4; ++state) {
            SetDone("a", state & 1);
            SetDone("b", state & 2);
            EXPECT_EQ(passage->IsLocked(), c.locked[state]) << c.condition << " in state " << state;
        }
    }
    // The list keeps one entry for each mention, in reading order, so a stands in it twice.
    auto twice = Load("<n><A><B condition='a|(a^b)'/></A><B/></n>");
    EXPECT_EQ(twice->FindLocation("A")->FindTransition("B")->GetConditionQuests(),
              (std::vector<QuestItem*>{quests->FindQuest("a"), quests->FindQuest("a"), quests->FindQuest("b")}));
}

TEST_F(NavigationGraphTest, FaultsInTheFileAbortNamingWhatIsWrong) {
    const std::wstring kFile = L"data/hint_system/navigation_jx.xml";
    struct Case {
        const char* file;
        std::wstring abort;
    } cases[] = {
        {"<n><A/><A/></n>", L"Hints navigation: Location 'A' already exist! (in '" + kFile + L"')"},
        {"<n><A/><B><A/><A/></B></n>", L"Transition to 'A' is already exist! (location 'B' of '" + kFile + L"')"},
        {"<n><jx_porch><jx_l/></jx_porch></n>",
         L"Hints: Cannot find 'jx_l' location! (location 'jx_porch' of '" + kFile + L"')"},
        {"<n><A><B condition='a^zz'/></A><B/></n>",
         L"QuestEngine::Transition constructor.\n No such quest 'zz' in quest graph (location 'A' of '" + kFile +
             L"')"},
    };
    for (const Case& c : cases) EXPECT_EQ(AbortText([&] { Load(c.file); }), c.abort) << c.file;
    // For a file that is not well formed only the file name is looked for, not the whole text as
    // above.
    EXPECT_NE(AbortText([&] { Load("<n><A>"); }).find(L"navigation_jx.xml"), std::wstring::npos);
    // A disable naming no quest is left out without a word.
    auto graph = Load("<n><A><B><disable><nothing/></disable></B></A><B/></n>");
    EXPECT_EQ(graph->FindLocation("A")->FindTransition("B")->GetDisableQuest(), nullptr);
}

TEST_F(NavigationGraphTest, TheFirstPathTakesTheFirstOpenPassage) {
    auto graph = Load(kDiamond);
    LocationNode* a = graph->FindLocation("A");
    LocationNode* d = graph->FindLocation("D");
    NavigationPath path;
    // B to D is disabled by b, which FindPath does not mind.
    SetDone("b", true);
    ASSERT_TRUE(graph->FindPath(a, d, path));
    EXPECT_EQ(Names(path.locations), "ABD");
    EXPECT_EQ(path.ToString(), L"A -> B -> D");
    EXPECT_EQ(path.GetFirstTransition(), a->FindTransition("B"));
    EXPECT_EQ(path.FindFirstLockedTransition(), nullptr);

    SetDone("c", true);  // closes A to B
    // The path found earlier is asked again without a new search. Its A to B passage reports
    // locked now, because the lock follows the quests.
    EXPECT_NE(path.FindFirstLockedTransition(), nullptr);
    // The same path object is filled again, and its old locations are dropped first.
    ASSERT_TRUE(graph->FindPath(a, d, path));
    EXPECT_EQ(Names(path.locations), "ACD");

    // Nowhere to go: the path holds its start alone.
    EXPECT_FALSE(graph->FindPath(d, a, path));
    EXPECT_EQ(Names(path.locations), "D");
    EXPECT_EQ(path.GetFirstTransition(), nullptr);
}

TEST_F(NavigationGraphTest, EveryPathInTheOrderTheWalkMakesThem) {
    auto graph = Load(kDiamond);
    LocationNode* a = graph->FindLocation("A");
    LocationNode* d = graph->FindLocation("D");
    auto collect = [&](LocationNode* from, LocationNode* to) {
        std::vector<std::unique_ptr<NavigationPath>> paths;
        graph->CollectPaths(from, to, paths);
        std::vector<std::string> names;
        for (const auto& path : paths) names.push_back(Names(path->locations));
        return names;
    };
    SetDone("c", true);  // a lock plays no part
    EXPECT_EQ(collect(a, d), (std::vector<std::string>{"ABD", "ACD"}));
    SetDone("b", true);  // B to D disabled: the branch through B goes
    EXPECT_EQ(collect(a, d), (std::vector<std::string>{"ACD"}));
    // Start and goal alike give one path of a single location, not an empty list.
    EXPECT_EQ(collect(a, a), (std::vector<std::string>{"A"}));
    EXPECT_TRUE(collect(d, a).empty());

    // Branches are made before the first candidate goes on: 1 keeps the
    // first slot, then 2's branch and its own sub-branch, then 3.
    auto wide = Load("<n><S><X/><Y/><Z/></S><X><T/></X><Y><P/><Q/></Y><P><T/></P><Q><T/></Q><Z><T/></Z><T/></n>");
    // The nodes a and d came from the graph replaced here, so the new start and goal are looked up
    // by name.
    graph = std::move(wide);
    EXPECT_EQ(collect(graph->FindLocation("S"), graph->FindLocation("T")),
              (std::vector<std::string>{"SXT", "SYPT", "SYQT", "SZT"}));
}

TEST_F(NavigationGraphTest, ReachablePlacesBreadthFirstOverOpenPassages) {
    auto graph = Load("<n><A><B condition='a'/><C/></A><B><E/></B><C><D/><A/></C><D><E/></D><E/>"
                      "<F><A/></F></n>");
    std::vector<LocationNode*> reachable;
    graph->GetReachableLocations(graph->FindLocation("A"), reachable);
    // B is locked while a is not done. The start counts as reachable, the way back from C adds no
    // second A, and F is missing because it only leads into A.
    EXPECT_EQ(Names(reachable), "ACDE");
    SetDone("a", true);
    graph->GetReachableLocations(graph->FindLocation("A"), reachable);
    // With B open the walk takes B and C, then E from B and D from C, so E now comes before D. The
    // list is replaced, not added to.
    EXPECT_EQ(Names(reachable), "ABCED");
}

}  // namespace
