// Drop zones over a scene: the accepted names, the abort for a layer without
// them, and a dragged item over a striped texture-pack zone: its probe
// points on the zone's set pixels, on its transparent stripes, under a layer
// drawn above it, beside it, and with the zone disabled.

#include "tools/testsupport/scene/SceneTestWorld.h"

#include "engine/gui/GUIWindow.h"
#include "gametools/DataKeeper.h"
#include "gametools/Sprite2D.h"
#include "gametools/TexturePack.h"
#include "questengine/objects/DropZone.h"
#include "questengine/tests/QuestTestWorld.h"
#include "scenetools/layers/SceneLayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace QuestEngine;
using Kestrix::Vector2;

namespace {

constexpr uint32_t kZoneSize = 32;

SceneTests::WorldOptions LargeWorld() {
    SceneTests::WorldOptions options;
    options.width = 640;
    options.height = 480;
    return options;
}

class DropZoneTest : public ::testing::Test {
protected:
    DropZoneTest() : world(LargeWorld()) {
        TestSupport::Picture picture(kZoneSize, kZoneSize);
        picture.Fill(0, 0, kZoneSize, kZoneSize, {0, 255, 0});
        Kestrix::Shader* material = world.AddMaterial("zone", world.WritePicture("data/pics/zone.png", picture));
        // The zone's pixels are set in the four left columns of every eight.
        auto pack = std::make_unique<GameTools::TexturePack>(material);
        GameTools::TexturePack::Frame& frame = *pack->GetLayers().at("default")->frames.at(0);
        frame.mask_width = kZoneSize;
        frame.mask_height = kZoneSize;
        frame.mask.assign(kZoneSize * kZoneSize / 8, 0x0F);
        world.keeper->AddTexturePack("striped", pack.release());
        world.AddMaterial("item", world.WritePicture("data/pics/item.png", picture));
    }

    // An item picture of 256 x 256 whose probe centre is `centre`, placed as
    // the drag places it.
    std::unique_ptr<GameTools::Sprite2D> Item(const Vector2& centre) {
        auto item = std::make_unique<GameTools::Sprite2D>(Vector2(1, 1), world.keeper->GetShader("item"),
                                                          Vector2(centre.x - 128, centre.y - 128), Vector2(256, 256));
        item->GetControl()->PrepareRender();
        return item;
    }

    SceneTests::SceneTestWorld world;
};

TEST_F(DropZoneTest, AcceptedNamesAndALayerWithoutThem) {
    auto scene = world.MakeScene("<s><layers><door accepts_items=' key | coin |'/><gate accepts_items='a||b'/>"
                                 "<box><lid/></box></layers><maps/></s>");
    DropZone door(scene->GetLayer("door"));
    EXPECT_EQ(door.GetLayerName(), "door");
    EXPECT_EQ(door.GetAcceptedItems(), (std::vector<std::string>{"key", "coin"}));
    EXPECT_TRUE(door.AcceptsItem("coin"));
    EXPECT_FALSE(door.AcceptsItem(" key"));
    EXPECT_FALSE(door.AcceptsItem(""));
    DropZone gate(scene->GetLayer("gate"));
    EXPECT_TRUE(gate.AcceptsItem(""));
    EXPECT_EQ(QuestTests::AbortText([&] { DropZone lid(scene->GetLayer("box/lid")); }),
              L"Drop zone xml has no 'accepts_items' attribute" L"box/lid");
}

TEST_F(DropZoneTest, AnItemIsOverTheZoneOnlyWhereItsPixelsShowAndNothingCoversThem) {
    auto scene = world.MakeScene("<s><layers>"
                                 "<zone texture_pack='striped' texture_name='default' position='200 200'"
                                 " accepts_items='key'/>"
                                 "<cover position='200 200' size='32 32'/>"
                                 "</layers><maps/></s>");
    SceneTools::SceneLayer* zoneLayer = scene->GetLayer("zone");
    ASSERT_EQ(zoneLayer->GetWindow()->GetSize().x, float(kZoneSize));
    DropZone zone(zoneLayer);
    SceneTools::SceneLayer* cover = scene->GetLayer("cover");
    cover->SetEnabled(false);

    // Probe points lie every 8 units from the centre: a centre 2 in from a
    // stripe's left edge meets set pixels, one 6 in meets only clear ones.
    struct Case {
        const char* what;
        Vector2 centre;
        bool coverOn;
        bool over;
    } cases[] = {
        {"on set pixels", {202, 202}, false, true},
        {"on set pixels, far out on a ring", {202 - 120, 202 + 96}, false, true},
        {"on the transparent stripes", {206, 206}, false, false},
        {"under a layer drawn above", {202, 202}, true, false},
        {"beside the zone", {500, 202}, false, false},
    };
    for (const Case& c : cases) {
        cover->SetEnabled(c.coverOn);
        auto item = Item(c.centre);
        EXPECT_EQ(zone.IsItemOver(item.get(), scene.get()), c.over) << c.what;
    }
    cover->SetEnabled(false);
    zoneLayer->SetEnabled(false);
    EXPECT_FALSE(zone.IsItemOver(Item({202, 202}).get(), scene.get()));
}

}  // namespace
