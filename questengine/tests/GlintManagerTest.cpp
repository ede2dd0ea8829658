// Glints of a place and its close-up on a stepped clock: the cycle's starts
// (first delay, interval, pause after a full round), placement over the
// layer, glints whose quests are done, glints switched off by name, an open
// close-up taking over from the place, and the faults that abort.

#include "engine/core/MessageManager.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/Sprite2D.h"
#include "gametools/xml/XMLParser.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/hints/QuestGraph.h"
#include "questengine/hints/QuestItem.h"
#include "questengine/locations/SubscreenManager.h"
#include "questengine/objects/Glint.h"
#include "questengine/objects/GlintManager.h"
#include "questengine/tests/QuestTestWorld.h"
#include "scenetools/layers/SceneEventManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/ScenePlayersGroup.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/engine/ThisFrame.h"
#include "tools/testsupport/scene/SceneTestWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace QuestEngine;
using QuestTests::AbortText;
using Kestrix::Vector2;

namespace {

const char* const kPlace =
    "<scene><layers><door size='20 10' position='10 8'/><lamp size='8 8' position='40 30'/>"
    "<bell size='6 6' position='2 2'/></layers><maps/></scene>";
const char* const kCloseUp =
    "<closeup><layers><tarquell size='40 48'/><close_button type='button' size='8 20' position='50 14'/>"
    "<lid size='10 10' position='20 20'/></layers><maps/></closeup>";
const char* const kLevel =
    "<porch_level place='porch' scene_folder='porch' glints_file='glints.xml'><subscreens>"
    "<box scene_folder='box' scene_file='box.xml' glints_file='glints.xml'/></subscreens></porch_level>";
// The lamp's glint follows a quest; the bell's quest names a glint that no
// file has.
const char* const kQuests =
    "<q final_quest='end'><porch>"
    "<q_lamp type='dialog' dialog='x' highlight_layer='lamp' glints='g_lamp'/>"
    "<q_bell type='click' click_layer='bell' glints=' nope '/>"
    "<end type='dialog' dialog='e' highlight_layer='door'/></porch></q>";

class GlintManagerTest : public ::testing::Test {
protected:
    GlintManagerTest() : group(world.keeper.get(), world.textTool.get(), nullptr, &variables, &events) {
        TestSupport::Picture picture(64, 64);
        picture.Fill(0, 0, 64, 64, {255, 255, 255});
        world.AddMaterial(GlintManager::kShader, world.WritePicture("data/pics/glint.png", picture));
        world.Write("data/scenes/porch/porch.xml", kPlace);
        world.Write("data/scenes/box/box.xml", kCloseUp);
        world.Write("data/scenes/porch/glints.xml",
                    "<glints><g_door layer='door'/><g_lamp layer='lamp' offset='3 -2'/><g_bell layer='bell'/>"
                    "</glints>");
        world.Write("data/scenes/box/glints.xml", "<glints><g_lid layer='lid'/></glints>");
        world.Write("data/hint_system/quest_jx.xml", kQuests);
        world.Write("data/hint_system/navigation_jx.xml", "<n><porch/><box/></n>");
        hints = std::make_unique<HintSystem>(&variables, "data\\hint_system\\quest_jx.xml",
                                             "data\\hint_system\\navigation_jx.xml");
        place = group.AddScene("data\\scenes\\porch\\porch.xml", world.gui->GetMiddleLayer(), nullptr, nullptr,
                               "porch");
        place->Start();
        level = Parse(kLevel);
        subscreens = std::make_unique<SubscreenManager>(level->GetChild("subscreens"), "data\\scenes\\", group,
                                                        world.gui->GetMiddleLayer());
        while (!subscreens->LoadNextScene()) {
        }
    }

    std::unique_ptr<GameTools::XMLNode<char>> Parse(const std::string& text) {
        GameTools::XMLNode<char>* root = nullptr;
        GameTools::XMLParser().ParseFile(world.Write("data/levels/levels.xml", text), root);
        return std::unique_ptr<GameTools::XMLNode<char>>(root);
    }

    std::unique_ptr<GlintManager> Load(GameTools::XMLNode<char>* node) {
        return std::make_unique<GlintManager>(group, hints.get(), world.keeper.get(), GlintTiming(),
                                              subscreens.get(), node);
    }

