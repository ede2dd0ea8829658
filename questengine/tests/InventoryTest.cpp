// The inventory bar's model on a stepped clock of 0.05 s frames: item states
// as (state, events, frames) -> state, view and icon; the count label and the
// icon for a count; flights at 2000 units a second; a refused use putting the
// cursor back; unknown states; the cheat-mode console variables; the saved
// inventory record.

#include "questengine/tests/InventoryTestBar.h"
#include "questengine/tests/QuestTestWorld.h"

#include "engine/core/Config.h"
#include "engine/core/MessageManager.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "engine/gui/GUITextLabel.h"
#include "gametools/Sprite2D.h"
#include "gametools/xml/XMLParser.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/hints/QuestGraph.h"
#include "questengine/hints/QuestItem.h"
#include "questengine/inventory/InventoryFlyingItem.h"
#include "questengine/inventory/InventoryState.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/ByteWriter.h"
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/scene/SceneTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace QuestEngine;
using Kestrix::Vector2;
using QuestTests::AbortText;
using QuestTests::TestBar;

namespace {

// At 2000 units a second a flight covers 100 units in a frame of this length. The frame numbers in
// the tables below are worked out from that.
constexpr float kFrame = 0.05f;

// "lamp" is a single item; "key" comes in five parts with its own icon for
// two of them.
const char* const kItems =
    "<items><lamp shader='lamp'/>"
    "<key shader='key'><parts><key_a shader='key_a'/><key_b/><key_c/><key_d/><key_e/></parts>"
    "<icon><i count='2' shader='key_two'/></icon></key></items>";

// The members are public because the rows of the state table reach the bar through an
// InventoryTest reference, which a test class derived from this one could not do with protected
// members.
class InventoryTest : public ::testing::Test {
public:
    // The device decides what the tests can look at: with the recording one the model has an
    // animation to time, with OpenGL it is a shape that can be drawn and compared.
    explicit InventoryTest(SceneTests::Device device = SceneTests::Device::Recording)
        : world(Options(device)), particlesGlobal(&particles) {
        // The item model: 31 frames of opening, closing and refusing; for
        // pictures, a still 8 x 8 square.
        Kestrix::Model* model = nullptr;
        if (device == SceneTests::Device::Recording) {
            model = new Kestrix::Model();
            model->flags = Kestrix::Model::MorphAnimated;
            model->animationControl = std::make_unique<Kestrix::AnimationControl>(31);
        } else {
            model = world.models->CreateBox(Kestrix::Vector3(0, 0, 0), Kestrix::Vector3(8, 8, 1), 0);
            Kestrix::BoundingBox::Update(model->boundingBox, false);
        }
        // The elements in kItems name no model of their own, so this one is registered under the
        // default name.
        world.keeper->AddModel(InventoryItemInfo::kDefaultModel, model);
        auto* sparks = new Kestrix::ParticleSystem();
        for (float& key : sparks->emissionKeys) key = 0.0f;
        world.keeper->AddParticleSystem(InventoryFlyingItem::kParticles, sparks);
        GameTools::XMLNode<char>* root = nullptr;
        GameTools::XMLParser().ParseFile(world.Write("data/inventory/inventory.xml", kItems), root);
        items.reset(root);
    }

    // Static because the constructor needs the options to build world, before the other members
    // exist. The OpenGL world keeps the default size, which the picture test expects to be 64 x
    // 48.
    static SceneTests::WorldOptions Options(SceneTests::Device device) {
        SceneTests::WorldOptions options;
        options.device = device;
        options.sound = true;
        if (device == SceneTests::Device::Recording) {
            options.width = 1024;
            options.height = 768;
        }
        return options;
    }

    // May be called again within a test. The old bar is destroyed by the first assignment and its
    // pop-up by the second, so no bar is left holding a deleted pop-up. The lambda reads cheats at
    // each call, which lets a test switch cheat mode without a new bar.
    void MakeBar(HintSystem* hints = nullptr) {
        bar = std::make_unique<TestBar>(world.keeper.get(), world.textTool.get(), &variables,
                                        world.soundLibrary.get(), world.gui->GetMiddleLayer(), hints, items.get(),
                                        [this] { return cheats; });
        popUp = std::make_unique<QuestTests::TestPopUp>(world.gui->GetMiddleLayer());
        bar->SetUp(&notifier, popUp.get());
    }

