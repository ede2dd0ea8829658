// The generated inventory bar played by the game's bar on a stepped clock:
// its scene holds every layer the bar and its pop-up need, the script fades
// the pop-up in and its button closes it, sending the waiting item into the
// bar; and, drawn by the real OpenGL device, the bar raised at 2.0 s on
// page 1 of eight items shows only the eighth item's icon in its first slot.
// The bar's models come from the model files' generator; fixture models
// whose boxes move as theirs do stand in for them here.

#include "SampleSceneWorld.h"

#include "engine/graphics/Model.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/inventory/GiveItemPopUpWindow.h"
#include "game/inventory/Inventory.h"
#include "game/inventory/InventorySlot.h"
#include "gametools/Sprite2D.h"
#include "gametools/xml/XMLNode.h"
#include "gametools/xml/XMLParser.h"
#include "questengine/inventory/InventoryFlyingItem.h"
#include "questengine/inventory/InventoryItemManager.h"
#include "questengine/inventory/InventoryState.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/engine/MovingBoxModel.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <string>
#include <vector>

using namespace SampleSceneTests;
using Kestrix::Vector2;

namespace {

constexpr uint32_t kFrameMs = 100;

class SampleInventoryBar {
public:
    explicit SampleInventoryBar(ModelTests::Device device) : world(device), particlesGlobal(&particles) {
        world.keeper->LoadResources("data\\ingame_ui\\resources.xml", true);
        world.keeper->LoadResources("data\\inventory\\resources.xml", true);
        world.keeper->AddModel("gameplay/ui/inventory/scroll_left", TestSupport::MovingBoxModel(11, {0, 0}, {-511, 0}));
        world.keeper->AddModel("gameplay/ui/inventory/scroll_right", TestSupport::MovingBoxModel(11, {0, 0}, {511, 0}));
        world.keeper->AddModel("gameplay/ui/inventory/slide", TestSupport::MovingBoxModel(5, {0, -60}, {0, 0}));
        world.keeper->AddModel("map/scroll", TestSupport::MovingBoxModel(24, {0, 0}, {0, 0}));
        world.keeper->AddParticleSystem(QuestEngine::InventoryFlyingItem::kParticles, new Kestrix::ParticleSystem());
        GameTools::XMLNode<char>* root = nullptr;
        GameTools::XMLParser().ParseFile("data\\inventory\\inventory.xml", root);
        items.reset(root);
        bar = std::make_unique<TheGame::Inventory>(nullptr, world.soundLibrary.get(), items.get(), world.keeper.get(),
                                                   &variables, world.textTool.get(), world.gui->GetMiddleLayer());
    }

    void Frame() {
        world.BeginFrame(kFrameMs);
        bar->Update(false, QuestTests::ThisFrame());
        world.models->BuildDrawLists();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }

    SampleSceneWorld world;
    Kestrix::ParticleSystemManager particles;
    TestSupport::ScopedGlobal<Kestrix::ParticleSystemManager> particlesGlobal;
    std::unique_ptr<GameTools::XMLNode<char>> items;
    SceneTools::SceneVariableManager variables;
    std::unique_ptr<TheGame::Inventory> bar;
};

TEST(SampleInventoryBarTest, PopUpFadesInAndItsButtonSendsTheItemIntoTheBar) {
    SampleInventoryBar bed(ModelTests::Device::Recording);
    TheGame::Inventory& bar = *bed.bar;
    bed.world.Cursor(500, 400);
    bar.CollectItem("letter");
    bar.ShowGiveItemPopUp();
    bed.Frames(5);
    EXPECT_EQ(bar.GetPopUp()->GetLabel()->GetText(), L"You got: Sealed letter");
    SceneTools::SceneLayer* popUp = bar.GetScene()->GetLayer("give_item_pop_up");
    EXPECT_FLOAT_EQ(popUp->GetSprite()->GetColor().a, 1.0f);
    const auto& copies = bar.GetSlot(0)->GetItem()->GetFlyingItems();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->GetPhase(), QuestEngine::InventoryFlyingItem::Waiting);

    // A press and a release on the button: the script asks, the bar closes.
    Kestrix::GUIWindow* button = bar.GetScene()->GetLayer("give_item_pop_up/window/background/close_button")->GetWindow();
    const Vector2 at = button->GetAbsolutePosition() + button->GetSize() * 0.5f;
    bed.world.Cursor(at.x, at.y, true);
    bed.Frame();
    bed.world.Cursor(at.x, at.y, false);
    bed.Frame();
    EXPECT_FALSE(bar.GetPopUp()->IsOpen());
    EXPECT_TRUE(bed.variables.GetVar(TheGame::Inventory::kPopUpShownVariable).empty());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->GetPhase(), QuestEngine::InventoryFlyingItem::Flying);
    bed.Frames(10);
    EXPECT_TRUE(copies.empty());
    EXPECT_FLOAT_EQ(popUp->GetSprite()->GetColor().a, 0.0f);
}

