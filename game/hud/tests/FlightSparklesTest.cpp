// Found objects flying to the list, and sparkles on hidden objects.

#include "engine/core/MessageManager.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/hud/EffectsFactory.h"
#include "game/hud/GroupTitle.h"
#include "game/hud/GroupsDisplayList.h"
#include "game/hud/HiddenObjectFlight.h"
#include "game/hud/Sparkles.h"
#include "tools/testsupport/hud/HudWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"
#include "gametools/Spline.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/effects/Pyro.h"
#include "scenetools/layers/SceneLayer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

using Kestrix::Vector2;
using TheGame::GroupTitle;
using TheGame::HiddenObjectFlight;

// Two objects in a place scene, and the two animations a flight plays.
const char* const kPlace =
    "<place><layers><room size='1024 768'><cup size='40 40' position='600 450'/>"
    "<lamp size='40 40' position='100 500'/></room></layers>"
    "<animations><collect_item_ho_0><fade time='0.5' alpha='1 1'/></collect_item_ho_0>"
    "<collect_item_ho_1><fade time='0.2' alpha='1 1'/></collect_item_ho_1></animations><maps/></place>";

// Flies objects from a small place scene to a real list panel. Step moves the HUD, the list and
// the listed flights together, so a test has to put its flight into flights to see it move.
class FlightTest : public ::testing::Test {
protected:
    FlightTest() {
        scene = hud.world.MakeScene(kPlace, "data/scenes/s/s.xml", &hud.variables);
        scene->Start();
        groups = hud.Groups(2);
        list = std::make_unique<TheGame::GroupsDisplayList>(hud.upper.get(), hud.world.soundLibrary.get(),
                                                            hud.world.keeper.get(), hud.world.textTool.get(),
                                                            groups.get(), &hud.variables);
        // The panel at rest.
        for (int i = 0; i < 5; ++i) Step(0.1f);
        // Sounds played while the panel came to rest are forgotten, so the counts in the tests
        // belong to the flights.
        hud.world.ClearLog();
    }

    // The title may be null, and so may the list when withList is false; the flight then picks
    // another goal. The group is the first one in each case.
    std::unique_ptr<HiddenObjectFlight> Fly(const char* layer, GroupTitle* title, bool withList = true) {
        return std::make_unique<HiddenObjectFlight>(hud.world.soundLibrary.get(), scene.get(), hud.world.keeper.get(),
                                                    groups->GetGroups()[0].get(), title, scene->GetLayer(layer),
                                                    hud.upper.get(), withList ? list.get() : nullptr);
    }
    void Step(float seconds) {
        hud.Frame(seconds);
        // The list goes first. A pulse started by a landing flight is thus still in its first
        // state when the test looks at it; the other way round the title would already have moved
        // on by a step.
        list->Update(false, QuestTests::ThisFrame().timeStep);
        for (HiddenObjectFlight* flight : flights) flight->Update(QuestTests::ThisFrame().timeStep);
    }

    HudTests::HudWorld hud;
    std::unique_ptr<SceneTools::ScenePlayer> scene;
    std::unique_ptr<QuestEngine::GroupManager> groups;
    std::unique_ptr<TheGame::GroupsDisplayList> list;
    // Plain pointers to flights that the tests own. An entry must be taken out before its flight
    // is destroyed if Step is to be called again.
    std::vector<HiddenObjectFlight*> flights;
};

