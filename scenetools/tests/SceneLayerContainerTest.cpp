// The layer tree of a loaded scene: depths and the overlay, relative path
// lookups, names, picking with selection areas and disabled layers, the
// hovered list with its owners and cursors, and the slider index.

#include "tools/testsupport/engine/ThisFrame.h"
#include "tools/testsupport/scene/SceneTestWorld.h"

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUISlider.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/Sprite2D.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tools/testsupport/OpenGLRequired.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace SceneTools;
using Kestrix::Vector2;
using SceneTests::SceneTestWorld;

namespace {

std::string PathOf(const SceneLayer* layer) { return layer ? layer->GetPath() : "(none)"; }

class SceneLayerContainerTest : public ::testing::Test {
protected:
    SceneTestWorld world;
};

TEST_F(SceneLayerContainerTest, DepthsCountEveryElementAndTheOverlayStandsInFront) {
    auto scene = world.MakeScene(
        "<room><layers offset='3 4'><A extra_height='5'><a1/><a2/></A><B/><C extra_height='99999999999'/></layers>"
        "<maps/></room>");
    SceneLayerContainer* layers = scene->GetLayerContainer();
    const struct {
        const char* path;
        int32_t depth;
    } cases[] = {{"A", 6}, {"A/a1", 1}, {"A/a2", 2}, {"B", 9}, {"C", 1000010}};
    for (const auto& c : cases) {
        SceneLayer* layer = scene->GetLayer(c.path);
        ASSERT_NE(layer, nullptr) << c.path;
        EXPECT_EQ(layer->GetDepth(), c.depth) << c.path;
        EXPECT_EQ(layer->GetWindow()->GetDepth(), c.depth) << c.path;
        EXPECT_TRUE(layer->GetWindow()->visible) << c.path;
    }
    // Children hang under their parent's window, top-level layers under the
    // container's root, which the offset moves and the overlay undoes.
    EXPECT_EQ(scene->GetLayer("A/a1")->GetWindow()->GetParent(), scene->GetLayer("A")->GetWindow());
    EXPECT_EQ(scene->GetLayer("B")->GetWindow()->GetParent(), layers->GetRootWindow());
    // An absurd extra height is held to a million steps.
    EXPECT_EQ(layers->GetOverlayWindow()->GetDepth(), 1000012);
    EXPECT_FLOAT_EQ(layers->GetRootWindow()->GetPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(layers->GetOverlayWindow()->GetPosition().y, -4.0f);
    EXPECT_EQ(layers->GetLayers().size(), 5u);
    EXPECT_EQ(scene->GetLayer("A/a2")->GetName(), "a2");
    EXPECT_EQ(scene->GetLayer("A/a2")->GetSprite()->GetName(), "A/a2");
}

TEST_F(SceneLayerContainerTest, RelativePathsFindTheirLayers) {
    auto scene = world.MakeScene(
        "<s><layers><room><door><knob/></door><lamp/></room><hud/><door><knob/></door><lamp/></layers><maps/></s>");
    const struct {
        const char* base;
        const char* path;
        const char* found;
    } cases[] = {
        {"room/door", "./knob", "room/door/knob"},
        {"room/door", "lamp", "room/lamp"},
        {"room/door", "/hud", "hud"},
        {"room/door", "../lamp", "lamp"},
        {"room/door/knob", "../../lamp", "lamp"},
        {"room/door", "../../lamp", "(none)"},
        {"door", "./knob", "door/knob"},
        {"door", "lamp", "lamp"},
        {"", "/hud", "(none)"},
        {"", "hud", "hud"},
        {"", "room/door/knob", "room/door/knob"},
        {"room", "", "(none)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathOf(scene->GetLayerContainer()->FindLayer(c.base, c.path)), c.found)
            << "'" << c.base << "' + '" << c.path << "'";

    std::vector<SceneLayer*> found;
    EXPECT_EQ(scene->GetLayerContainer()->FindLayersByName("knob", found), 2u);
    EXPECT_EQ(PathOf(found[0]), "room/door/knob");
    EXPECT_EQ(PathOf(found[1]), "door/knob");
    EXPECT_TRUE(scene->IsLayer("hud"));
    EXPECT_FALSE(scene->IsLayer("/hud"));
}

TEST_F(SceneLayerContainerTest, PickingHoverAndCursors) {
    auto scene = world.MakeScene(
        "<s><layers>"
        "<back position='0 0' size='40 40'/>"
        "<front position='10 10' size='10 10' cursor='hand'/>"
        "<off position='30 30' size='5 5'/>"
        "<area position='50 30' size='4 4'/>"
        "<owner position='50 0' size='4 4' cursor='door' external_selection='area'/>"
        "</layers><maps/></s>");
    SceneLayerContainer* layers = scene->GetLayerContainer();
    scene->GetLayer("off")->SetEnabled(false);
    const struct {
        float x, y;
        const char* picked;
    } cases[] = {
        {5, 5, "back"},     {15, 15, "front"}, {10.0f, 15, "back"},  // edges are outside
        {31, 31, "back"},   {52, 32, "owner"}, {52, 2, "(none)"},    // the owner answers only for its area
        {45, 20, "(none)"},
    };
    for (const auto& c : cases) EXPECT_EQ(PathOf(layers->PickLayer(Vector2(c.x, c.y))), c.picked) << c.x << "," << c.y;

    scene->Start();
    world.Cursor(52, 32);
    world.BeginFrame();
    scene->Update(TestSupport::ThisFrame());
    ASSERT_FALSE(layers->GetHoveredLayers().empty());
    EXPECT_EQ(PathOf(layers->GetFirstHovered()), "owner");
    EXPECT_TRUE(scene->IsMouseOnLayer("owner"));
    EXPECT_FALSE(scene->IsMouseOnLayer("area"));
    // Through the area and through the owner's own selection.
    EXPECT_EQ(layers->GetHoveredLayers().size(), 2u);
    EXPECT_EQ(scene->GetCursorName(), "door");

    // The pointer moves and presses in one frame: what is read before the
    // scene's update already names the layer under it now.
    world.Cursor(15, 15, true, true);
    world.BeginFrame();
    EXPECT_EQ(PathOf(layers->GetFirstHovered()), "front");
    scene->Update(TestSupport::ThisFrame());
    EXPECT_EQ(PathOf(layers->GetFirstHovered()), "front");
    EXPECT_TRUE(layers->IsAnyHovered());
    EXPECT_TRUE(scene->IsMouseClickedOnLayer("front"));
    EXPECT_EQ(scene->GetCursorName(), "hand");
    // A scene under another one takes no input.
    layers->SetAcceptsInput(false);
    EXPECT_FALSE(scene->IsMouseOnLayer("front"));
    EXPECT_FALSE(scene->IsMouseClickedOnLayer("front"));
    layers->SetAcceptsInput(true);

    // A layer disabled after the hover pass takes nothing more this frame.
    world.Cursor(15, 15);
    world.BeginFrame();
    scene->GetLayer("front")->SetEnabled(false);
    EXPECT_EQ(PathOf(layers->GetFirstHovered()), "back");
    scene->GetLayer("front")->SetEnabled(true);

    world.Cursor(45, 45);
    world.BeginFrame();
    scene->Update(TestSupport::ThisFrame());
    EXPECT_FALSE(layers->IsAnyHovered());
    EXPECT_EQ(scene->GetCursorName(), "");
}

// The hovered list is kept between frames while no window's hover,
// visibility or enabling turns; in every frame it must still be what a
// rebuild from the windows' flags gives, whatever changed under a pointer
// that does not move.
TEST_F(SceneLayerContainerTest, TheHoveredListIsWhatARebuildGivesInEveryFrame) {
    auto scene = world.MakeScene(
        "<s><layers>"
        "<back position='0 0' size='40 40'/>"
        "<lamp position='10 10' size='10 10'/>"
        "<shelf position='5 5' size='30 30'><box position='0 0' size='20 20'/></shelf>"
        "</layers><maps/></s>");
    SceneLayerContainer* layers = scene->GetLayerContainer();
    auto window = [&](const char* path) { return scene->GetLayer(path)->GetWindow(); };
    auto show = [&](const char* path, bool shown) {
        window(path)->visible = shown;
        window(path)->UpdateVisibility();
    };
    // Front first, from the windows' flags as the frame has them.
    auto rebuilt = [&] {
        std::vector<std::string> paths;
        for (auto it = layers->GetLayers().rbegin(); it != layers->GetLayers().rend(); ++it) {
            const Kestrix::GUIWindow* hover = (*it)->GetHoverWindow();
            if (hover->hover && hover->effectiveEnabled && hover->effectiveVisible) paths.push_back((*it)->GetPath());
        }
        return paths;
    };
    auto kept = [&] {
        std::vector<std::string> paths;
        for (const SceneLayer* layer : layers->GetHoveredLayers()) paths.push_back(layer->GetPath());
        return paths;
    };
    // Each step runs in a frame of its own after the hover pass, as a
    // script would in the scene's update; the step's frame and the next
    // quiet one must each show what a rebuild gives.
    const struct {
        const char* what;
        std::function<void()> change;
        const char* thisFrame;
        const char* nextFrame;
    } steps[] = {
        {"nothing", [] {}, "shelf/box", "shelf/box"},
        {"the shelf hidden with its box", [&] { show("shelf", false); }, "lamp", "lamp"},
        {"the lamp hidden", [&] { show("lamp", false); }, "back", "back"},
        // Shown, it is hovered once the next pass has tested it.
        {"the lamp shown under the still pointer", [&] { show("lamp", true); }, "back", "lamp"},
        {"the lamp disabled", [&] { scene->GetLayer("lamp")->SetEnabled(false); }, "back", "back"},
        {"the lamp enabled", [&] { scene->GetLayer("lamp")->SetEnabled(true); }, "back", "lamp"},
        {"the lamp moved away", [&] { window("lamp")->SetPosition(Vector2(100, 100)); }, "lamp", "back"},
        {"the lamp moved back", [&] { window("lamp")->SetPosition(Vector2(10, 10)); }, "back", "lamp"},
        {"the lamp faded out", [&] { window("lamp")->SetAlpha(0.0f); }, "lamp", "back"},
        {"the lamp faded in", [&] { window("lamp")->SetAlpha(1.0f); }, "back", "lamp"},
        {"the shelf shown again", [&] { show("shelf", true); }, "lamp", "shelf/box"},
        {"the back disabled under the others", [&] { scene->GetLayer("back")->SetEnabled(false); }, "shelf/box",
         "shelf/box"},
    };
    scene->Start();
    world.Cursor(15, 15);
    world.BeginFrame();
    scene->Update(TestSupport::ThisFrame());
    for (const auto& step : steps) {
        world.BeginFrame();
        step.change();
        scene->Update(TestSupport::ThisFrame());
        EXPECT_EQ(kept(), rebuilt()) << step.what;
        EXPECT_EQ(PathOf(layers->GetFirstHovered()), step.thisFrame) << step.what;
        world.BeginFrame();
        scene->Update(TestSupport::ThisFrame());
        EXPECT_EQ(kept(), rebuilt()) << step.what << ", the next frame";
        EXPECT_EQ(PathOf(layers->GetFirstHovered()), step.nextFrame) << step.what << ", the next frame";
    }
    // The pointer moves off every layer and back.
    world.Cursor(45, 45);
    world.BeginFrame();
    EXPECT_FALSE(layers->IsAnyHovered());
    world.Cursor(15, 15);
    world.BeginFrame();
    EXPECT_EQ(kept(), rebuilt());
    EXPECT_EQ(PathOf(layers->GetFirstHovered()), "shelf/box");
}

TEST_F(SceneLayerContainerTest, SlidersAreIndexedByPath) {
    auto scene = world.MakeScene(
        "<s><layers><panel><dial type='slider' size='20 4'/></panel><plain size='2 2'/></layers><maps/></s>");
    Kestrix::GUISlider* dial = scene->GetLayerContainer()->FindSlider("panel/dial");
    ASSERT_NE(dial, nullptr);
    dial->tickCount = 5;
    dial->tick = 3;
    EXPECT_EQ(scene->GetSliderTickStr("panel/dial"), "3");
    EXPECT_EQ(scene->GetSliderTickCountStr("panel/dial"), "5");
    EXPECT_EQ(scene->GetLayerContainer()->GetSliders().size(), 1u);
    EXPECT_THROW(scene->GetSliderTickStr("plain"), Kestrix::FatalError);
    EXPECT_TRUE(world.Logged(Kestrix::MessageFatal, L"SceneLayerContainer::GetSliderTick: Cannot find slider 'plain'!"));
}

TEST_F(SceneLayerContainerTest, CamerasGoToEveryLayerButTheOnesThatIgnoreThem) {
    auto scene = world.MakeScene(
        "<s><layers><room size='4 4'><door size='2 2'/><hud size='2 2' camera_ignored='1'/></room></layers><maps/></s>");
    SceneLayerContainer* layers = scene->GetLayerContainer();
    Kestrix::Camera* camera = world.cameras->CreateCamera(Kestrix::CameraOrthographic);
    layers->SetCamera(camera);
    EXPECT_EQ(layers->GetCamera(), camera);
    EXPECT_EQ(scene->GetLayer("room")->GetWindow()->GetCamera(), camera);
    EXPECT_EQ(scene->GetLayer("room/door")->GetWindow()->GetCamera(), camera);
    EXPECT_EQ(scene->GetLayer("room/hud")->GetWindow()->GetCamera(), world.gui->GetCamera());
    layers->SetCamera(nullptr);
    EXPECT_EQ(scene->GetLayer("room/door")->GetWindow()->GetCamera(), nullptr);
}

TEST_F(SceneLayerContainerTest, BrokenTreesAndMapsAreRefused) {
    const struct {
        const char* scene;
        const char* expected;
    } cases[] = {
        {"<s><maps/></s>", "(SceneLayerContainer::LoadLayers): node 'sdoesn't have child 'layers'"},
        {"<s><layers><a/><a/></layers><maps/></s>", "Error loading: Duplicate layer found 'a'!"},
        {"<s><layers><a external_selection='b'/></layers><maps/></s>",
         "Layer 'a': Cannot set selection layer with name 'b'!"},
        {"<s><layers><a maps='m1|m2'/></layers><maps><m1/></maps></s>", "Layer 'a': Cannot find map 'm2'!"},
        {"<s><layers><a maps='m'/></layers><maps><m><b event='e'/></m></maps></s>", "Wrong map!"},
        {"<s><layers><a maps='m'/></layers><maps><m><b event='e' animation='x'/></m></maps></s>",
         "Subscribing layer 'a': Unknown animation: x"},
        {"<s><layers/></s>", "Scene 'data/scenes/test/scene.xml': Does not contain 'maps' node!"},
        {"<s><layers/><maps><m/><m/></maps></s>", "Map 'm' is duplicated!"},
        // The script's own abort.
        {"<s><layers/><maps/><scripts><x file_name='gone.lua'/></scripts></s>", "Failed to open '"},
    };
    for (const auto& c : cases) {
        world.ClearLog();
        std::string text;
        try {
            world.MakeScene(c.scene);
        } catch (const Kestrix::FatalError& error) {
            text = error.what();
        }
        EXPECT_NE(text.find(c.expected), std::string::npos) << c.scene << " gave: " << text;
        EXPECT_NE(text.find("Scene 'data/scenes/test/scene.xml': Error loading: "), std::string::npos) << c.scene;
        // One line for the fault, the box's text.
        const std::vector<std::wstring> fatal = world.Messages(Kestrix::MessageFatal);
        ASSERT_EQ(fatal.size(), 1u) << c.scene;
        EXPECT_EQ(Kestrix::ToUtf8(fatal[0]), "PROGRAM ABORTING: " + text + "\n") << c.scene;
    }
    // An empty maps section is fine.
    EXPECT_NO_THROW(world.MakeScene("<s><layers><a/></layers><maps/></s>"));
}

}  // namespace

namespace {

TEST(SceneLayerPixelTest, LayersAreDrawnInDocumentOrderOnTheRealDevice) {
    SceneTests::WorldOptions options;
    options.device = SceneTests::Device::OpenGL;
    SceneTestWorld world(options);
    KX_REQUIRE_OPENGL(world.GetDevice());
    const TestSupport::Rgb red{255, 0, 0}, blue{0, 0, 255}, black{0, 0, 0};
    for (const auto& [name, color] : {std::make_pair("red", red), std::make_pair("blue", blue)}) {
        TestSupport::Picture picture(4, 4);
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 4; ++x) picture.Set(x, y, color);
        world.AddMaterial(name, world.WritePicture(std::string("data/pics/") + name + ".png", picture));
    }
    // The later sibling stands in front, and so does the earlier one's child
    // in front of its parent.
    auto scene = world.MakeScene(
        "<s><layers><back shader='red' position='8 8' size='32 24'><inner shader='blue' position='2 2' size='4 4'/>"
        "</back><front shader='blue' position='24 16' size='8 8'/></layers><maps/></s>");
    scene->Start();
    world.BeginFrame();
    scene->Update(TestSupport::ThisFrame());
    world.Draw();
    const TestSupport::Picture shot = TestSupport::ReadBack(*world.GetDevice());
    // Read-back rows and GUI y both run up from the bottom.
    const auto at = [&](uint32_t x, uint32_t y, TestSupport::Rgb color) {
        return TestSupport::MatchesPixel(shot, x, y, color);
    };
    EXPECT_TRUE(at(4, 4, black));
    EXPECT_TRUE(at(20, 12, red));
    EXPECT_TRUE(at(12, 12, blue));
    EXPECT_TRUE(at(28, 20, blue));
}

}  // namespace
