// Item descriptions from "inventory.xml": the fields of a table of item
// elements, drop zones used one by one and restored, icons by count and by
// condition, and the item that has both kinds of icon.

#include "gametools/xml/XMLParser.h"
#include "guitools/GUITextTool.h"
#include "questengine/inventory/InventoryDescriptionSource.h"
#include "questengine/inventory/InventoryItemInfo.h"
#include "questengine/tests/QuestTestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace QuestEngine;
using GameTools::XMLNode;

namespace {

// Stands in for the game data, which parses the file once and keeps it.
class ParsedInventory : public InventoryDescriptionSource {
public:
    // The parser hands the tree back through the pointer it is given. root takes it over, so the
    // nodes live exactly as long as this object.
    explicit ParsedInventory(const std::string& path) {
        XMLNode<char>* parsed = nullptr;
        GameTools::XMLParser().ParseFile(path, parsed);
        root.reset(parsed);
    }
    XMLNode<char>* GetInventoryDescription() const override { return root.get(); }

private:
    std::unique_ptr<XMLNode<char>> root;
};

class InventoryItemInfoTest : public ::testing::Test {
protected:
    InventoryItemInfoTest() {
        // The two lamp entries tell the lookups apart: an element without a text attribute is
        // named after its own tag under inventory_items, while lamp carries text='custom/lamp' and
        // must end up as "Oil lamp", not "Not used". The file is written before the text tool is
        // made.
        world.engine.Write("data/texts/texts.xml",
                           "<?xml version='1.0' encoding='utf-8'?><texts language='english'><gameplay>"
                           "<inventory_items><plain t='Plain thing'/><lamp t='Not used'/></inventory_items>"
                           "</gameplay><custom><lamp t='Oil lamp'/></custom></texts>");
        texts = std::make_unique<GUITools::GUITextTool>();
    }
    // Items of an inventory file with these elements, in file order.
    std::vector<std::unique_ptr<InventoryItemInfo>> Items(const std::string& elements) {
        // Each call overwrites the same file and replaces source, which frees the tree of the call
        // before. Take what a test needs from one set of items before asking for the next.
        world.engine.Write("data/inventory/inventory.xml", "<inventory>" + elements + "</inventory>");
        // Held in a member rather than a local, so the nodes the items were built from stay alive
        // after the return.
        source = std::make_unique<ParsedInventory>("data\\inventory\\inventory.xml");
        std::vector<std::unique_ptr<InventoryItemInfo>> items;
        XMLNode<char>* root = source->GetInventoryDescription();
        for (size_t i = 0; i < root->children.size(); ++i)
            items.push_back(std::make_unique<InventoryItemInfo>(texts.get(), root->GetChildAt(i)));
        return items;
    }
    std::unique_ptr<InventoryItemInfo> Item(const std::string& element) { return std::move(Items(element).at(0)); }

