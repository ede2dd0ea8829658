// Close-ups of a place built from a level's "subscreens" element, nested
// three deep: their depths, fades, opening and closing by script and by
// clicks (not while input is blocked), the close controls of the enclosing
// close-up, "ON_OPEN"/"ON_CLOSE" in their scripts, CloseAll, and the open
// close-up saved and restored.

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/xml/XMLParser.h"
#include "questengine/locations/Subscreen.h"
#include "questengine/locations/SubscreenManager.h"
#include "questengine/locations/SubscreenManagerState.h"
#include "scenetools/layers/SceneEventManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/ScenePlayersGroup.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/engine/ThisFrame.h"
#include "tools/testsupport/scene/SceneTestWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using QuestEngine::Subscreen;
using QuestEngine::SubscreenManager;
using QuestEngine::SubscreenManagerState;

namespace {

// A (holding B, holding D) and C; C has no script.
const char* const kLevel =
    "<place><subscreens>"
    "<A scene_folder='a' scene_file='a.xml'><B scene_folder='b' scene_file='b.xml'>"
    "<D scene_folder='d' scene_file='d.xml'/></B></A>"
    "<C scene_folder='c' scene_file='c.xml'/>"
    "</subscreens></place>";

// The dimming layer fills the left of the screen, the close button stands
// apart on the right, and a board's way back beyond it.
std::string CloseUp(const std::string& layers, bool script) {
    // The script is named without a folder; the fixture writes closeup.lua beside the scene's own
    // file. Without a script the element is left out altogether.
    return "<closeup><layers>" + layers + "</layers><maps/>" +
           (script ? "<scripts><script file_name='closeup.lua'/></scripts>" : "") + "</closeup>";
}

// The three areas do not overlap, so a click can hit just one: (20, 24) the dimming layer, (53,
// 24) the close button spanning 50 to 58, and (73, 24) the way back spanning 70 to 78.
const char* const kControls =
    "<tarquell size='40 48'/><close_button type='button' size='8 20' position='50 14'/>"
    "<active_zone_go_back size='8 20' position='70 14'/>";

// Writes the scenes and the level once per test; a test then calls Load for a place of its own,
// moves it with Frame or Click, and reads the outcome through Open, Current and Calls. Each Level
// has its own variables, so the script counts of two places in one test stay apart.
class SubscreenManagerTest : public ::testing::Test {
protected:
    // Each script counts its calls in a scene variable named after the close-up and the event,
    // such as "A open". A variable not yet set counts as 0, so the first call stores "1".
    SubscreenManagerTest() {
        for (const char* name : {"a", "b", "d", "c"}) {
            // The folder's small letter gives the close-up's name in the level, "a" becoming "A".
            const std::string upper(1, char(name[0] - 'a' + 'A'));
            const bool script = upper != "C";
            world.Write(std::string("data/scenes/") + name + "/" + name + ".xml", CloseUp(kControls, script));
            if (script)
                world.Write(std::string("data/scenes/") + name + "/closeup.lua",
                            "local function count(scene, name)\n"
                            "  local calls = scene:get_var(name)\n"
                            "  scene:set_var(name, tostring((tonumber(calls) or 0) + 1))\n"
                            "end\n"
                            "function ON_OPEN(scene) count(scene, '" + upper + " open') end\n"
                            "function ON_CLOSE(scene) count(scene, '" + upper + " close') end\n"
                            "function PING(scene) count(scene, '" + upper + " ping') end\n");
        }
        level = Parse(kLevel);
        // Drops what the setup logged, so a test finds only messages of its own.
        world.ClearLog();
    }

    // The parser hands the tree out through a raw pointer, which the returned pointer then owns.
    // Every call overwrites the same levels.xml, but trees parsed earlier stay valid in memory.
    std::unique_ptr<GameTools::XMLNode<char>> Parse(const std::string& text) {
        GameTools::XMLNode<char>* root = nullptr;
        GameTools::XMLParser().ParseFile(world.Write("data/levels/levels.xml", text), root);
        return std::unique_ptr<GameTools::XMLNode<char>>(root);
    }

