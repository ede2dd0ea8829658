// kx_gameresolve: loads the level file, each chapter's quest and navigation
// files and the inventory's item descriptions through the classes the game
// loads them with, and prints what they resolved, for the sample data's
// validator. The validator then checks what spans files (a quest's item in
// the inventory, a place among the locations) on what the game builds,
// rather than on a second reading of the files.
//
//     kx_gameresolve DATA_ROOT CHAPTER...
//
// CHAPTER is a chapter's abbreviation ("jx"), naming
// "data\hint_system\quest_<CHAPTER>.xml" and "navigation_<CHAPTER>.xml".
// Prints
//     <resolved>
//       <levels> <stage index start_place> <level index place .../> </stage> </levels>
//       <quests file final_quest final_found> <quest name scene kind value drop_zone
//               highlight_layer> <parent name/> </quest> </quests>
//       <navigation file start_location> <location name map_location>
//               <passage target layer disable> <condition_quest name/> </passage> </location> </navigation>
//       <inventory file> <item name shader big_shader> <part name shader/> <icon shader/>
//               <drop_zone name/> </item> </inventory>
//       <refused file message/>   a file its loader refused (the rest of it unread)
//       <error file message/>     what a loader logged as an error and went on past
//     </resolved>
// Exits 0 when it could print, refusals included; 2 on a wrong command line.

#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "gameframework/LevelManagerBase.h"
#include "questengine/RequiredDataFile.h"
#include "questengine/hints/ApplyInventoryItemQuest.h"
#include "questengine/hints/ClickQuest.h"
#include "questengine/hints/CollectInventoryItemQuest.h"
#include "questengine/hints/CompleteMiniGameQuest.h"
#include "questengine/hints/ConditionQuest.h"
#include "questengine/hints/DialogQuest.h"
#include "questengine/hints/LocationNode.h"
#include "questengine/hints/NavigationGraph.h"
#include "questengine/hints/QuestGraph.h"
#include "questengine/hints/Transition.h"
#include "questengine/inventory/InventoryItemInfo.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/sceneresolve/EscapedXml.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using GameTools::XMLNode;

const char* const kInventoryFile = "data\\inventory\\inventory.xml";

using ResolveTools::EscapedXml;

// ` name="value"`, escaped.
std::string Attribute(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + EscapedXml(value) + "\"";
}

std::string NodeAttribute(XMLNode<char>* node, const char* name) {
    const char* value = node ? node->GetAttribute(name) : nullptr;
    return value ? value : "";
}

// The level file's records as the framework's level manager builds them.
class LevelFile : public GameFramework::LevelManagerBase {
public:
    std::unique_ptr<GameFramework::StageRecord> CreateStage() override {
        return std::make_unique<GameFramework::StageRecord>();
    }
    std::unique_ptr<GameFramework::LevelRecord> CreateLevel() override {
        return std::make_unique<GameFramework::LevelRecord>();
    }
};

// Runs one file's load and print; a refusal prints the loader's message, and
// every error the loader logged on the way is printed after it.
void Resolve(const std::string& file, const std::function<void()>& load) {
    Kestrix::MessageManager* log = Kestrix::MessageManager::Get();
    log->ClearHistory();
    try {
        load();
    } catch (const std::exception& error) {
        std::printf("<refused%s%s/>\n", Attribute("file", file).c_str(), Attribute("message", error.what()).c_str());
    }
    for (const auto& message : log->GetHistory()) {
        if (message->kind == Kestrix::MessageError)
            std::printf("<error%s%s/>\n", Attribute("file", file).c_str(),
                        Attribute("message", Kestrix::ToNarrow(message->text)).c_str());
    }
}

void PrintLevels() {
    LevelFile levels;
    levels.Load();
    std::printf("<levels>\n");
    for (const auto& stage : levels.stages) {
        std::printf(" <stage%s%s>\n", Attribute("index", std::to_string(stage->stageIndex)).c_str(),
                    Attribute("start_place", NodeAttribute(stage->node, "start_place")).c_str());
        for (const auto& level : levels.levels[static_cast<size_t>(stage->stageIndex)]) {
            std::printf("  <level%s%s/>\n", Attribute("index", std::to_string(level->levelIndex)).c_str(),
                        Attribute("place", NodeAttribute(level->node, "place")).c_str());
        }
        std::printf(" </stage>\n");
    }
    std::printf("</levels>\n");
}

// A quest's kind and the value that marks it done, as its class holds them.
void PrintQuest(const QuestEngine::QuestItem& quest) {
    std::string kind, value, dropZone;
    if (auto* collect = dynamic_cast<const QuestEngine::CollectInventoryItemQuest*>(&quest)) {
        kind = "inventory_item", value = collect->GetInventoryItem();
    } else if (auto* apply = dynamic_cast<const QuestEngine::ApplyInventoryItemQuest*>(&quest)) {
        kind = "apply_item", value = apply->GetInventoryItem(), dropZone = apply->GetDropZone();
    } else if (auto* dialog = dynamic_cast<const QuestEngine::DialogQuest*>(&quest)) {
        kind = "dialog", value = dialog->GetDialog();
    } else if (auto* condition = dynamic_cast<const QuestEngine::ConditionQuest*>(&quest)) {
        kind = "condition", value = condition->GetCondition();
    } else if (auto* click = dynamic_cast<const QuestEngine::ClickQuest*>(&quest)) {
        kind = "click", value = click->GetClickLayer();
    } else if (auto* miniGame = dynamic_cast<const QuestEngine::CompleteMiniGameQuest*>(&quest)) {
        kind = "complete_mini_game", value = miniGame->GetMiniGameName();
    }
    std::printf(" <quest%s%s%s%s%s%s>\n", Attribute("name", quest.GetName()).c_str(),
                Attribute("scene", quest.GetScene()).c_str(), Attribute("kind", kind).c_str(),
                Attribute("value", value).c_str(), Attribute("drop_zone", dropZone).c_str(),
                Attribute("highlight_layer", quest.GetHighlightLayer()).c_str());
    for (const QuestEngine::QuestItem* parent : quest.GetParents())
        std::printf("  <parent%s/>\n", Attribute("name", parent->GetName()).c_str());
    std::printf(" </quest>\n");
}