TEST_F(FlightTest, LandsAfterTheCollectAnimationAndTwelveHundredPixelsASecond) {
    GroupTitle* title = list->GetShown()[0].get();
    auto flight = Fly("room/cup", title);
    flights.push_back(flight.get());
    Kestrix::GUIWindow* object = scene->GetLayer("room/cup")->GetWindow();
    // The object's window moves out of its room into the flight's own window, yet stays at the
    // same place on screen.
    EXPECT_EQ(object->GetParent(), flight->GetFlightWindow());
    // Not moved on screen, and one step in front of the title.
    EXPECT_TRUE(HudTests::Near(object->GetAbsolutePosition(), Vector2(600.0f, 450.0f)));
    EXPECT_NEAR(object->GetZ(), title->GetWindow()->GetZ() - 0.01f, 1e-3f);

    const float length = flight->GetLength();
    // An assertion that ends the test, as the landing time is worked out from this length and
    // later checks would mean nothing with a wrong one.
    ASSERT_GT(length, 500.0f);
    ASSERT_LT(length, 800.0f);
    // The flight waits first and then moves at constant speed. At the twelve hundred pixels a
    // second of the test's name, a path of 600 takes 0.5 s on top of the wait.
    const float landing = HiddenObjectFlight::kWaitTime + length / HiddenObjectFlight::kSpeed;
    float time = 0.0f;
    // Stops between 5 and 15 ms before the landing. The flight is still in the air here, and the
    // two steps of 10 ms that follow carry it 5 to 15 ms past the landing, so the test does not
    // depend on the exact frame.
    while (time + 0.01f < landing - 0.005f) {
        Step(0.01f);
        time += 0.01f;
    }
    EXPECT_FALSE(flight->IsLanded());
    EXPECT_EQ(hud.Played("sounds/ho_item_fly"), 1u);
    Step(0.01f);
    Step(0.01f);
    EXPECT_TRUE(flight->IsLanded());
    EXPECT_EQ(title->GetPulseState(), GroupTitle::PulseGrow);
    EXPECT_EQ(hud.Played("sounds/ho_item_land"), 1u);
    // The trail stops making particles on landing, but the flight lives on for about a second,
    // which gives those already out time to fade.
    EXPECT_FALSE(flight->GetTrail()->emitting);
    // The object's centre is on the title's centre.
    EXPECT_TRUE(HudTests::Near(object->GetAbsolutePosition() + object->GetSize() * 0.5f, title->GetCentre(), 0.5f));

    time += 0.02f;
    // Ends between 0.99 and 1 s after the computed landing; the step of 0.02 s then crosses the
    // full second, after which the flight is finished.
    while (time < landing + 0.99f) {
        Step(0.01f);
        time += 0.01f;
    }
    EXPECT_FALSE(flight->IsFinished());
    Step(0.02f);
    EXPECT_TRUE(flight->IsFinished());
    // The list of flights is emptied before the flight is destroyed, so no dangling pointer is
    // left for Step.
    flights.clear();
    flight.reset();
    // Once the flight is gone the window is back under its room, but fully transparent, so the
    // found object does not reappear in the place.
    EXPECT_EQ(object->GetParent(), scene->GetLayer("room")->GetWindow());
    EXPECT_FLOAT_EQ(object->ownAlpha, 0.0f);
}

TEST_F(FlightTest, TwoFlightsPulseTheirTitleTwice) {
    GroupTitle* title = list->GetShown()[0].get();
    auto first = Fly("room/cup", title);
    flights.push_back(first.get());
    // The second flight starts half a second after the first, so the two landings come in
    // different frames and each can be seen by itself.
    Step(0.5f);
    auto second = Fly("room/lamp", title);
    flights.push_back(second.get());
    int pulses = 0;
    bool wasLanded[2] = {false, false};
    // The limit of 300 steps, 3 s in all, ends the loop even if a flight never lands; the count
    // below then fails.
    for (int i = 0; i < 300 && !(first->IsLanded() && second->IsLanded()); ++i) {
        Step(0.01f);
        for (int f = 0; f < 2; ++f) {
            // Looks for the frame in which a flight turns landed, so each landing is counted once,
            // and asks that the title is growing in that same frame.
            if (flights[size_t(f)]->IsLanded() && !wasLanded[f]) {
                wasLanded[f] = true;
                EXPECT_EQ(title->GetPulseState(), GroupTitle::PulseGrow);
                ++pulses;
            }
        }
    }
    EXPECT_EQ(pulses, 2);
    EXPECT_EQ(hud.Played("sounds/ho_item_land"), 2u);
}

TEST_F(FlightTest, WithoutATitleItFliesToThePanelOrTheScreenCentre) {
    auto toPanel = Fly("room/cup", nullptr);
    const Kestrix::GUIWindow* paper = list->GetPaper()->GetControl();
    const Vector2 panelCentre = paper->GetAbsolutePosition() + paper->GetSize() * 0.5f;
    // The point at the full length is the end of the path, so the goal is known without flying
    // there.
    EXPECT_TRUE(HudTests::Near(toPanel->GetPath().GetPoint(toPanel->GetLength()), panelCentre, 0.5f));
    flights.push_back(toPanel.get());
    for (int i = 0; i < 40; ++i) Step(0.1f);
    EXPECT_TRUE(toPanel->IsFinished());
    flights.clear();
    toPanel.reset();

    // With neither a title nor a list the goal is the middle of the 1024 by 768 screen: 512, 384.
    auto toCentre = Fly("room/lamp", nullptr, false);
    EXPECT_TRUE(HudTests::Near(toCentre->GetPath().GetPoint(toCentre->GetLength()), Vector2(512.0f, 384.0f), 0.5f));
}