    // The order matters: members are destroyed from the last to the first, so the manager goes
    // before the group it was given, and the group before the variables and events it points to.
    struct Level {
        SceneTools::SceneVariableManager variables;
        SceneTools::SceneEventManager events;
        std::unique_ptr<SceneTools::ScenePlayersGroup> group;
        std::unique_ptr<SubscreenManager> manager;
    };

    // A place's group and its close-ups, every scene started.
    std::unique_ptr<Level> Load(GameTools::XMLNode<char>* subscreens) {
        auto made = std::make_unique<Level>();
        made->group = std::make_unique<SceneTools::ScenePlayersGroup>(world.keeper.get(), world.textTool.get(),
                                                                      nullptr, &made->variables, &made->events);
        made->manager = std::make_unique<SubscreenManager>(subscreens, "data\\scenes\\", *made->group,
                                                           world.gui->GetMiddleLayer());
        // A call starts one scene and answers true once none is left, so the loop ends with the
        // whole place ready. A broken close-up throws out of Load instead of returning a place.
        while (!made->manager->LoadNextScene()) {
        }
        return made;
    }

    // Points into the tree that the fixture owns, so it must not be used after the fixture's level
    // is replaced.
    GameTools::XMLNode<char>* Subscreens() const { return level->GetChild("subscreens"); }

    // One frame of the level: the clock, the GUI, the scenes, the close-ups.
    void Frame(Level& place, bool blocked = false, bool modal = false) {
        // The clock steps by 0.1 s before the scenes and the manager ask for this frame, so both
        // work with the new time. The fade values and waiting loops in the tests rely on that
        // step.
        world.BeginFrame(0.1f);
        place.group->Update(TestSupport::ThisFrame());
        place.manager->Update(blocked, modal, QuestTests::ThisFrame());
    }

    // A press and a release at a point of the screen, two frames.
    void Click(Level& place, float x, float y, bool blocked = false) {
        // The press and the release each need a frame of their own to be seen. Afterwards the
        // cursor is moved off the screen, so later frames do not hover over a control.
        world.Cursor(x, y, true, true);
        Frame(place, blocked);
        world.Cursor(x, y, false, false);
        Frame(place, blocked);
        world.Cursor(-100.0f, -100.0f);
    }

    // Names are joined in loading order, not in the order of opening: with A and B open the answer
    // is "AB" whichever is current.
    static std::string Open(const SubscreenManager& manager) {
        std::string open;
        for (const auto& subscreen : manager.GetSubscreens())
            if (subscreen->IsOpen()) open += subscreen->GetName();
        return open;
    }

    // A dash stands for no current close-up, which keeps it apart from an empty name.
    static std::string Current(const SubscreenManager& manager) {
        return manager.GetCurrent() ? manager.GetCurrent()->GetName() : "-";
    }

    // Copied into an ordered map, so the text does not depend on the order of the variables. Only
    // names with a space are taken, which the scripts' counters have; one opening of A gives "A
    // open=1;".
    static std::string Calls(const Level& place) {
        const auto& variables = place.variables.GetVariables();
        const std::map<std::string, std::string> sorted(variables.begin(), variables.end());
        std::string calls;
        for (const auto& [name, value] : sorted)
            if (name.find(' ') != std::string::npos) calls += name + "=" + value + ";";
        return calls;
    }

    // True only when the close button and the dimming layer's hover window are both enabled;
    // either one disabled is enough for false.
    static bool ControlsEnabled(const Subscreen& subscreen) {
        return subscreen.GetCloseButton()->enabled && subscreen.GetDimmingLayer()->GetHoverWindow()->enabled;
    }