// The quests in file order: by scene as the file lists them.
void PrintQuests(const QuestEngine::QuestGraph& graph, const std::string& file) {
    std::printf("<quests%s%s%s>\n", Attribute("file", file).c_str(),
                Attribute("final_quest", graph.GetFinalQuestName()).c_str(),
                Attribute("final_found", graph.GetFinalQuest() ? "1" : "0").c_str());
    std::unique_ptr<XMLNode<char>> root = QuestEngine::ParseRequiredDataFile(file);
    for (size_t s = 0; root && s < root->children.size(); ++s) {
        const std::vector<QuestEngine::QuestItem*>* quests = graph.GetSceneQuests(root->GetChildAt(s)->name);
        for (size_t q = 0; quests && q < quests->size(); ++q) PrintQuest(*(*quests)[q]);
    }
    std::printf("</quests>\n");
}

void PrintNavigation(const QuestEngine::NavigationGraph& graph, const std::string& file) {
    std::printf("<navigation%s%s>\n", Attribute("file", file).c_str(),
                Attribute("start_location", graph.GetStartLocation()).c_str());
    for (const auto& [name, location] : graph.GetLocations()) {
        std::printf(" <location%s%s>\n", Attribute("name", name).c_str(),
                    Attribute("map_location", location->GetMapLocation()).c_str());
        for (const auto& passage : location->GetTransitions()) {
            const QuestEngine::QuestItem* disable = passage->GetDisableQuest();
            std::printf("  <passage%s%s%s>\n", Attribute("target", passage->GetTarget()->GetName()).c_str(),
                        Attribute("layer", passage->GetLayer()).c_str(),
                        Attribute("disable", disable ? disable->GetName() : "").c_str());
            for (const QuestEngine::QuestItem* quest : passage->GetConditionQuests())
                std::printf("   <condition_quest%s/>\n", Attribute("name", quest->GetName()).c_str());
            std::printf("  </passage>\n");
        }
        std::printf(" </location>\n");
    }
    std::printf("</navigation>\n");
}

void PrintItem(const QuestEngine::InventoryItemInfo& item) {
    std::printf(" <item%s%s%s>\n", Attribute("name", item.GetName()).c_str(),
                Attribute("shader", item.GetShader()).c_str(), Attribute("big_shader", item.GetBigShader()).c_str());
    for (const auto& [name, shader] : item.GetParts())
        std::printf("  <part%s%s/>\n", Attribute("name", name).c_str(), Attribute("shader", shader).c_str());
    for (const auto& [count, shader] : item.GetIconsByCount())
        std::printf("  <icon%s/>\n", Attribute("shader", shader).c_str());
    for (const auto& [condition, shader] : item.GetIconsByCondition())
        std::printf("  <icon%s/>\n", Attribute("shader", shader).c_str());
    for (const auto& zone : item.GetDropZones())
        std::printf("  <drop_zone%s/>\n", Attribute("name", zone.zoneName).c_str());
    std::printf(" </item>\n");
}

// Every item is built before any is printed, so a refused file prints none.
// Built without texts: the shown names are checked with the texts.
void PrintInventory() {
    std::unique_ptr<XMLNode<char>> root = QuestEngine::ParseRequiredDataFile(kInventoryFile);
    std::vector<std::unique_ptr<QuestEngine::InventoryItemInfo>> items;
    for (size_t i = 0; root && i < root->children.size(); ++i) {
        if (root->GetChildAt(i)->name[0] == '\0') continue;
        items.push_back(std::make_unique<QuestEngine::InventoryItemInfo>(nullptr, root->GetChildAt(i)));
    }
    std::printf("<inventory%s>\n", Attribute("file", kInventoryFile).c_str());
    for (const auto& item : items) PrintItem(*item);
    std::printf("</inventory>\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kx_gameresolve DATA_ROOT CHAPTER...\n");
        return 2;
    }
    Kestrix::FileManager files(Kestrix::FromUtf8(argv[1]), false);
    Kestrix::FileManager::Set(&files);
    Kestrix::MessageManager log(L"kx_gameresolve", L"kx_gameresolve", false, false, L"");
    Kestrix::MessageManager::Set(&log);
    std::printf("<resolved>\n");
    Resolve(GameFramework::LevelManagerBase::kLevelFile, PrintLevels);
    for (int i = 2; i < argc; ++i) {
        const std::string quests = std::string("data\\hint_system\\quest_") + argv[i] + ".xml";
        const std::string navigation = std::string("data\\hint_system\\navigation_") + argv[i] + ".xml";
        SceneTools::SceneVariableManager variables;
        std::unique_ptr<QuestEngine::QuestGraph> graph;
        Resolve(quests, [&] {
            graph = std::make_unique<QuestEngine::QuestGraph>(&variables, quests);
            PrintQuests(*graph, quests);
        });
        if (!graph) continue;
        Resolve(navigation, [&] { PrintNavigation(QuestEngine::NavigationGraph(graph.get(), navigation), navigation); });
    }
    Resolve(kInventoryFile, PrintInventory);
    std::printf("</resolved>\n");
    Kestrix::MessageManager::Set(nullptr);
    Kestrix::FileManager::Set(nullptr);
    return 0;
}