    // Declared first and so destroyed last: the texts and the parsed file go before the world they
    // were made in.
    QuestTests::QuestWorld world;
    std::unique_ptr<GUITools::GUITextTool> texts;
    std::unique_ptr<ParsedInventory> source;
};

// Each row is built from an inventory of its own. The maximum follows the parts: no parts element
// gives 1, three parts give 3, and an empty parts element gives 0. The big shader is the plain one
// with "_big" added, so a missing shader still gives "_big". An offset of '7' sets x and leaves y
// at 0. A name with no text shows as ***.
TEST_F(InventoryItemInfoTest, FieldsOfEachItemElement) {
    struct Case {
        const char* element;
        const char* name;
        const wchar_t* displayName;
        uint32_t maximum;
        const char* shader;
        float iconSpeed;
        const char* bigShader;
        float bigSpeed;
        const char* model;
        float offsetX, offsetY;
        const char* sound;
        size_t parts;
    } cases[] = {
        {"<plain shader='inv/plain'/>", "plain", L"Plain thing", 1, "inv/plain", 10.0f, "inv/plain_big", 10.0f,
         "inventory/models/default_animation", 0.0f, 0.0f, "", 0},
        {"<lamp shader='inv/lamp' icon_animation_speed='12.5' big_item_animation_speed='4' model='inv/models/lamp'"
         " offset_point='3 -4' sound='sounds/lamp' text='custom/lamp'>"
         "<parts><wick shader='p/wick'/><glass shader='p/glass'/><oil shader='p/oil'/></parts></lamp>",
         "lamp", L"Oil lamp", 3, "inv/lamp", 12.5f, "inv/lamp_big", 4.0f, "inv/models/lamp", 3.0f, -4.0f,
         "sounds/lamp", 3},
        {"<unnamed shader='x' offset_point='7'><parts/></unnamed>", "unnamed", L"***", 0, "x", 10.0f, "x_big", 10.0f,
         "inventory/models/default_animation", 7.0f, 0.0f, "", 0},
        {"<bare/>", "bare", L"***", 1, "", 10.0f, "_big", 10.0f, "inventory/models/default_animation", 0.0f, 0.0f,
         "", 0},
    };
    for (const Case& c : cases) {
        auto item = Item(c.element);
        EXPECT_EQ(item->GetName(), c.name);
        EXPECT_EQ(item->GetDisplayName(), c.displayName) << c.name;
        EXPECT_EQ(item->GetMaximumCount(), c.maximum) << c.name;
        EXPECT_EQ(item->GetShader(), c.shader) << c.name;
        EXPECT_EQ(item->GetIconAnimationSpeed(), c.iconSpeed) << c.name;
        EXPECT_EQ(item->GetBigShader(), c.bigShader) << c.name;
        EXPECT_EQ(item->GetBigItemAnimationSpeed(), c.bigSpeed) << c.name;
        EXPECT_EQ(item->GetModel(), c.model) << c.name;
        EXPECT_EQ(item->GetOffsetPoint().x, c.offsetX) << c.name;
        EXPECT_EQ(item->GetOffsetPoint().y, c.offsetY) << c.name;
        EXPECT_EQ(item->GetSound(), c.sound) << c.name;
        EXPECT_EQ(item->GetParts().size(), c.parts) << c.name;
        // A new item does not count as used up even when it lists no drop zones; it takes a first
        // use to change that.
        EXPECT_FALSE(item->AreAllDropZonesUsed()) << c.name;
    }
    // A copy of the parts, not a reference: the vector and its items die at the end of this
    // statement.
    auto lamp = Items(cases[1].element).at(0)->GetParts();
    EXPECT_EQ(lamp.at("glass"), "p/glass");
}

TEST_F(InventoryItemInfoTest, DropZonesAreUsedOneByOneAndRestored) {
    // The key has three entries for two zones, as door is listed twice: first with a condition, a
    // sound and animation, then with animation off and nothing else.
    auto items = Items("<key shader='k'><drop_zones>"
                       "<door animated_application='1' sound='sounds/unlock' condition='door=&apos;shut&apos;'/>"
                       "<chest/><door animated_application='0'/></drop_zones></key>"
                       "<stone shader='s'/>");
    InventoryItemInfo& key = *items[0];
    InventoryItemInfo& stone = *items[1];
    ASSERT_EQ(key.GetDropZones().size(), 3u);

    // The second door entry has no condition, yet the zone is refused: one failing entry is
    // enough. A zone without a condition passes, and so does one the item does not list.
    EXPECT_FALSE(key.CheckDropZoneCondition("door", world.variables));
    world.variables.SetVar("door", "shut");
    EXPECT_TRUE(key.CheckDropZoneCondition("door", world.variables));
    EXPECT_TRUE(key.CheckDropZoneCondition("chest", world.variables));
    EXPECT_TRUE(key.CheckDropZoneCondition("window", world.variables));
    // The sound comes from the first door entry; the later one, which has none, does not blank it.
    EXPECT_EQ(key.GetDropZoneSound("door"), "sounds/unlock");
    EXPECT_EQ(key.GetDropZoneSound("window"), "");

    bool animated = true;
    key.MarkDropZoneUsed("window", animated);
    EXPECT_TRUE(animated);  // not listed: left as it was
    key.MarkDropZoneUsed("door", animated);
    EXPECT_FALSE(animated);  // the last entry of the zone decides
    // The old content shows that the list is replaced, not added to. One call marked both door
    // entries, so chest alone is left.
    std::vector<std::string> remaining{"stale"};
    key.GetRemainingDropZones(remaining);
    EXPECT_EQ(remaining, std::vector<std::string>{"chest"});
    EXPECT_FALSE(key.AreAllDropZonesUsed());
    key.MarkDropZoneUsed("chest", animated);
    EXPECT_TRUE(key.AreAllDropZonesUsed());

    // Restoring works in both directions: chest, used a moment ago, becomes free again, while
    // door, which is not in the list, stays used. An empty list therefore means that all zones are
    // used.
    key.SetRemainingDropZones({"chest"});
    key.GetRemainingDropZones(remaining);
    EXPECT_EQ(remaining, std::vector<std::string>{"chest"});
    EXPECT_FALSE(key.AreAllDropZonesUsed());
    key.SetRemainingDropZones({});
    EXPECT_TRUE(key.AreAllDropZonesUsed());

    // Without drop zones the first use uses the item up.
    stone.MarkDropZoneUsed("anything", animated);
    EXPECT_TRUE(stone.AreAllDropZonesUsed());
}

TEST_F(InventoryItemInfoTest, IconsByCountAndByCondition) {
    // For the lamp, an icon without a count stands for one item, and the second entry for three
    // must not replace the first. For the coin, z comes before a in the file, and x repeats the
    // condition text of a.
    auto items = Items("<lamp shader='lamp'><icon><a count='3' shader='lamp_3'/><b shader='lamp_1'/>"
                       "<c count='3' shader='later'/></icon></lamp>"
                       "<coin shader='coin'><icon_by_condition><z condition='z=&apos;1&apos;' shader='coin_z'/>"
                       "<a condition='a=&apos;1&apos;' shader='coin_a'/><x condition='a=&apos;1&apos;' shader='no'/>"
                       "</icon_by_condition></coin>");
    InventoryItemInfo& lamp = *items[0];
    InventoryItemInfo& coin = *items[1];
    EXPECT_EQ(lamp.GetIconShader(3, world.variables), "lamp_3");
    EXPECT_EQ(lamp.GetIconShader(1, world.variables), "lamp_1");
    // No entry for two, so the item's own shader is the fallback, as it is for the coin while no
    // condition holds.
    EXPECT_EQ(lamp.GetIconShader(2, world.variables), "lamp");

    EXPECT_EQ(coin.GetIconShader(1, world.variables), "coin");
    world.variables.SetVar("z", "1");
    EXPECT_EQ(coin.GetIconShader(1, world.variables), "coin_z");
    world.variables.SetVar("a", "1");
    // Both conditions hold now. The text of a sorts before that of z, so file order does not
    // decide; and of two entries with the same text the first one stays, so "no" is not returned.
    EXPECT_EQ(coin.GetIconShader(1, world.variables), "coin_a");  // its text sorts first

    // In each row one of the two nodes is empty, so it is the presence of both nodes that aborts,
    // not their content.
    for (const char* both : {"<both shader='b'><icon><a shader='x'/></icon><icon_by_condition/></both>",
                             "<both shader='b'><icon/><icon_by_condition><a condition='' shader='y'/>"
                             "</icon_by_condition></both>"}) {
        EXPECT_EQ(QuestTests::AbortText([&] { Items(both); }),
                  L"Item 'both' in inventory.xml contains both 'icon' and 'icon_by_condition' nodes!");
    }
}

}  // namespace