    // The bar's frame, then the engine's: the models' animations advance
    // when the draw lists are built.
    void Frame(float seconds = kFrame) {
        world.BeginFrame(seconds);
        // The bar updates before the models advance, so an animation that ends in this frame is
        // noticed in the next one. This is the lag the state table counts on.
        bar->Update();
        world.models->BuildDrawLists();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }

    // A lamp resting in its slot, its copy landed.
    InventoryItemManager& LampInBar() {
        // The copy of a new item waits until the pop-up is asked to close. Twelve frames leave
        // room for the flight, the landing and the step to InBar. The request is then withdrawn so
        // that later items wait again. The lamp is taken as item 0, so the bar must be empty
        // before the call.
        bar->AddItem("lamp");
        popUp->closeRequested = true;
        Frames(12);
        popUp->closeRequested = false;
        return bar->Item(0);
    }

    // The order of these members matters, as they are destroyed from the last to the first: the
    // bar goes before the pop-up, notifier, variables and item tree it was given, and the world
    // goes last. particles must also stand before particlesGlobal, which is built from its
    // address.
    SceneTests::SceneTestWorld world;
    Kestrix::ParticleSystemManager particles;
    TestSupport::ScopedGlobal<Kestrix::ParticleSystemManager> particlesGlobal;
    std::unique_ptr<GameTools::XMLNode<char>> items;
    SceneTools::SceneVariableManager variables;
    QuestTests::CountingNotifier notifier;
    std::unique_ptr<QuestTests::TestPopUp> popUp;
    std::unique_ptr<TestBar> bar;
    bool cheats = false;
};

bool Shown(const InventoryItem& view) { return view.GetWindow()->visible; }

// What a row expects after a frame of its run.
struct Expect {
    // Counted from 1, the first frame after start. The rows of a case must be in rising order, or
    // the loop that walks them stops matching.
    int frame;
    int32_t state;
    bool viewShown;
    int32_t motion;
    bool iconShown;
};

struct StateCase {
    const char* name;
    // Run before the first frame, on a lamp resting in its slot.
    std::function<void(InventoryTest&, InventoryItemManager&)> start;
    // Run before the frame of that number.
    std::vector<std::pair<int, std::function<void(InventoryTest&, InventoryItemManager&)>>> events;
    // Must not be empty: the frame of the last row sets how long the case runs.
    std::vector<Expect> expected;
};

}  // namespace

