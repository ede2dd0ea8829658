// The mini-games of a level over a recording factory, profile and hint
// system: which game a sequence of shown and hidden host layers opens, what
// completion tells the scripts and the level (with and without a skip,
// twice), soft and hard resets, a name registered twice, and the file
// "base_info.mgs" read whole or not at all.

#include "engine/core/AtomicFile.h"
#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/xml/XMLParser.h"
#include "questengine/minigames/HoAlternativeMinigame.h"
#include "questengine/minigames/HoAlternativeMinigameState.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/minigames/MiniGameCompletionListener.h"
#include "questengine/minigames/MiniGameListener.h"
#include "questengine/minigames/MiniGameStateBase.h"
#include "questengine/minigames/MiniGameStateKeeper.h"
#include "questengine/minigames/MiniGamesFactoryBase.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "scenetools/layers/SceneEventManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/ScenePlayersGroup.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/scene/SceneTestWorld.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/quest/RecordingMiniGames.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace QuestEngine;

namespace {

// Everything the doubles see, in order, as short lines.
using QuestTests::Journal;

// Stands in for a real game and keeps what the manager passes to it. The counters belong to the
// object, so a game made anew starts again from zero refreshes.
class RecordingGame : public MiniGameBase {
public:
    RecordingGame(const MiniGameContext& context, Journal& journal_) : MiniGameBase(context), journal(journal_) {}
    void Refresh(bool inputBlocked, const Kestrix::FrameInput&) override {
        ++refreshes;
        blocked = inputBlocked;
    }
    void Reset() override { journal.push_back("reset " + name); }
    int refreshes = 0;
    bool blocked = false;
    Journal& journal;
};

class RecordingFactory : public MiniGamesFactoryBase {
public:
    explicit RecordingFactory(Journal& journal_) : journal(journal_) {}
    // Writes the journal line, copies the context and remembers the game before handing ownership
    // to the caller.
    std::unique_ptr<MiniGameBase> CreateMiniGame(const std::string& type, const MiniGameContext& context) override {
        journal.push_back("create " + type);
        contexts.push_back(context);
        auto game = std::make_unique<RecordingGame>(context, journal);
        last = game.get();
        ++made;
        return game;
    }
    Journal& journal;
    // Copies, so they can be checked after their games are gone. A reference into this list lasts
    // until the next game is made.
    std::vector<MiniGameContext> contexts;
    // Not owned: it dangles once the manager destroys the game, so tests read it while that game
    // is open.
    RecordingGame* last = nullptr;
    // Games made so far: a new game may take the address of one destroyed.
    int made = 0;
};

class RecordingHints : public MiniGameCompletionListener {
public:
    explicit RecordingHints(Journal& journal_) : journal(journal_) {}
    void OnMiniGameCompleted(const std::string& name) override { journal.push_back("hint " + name); }
    Journal& journal;
};

// A place with three host layers ("safe" inside "room"), and a script that
// counts the completion and kill calls it receives into level variables.
const char* const kPlace =
    "<place><layers><room size='8 8'><safe size='4 4' position='1 1'/><dial size='2 2'/></room>"
    "<box size='6 6' position='20 0'/><crate size='4 4' position='30 0'/></layers><maps/>"
    "<scripts><script file_name='place.lua'/></scripts></place>";

// An empty variable counts as 0, because tonumber gives nil for it, so the first call stores "1".
// The 'skip: ' prefix tells a call that found the skip variable empty ("skip: ") from no call at
// all ("").
const char* const kPlaceScript =
    "local function count(scene, name)\n"
    "  local calls = scene:get_var(name)\n"
    "  scene:set_var(name, tostring((tonumber(calls) or 0) + 1))\n"
    "end\n"
    "function ON_MINI_GAME_COMPLETE_safe(scene)\n"
    "  count(scene, 'complete calls')\n"
    "  scene:set_var('skip seen', 'skip: ' .. scene:get_var('_mini_game_skipped'))\n"
    "end\n"
    "function ON_MINI_GAME_KILL_safe(scene) count(scene, 'kill calls') end\n";

// The entries differ on purpose: the first has a description and no soft reset, the second a soft
// reset and no description, and the third lacks the type that registration demands.
const char* const kLevel =
    "<level><mini_games>"
    "<safe type='dial' description='games/safe' other='x'/>"
    "<box type='lock' is_soft_reset='1'/>"
    "<untyped/>"
    "</mini_games></level>";

class MiniGamesManagerTest : public ::testing::Test {
protected:
    // The script and scene files must be on disk before AddScene reads them, and the texts are
    // loaded before any game asks for its description. The log is cleared last, so the tests count
    // their own messages and not those of the set-up.
    MiniGamesManagerTest() {
        world.Write("data/scenes/place/place.lua", kPlaceScript);
        world.Write("data/scenes/place/place.xml", kPlace);
        world.Write("data/texts/games.xml", "<texts language='english'><games><safe t='Open the safe'/></games></texts>");
        world.textTool->LoadTexts("data\\texts\\games.xml");
        group = std::make_unique<SceneTools::ScenePlayersGroup>(world.keeper.get(), world.textTool.get(), nullptr,
                                                                &variables, &events);
        place = group->AddScene("data\\scenes\\place\\place.xml", world.gui->GetMiddleLayer(), nullptr, nullptr, "");
        level = Parse("data/levels/levels.xml", kLevel);
        profile.hints = &hints;
        world.ClearLog();
    }