    // One frame of the level. The glint picture has a single frame, which
    // the material never finishes; every glint's frames are ended first, so
    // a glint playing after the frame is one the cycle started in it.
    std::string Frame(GlintManager& glints, float seconds = 0.5f) {
        for (const auto& glint : glints.GetGlints()) {
            glint->GetAnimation()->playing = false;
            glint->GetAnimation()->finished = true;
        }
        world.BeginFrame(seconds);
        group.Update(TestSupport::ThisFrame());
        subscreens->Update(false, false, QuestTests::ThisFrame());
        glints.enabled = true;
        glints.Update(QuestTests::ThisFrame());
        std::string started;
        for (const auto& glint : glints.GetGlints())
            if (glint->IsPlaying()) started += glint->GetName() + (Shown(*glint) ? "+" : "-");
        return started;
    }

    static bool Shown(const Glint& glint) { return glint.GetSprite()->GetControl()->effectiveVisible; }

    // The starts of the first `seconds`, as "time:glint" with "+" when shown.
    std::vector<std::string> Starts(GlintManager& glints, float seconds) {
        std::vector<std::string> starts;
        for (int step = 1; step <= int(seconds * 2.0f); ++step) {
            const std::string started = Frame(glints);
            if (!started.empty()) starts.push_back(std::to_string(step / 2) + ":" + started);
        }
        return starts;
    }

    SceneTests::SceneTestWorld world;
    SceneTools::SceneVariableManager variables;
    SceneTools::SceneEventManager events;
    SceneTools::ScenePlayersGroup group;
    std::unique_ptr<HintSystem> hints;
    SceneTools::ScenePlayer* place = nullptr;
    std::unique_ptr<GameTools::XMLNode<char>> level;
    std::unique_ptr<SubscreenManager> subscreens;
};

}  // namespace

TEST_F(GlintManagerTest, EachSceneCyclesFromTheFirstDelayByIntervalAndPause) {
    auto glints = Load(level.get());
    ASSERT_EQ(glints->GetGlints().size(), 4u);
    ASSERT_NE(glints->GetPlaceScene(), nullptr);
    ASSERT_EQ(glints->GetSubscreenScenes().size(), 1u);
    EXPECT_EQ(glints->GetSubscreenScenes()[0]->name, "box");
    ASSERT_EQ(glints->GetGlints()[1]->GetQuests().size(), 1u);
    EXPECT_EQ(glints->GetGlints()[1]->GetQuests()[0]->GetName(), "q_lamp");
    EXPECT_TRUE(world.Logged(Kestrix::MessageError, L"Quest 'q_bell': Cannot find attached glint 'nope'!"));

    // Three glints on the place start with the second, 6 s apart, and 9 s
    // after the round comes back to the first. The shut close-up's layers
    // take no clicks, so its glint never starts.
    const std::vector<std::string> expected = {"5:g_lamp+", "11:g_bell+", "17:g_door+", "26:g_lamp+"};
    EXPECT_EQ(Starts(*glints, 27.0f), expected);
}

TEST_F(GlintManagerTest, AGlintSitsCentredOnItsLayerMovedByItsOffset) {
    auto glints = Load(level.get());
    Frame(*glints);
    // (L - W) / 2 with a 64 x 64 glint: door 20 x 10, lamp 8 x 8 and (3, -2).
    const struct {
        size_t glint;
        Vector2 position;
    } expected[] = {{0, {10.0f - 22.0f, 8.0f - 27.0f}}, {1, {40.0f - 28.0f + 3.0f, 30.0f - 28.0f - 2.0f}}};
    for (const auto& e : expected) {
        const Vector2 position = glints->GetGlints()[e.glint]->GetSprite()->GetPosition();
        EXPECT_FLOAT_EQ(position.x, e.position.x) << e.glint;
        EXPECT_FLOAT_EQ(position.y, e.position.y) << e.glint;
    }
    // The glint follows its layer every frame.
    place->GetLayer("door")->GetWindow()->SetPosition({30.0f, 4.0f});
    Frame(*glints);
    EXPECT_FLOAT_EQ(glints->GetGlints()[0]->GetSprite()->GetPosition().x, 30.0f - 22.0f);
    EXPECT_FLOAT_EQ(glints->GetGlints()[0]->GetSprite()->GetPosition().y, 4.0f - 27.0f);
}