TEST_F(InventoryTest, StatesEventsAndFramesGiveStateViewAndIcon) {
    using M = InventoryItemManager;
    // Slot 0 holds the lamp in each case, since the bar is new and the lamp is its first item.
    const auto pick = [](InventoryTest& t, M&) { t.bar->PickItem(t.bar->GetSlots()[0].get()); };
    const StateCase cases[] = {
        {"picked: the view follows the cursor, the icon is out of the bar", pick, {},
         {{1, M::Dragged, true, InventoryItem::FollowingCursor, false}}},
        {"put back: hidden at once, the icon back",
         [](InventoryTest& t, M& m) {
             // Picked and put back with no frame between, so the view has to be hidden by PutItem
             // itself. Its motion is not reset: the row still expects FollowingCursor on a hidden
             // view.
             t.bar->PickItem(t.bar->GetSlots()[0].get());
             t.bar->PutItem(t.bar->GetSlots()[0].get());
             EXPECT_FALSE(Shown(m.GetView()));
         },
         {},
         {{1, M::InBar, false, InventoryItem::FollowingCursor, true}}},
        // 11 frames of 40 a second: the model stops in frame 5, the view
        // notices in frame 6, the manager in frame 7.
        {"a refused use shakes, then is in hand again",
         [pick](InventoryTest& t, M& m) {
             // The model moves 40 * 0.05 = 2 of its frames at a time, so the ten steps from the
             // first to the last of 11 take five frames. No variable is passed, as a refusal does
             // not wait for the scene.
             pick(t, m);
             m.PlayUseAnimation(false, t.bar->GetDragLayer(), nullptr);
         },
         {},
         {{6, M::UsedKept, true, InventoryItem::Still, false},
          {7, M::Dragged, true, InventoryItem::FollowingCursor, false}}},
        {"an animated use waits for the scene as long as it takes",
         [pick](InventoryTest& t, M& m) {
             // The variable stays empty, so after 40 frames, two seconds, the item is still in
             // use.
             pick(t, m);
             m.PlayUseAnimation(true, t.bar->GetDragLayer(), &t.bar->GetApplyAnimationVariable());
         },
         {},
         {{40, M::UsedKept, true, InventoryItem::Still, false}}},
        // The answer in frame 10 starts the closing, over in frame 14.
        {"an animated use closes once the scene answers",
         [pick](InventoryTest& t, M& m) {
             // The answer is set before frame 10 is run, so that frame is already the first of
             // five closing ones: 10 to 14. The view notices in frame 15 and the manager in 16,
             // the same lag as after a refusal.
             pick(t, m);
             m.PlayUseAnimation(true, t.bar->GetDragLayer(), &t.bar->GetApplyAnimationVariable());
         },
         {{10, [](InventoryTest& t, M&) { t.bar->GetApplyAnimationVariable() = "1"; }}},
         {{10, M::UsedKept, true, InventoryItem::Still, false},
          {15, M::UsedKept, true, InventoryItem::Still, false},
          {16, M::Dragged, true, InventoryItem::FollowingCursor, false}}},
        {"consumed: opens, fades and is gone",
         [pick](InventoryTest& t, M& m) {
             // Unlike the returning cases, the icon does not come back when the view is hidden:
             // the item has left the bar.
             pick(t, m);
             m.SetState(M::Consumed);
         },
         {},
         {{6, M::Consumed, true, InventoryItem::Still, false}, {7, M::Gone, false, InventoryItem::Still, false}}},
        // The shake ends in frame 7; then from (100, 40) to (100, 440): 400
        // units, 0.2 s, four frames.
        {"flown back after a refusal",
         [pick](InventoryTest& t, M& m) {
             pick(t, m);
             // The extra frame brings the view to the cursor before the flight is asked for. It
             // runs inside start, so the table does not count it.
             t.world.Cursor(100.0f, 40.0f);
             t.Frame();
             // Frame 7 ends the shake and also flies the first 100 units; frames 8, 9 and 10 cover
             // the other 300. The view is then still, and the manager puts the item back in the
             // bar one frame later.
             m.FlyBackToSlot(Vector2(100.0f, 440.0f), t.bar->GetDragLayer(), false, nullptr);
         },
         {},
         {{7, M::ReturningAnimated, true, InventoryItem::Flying, false},
          {9, M::ReturningAnimated, true, InventoryItem::Flying, false},
          {10, M::ReturningAnimated, true, InventoryItem::Still, false},
          {11, M::InBar, false, InventoryItem::Still, true}}},
        {"returning with a fade: flight, fade, then the bar",
         [](InventoryTest& t, M& m) {
             // The layer and both ends of the flight are filled in before SetState, so they are in
             // place once the state uses them. 200 units are frames 1 and 2. Without the fade, the
             // next case, the item is back in frame 3; with it, in frame 6.
             m.dragParent = t.bar->GetDragLayer();
             m.flightStart = Vector2(0.0f, 0.0f);
             m.flightEnd = Vector2(0.0f, 200.0f);
             m.GetView().SetFade(true, 10.0f);
             m.SetState(M::ReturningFaded);
         },
         {},
         {{2, M::ReturningFaded, true, InventoryItem::Still, false},
          {5, M::ReturningFaded, true, InventoryItem::Still, false},
          {6, M::InBar, false, InventoryItem::Still, true}}},
        {"returning: flight, then the bar",
         [](InventoryTest& t, M& m) {
             m.dragParent = t.bar->GetDragLayer();
             m.flightStart = Vector2(0.0f, 0.0f);
             m.flightEnd = Vector2(0.0f, 200.0f);
             m.SetState(M::Returning);
         },
         {},
         {{2, M::Returning, true, InventoryItem::Still, false}, {3, M::InBar, false, InventoryItem::Still, true}}},
    };
    // Each case gets a new bar and lamp, but the world is shared: the clock runs on and the cursor
    // stays where an earlier case left it. A case that depends on the cursor has to place it.
    for (const StateCase& c : cases) {
        MakeBar();
        InventoryItemManager& lamp = LampInBar();
        ASSERT_EQ(lamp.state, InventoryItemManager::InBar) << c.name;
        c.start(*this, lamp);
        const int last = c.expected.back().frame;
        size_t next = 0;
        for (int frame = 1; frame <= last; ++frame) {
            // Events come before the frame of their number, so that same frame already reacts to
            // them.
            for (const auto& [at, event] : c.events)
                if (at == frame) event(*this, lamp);
            Frame();
            // next moves on only when a row's frame is reached, so frames without a row are run
            // but not checked.
            for (; next < c.expected.size() && c.expected[next].frame == frame; ++next) {
                const Expect& e = c.expected[next];
                EXPECT_EQ(lamp.state, e.state) << c.name << ", frame " << frame;
                EXPECT_EQ(Shown(lamp.GetView()), e.viewShown) << c.name << ", frame " << frame;
                EXPECT_EQ(lamp.GetView().GetMotion(), e.motion) << c.name << ", frame " << frame;
                EXPECT_EQ(lamp.GetIcon().shown, e.iconShown) << c.name << ", frame " << frame;
            }
        }
    }
}

