// Time to load a chapter's quest engine files the way a level start does:
// both chapters' quest graphs and navigation graphs (file read through the
// file manager, parsed, quests, dependencies, locations and passages with
// their conditions built) and "inventory.xml" parsed with every item's
// description built; against pugixml parsing the same five files read from
// disk. Both times, the processor time of a load and their ratio are printed.

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "gametools/xml/XMLParser.h"
#include "guitools/GUITextTool.h"
#include "questengine/hints/NavigationGraph.h"
#include "questengine/hints/QuestGraph.h"
#include "questengine/inventory/InventoryItemInfo.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/benchsupport/BenchRatio.h"
#include "tools/testsupport/ScopedGlobal.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWarmLoads = 3;

const char* const kEngineName = "EngineLoadQuestFiles";
const char* const kRawName = "RawParseQuestFiles";

const char* const kChapters[] = {"jx", "qk"};
const char* const kInventory = "data\\inventory\\inventory.xml";
// What the engine's side reads, as files below the install root.
const char* const kXmlFiles[] = {"data/hint_system/quest_jx.xml", "data/hint_system/navigation_jx.xml",
                                 "data/hint_system/quest_qk.xml", "data/hint_system/navigation_qk.xml",
                                 "data/inventory/inventory.xml"};

std::string ReadFile(const std::string& name) {
    std::ifstream in(std::string(KX_SAMPLE_DATA_ROOT) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The services the loaders reach: the data folder, the log and the texts
// the items' names come from.
class QuestWorld {
public:
    QuestWorld()
        : files(Kestrix::FromUtf8(KX_SAMPLE_DATA_ROOT), false),
          log(L"Quest bench", L"Quest bench", false, false, L""),
          filesGlobal(&files),
          logGlobal(&log) {
        texts = std::make_unique<GUITools::GUITextTool>();
    }

    // One load of everything; answers the quests, locations and items built.
    size_t Load() {
        size_t built = 0;
        for (const char* chapter : kChapters) {
            const std::string folder = chapter;
            QuestEngine::QuestGraph quests(&variables, "data\\hint_system\\quest_" + folder + ".xml");
            QuestEngine::NavigationGraph navigation(&quests, "data\\hint_system\\navigation_" + folder + ".xml");
            built += quests.GetQuests().size() + navigation.GetLocations().size();
        }
        GameTools::XMLNode<char>* parsed = nullptr;
        GameTools::XMLParser().ParseFile(kInventory, parsed);
        std::unique_ptr<GameTools::XMLNode<char>> inventory(parsed);
        std::vector<std::unique_ptr<QuestEngine::InventoryItemInfo>> items;
        for (size_t i = 0; inventory && i < inventory->children.size(); ++i)
            items.push_back(std::make_unique<QuestEngine::InventoryItemInfo>(texts.get(), inventory->GetChildAt(i)));
        return built + items.size();
    }

private:
    Kestrix::FileManager files;
    Kestrix::MessageManager log;
    TestSupport::ScopedGlobal<Kestrix::FileManager> filesGlobal;
    TestSupport::ScopedGlobal<Kestrix::MessageManager> logGlobal;
    SceneTools::SceneVariableManager variables;
    std::unique_ptr<GUITools::GUITextTool> texts;
};

// Reads and parses what the engine's side loads; answers the root's children, 0 when a file did not read.
size_t RawLoad() {
    size_t elements = 0;
    for (const char* name : kXmlFiles) {
        const std::string text = ReadFile(name);
        pugi::xml_document document;
        if (text.empty() || !document.load_buffer(text.data(), text.size())) return 0;
        for (pugi::xml_node node : document.document_element().children()) elements += node ? 1 : 0;
        benchmark::DoNotOptimize(document.first_child());
    }
    return elements;
}

size_t builtCount = 0;

void EngineLoadQuestFiles(benchmark::State& state) {
    QuestWorld world;
    for (int i = 0; i < kWarmLoads; ++i) builtCount = world.Load();
    for (auto _ : state) {
        if (world.Load() == 0) {
            state.SkipWithError("nothing was built from the sample files");
            return;
        }
    }
}

void RawParseQuestFiles(benchmark::State& state) {
    for (int i = 0; i < kWarmLoads; ++i) RawLoad();
    for (auto _ : state) {
        if (RawLoad() == 0) {
            state.SkipWithError("a quest, navigation or inventory file did not read");
            return;
        }
    }
}

BENCHMARK(EngineLoadQuestFiles)->Name(kEngineName)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(RawParseQuestFiles)->Name(kRawName)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    TestSupport::BenchTimes engine, raw;
    if (!TestSupport::RunEngineAndRaw(argc, argv, kEngineName, kRawName, engine, raw)) return 1;
    std::printf("\nBoth chapters' quest and navigation files and the inventory (%zu XML files, %zu quests, "
                "locations and items), per load:\n",
                std::size(kXmlFiles), builtCount);
    std::printf("  engine (files read and parsed, graphs and item descriptions built): %.1f us, processor %.1f us\n",
                engine.real, engine.cpu);
    std::printf("  raw (pugixml parse of the same files):                              %.1f us, processor %.1f us\n",
                raw.real, raw.cpu);
    std::printf("  ratio engine / raw:                                                 %.2f (processor %.2f)\n",
                engine.real / raw.real, engine.cpu / raw.cpu);
    return 0;
}