    // The caller owns the tree and must keep it while a manager or context uses its nodes; the
    // fixture's level outlives the managers the tests create.
    std::unique_ptr<GameTools::XMLNode<char>> Parse(const std::string& name, const std::string& text) {
        GameTools::XMLNode<char>* root = nullptr;
        GameTools::XMLParser().ParseFile(world.Write(name, text), root);
        return std::unique_ptr<GameTools::XMLNode<char>>(root);
    }

    // Each manager is new, but the variables, scenes, factory and profile are the fixture's, so
    // what one manager leaves there is visible to the next.
    std::unique_ptr<MiniGamesManager> Manager(GameTools::XMLNode<char>* levelNode) {
        return std::make_unique<MiniGamesManager>(nullptr, &listener, levelNode, factory, world.keeper.get(),
                                                  variables, *group, nullptr, world.textTool.get(), profile);
    }

    SceneTools::SceneLayer* Layer(const char* path) { return place->GetLayer(path); }

    // Sets the layer's own flag and then passes the change on with UpdateVisibility. A host shown
    // this way still counts as hidden while its parent is hidden.
    void Show(const char* path, bool shown) {
        Kestrix::GUIWindow* window = Layer(path)->GetWindow();
        window->visible = shown;
        window->UpdateVisibility();
    }

    std::string OpenName(const MiniGamesManager& manager) const {
        return manager.GetOpenMiniGame() ? manager.GetOpenMiniGame()->GetName() : "-";
    }

    // Counts exact matches among the plain messages since the last ClearLog, so a test can tell
    // one announcement from two.
    size_t Logged(const std::wstring& text) const {
        size_t count = 0;
        for (const std::wstring& message : world.Messages(Kestrix::MessagePlain)) count += message == text;
        return count;
    }