TEST_F(InventoryTest, TheSceneAnswerIsTakenAndEmptied) {
    MakeBar();
    InventoryItemManager& lamp = LampInBar();
    bar->PickItem(bar->GetSlots()[0].get());
    lamp.PlayUseAnimation(true, bar->GetDragLayer(), &bar->GetApplyAnimationVariable());
    Frames(10);
    // Set by name here, while the state table writes through the bar's reference: both reach the
    // same variable. The text differs too, "done" against "1", and either one counts as an answer.
    variables.SetVar(InventoryBase::kApplyAnimationVariable, "done");
    Frame();
    // Emptied on reading, so that a later animated use has to wait for an answer of its own
    // instead of finding this one. The manager also lets go of the variable.
    EXPECT_EQ(variables.GetVar(InventoryBase::kApplyAnimationVariable), "");
    EXPECT_EQ(lamp.useVariable, nullptr);
    EXPECT_EQ(lamp.GetView().GetPlaying(), InventoryItem::PlayingClose);
    EXPECT_EQ(lamp.GetView().GetFadeSpeed(), InventoryItemManager::kCloseFadeSpeed);
}

TEST_F(InventoryTest, ArrivalsShowTheIconOnlyWhenTheyShould) {
    MakeBar();
    // A single item: its icon waits for the copy to land.
    bar->AddItem("lamp");
    InventoryItemManager& lamp = bar->Item(0);
    // The pop-up has not been asked to close, so the copy keeps waiting however many frames pass,
    // and the notifier hears nothing.
    Frames(3);
    EXPECT_EQ(lamp.state, InventoryItemManager::Arriving);
    EXPECT_FALSE(lamp.GetIcon().shown);
    EXPECT_EQ(lamp.GetFlyingItems().at(0)->GetPhase(), InventoryFlyingItem::Waiting);
    EXPECT_TRUE(notifier.arrivals.empty());
    popUp->closeRequested = true;
    Frame();
    EXPECT_EQ(lamp.GetFlyingItems().at(0)->GetPhase(), InventoryFlyingItem::Flying);
    EXPECT_NE(lamp.GetFlyingItems().at(0)->GetParticles(), nullptr);
    // Landing does several things together: one notification, the copy removed, its particle
    // system gone from the manager, and the icon shown.
    Frames(10);
    EXPECT_EQ(notifier.arrivals, std::vector<std::string>{"lamp"});
    EXPECT_TRUE(lamp.GetFlyingItems().empty());
    EXPECT_EQ(lamp.state, InventoryItemManager::InBar);
    EXPECT_TRUE(lamp.GetIcon().shown);
    EXPECT_TRUE(particles.GetSystems().empty());

    // Two parts of a many-part item still flying: the icon shows meanwhile.
    popUp->closeRequested = false;
    // Both are parts of the key, so they go to one entry in the bar, at index 1 after the lamp,
    // each with its own flying copy.
    bar->AddItem("key_a");
    bar->AddItem("key_b");
    InventoryItemManager& key = bar->Item(1);
    Frame();
    EXPECT_EQ(key.state, InventoryItemManager::Arriving);
    EXPECT_EQ(key.GetFlyingItems().size(), 2u);
    EXPECT_TRUE(key.GetIcon().shown);
}

