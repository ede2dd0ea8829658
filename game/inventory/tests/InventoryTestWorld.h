#pragma once
// The world the inventory bar's tests stand on: the scene world over a
// 1024 x 768 GUI on a stepped clock, the particle systems, the models the
// bar and its items read (fixture morph models whose boxes move as the data's
// do), the bar's scene with a script that counts the pop-up's openings and
// closings, the texts, and an inventory description.

#include "engine/core/Controls.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "gametools/xml/XMLParser.h"
#include "questengine/inventory/InventoryFlyingItem.h"
#include "questengine/inventory/InventoryItemInfo.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/engine/MovingBoxModel.h"
#include "tools/testsupport/scene/SceneTestWorld.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace InventoryTests {

// Frames of a quarter second add up exactly.
constexpr float kFrame = 0.25f;

// The bar's scene: the slots 100 units in from the left, the scroll
// buttons, the lock box and the pop-up with its item place and label.
const char* const kBarScene =
    "<inventory_ui><layers>"
    "<inventory position='0 0' size='1024 128'>"
    "<slots_parent position='100 10' size='1 1'><slots_slide_parent size='1 1'>"
    "<slots_scroll_parent size='1 1'/></slots_slide_parent></slots_parent></inventory>"
    "<scroll_left_button type='button' position='10 10' size='40 40'/>"
    "<scroll_right_button type='button' position='970 10' size='40 40'/>"
    "<lock type='check_box' position='980 90' size='30 30'/>"
    "<give_item_pop_up position='300 200' size='400 300'><window size='400 300'><background size='400 300'>"
    "<item_place position='136 120' size='128 128'/>"
    "<you_got_label type='text_label' position='10 250' size='380 32'/>"
    "</background></window></give_item_pop_up>"
    "</layers><maps/><scripts><main file_name='inventory.lua'/></scripts></inventory_ui>";

const char* const kBarScript =
    "local function count(scene, name)\n"
    "  scene:set_var(name, tostring((tonumber((scene:get_var(name))) or 0) + 1))\n"
    "end\n"
    "function ON_OPEN_GIVE_ITEM_POPUP(scene) count(scene, 'opened') end\n"
    "function ON_CLOSE_GIVE_ITEM_POPUP(scene) count(scene, 'closed') end\n";

const char* const kTexts =
    "<?xml version='1.0' encoding='utf-8'?><texts language='english'><gameplay>"
    "<ui><give_item_window><you_got_a t='You got %item_name%!'/></give_item_window></ui>"
    "<comments><inventory_item_partially_collected t='Not all there yet'/></comments>"
    "<inventory_items><lamp t='Lamp'/><tokens t='Tokens'><one t='Token'/></tokens><oil t='Oil can'/>"
    "<token_air t='Air token'/></inventory_items>"
    "</gameplay></texts>";

// "tokens" comes in two parts; "oil" has two drop zones; items a..h fill
// pages.
const char* const kItems =
    "<inventory><lamp shader='lamp'/>"
    "<tokens shader='tokens'><parts><token_air/><token_fire/></parts></tokens>"
    "<oil shader='oil'><drop_zones><hinge/><winch/></drop_zones></oil>"
    "<a shader='a'/><b shader='b'/><c shader='c'/><d shader='d'/><e shader='e'/><f shader='f'/><g shader='g'/>"
    "<h shader='h'/></inventory>";

struct InventoryWorld {
    InventoryWorld() : world(Options()), particlesGlobal(&particles) {
        auto* itemModel = new Kestrix::Model();
        itemModel->flags = Kestrix::Model::MorphAnimated;
        itemModel->animationControl = std::make_unique<Kestrix::AnimationControl>(31);
        world.keeper->AddModel(QuestEngine::InventoryItemInfo::kDefaultModel, itemModel);
        world.keeper->AddModel("map/scroll", TestSupport::MovingBoxModel(24, {0, 0}, {0, 0}));
        // A page is 7 x 73 = 511 units; the bar rises 60 units.
        world.keeper->AddModel("gameplay/ui/inventory/scroll_left", TestSupport::MovingBoxModel(11, {0, 0}, {-511, 0}));
        world.keeper->AddModel("gameplay/ui/inventory/scroll_right", TestSupport::MovingBoxModel(11, {0, 0}, {511, 0}));
        world.keeper->AddModel("gameplay/ui/inventory/slide", TestSupport::MovingBoxModel(5, {0, -60}, {0, 0}));
        auto* sparks = new Kestrix::ParticleSystem();
        for (float& key : sparks->emissionKeys) key = 0.0f;
        world.keeper->AddParticleSystem(QuestEngine::InventoryFlyingItem::kParticles, sparks);
        world.Write("data/texts/texts.xml", kTexts);
        world.textTool->LoadTexts("data\\texts\\texts.xml");
        world.Write("data/ingame_ui/inventory.xml", kBarScene);
        world.Write("data/ingame_ui/inventory.lua", kBarScript);
        GameTools::XMLNode<char>* root = nullptr;
        GameTools::XMLParser().ParseFile(world.Write("data/inventory/inventory.xml", kItems), root);
        items.reset(root);
    }

    static SceneTests::WorldOptions Options() {
        SceneTests::WorldOptions options;
        options.sound = true;
        options.width = 1024;
        options.height = 768;
        return options;
    }

    SceneTests::SceneTestWorld world;
    Kestrix::ParticleSystemManager particles;
    TestSupport::ScopedGlobal<Kestrix::ParticleSystemManager> particlesGlobal;
    std::unique_ptr<GameTools::XMLNode<char>> items;
};

}  // namespace InventoryTests