    // Declaration order matters: the scenes are destroyed before the variables, events and world
    // they were given, and the journal exists before the four recorders that hold a reference to
    // it.
    SceneTests::SceneTestWorld world;
    SceneTools::SceneVariableManager variables;
    SceneTools::SceneEventManager events;
    std::unique_ptr<SceneTools::ScenePlayersGroup> group;
    SceneTools::ScenePlayer* place = nullptr;
    std::unique_ptr<GameTools::XMLNode<char>> level;
    Journal journal;
    RecordingFactory factory{journal};
    QuestTests::RecordingMiniGameProfile profile{journal};
    RecordingHints hints{journal};
    QuestTests::RecordingMiniGameListener listener{journal};
};

// Walks one manager through a series of frames, each row starting from the layers and the open
// game that the row before left behind.
TEST_F(MiniGamesManagerTest, TheFirstRegisteredShownHostOpensItsGameAndHidingItClosesIt) {
    auto manager = Manager(level.get());
    manager->RegisterMiniGame(nullptr, place, "safe", Layer("room/safe"));
    manager->RegisterMiniGame(Layer("crate"), place, "box", Layer("box"));
    EXPECT_EQ(variables.GetVar(MiniGamesManager::kSkippedVariable), "");
    // The reset variable must exist already, although nobody has asked for a reset.
    EXPECT_TRUE(variables.HasVar(MiniGamesManager::kResetVariable));
    // Both hosts start out shown, so they are hidden to begin with no game open. The crate stays
    // shown without effect, being the box's click area and not a host.
    for (const char* path : {"room/safe", "box"}) Show(path, false);
    const struct {
        const char* show;  // a layer to show or (with '-') hide, or fade out ('~') or in ('+'), before the frame
        const char* open;
        Journal journal;
    } frames[] = {
        {"", "-", {}},
        {"box", "box", {"create lock", "restore box", "opened box"}},
        // The earlier registration does not push out a game already open.
        {"room/safe", "box", {}},
        // Closing and opening in one frame.
        {"-box", "safe", {"closed box", "store box", "create dial", "restore safe", "opened safe"}},
        // A hidden parent hides the host.
        {"-room", "-", {"closed safe", "store safe"}},
        {"box", "box", {"create lock", "restore box", "opened box"}},
        {"room", "box", {}},
        {"-box", "safe", {"closed box", "store box", "create dial", "restore safe", "opened safe"}},
        // A parent faded out (a closed close-up stays visible at alpha 0)
        // hides the host too; faded in again, it shows it.
        {"~room", "-", {"closed safe", "store safe"}},
        {"+room", "safe", {"create dial", "restore safe", "opened safe"}},
    };
    for (size_t i = 0; i < std::size(frames); ++i) {
        // The first character selects the action and the rest is the path: "~room" sets the alpha
        // of "room" to 0, "-box" hides "box", and a plain path shows the layer.
        const std::string show = frames[i].show;
        if (!show.empty() && (show[0] == '~' || show[0] == '+'))
            Layer(show.c_str() + 1)->GetWindow()->SetAlpha(show[0] == '+' ? 1.0f : 0.0f);
        else if (!show.empty())
            Show(show[0] == '-' ? show.c_str() + 1 : show.c_str(), show[0] != '-');
        // Emptied for each row, so the comparison covers what this one Update did, including its
        // order.
        journal.clear();
        manager->Update(false, false, false, Kestrix::FrameInput{});
        EXPECT_EQ(OpenName(*manager), frames[i].open) << "frame " << i;
        EXPECT_EQ(journal, frames[i].journal) << "frame " << i;
    }
    // The context of the open game: its host, and the host as click area
    // when none was given; the box's own click area.
    const MiniGameContext& safe = factory.contexts.back();
    EXPECT_EQ(safe.hostWindow, Layer("room/safe")->GetWindow());
    EXPECT_EQ(safe.clickAreaWindow, Layer("room/safe")->GetWindow());
    // The game also learns the scene of its host and the whole group, as well as the hint system
    // taken from the profile.
    EXPECT_EQ(safe.hostScene, place);
    EXPECT_EQ(safe.scenes, group.get());
    EXPECT_EQ(safe.hintSystem, &hints);
    // The factory receives the level's own element, so an attribute meant for one kind of game
    // reaches that game.
    EXPECT_EQ(std::string(safe.node->GetAttribute("other")), "x");
    // The first context belongs to the box, opened in the second row, and shows that a given click
    // area is kept.
    EXPECT_EQ(factory.contexts.front().clickAreaWindow, Layer("crate")->GetWindow());
    // The game opened in three rows: twice when the box was hidden and once when the room faded in
    // again.
    EXPECT_EQ(Logged(L"Opening mini game 'safe'..."), 3u);

    // Refresh hears of any blocking flag.
    const bool flags[][3] = {{true, false, false}, {false, true, false}, {false, false, true}, {false, false, false}};
    for (const auto& f : flags) {
        manager->Update(f[0], f[1], f[2], Kestrix::FrameInput{});
        EXPECT_EQ(factory.last->blocked, f[0] || f[1] || f[2]);
    }
    // Leaving the level closes the open game and keeps its state.
    journal.clear();
    // Destroys the manager with the game still open. The journal shows the same order as an
    // ordinary close: the listener hears first, then the state is stored.
    manager.reset();
    EXPECT_EQ(journal, (Journal{"closed safe", "store safe"}));
}

// Plays the same game twice with one manager, first to its proper end and then skipped, and
// reopens it each time from the kept state.
TEST_F(MiniGamesManagerTest, CompletionIsReportedOnceAndOnlyWithoutASkip) {
    auto manager = Manager(level.get());
    manager->RegisterMiniGame(nullptr, place, "safe", Layer("room/safe"));
    const std::string completeVariable = std::string(MiniGamesManager::kCompleteVariablePrefix) + "safe";
    const std::wstring separator = L":===================================";
    for (const bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skipped" : "played");
        // The played round leaves "1" in both variables; they are emptied so that the skipped
        // round is judged by its own calls.
        variables.SetVar(completeVariable, "");
        variables.SetVar("complete calls", "");
        // Without this the second round would open from the state the first one stored, already
        // completed, and there would be nothing left to complete.
        profile.states.clear();
        world.ClearLog();
        Show("room/safe", true);
        manager->Update(false, false, false, Kestrix::FrameInput{});
        // Valid until the frame that closes the game; after that the pointer must be fetched
        // again.
        MiniGameBase* game = manager->GetOpenMiniGame();
        ASSERT_NE(game, nullptr);
        EXPECT_TRUE(game->IsSkipAllowed());
        journal.clear();
        // The skip was pressed frames before the game ends (a game that plays
        // its skip out): the frame's mark is gone, the scripts still hear it.
        if (skip) variables.SetVar(MiniGamesManager::kSkippedVariable, "1");
        manager->Update(false, false, false, Kestrix::FrameInput{});
        EXPECT_EQ(variables.GetVar(MiniGamesManager::kSkippedVariable), "");
        // Twice: the second call changes nothing.
        game->Complete(skip);
        game->Complete(!skip);
        EXPECT_EQ(journal, Journal{"hint safe"});
        EXPECT_EQ(variables.GetVar("complete calls"), "1");
        // The variable was empty just before Complete, so the "1" the script reads in the skipped
        // round comes from the argument of the call.
        EXPECT_EQ(variables.GetVar("skip seen"), skip ? "skip: 1" : "skip: ");
        EXPECT_TRUE(game->IsCompleted());
        EXPECT_EQ(game->WasSkipped(), skip);
        EXPECT_FALSE(game->IsSkipAllowed());
        // Two frames, because completion is announced by Update: the second one would log the
        // separator again if the announcement were not limited to once per opening.
        for (int frame = 0; frame < 2; ++frame) manager->Update(false, false, false, Kestrix::FrameInput{});
        EXPECT_EQ(variables.GetVar(completeVariable), skip ? "" : "1");
        // The separator line is counted as the sign of an announcement. A skipped game gets none,
        // and its complete variable stays empty.
        EXPECT_EQ(Logged(separator), skip ? 0u : 1u);
        EXPECT_EQ(variables.GetVar(MiniGamesManager::kSkippedVariable), "");

        // Closed and opened again: the kept state says completed, so a game
        // played to its end is announced again, once.
        Show("room/safe", false);
        // Hiding needs a frame of its own: Update compares what is shown when it runs, so hiding
        // and showing between two calls would leave the game open.
        manager->Update(false, false, false, Kestrix::FrameInput{});
        // Emptied so that a "1" found later must come from the reopened game.
        variables.SetVar(completeVariable, "");
        Show("room/safe", true);
        manager->Update(false, false, false, Kestrix::FrameInput{});
        manager->Update(false, false, false, Kestrix::FrameInput{});
        EXPECT_TRUE(manager->GetOpenMiniGame()->IsCompleted());
        EXPECT_FALSE(manager->GetOpenMiniGame()->IsSkipAllowed());
        EXPECT_EQ(variables.GetVar(completeVariable), skip ? "" : "1");
        // The log is not cleared inside a round, so the played game shows 2: one line from the
        // first opening and one from the second.
        EXPECT_EQ(Logged(separator), skip ? 0u : 2u);
        Show("room/safe", false);
        // Closes the game, so the next round starts with a newly made one.
        manager->Update(false, false, false, Kestrix::FrameInput{});
    }
}

// Runs the same request against both kinds of game. The journal tells how each was reset, and the
// cursor flag and the factory's count tell whether the object was replaced.
TEST_F(MiniGamesManagerTest, AResetRequestResetsASoftGameOrMakesAFreshOne) {
    auto manager = Manager(level.get());
    manager->RegisterMiniGame(nullptr, place, "box", Layer("box"));
    manager->RegisterMiniGame(nullptr, place, "safe", Layer("room/safe"));
    Show("room/safe", false);
    const struct {
        const char* host;
        const char* other;
        Journal journal;
        bool sameObject;
    } cases[] = {
        {"box", "room/safe", {"reset box"}, true},
        // Not soft: made anew through the factory, without the kept state or the listener.
        {"room/safe", "box", {"create dial"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        Show(c.other, false);
        Show(c.host, true);
        manager->Update(false, false, false, Kestrix::FrameInput{});
        // Serves as a mark on the object: a soft reset leaves the cursor hidden, while a new game
        // starts with it visible.
        factory.last->SetCursorVisible(false);
        const int made = factory.made;
        journal.clear();
        // Any text that is not empty asks for a reset; the value itself has no meaning.
        variables.SetVar(MiniGamesManager::kResetVariable, "any text");
        manager->Update(false, false, false, Kestrix::FrameInput{});
        EXPECT_EQ(journal, c.journal);
        EXPECT_EQ(manager->GetOpenMiniGame(), factory.last);
        EXPECT_EQ(factory.made - made, c.sameObject ? 0 : 1);
        // The soft game has seen two frames by now but has been refreshed in one of them. The new
        // game is refreshed in the same frame in which it replaces the old one.
        EXPECT_EQ(factory.last->refreshes, 1);
        EXPECT_EQ(manager->GetOpenMiniGame()->IsCursorVisible(), !c.sameObject);
        // The request is used up by the frame that serves it; left in place, it would reset the
        // game again on the next frame.
        EXPECT_EQ(variables.GetVar(MiniGamesManager::kResetVariable), "");
        Show(c.host, false);
        // Closes this game before the next row, since an open game is not pushed out by another
        // host being shown.
        manager->Update(false, false, false, Kestrix::FrameInput{});
    }
}

// Two hosts share one name, so the manager has to tell their configs apart by more than the name.
TEST_F(MiniGamesManagerTest, ANameRegisteredTwiceOpensTheGameOfTheShownHostOnce) {
    auto manager = Manager(level.get());
    manager->RegisterMiniGame(nullptr, place, "safe", Layer("room/safe"));
    manager->RegisterMiniGame(nullptr, place, "safe", Layer("crate"));
    // A search by name returns the earliest registration, although the game opened below belongs
    // to the second one.
    EXPECT_EQ(manager->FindConfig("safe"), manager->GetConfigs()[0].get());
    // Leaves the crate as the one shown host, so the second registration is the one that opens.
    Show("room/safe", false);
    // Three frames but one opening in the journal: looking the open game up by name would find the
    // hidden host and could close and reopen it.
    for (int frame = 0; frame < 3; ++frame) manager->Update(false, false, false, Kestrix::FrameInput{});
    EXPECT_EQ(journal, (Journal{"create dial", "restore safe", "opened safe"}));
    EXPECT_EQ(manager->GetOpenConfig(), manager->GetConfigs()[1].get());
    EXPECT_EQ(factory.contexts.back().hostWindow, Layer("crate")->GetWindow());
}

// The rows fail one step further each time: no mini_games element, no entry of that name, and an
// entry without a type.
TEST_F(MiniGamesManagerTest, RegistrationAbortsOnAMissingEntryOrType) {
    auto noGames = Parse("data/levels/empty.xml", "<level/>");
    const struct {
        GameTools::XMLNode<char>* levelNode;
        const char* name;
        const wchar_t* text;
    } cases[] = {
        {noGames.get(), "safe", L"The level node does not contain mini games sub node in levels.xml!"},
        {level.get(), "vault", L"Can't find mini game 'vault' config in levels.xml!"},
        {level.get(), "untyped", L"Mini game 'untyped' has no type in levels.xml!"},
    };
    for (const auto& c : cases) {
        // A new manager for each row, so the empty list checked at the end speaks for that row's
        // registration alone.
        auto manager = Manager(c.levelNode);
        EXPECT_THROW(manager->RegisterMiniGame(nullptr, place, c.name, Layer("box")), Kestrix::FatalError);
        EXPECT_TRUE(world.Logged(Kestrix::MessageFatal, c.text)) << c.name;
        // The failure comes before anything is added, so no half-made config stays behind.
        EXPECT_TRUE(manager->GetConfigs().empty());
    }
}

// Uses the base class directly, without manager, profile or factory. The context is filled by
// hand, and its hint system is left unset.
TEST_F(MiniGamesManagerTest, TheBaseGameKeepsItsWindowDescriptionCursorAndCloseVariable) {
    MiniGameContext context;
    context.node = level->GetChild("mini_games")->GetChild("safe");
    context.textTool = world.textTool.get();
    context.variables = &variables;
    context.scenes = group.get();
    context.hostWindow = Layer("room/safe")->GetWindow();
    {
        // The inner block destroys both games before the host's children are checked after it.
        MiniGameBase game(context);
        EXPECT_EQ(game.GetName(), "safe");
        // The description 'games/safe' is a path into the texts loaded by the fixture, not the
        // text to show.
        EXPECT_EQ(game.GetDescription(), L"Open the safe");
        EXPECT_EQ(game.GetCompletedVariableName(), "_mini_game_completed-safe");
        EXPECT_FALSE(game.IsSoftReset());
        EXPECT_EQ(game.GetWindow()->GetParent(), context.hostWindow);
        // The game's window takes its size from the host layer, which is 4 wide.
        EXPECT_FLOAT_EQ(game.GetWindow()->GetSize().x, 4.0f);
        // The constructor already writes "yes", so scripts can read the variable before anyone
        // calls SetCloseAllowed.
        EXPECT_EQ(variables.GetVar(MiniGameBase::kCloseAllowedVariable), "yes");
        game.SetCloseAllowed(false);
        EXPECT_EQ(variables.GetVar(MiniGameBase::kCloseAllowedVariable), "no");
        EXPECT_FALSE(game.IsCloseAllowed());
        game.SetVisible(false);
        EXPECT_FALSE(game.GetWindow()->effectiveVisible);
        EXPECT_TRUE(game.IsCursorVisible());
        EXPECT_EQ(game.GetCursorName(), "");
        EXPECT_FALSE(game.GetExtraFlag());
        // Without a hint system completion still reaches the scripts.
        game.Complete(false);
        EXPECT_EQ(variables.GetVar("complete calls"), "1");
        game.Kill();
        // The second call must not run the kill script again; the count below stays at "1".
        game.Kill();
        EXPECT_FALSE(game.IsAlive());
        EXPECT_EQ(variables.GetVar("kill calls"), "1");

        auto state = game.CreateState();
        // The game is completed by now, but CreateState returns a blank state. Copying the flags
        // is the work of SaveState.
        EXPECT_FALSE(state->completed || state->skipAllowed || state->skipped);
        game.SaveState(*state);
        EXPECT_TRUE(state->completed);
        EXPECT_FALSE(state->skipAllowed);
        // A second game takes over the stored flags: completed arrives as set, and with it the
        // skip stays refused.
        MiniGameBase other(context);
        other.LoadState(*state);
        EXPECT_TRUE(other.IsCompleted());
        EXPECT_FALSE(other.IsSkipAllowed());
    }
    // The windows went with the games.
    EXPECT_TRUE(context.hostWindow->GetChildren().empty());

    context.node = level->GetChild("mini_games")->GetChild("box");
    MiniGameBase box(context);
    // The box has no description attribute and gets this fixed text instead.
    EXPECT_EQ(box.GetDescription(), L"mini game description");
    EXPECT_TRUE(box.IsSoftReset());
}

TEST_F(MiniGamesManagerTest, TheAlternativeGameBaseAnswersThatNothingHappened) {
    {
        // The block ends the game's life before the log is compared, so the destructor's line is
        // there too.
        HoAlternativeMinigame game(world.textTool.get(), &variables, world.keeper.get(), nullptr, nullptr);
        std::vector<AlternativeHintTarget> targets;
        game.GetHintTargets(targets);
        EXPECT_TRUE(targets.empty());
        EXPECT_FALSE(game.IsFinished());
        EXPECT_FALSE(game.HasFoundItem());
        EXPECT_TRUE(game.IsCursorVisible());
        // Unlike MiniGameBase, which answers with an empty name, this base names a cursor.
        EXPECT_EQ(game.GetCursorName(), "default");
        EXPECT_NE(game.CreateState(), nullptr);
    }
    // The comparison covers the whole list, so any further plain message from the calls above
    // would fail it.
    EXPECT_EQ(world.Messages(Kestrix::MessagePlain),
              (std::vector<std::wstring>{L"HoAlternativeMinigame", L"~HoAlternativeMinigame"}));
}

class MiniGameStateFileTest : public ::testing::Test {
protected:
    // The same place as FilePath below, but as the wide folder name that Save and Load take; the
    // file name is added by them.
    std::wstring Folder() const { return Kestrix::FromUtf8(engine.DataPath()) + L"\\jx\\safe"; }
    std::string FilePath() const { return engine.DataPath() + "/jx/safe/base_info.mgs"; }

    TestSupport::HeadlessEngine engine;
};

// Each row starts from a state with all flags set, so a flag that turns false shows that the file
// was applied.
TEST_F(MiniGameStateFileTest, TheThreeBytesRoundTripAndAnythingElseAppliesNothing) {
    const struct {
        const char* label;
        // The rows with zero bytes pass an explicit length, because a string made from the bare
        // literal would end at its first zero.
        std::string bytes;  // null for no file
        // Tells a missing file from an empty one, as both rows have no bytes.
        bool exists;
        bool completed, skipAllowed, skipped;  // the state afterwards, from all set
    } cases[] = {
        {"00 01 00", std::string("\0\1\0", 3), true, false, true, false},
        {"00 00 00", std::string("\0\0\0", 3), true, false, false, false},
        // Only 0 and 1 are written: any other byte is damage, not a set flag.
        {"01 00 02", std::string("\1\0\2", 3), true, true, true, true},
        {"FF FF 00", std::string("\xFF\xFF\0", 3), true, true, true, true},
        {"missing", "", false, true, true, true},
        {"two bytes", std::string("\0\0", 2), true, true, true, true},
        {"four bytes", std::string("\0\0\0\0", 4), true, true, true, true},
        {"empty", "", true, true, true, true},
    };
    for (const auto& c : cases) {
        // Removes the file of the row before, which the "missing" row would otherwise read. On the
        // first row there is nothing to remove, and the result is ignored.
        std::remove(FilePath().c_str());
        if (c.exists) engine.Write("jx/safe/base_info.mgs", c.bytes);
        MiniGameStateBase state;
        // Also catches a file applied in part: if "01 00 02" were taken byte by byte, skipAllowed
        // would be false before the bad third byte was met.
        state.completed = state.skipAllowed = state.skipped = true;
        state.Load(Folder());
        EXPECT_EQ(state.completed, c.completed) << c.label;
        EXPECT_EQ(state.skipAllowed, c.skipAllowed) << c.label;
        EXPECT_EQ(state.skipped, c.skipped) << c.label;
    }
    EXPECT_TRUE(engine.Logged(Kestrix::MessageError, L"file size (2), expected 3"));
    // The offset counts from 0, so this is the third byte of "01 00 02".
    EXPECT_TRUE(engine.Logged(Kestrix::MessageError, L"flag byte 2 at offset 2, expected 0 or 1"));
    // FF is reported as 255 and not as -1, and reading stops at the first bad byte of the two.
    EXPECT_TRUE(engine.Logged(Kestrix::MessageError, L"flag byte 255 at offset 0, expected 0 or 1"));
    EXPECT_TRUE(engine.Logged(Kestrix::MessagePlain, L"Failed to open"));

    // Written as completed, skip allowed, skipped.
    MiniGameStateBase state;
    // The middle flag, skipAllowed, keeps its default of false, which gives the bytes 1, 0, 1.
    // Unequal neighbours would show a change in the order.
    state.completed = true;
    state.skipped = true;
    state.Save(Folder());
    EXPECT_EQ(TestSupport::ReadFile(FilePath()), std::string("\1\0\1", 3));
    MiniGameStateBase back;
    back.Load(Folder());
    EXPECT_TRUE(back.completed && back.skipped && !back.skipAllowed);
}

// A save that cannot finish must leave the earlier file whole, so a player keeps the last good
// state.
TEST_F(MiniGameStateFileTest, AFailedSaveIsLoggedAndKeepsTheOldFile) {
    engine.Write("jx/safe/base_info.mgs", std::string("\0\1\0", 3));
    Kestrix::AtomicFileHooks fullDisk;
    // No space at all, so writing the three bytes fails. The hooks apply until the scoped object
    // ends with the test.
    fullDisk.diskSpace = 0;
    TestSupport::ScopedGlobal<Kestrix::AtomicFileHooks> hooks(&fullDisk);
    MiniGameStateBase state;
    // Would be saved as 1, 0, 0, which differs from the 0, 1, 0 on disk, so a replaced file could
    // not pass unnoticed.
    state.completed = true;
    state.Save(Folder());
    EXPECT_TRUE(engine.Logged(Kestrix::MessageError, L"Saving mini game state failed: Failed to write 3 bytes"));
    EXPECT_EQ(TestSupport::ReadFile(FilePath()), std::string("\0\1\0", 3));
}

// The name becomes part of a path, so anything that could lead out of the profile's folder is
// refused: parent steps, separators, a drive prefix and the empty name.
TEST_F(MiniGameStateFileTest, OnlyAPlainNameBecomesTheGamesFolder) {
    std::wstring folder;
    EXPECT_TRUE(MiniGameStateBase::GetFolder(L"p\\jx", "safe", folder));
    EXPECT_EQ(folder, L"p\\jx\\safe");
    for (const char* name : {"..", "..\\..\\x", "a/b", "C:x", ""}) {
        // Set again for each name, to show that a refusal leaves the caller's string as it was.
        folder = L"unchanged";
        EXPECT_FALSE(MiniGameStateBase::GetFolder(L"p\\jx", name, folder)) << name;
        EXPECT_EQ(folder, L"unchanged");
    }
    EXPECT_TRUE(engine.Logged(Kestrix::MessageError, L"Mini game '..' cannot be saved"));
}

}  // namespace