TEST_F(InventoryTest, CountsLabelsAndIconPictures) {
    MakeBar();
    // With no pop-up to wait for, the counts, labels and pictures below are checked without
    // running a frame.
    bar->popUp = nullptr;
    bar->AddItem("lamp");
    // The lamp has no parts, so its maximum is 1 and the second one changes nothing. An item of
    // this kind shows neither label nor plate.
    bar->AddItem("lamp");
    EXPECT_EQ(bar->Item(0).count, 1u);
    EXPECT_FALSE(bar->Item(0).GetIcon().GetCountLabel()->visible);

    // Cleared so that the message looked for below can only come from the key. The picture for two
    // does not exist, and the error about it is the proof that it was asked for.
    world.ClearLog();
    bar->AddItem("key_a");
    bar->AddItem("key_c");
    const InventoryItemIcon& icon = bar->Item(1).GetIcon();
    EXPECT_EQ(bar->Item(1).count, 2u);
    EXPECT_TRUE(icon.GetCountLabel()->visible);
    EXPECT_EQ(icon.GetCountLabel()->GetText(), L"2/5");
    // The pictures asked for, in turn: the item's own, then the one for two.
    EXPECT_TRUE(world.Logged(Kestrix::MessageError, L"There is no 'key_two' resource"));
    // Two parts and four more would be six, but the count stops at the maximum of 5. The same part
    // is added four times and still counts, so the count does not ask which parts are there.
    for (int i = 0; i < 4; ++i) bar->AddItem("key_b");
    EXPECT_EQ(bar->Item(1).count, 5u);
    EXPECT_EQ(icon.GetCountLabel()->GetText(), L"5/5");
    // A dark plate lies under the count, in front of every picture for it.
    const Kestrix::GUIWindow* plate = icon.GetCountPlate()->GetControl();
    EXPECT_TRUE(plate->effectiveVisible);
    EXPECT_FALSE(bar->Item(0).GetIcon().GetCountPlate()->GetControl()->effectiveVisible);
    // A smaller z is nearer the viewer: label, then plate, then picture.
    EXPECT_LT(plate->GetZ(), icon.GetSprite()->GetControl()->GetZ());
    EXPECT_LT(icon.GetCountLabel()->GetZ(), plate->GetZ());
    // The icon stays in its slot through the new pictures.
    EXPECT_EQ(icon.GetWindow()->GetParent(), bar->GetSlots()[1]->GetWindow());
}

TEST_F(InventoryTest, FlightsCoverTwoThousandUnitsASecond) {
    MakeBar();
    InventoryItemManager& lamp = LampInBar();
    InventoryItem& view = lamp.GetView();
    // The point at frame two is 200 units along a straight line. On the way from (0, 0) to (300,
    // 400), 500 units long, that is 0.4 of it: (120, 160). From the cursor at (10, 20) down to
    // (10, 520) it is (10, 220).
    const struct {
        const char* name;
        Vector2 from;
        Vector2 to;
        int frames;
        Vector2 atFrameTwo;
    } cases[] = {
        {"500 units: a quarter of a second", {0, 0}, {300, 400}, 5, {120, 160}},
        {"100 units: one frame", {50, 50}, {50, 150}, 1, {50, 150}},
        // A flight of no length is over before its first frame.
        {"no length", {70, 80}, {70, 80}, 0, {70, 80}},
        // A start that is not set is the cursor, at (10, 20).
        {"from the cursor", {kPositionNotSet, 0}, {10, 520}, 5, {10, 220}},
    };
    // Placed and followed by a frame before the first flight, because the last case starts from
    // the cursor.
    world.Cursor(10.0f, 20.0f);
    Frame();
    for (const auto& c : cases) {
        view.FlyTo(bar->GetDragLayer(), c.from, InventoryItemManager::kFlightVia, c.to);
        int frames = 0;
        // The limit turns a flight that never ends into a failed count instead of a test that
        // hangs.
        while (view.GetMotion() == InventoryItem::Flying && frames < 100) {
            Frame();
            ++frames;
            // Flights of one frame or none leave the loop before this, so for them the midpoint is
            // not compared.
            if (frames == 2) {
                EXPECT_NEAR(view.GetPosition().x, c.atFrameTwo.x, 0.01f) << c.name;
                EXPECT_NEAR(view.GetPosition().y, c.atFrameTwo.y, 0.01f) << c.name;
            }
        }
        EXPECT_EQ(frames, c.frames) << c.name;
        EXPECT_NEAR(view.GetPosition().x, c.to.x, 0.01f) << c.name;
        EXPECT_NEAR(view.GetPosition().y, c.to.y, 0.01f) << c.name;
    }
}