    SceneTests::SceneTestWorld world;
    std::unique_ptr<GameTools::XMLNode<char>> level;
};

TEST_F(SubscreenManagerTest, CloseUpsLoadDepthFirstEachFiveHundredDeeperAndClosed) {
    auto place = Load(Subscreens());
    SubscreenManager& manager = *place->manager;
    // The depth follows the place in loading order, 500 for each, and not the nesting: C lies at
    // the top level of the element but loads fourth, so it gets 2000.
    const struct {
        const char* name;
        int32_t depth;
        const char* parent;
    } expected[] = {{"A", 500, ""}, {"B", 1000, "A"}, {"D", 1500, "B"}, {"C", 2000, ""}};
    ASSERT_EQ(manager.GetSubscreens().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Subscreen& subscreen = *manager.GetSubscreens()[i];
        EXPECT_EQ(subscreen.GetName(), expected[i].name);
        EXPECT_EQ(subscreen.GetScene()->GetRootWindow()->GetDepth(), expected[i].depth) << expected[i].name;
        EXPECT_EQ(subscreen.GetParent() ? subscreen.GetParent()->GetName() : "", expected[i].parent);
        EXPECT_FALSE(subscreen.IsOpen());
        EXPECT_FLOAT_EQ(subscreen.GetScene()->GetRootWindow()->ownAlpha, 0.0f);
        EXPECT_FALSE(subscreen.GetScene()->GetRootWindow()->enabled);
        EXPECT_EQ(subscreen.GetScene()->GetPlayState(), SceneTools::ScenePlayer::Playing);
        EXPECT_EQ(place->group->FindScene(expected[i].name), subscreen.GetScene());
        EXPECT_EQ(manager.GetSubscreenNameOfScene(subscreen.GetScene()), expected[i].name);
    }
    // The group knows a scene by its close-up's name, "A", not by its folder or file.
    EXPECT_EQ(place->group->FindScene("a"), nullptr);
    EXPECT_EQ(manager.GetSubscreenNameOfScene(nullptr), "");
    EXPECT_EQ(manager.FindSubscreen("Z"), nullptr);
    EXPECT_EQ(Current(manager), "-");

    // One scene started per call; none to start is done at once.
    SceneTools::ScenePlayersGroup empty(world.keeper.get(), world.textTool.get(), nullptr, &place->variables,
                                        &place->events);
    // With no "subscreens" element there is nothing to start, so the first call already answers
    // true.
    EXPECT_TRUE(SubscreenManager(nullptr, "data\\scenes\\", empty, nullptr).LoadNextScene());
    SubscreenManager stepwise(Subscreens(), "data\\scenes\\", empty, nullptr);
    std::vector<bool> done;
    // Four scenes take four calls: the call that starts the last one answers true, with no extra
    // call needed.
    for (int i = 0; i < 4; ++i) done.push_back(stepwise.LoadNextScene());
    EXPECT_EQ(done, (std::vector<bool>{false, false, false, true}));
}

TEST_F(SubscreenManagerTest, ABrokenCloseUpAborts) {
    const struct {
        const char* level;
        const char* scene;
        const wchar_t* text;
    } cases[] = {
        {"<s><X scene_file='x.xml'/></s>", "", L"Subscreen 'X' has no 'scene_folder' attribute in levels.xml!"},
        {"<s><X scene_folder='x'/></s>", "", L"Subscreen 'X' has no 'scene_file' attribute in levels.xml!"},
        {"<s><X scene_folder='x' scene_file='x.xml'/></s>", "<tarquell size='4 4'/>",
         L"Subscreen 'X' does not contain close button"},
        {"<s><X scene_folder='x' scene_file='x.xml'/></s>", "<tarquell/><close_button/>",
         L"Close button layer 'close_button' in subscreen 'X' is not a GUIButton"},
        {"<s><X scene_folder='x' scene_file='x.xml'/></s>", "<close_button type='button'/>",
         L"Subscreen 'X' does not contain 'tarquell' layer"},
    };
    // Each case lacks one thing: an attribute, the button, the button's type or the dimming layer.
    // The log is not cleared between cases, which works because every expected text is different.
    for (const auto& c : cases) {
        world.Write("data/scenes/x/x.xml", CloseUp(c.scene, false));
        auto subscreens = Parse(c.level);
        EXPECT_THROW(Load(subscreens.get()), Kestrix::FatalError) << Kestrix::ToUtf8(c.text);
        EXPECT_TRUE(world.Logged(Kestrix::MessageFatal, c.text)) << Kestrix::ToUtf8(c.text);
    }
    // The close-ups are whole here; opening an unknown name aborts too, unlike restoring one from
    // a save, which is only logged.
    auto place = Load(Subscreens());
    EXPECT_THROW(place->manager->OpenSubscreen("Z"), Kestrix::FatalError);
    EXPECT_TRUE(world.Logged(Kestrix::MessageFatal, L"Cannot open subscreen 'Z'. Subscreen does not exist in levels.xml!"));
}

TEST_F(SubscreenManagerTest, OpeningFadesInAndANestedCloseUpHoldsTheOuterCloseControls) {
    auto place = Load(Subscreens());
    SubscreenManager& manager = *place->manager;
    Subscreen& a = *manager.FindSubscreen("A");
    Subscreen& b = *manager.FindSubscreen("B");
    Kestrix::GUIWindow* root = a.GetScene()->GetRootWindow();
    manager.OpenSubscreen("A");
    EXPECT_TRUE(world.Logged(Kestrix::MessagePlain, L"Opening 'A' subscreen..."));
    // A quarter of a second from closed to open, enabled from the first step.
    const float alphas[] = {0.4f, 0.8f, 1.0f, 1.0f};
    // A frame of 0.1 s is 0.4 of the quarter second: 0.4, 0.8, then 1.2 held at 1.0, where it
    // stays.
    for (const float alpha : alphas) {
        Frame(*place);
        EXPECT_NEAR(root->ownAlpha, alpha, 1e-5f);
        EXPECT_TRUE(root->enabled);
    }
    manager.OpenSubscreen("B");
    EXPECT_EQ(Current(manager), "B");
    // No frame has passed since B opened: the outer controls are held by the opening itself, not
    // by a later update.
    EXPECT_FALSE(ControlsEnabled(a));
    EXPECT_TRUE(ControlsEnabled(b));
    // The level may hold the current close-up's controls too.
    manager.closeControlsEnabled = false;
    // The flag is a plain field, so a frame must run before the controls show its new value.
    Frame(*place);
    EXPECT_FALSE(ControlsEnabled(b));
    manager.closeControlsEnabled = true;
    Frame(*place);
    EXPECT_TRUE(ControlsEnabled(b));

    // Closing the inner one makes its parent current and gives back the parent's controls, again
    // before any frame.
    manager.CloseSubscreen(&b);
    EXPECT_EQ(Current(manager), "A");
    EXPECT_TRUE(ControlsEnabled(a));
    EXPECT_TRUE(world.Logged(Kestrix::MessagePlain, L"Closing 'B' subscreen..."));
    // Closing a closed one, or none, does nothing.
    manager.CloseSubscreen(&b);
    manager.CloseSubscreen(nullptr);
    // B's close count is still 1 after the second call, so a close-up that is already closed does
    // not run its script again.
    EXPECT_EQ(Calls(*place), "A open=1;B close=1;B open=1;");
    manager.CloseSubscreen(&a);
    // The fade out has the same speed: 1.0 less 0.4 a frame gives 0.6 and 0.2, then stops at 0.
    // Only after that is the window checked to be disabled.
    for (const float alpha : {0.6f, 0.2f, 0.0f}) {
        Frame(*place);
        EXPECT_NEAR(root->ownAlpha, alpha, 1e-5f);
    }
    EXPECT_FALSE(root->enabled);
    // A close-up without scripts opens and closes silently.
    manager.OpenSubscreen("C");
    manager.CloseAll();
    EXPECT_EQ(Calls(*place), "A close=1;A open=1;B close=1;B open=1;");
    // Every close-up's scene that defines the function hears it.
    manager.FireEvent("PING");
    // The event reaches closed close-ups as well: D counts a ping although it was never opened. C
    // has no script and so leaves no count.
    EXPECT_EQ(Calls(*place), "A close=1;A open=1;A ping=1;B close=1;B open=1;B ping=1;D ping=1;");
}

TEST_F(SubscreenManagerTest, ClicksOnTheDimmingLayerOrCloseButtonCloseTheInnermostUnlessBlocked) {
    auto place = Load(Subscreens());
    SubscreenManager& manager = *place->manager;
    manager.OpenSubscreen("A");
    manager.OpenSubscreen("B");
    // Three frames make 0.3 s, longer than the fade of 0.25 s, so both close-ups are fully open
    // before the first click.
    for (int i = 0; i < 3; ++i) Frame(*place);
    // The rows build on each other: each click starts from what the row before left open, and the
    // last two fields give the state after it.
    const struct {
        float x, y;
        bool blocked;
        const char* open;
        const char* current;
    } clicks[] = {
        {20, 24, true, "AB", "B"},
        // The dimming layer closes B; A's controls, held while B was open, did not see it.
        {20, 24, false, "A", "A"},
        {53, 24, true, "A", "A"},
        {53, 24, false, "", "-"},
    };
    for (const auto& c : clicks) {
        // Clicks of their own, not a double click: one closing a close-up
        // would keep its second press from what lies under it.
        for (int i = 0; i < 5; ++i) Frame(*place);
        Click(*place, c.x, c.y, c.blocked);
        EXPECT_EQ(Open(manager), c.open) << c.x << " blocked " << c.blocked;
        EXPECT_EQ(Current(manager), c.current) << c.x << " blocked " << c.blocked;
    }
    // A board's way back is no close control: its clicks are the scene's to answer.
    manager.OpenSubscreen("A");
    manager.OpenSubscreen("B");
    for (int i = 0; i < 3; ++i) Frame(*place);
    // The way back must leave both open whether input is blocked or free, so neither A nor B may
    // take the click as its own.
    for (const bool blocked : {true, false, false}) {
        for (int i = 0; i < 5; ++i) Frame(*place);
        Click(*place, 73, 24, blocked);
        EXPECT_EQ(Open(manager), "AB") << "blocked " << blocked;
    }
    manager.CloseAll();
    // The layer container refusing input refuses clicks too.
    manager.OpenSubscreen("C");
    for (int i = 0; i < 3; ++i) Frame(*place);
    // Here the level does not block input; the scene's own container refuses the click.
    manager.FindSubscreen("C")->GetScene()->GetLayerContainer()->SetAcceptsInput(false);
    Click(*place, 20, 24);
    EXPECT_EQ(Open(manager), "C");
    // A modal window blocks like the level's own flag.
    manager.FindSubscreen("C")->GetScene()->GetLayerContainer()->SetAcceptsInput(true);
    // The cursor is left as set for both frames, so the modal flag alone tells the refused press
    // from the one that closes C.
    world.Cursor(20, 24, true, true);
    Frame(*place, false, true);
    EXPECT_EQ(Open(manager), "C");
    Frame(*place);
    EXPECT_EQ(Open(manager), "");
    // A and B were each opened and closed twice, first closed by clicks and then by CloseAll; both
    // ways run the script once. C came and went without a count.
    EXPECT_EQ(Calls(*place), "A close=2;A open=2;B close=2;B open=2;");
}

TEST_F(SubscreenManagerTest, CloseAllClosesFromTheCurrentOutward) {
    auto place = Load(Subscreens());
    SubscreenManager& manager = *place->manager;
    // With nothing open the call must be harmless and run no script.
    manager.CloseAll();
    EXPECT_EQ(Calls(*place), "");
    manager.OpenSubscreen("A");
    manager.OpenSubscreen("B");
    manager.OpenSubscreen("D");
    // D closed by hand: B is current, and A and B close.
    manager.CloseSubscreen(manager.FindSubscreen("D"));
    manager.CloseAll();
    EXPECT_EQ(Open(manager), "");
    EXPECT_EQ(Current(manager), "-");
    // D's count stays at 1: CloseAll starts from the current close-up, B, and does not close again
    // what was closed by hand.
    EXPECT_EQ(Calls(*place), "A close=1;A open=1;B close=1;B open=1;D close=1;D open=1;");
}

TEST_F(SubscreenManagerTest, TheSavedCloseUpReopensWithEveryEnclosingOneWithoutScripts) {
    auto place = Load(Subscreens());
    SubscreenManagerState state;
    // Filled beforehand, so the empty names below show that SaveState overwrites old values when
    // nothing is open.
    state.current = state.parent = "stale";
    place->manager->SaveState(state);
    EXPECT_EQ(state.current, "");
    EXPECT_EQ(state.parent, "");
    for (const char* name : {"A", "B", "D"}) place->manager->OpenSubscreen(name);
    // Only two names are saved, the current close-up and its parent. A appears in neither, so the
    // restored place has to find it through the nesting in its own level.
    place->manager->SaveState(state);
    EXPECT_EQ(state.current, "D");
    EXPECT_EQ(state.parent, "B");

    auto restored = Load(Subscreens());
    SubscreenManager& manager = *restored->manager;
    manager.LoadState(state);
    EXPECT_EQ(Open(manager), "ABD");
    EXPECT_EQ(Current(manager), "D");
    // The restored place has fresh variables, and none is counted: its scripts already ran when
    // the close-ups were first opened.
    EXPECT_EQ(Calls(*restored), "");
    // The controls are right straight after loading, before the first frame: only the innermost
    // close-up can be closed.
    EXPECT_FALSE(ControlsEnabled(*manager.FindSubscreen("A")));
    EXPECT_FALSE(ControlsEnabled(*manager.FindSubscreen("B")));
    EXPECT_TRUE(ControlsEnabled(*manager.FindSubscreen("D")));
    for (int i = 0; i < 3; ++i) Frame(*restored);
    EXPECT_FLOAT_EQ(manager.FindSubscreen("A")->GetScene()->GetRootWindow()->ownAlpha, 1.0f);
    manager.CloseAll();
    // Closing is not silent after a restore, so there are close counts without open counts.
    EXPECT_EQ(Calls(*restored), "A close=1;B close=1;D close=1;");

    // Names the place lacks are logged and passed over.
    const struct {
        const char* current;
        const char* parent;
        const char* open;
        const char* currentAfter;
        const wchar_t* logged;
    } cases[] = {
        {"Z", "B", "AB", "B", L"LoadState: Current scene does not contain subscreen 'Z'"},
        {"D", "Y", "ABD", "D", L"LoadState: Current scene does not contain subscreen (parent) 'Y'"},
        {"C", "", "C", "C", nullptr},
        {"", "", "", "-", nullptr},
    };
    // An unknown current name falls back to the parent, so "Z" in "B" opens A and B. An unknown
    // parent is logged but does not matter, as D's enclosing ones come from the level. Empty names
    // open nothing and are no error.
    for (const auto& c : cases) {
        auto fresh = Load(Subscreens());
        // Cleared after loading the place, so the error count below belongs to LoadState alone.
        world.ClearLog();
        SubscreenManagerState saved;
        saved.current = c.current;
        saved.parent = c.parent;
        fresh->manager->LoadState(saved);
        EXPECT_EQ(Open(*fresh->manager), c.open) << c.current;
        EXPECT_EQ(Current(*fresh->manager), c.currentAfter) << c.current;
        EXPECT_EQ(world.Count(Kestrix::MessageError), c.logged ? 1u : 0u) << c.current;
        if (c.logged) {
            EXPECT_TRUE(world.Logged(Kestrix::MessageError, c.logged)) << c.current;
        }
    }
}

}  // namespace