// One layer for each outcome of the factory: o carries the sparkles attribute, q names an effect
// the factory does not know, and r asks for nothing.
class SparklesTest : public ::testing::Test {
protected:
    SparklesTest() {
        // Copies the real particle file into the test's data, under the path where the scene's
        // layers look for it.
        std::ifstream effect(std::string(KX_SAMPLE_DATA_ROOT) + "/data/scenes/common/particles/sparks.pyro",
                             std::ios::binary);
        hud.world.Write("data/scenes/common/particles/sparks.pyro",
                        std::string(std::istreambuf_iterator<char>(effect), std::istreambuf_iterator<char>()));
        scene = hud.world.MakeScene("<p><layers><o sparkles='1' effect_file='sparks.pyro' size='40 40'/>"
                                    "<q effect='sparkles' size='40 40'/><r size='4 4'/></layers>"
                                    "<animations/><maps/></p>",
                                    "data/scenes/p/p.xml", &hud.variables);
        hud.world.ClearLog();
    }
    HudTests::HudWorld hud;
    std::unique_ptr<SceneTools::ScenePlayer> scene;
    // The factory takes the address of this flag, so a test can switch the option after an effect
    // was made. It has to be declared before the factory.
    bool option = false;
    TheGame::EffectsFactory factory{hud.world.keeper.get(), &hud.variables, &option};
};

TEST_F(SparklesTest, FactoryMakesSparklesOnlyForTheAttribute) {
    std::unique_ptr<SceneTools::SceneEffectBase> sparkles(factory.CreateEffect(scene->GetLayer("o")));
    EXPECT_NE(dynamic_cast<TheGame::Sparkles*>(sparkles.get()), nullptr);
    // A layer that asks for no effect gives null without a word; an unknown effect also gives
    // null, but logs one error.
    EXPECT_EQ(factory.CreateEffect(scene->GetLayer("r")), nullptr);
    EXPECT_EQ(hud.Errors(L"defines unknown effect"), 0u);
    EXPECT_EQ(factory.CreateEffect(scene->GetLayer("q")), nullptr);
    EXPECT_EQ(hud.Errors(L"Layer 'q' defines unknown effect!"), 1u);
}

TEST_F(SparklesTest, SparklesFollowTheOptionAndTheLayerInTheNextFrame) {
    std::unique_ptr<SceneTools::SceneEffectBase> effect(factory.CreateEffect(scene->GetLayer("o")));
    auto* sparkles = dynamic_cast<TheGame::Sparkles*>(effect.get());
    ASSERT_NE(sparkles, nullptr);
    Kestrix::GUIWindow* window = scene->GetLayer("o")->GetWindow();
    struct Step {
        bool option;
        bool enabled;
        // The mahjong board plays the search: the sparkles go on.
        bool alternative;
        bool loaded;
    };
    const Step steps[] = {{false, true, false, false}, {true, true, false, true}, {true, false, false, false},
                          {true, true, false, true},   {true, true, true, true},    {true, true, false, true},
                          {false, true, false, false}};
    // The rows run in order on one effect, and each differs from the one before in a single
    // condition. This shows that the particles are dropped and loaded again as the option or the
    // layer goes off and on, and that the alternative game alone does not drop them.
    for (const Step& step : steps) {
        option = step.option;
        window->enabled = step.enabled;
        // The field is written directly, so the window has to be told to work out its enabled
        // state anew before the frame runs.
        window->UpdateEnabled();
        hud.variables.SetVar("_ho_alternative_minigame_active", step.alternative ? "1" : "");
        hud.Frame();
        sparkles->Update(false);
        EXPECT_EQ(sparkles->GetEffect()->IsLoaded(), step.loaded) << step.option << step.enabled << step.alternative;
    }
}

}  // namespace