TEST_F(InventoryTest, ARefusedUsePutsTheCursorBackWhereItBegan) {
    MakeBar();
    InventoryItemManager& lamp = LampInBar();
    world.Cursor(200.0f, 300.0f);
    Frame();
    bar->PickItem(bar->GetSlots()[0].get());
    lamp.PlayUseAnimation(false, bar->GetDragLayer(), nullptr);
    // Read back from the GUI rather than taken from the numbers above, so both sides of the
    // comparison are in the GUI's own coordinates.
    const Vector2 began = world.gui->GetCursorPosition();
    // The player moves on while the item shakes.
    world.Cursor(260.0f, 330.0f);
    // Seven frames are what a refused use takes in the state table: five of shaking, one for the
    // view to notice and one for the manager.
    Frames(7);
    EXPECT_EQ(lamp.state, InventoryItemManager::Dragged);
    EXPECT_NEAR(world.gui->GetCursorPosition().x, began.x, 0.01f);
    EXPECT_NEAR(world.gui->GetCursorPosition().y, began.y, 0.01f);
    // The item is under the cursor again.
    EXPECT_NEAR(lamp.GetView().GetPosition().x, began.x, 0.01f);
    EXPECT_NEAR(lamp.GetView().GetPosition().y, began.y, 0.01f);
}

TEST_F(InventoryTest, AStateOutsideTheListAborts) {
    MakeBar();
    InventoryItemManager& lamp = LampInBar();
    // The state is checked before it is stored: after four refused calls the lamp is still in the
    // bar.
    for (int32_t state : {-1, 8, 10, 1000})
        EXPECT_EQ(AbortText([&] { lamp.SetState(state); }), L"Unknown item state in manager!") << state;
    EXPECT_EQ(lamp.state, InventoryItemManager::InBar);
}