TEST(SampleInventoryBarTest, RaisedBarOnPageOneOfEightItemsShowsTheEighthAlone) {
    SampleInventoryBar bed(ModelTests::Device::OpenGL);
    KX_REQUIRE_OPENGL(bed.world.GetDevice());
    TheGame::Inventory& bar = *bed.bar;
    // The oil can would stand just left of the first slot, the lens in it.
    QuestEngine::InventoryStateList record;
    for (const char* name :
         {"letter", "star_chart", "eyepiece", "moon_seeds", "sluice_wheel", "watering_can", "oil_can", "lens"})
        record.items.push_back({name, {}, 1});
    record.barValue = 1;
    bar.LoadState(record);
    bed.world.Cursor(500, 40);
    bar.SetRaised(true);
    bed.Frames(20);
    ASSERT_FLOAT_EQ(bar.GetRaiseAmount(), 1.0f);
    bed.world.Draw();
    const TestSupport::Picture frame = TestSupport::ReadBack(*bed.world.GetDevice());
    ASSERT_EQ(frame.width, SampleSceneWorld::Width);

    // The lens's icon (64 x 64) fills the first slot of the page, texel for
    // pixel: a point of its glass and one of its rim.
    const Vector2 slot = bar.GetSlot(7)->GetWindow()->GetAbsolutePosition();
    EXPECT_FLOAT_EQ(slot.x, 167.0f);
    EXPECT_FLOAT_EQ(slot.y, 16.0f);
    TestSupport::Picture lens;
    ASSERT_TRUE(TestSupport::ReadPng(std::string(KX_SAMPLE_DATA_ROOT) + "/data/inventory/pictures/lens.png", lens));
    for (const auto& [x, y] : {std::pair<uint32_t, uint32_t>{24, 40}, {10, 32}})
        EXPECT_TRUE(TestSupport::MatchesPixel(frame, 167 + x, 16 + y, lens.ColorAt(x, y), 6)) << x << "," << y;
    // Left of the first slot the oil can's slot is hidden: the panel shows,
    // as it does above the slots.
    const TestSupport::Rgb panel = frame.ColorAt(500, 100);
    EXPECT_TRUE(TestSupport::MatchesPixel(frame, 104, 48, panel, 6));
    EXPECT_FALSE(bar.GetSlot(6)->GetWindow()->visible);
    // The pop-up is closed and out of sight over the scene.
    const TestSupport::Rgb empty = frame.ColorAt(512, 700);
    EXPECT_TRUE(TestSupport::MatchesPixel(frame, 512, 360, empty, 0));
}

}  // namespace

// A hovered slot shows its item's name in the sample's font, standing on
// the middle of its scroll, which is drawn round its origin.
TEST(SampleInventoryBarTest, AHoveredSlotsNameStandsOnItsScroll) {
    SampleInventoryBar bed(ModelTests::Device::Recording);
    TheGame::Inventory& bar = *bed.bar;
    QuestEngine::InventoryStateList record;
    record.items.push_back({"oil_can", {}, 1});
    record.barValue = 1;
    bar.LoadState(record);
    bed.world.Cursor(500, 40);
    bar.SetRaised(true);
    bed.Frames(20);
    const TheGame::InventorySlot* slot = bar.GetSlot(0);
    const Kestrix::GUIWindow* box = slot->GetWindow();
    const Vector2 at = box->GetAbsolutePosition() + box->GetSize() * 0.5f;
    bed.world.Cursor(at.x, at.y);
    bed.Frames(2);
    const Kestrix::GUITextLabel* label = slot->GetNameLabel();
    ASSERT_TRUE(label->visible);
    EXPECT_EQ(label->GetText(), L"Oil can");
    EXPECT_GT(label->GetSize().x, 40.0f);
    const Vector2 scroll = slot->GetNameScroll()->GetPosition();
    EXPECT_FLOAT_EQ(scroll.x, label->GetPosition().x + label->GetSize().x * 0.5f);
    EXPECT_FLOAT_EQ(scroll.y, label->GetPosition().y + label->GetSize().y * 0.5f - 22.0f);
}