TEST_F(GlintManagerTest, DoneQuestsHiddenLayersAndSwitchedOffGlints) {
    auto glints = Load(level.get());
    // The lamp's quest done: the round passes over it. A disabled or hidden
    // layer is passed over too. The door's glint switched off still takes
    // its turn, unseen.
    hints->GetQuestGraph()->FindQuest("q_lamp")->SetDone(true);
    place->GetLayer("bell")->SetEnabled(false);
    glints->ToggleGlint("g_door", false);
    glints->ToggleGlint("g_nothing", true);
    EXPECT_TRUE(world.Logged(Kestrix::MessageError, L"Cannot find glint 'g_nothing' to toggle visibility!"));
    EXPECT_EQ(Starts(*glints, 12.0f), (std::vector<std::string>{"5:g_door-"}));

    glints->ToggleGlint("g_door", true);
    place->GetLayer("bell")->SetEnabled(true);
    Kestrix::GUIWindow* door = place->GetLayer("door")->GetWindow();
    door->visible = false;
    door->UpdateVisibility();
    // The pause after the door ends at 14 with the bell; with the door's
    // layer hidden and the lamp done, every round comes back to the bell.
    EXPECT_EQ(Starts(*glints, 15.0f), (std::vector<std::string>{"2:g_bell+", "8:g_bell+", "14:g_bell+"}));
}

TEST_F(GlintManagerTest, AnOpenCloseUpTakesOverFromThePlace) {
    auto glints = Load(level.get());
    subscreens->OpenSubscreen("box");
    EXPECT_EQ(Starts(*glints, 5.0f), (std::vector<std::string>{"5:g_lamp-g_lid+"}));
    EXPECT_FALSE(glints->GetPlaceScene()->active);
    EXPECT_TRUE(glints->GetSubscreenScenes()[0]->active);

    // Disabled (a mini-game open, sparkles off): nothing shows.
    glints->GetGlints()[3]->Restart();
    glints->enabled = false;
    glints->Update(QuestTests::ThisFrame());
    EXPECT_FALSE(Shown(*glints->GetGlints()[3]));

    subscreens->CloseSubscreen(subscreens->FindSubscreen("box"));
    Frame(*glints);
    EXPECT_TRUE(glints->GetPlaceScene()->active);
    EXPECT_FALSE(glints->GetSubscreenScenes()[0]->active);
}

TEST_F(GlintManagerTest, FaultsInTheGlintsOrTheLevelAbort) {
    world.Write("data/scenes/porch/broken.xml", "<glints><g layer='nothing'/></glints>");
    world.Write("data/scenes/porch/bare.xml", "<glints><g/></glints>");
    const struct {
        const char* level;
        const wchar_t* text;
    } cases[] = {
        {"<l place='porch' scene_folder='porch' glints_file='broken.xml'/>",
         L"Glints of scene 'porch': Cannot find parent layer 'nothing'"},
        {"<l place='porch' scene_folder='porch' glints_file='bare.xml'/>",
         L"Glints of scene 'porch': Cannot find parent layer ''"},
        {"<l place='porch'><subscreens><cellar glints_file='glints.xml'/></subscreens></l>",
         L"Glints: Cannot find subscreen scene 'cellar'!"},
        {"<l><subscreens><box scene_folder='box'><cellar/></box></subscreens></l>",
         L"Glints: Cannot find subscreen scene 'cellar'!"},
        {"<l place='hall' scene_folder='porch' glints_file='glints.xml'/>", L"Glints: Cannot find place scene 'hall'!"},
    };
    for (const auto& c : cases) {
        auto node = Parse(c.level);
        EXPECT_EQ(AbortText([&] { Load(node.get()); }), c.text) << c.level;
    }
    auto missing = Parse("<l place='porch' scene_folder='porch' glints_file='none.xml'/>");
    EXPECT_NE(AbortText([&] { Load(missing.get()); }), L"(no abort)");

    // A place without glints and a close-up without them load empty.
    auto plain = Parse("<l place='porch'><subscreens><box scene_folder='box'/></subscreens></l>");
    auto glints = Load(plain.get());
    EXPECT_EQ(glints->GetPlaceScene(), nullptr);
    EXPECT_TRUE(glints->GetSubscreenScenes().empty());
    EXPECT_TRUE(Starts(*glints, 6.0f).empty());
}