TEST_F(InventoryTest, ConsoleVariablesExistOnlyInCheatModeAndAddOrRemoveKnownItems) {
    // The quest 'get' asks for the lamp, which lets the test see that an item added from the
    // console reaches the hint system as well.
    world.Write("data/hint_system/quest.xml",
                "<q final_quest='f'><s><get type='inventory_item' inventory_item='lamp'/>"
                "<f type='dialog' dialog='f' highlight_layer='lf'/></s></q>");
    world.Write("data/hint_system/navigation.xml", "<n start_location='s'><s/></n>");
    HintSystem hints(&variables, "data\\hint_system\\quest.xml", "data\\hint_system\\navigation.xml");
    MakeBar(&hints);
    bar->popUp = nullptr;
    Kestrix::Config& config = world.config;
    std::vector<std::string> names;
    // Counts both names together, so the result is 0 or 2; a name registered twice would push it
    // higher.
    const auto registered = [&] {
        config.GetVariableNames(names);
        return std::count(names.begin(), names.end(), InventoryBase::kAddItemVariable) +
               std::count(names.begin(), names.end(), InventoryBase::kRemoveItemVariable);
    };
    EXPECT_EQ(registered(), 0);
    EXPECT_FALSE(bar->AreConsoleVariablesRegistered());

    // The bar asks for cheat mode in its update, so the variables appear with the next frame, not
    // with the switch itself.
    cheats = true;
    Frame();
    EXPECT_EQ(registered(), 2);
    world.ClearLog();
    config.SetValueText(InventoryBase::kAddItemVariable, "lamp");
    Frame();
    ASSERT_EQ(bar->GetItems().size(), 1u);
    EXPECT_EQ(bar->Item(0).state, InventoryItemManager::InBar);
    EXPECT_TRUE(world.Logged(Kestrix::MessagePlain, L"Inventory item with name 'lamp' added to InventoryBase."));
    EXPECT_TRUE(hints.GetQuestGraph()->FindQuest("get")->IsDone());
    // Emptied once handled, or the same command would run again in the next frame.
    EXPECT_EQ(config.GetValueText(InventoryBase::kAddItemVariable), "");

    // Both commands are set for one frame and both are handled in it. Unknown names give a
    // warning, are emptied like known ones and leave the items alone.
    config.SetValueText(InventoryBase::kAddItemVariable, "spoon");
    config.SetValueText(InventoryBase::kRemoveItemVariable, "fork");
    Frame();
    EXPECT_TRUE(world.Logged(Kestrix::MessageWarning, L"Can't find inventory item with name 'spoon'!"));
    EXPECT_TRUE(world.Logged(Kestrix::MessageWarning, L"Can't find inventory item with name 'fork'!"));
    EXPECT_EQ(config.GetValueText(InventoryBase::kRemoveItemVariable), "");
    EXPECT_EQ(bar->GetItems().size(), 1u);

    config.SetValueText(InventoryBase::kRemoveItemVariable, "lamp");
    Frame();
    EXPECT_TRUE(bar->GetItems().empty());
    EXPECT_TRUE(world.Logged(Kestrix::MessagePlain, L"Inventory item with name 'lamp' removed from inventory"));

    // Cheat mode off: the names are gone, and a value typed before does
    // nothing when it comes back.
    config.SetValueText(InventoryBase::kAddItemVariable, "lamp");
    // The value was set while the variable still existed, and no frame with cheats on has handled
    // it. The variable goes away with it, and the one registered on return starts without it, so
    // no lamp appears.
    cheats = false;
    Frame();
    EXPECT_EQ(registered(), 0);
    cheats = true;
    Frame();
    EXPECT_TRUE(bar->GetItems().empty());
    // The bar belongs to the fixture and would outlive hints, a local of this test, so it is
    // destroyed here first. Cheat mode is on at this point, which shows that the bar takes its
    // console variables with it.
    bar.reset();
    EXPECT_EQ(registered(), 0);
}

TEST(InventoryStateRecordTest, RoundTripAndTruncationsRefusedWithNothingApplied) {
    InventoryStateList saved;
    saved.items = {{"key", {"door", "chest"}, 3}, {"lamp", {}, 1}};
    saved.barValue = 7;
    saved.barFlag = false;
    const std::string bytes = QuestTests::WrittenBytes([&](Kestrix::FileBinary& file) { saved.Save(file); });
    TestSupport::ByteWriter expected;
    // The layout, field by field: the number of items; for each item its name, the number of
    // unused drop zones, their names and the count; then the bar's value and its flag as one byte.
    // A change here makes records written earlier unreadable.
    expected.U32(2);
    expected.Short("key").U32(2).Short("door").Short("chest").U32(3);
    expected.Short("lamp").U32(0).U32(1);
    expected.U32(7).U8(0);
    EXPECT_EQ(bytes, expected.data);

    QuestTests::MemoryFile whole(bytes);
    InventoryStateList loaded;
    loaded.Load(whole.file);
    ASSERT_EQ(loaded.items.size(), 2u);
    EXPECT_EQ(loaded.items[0].itemName, "key");
    EXPECT_EQ(loaded.items[0].unusedDropZones, (std::vector<std::string>{"door", "chest"}));
    EXPECT_EQ(loaded.items[0].count, 3);
    EXPECT_EQ(loaded.items[1].itemName, "lamp");
    EXPECT_TRUE(loaded.items[1].unusedDropZones.empty());
    EXPECT_EQ(loaded.barValue, 7);
    EXPECT_FALSE(loaded.barFlag);

    // The record is cut at each length from nothing to one byte short, where only the flag is
    // missing. Load must throw each time and leave the old item and the default value and flag as
    // they were, so it has to read the whole record before it changes a member.
    for (size_t length = 0; length < bytes.size(); ++length) {
        QuestTests::MemoryFile cut(bytes.substr(0, length));
        InventoryStateList kept;
        kept.items = {{"old", {"zone"}, 9}};
        EXPECT_THROW(kept.Load(cut.file), Kestrix::FileError) << length;
        ASSERT_EQ(kept.items.size(), 1u) << length;
        EXPECT_EQ(kept.items[0].itemName, "old") << length;
        EXPECT_EQ(kept.barValue, 0) << length;
        EXPECT_TRUE(kept.barFlag) << length;
    }
    // A count past what the bytes could hold is refused before anything is made.
    TestSupport::ByteWriter huge;
    // Claims 0x40000000 items, over a thousand million, with a single empty name behind the
    // number. The list loaded before keeps its two items.
    huge.U32(0x40000000u).Short("");
    QuestTests::MemoryFile damaged(huge.data);
    EXPECT_THROW(loaded.Load(damaged.file), Kestrix::FileError);
    EXPECT_EQ(loaded.items.size(), 2u);
}

class InventoryPixelTest : public InventoryTest {
public:
    InventoryPixelTest() : InventoryTest(SceneTests::Device::OpenGL) {}
};

TEST_F(InventoryPixelTest, AnItemFliesFromThePopUpIntoItsSlot) {
    KX_REQUIRE_OPENGL(world.GetDevice());
    TestSupport::Picture red(8, 8);
    red.Fill(0, 0, 8, 8, {255, 0, 0});
    // The view in flight is drawn with the item's big shader, which for 'lamp' is "lamp_big".
    world.AddMaterial("lamp_big", world.WritePicture("data/pics/lamp_big.png", red));
    MakeBar();
    // The pop-up's position and the place inside it add up to the start of the flight, (4, 4); the
    // slot offset is its end, (36, 28).
    popUp->position = Vector2(0.0f, 0.0f);
    popUp->placePosition = Vector2(4.0f, 4.0f);
    bar->slotOffset = Vector2(36.0f, 28.0f);
    bar->AddItem("lamp");
    // Faded in while the pop-up shows it.
    Frame(0.1f);
    Frame(0.1f);
    // Draws without a frame, so taking a picture does not move the clock or the item.
    const auto shot = [&] {
        world.Draw();
        return TestSupport::ReadBack(*world.GetDevice());
    };
    const auto square = [](uint32_t x, uint32_t y) {
        TestSupport::Picture expected(64, 48);
        expected.Fill(0, 0, 64, 48, {0, 0, 0});
        // The square's edges may blend with the background.
        expected.Fill(x - 1, y - 1, x + 9, y + 9, TestSupport::kAnyColor);
        // Order matters, as later fills cover earlier ones. For the square at (4, 4), pixels 3 to
        // 12 may have any colour and 5 to 10 must be red, which leaves a ring two pixels wide
        // around the edge.
        expected.Fill(x + 1, y + 1, x + 7, y + 7, {255, 0, 0});
        return expected;
    };
    EXPECT_TRUE(TestSupport::MatchesPicture(square(4, 4), shot(), 8, 0, "in the pop-up"));

    // From (4, 4) to (36, 28): 40 units, a quarter of the way each 5 ms.
    popUp->closeRequested = true;
    // The frame that sees the request already flies its 10 units. After two frames the copy is 20
    // of 40 units along, at (4 + 16, 4 + 12) = (20, 16), and after four it is at the slot.
    Frame(0.005f);
    Frame(0.005f);
    EXPECT_TRUE(TestSupport::MatchesPicture(square(20, 16), shot(), 8, 0, "half way"));
    Frame(0.005f);
    Frame(0.005f);
    EXPECT_TRUE(TestSupport::MatchesPicture(square(36, 28), shot(), 8, 0, "in the slot"));
    // The copy lands in the next frame, the item rests in the bar in the one after.
    Frame(0.005f);
    EXPECT_EQ(notifier.arrivals, std::vector<std::string>{"lamp"});
    Frame(0.005f);
    EXPECT_EQ(bar->Item(0).state, InventoryItemManager::InBar);
}
