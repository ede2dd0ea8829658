// Time to load a chapter's quest engine files the way a level start does:
// both chapters' quest graphs and navigation graphs (file read through the
// file manager, parsed, quests, dependencies, locations and passages with
// their conditions built) and "inventory.xml" parsed with every item's
// description built; against a raw program that reads the same five files
// from disk, parses them with pugixml and builds the same records from the
// parsed documents: quests with their fields, glints, parents and condition
// tokens, locations with their passages, and the item descriptions. Both
// times, the processor time of a load and their ratio are printed.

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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Untimed loads run before the timing loop, so that first-use costs such as a cold file cache stay
// out of the results. The last of them also sets the count that main prints.
constexpr int kWarmLoads = 3;

// Each name serves both the registration and the lookup of the times in main, so the two cannot
// drift apart.
const char* const kEngineName = "EngineLoadQuestFiles";
const char* const kRawName = "RawParseQuestFiles";

// The order matters: RawLoad uses a chapter's index to find its pair of files in kXmlFiles, while
// the engine's side builds its file names from the text itself.
const char* const kChapters[] = {"jx", "qk"};
const char* const kInventory = "data\\inventory\\inventory.xml";
// What the engine's side reads, as files below the install root.
const char* const kXmlFiles[] = {"data/hint_system/quest_jx.xml", "data/hint_system/navigation_jx.xml",
                                 "data/hint_system/quest_qk.xml", "data/hint_system/navigation_qk.xml",
                                 "data/inventory/inventory.xml"};

// The size comes from seeking to the end. A file that does not open, is empty or reads short gives
// an empty string, which LoadDocument takes as a failure.
std::string ReadFile(const std::string& name) {
    std::string text;
    if (FILE* file = std::fopen((std::string(KX_SAMPLE_DATA_ROOT) + "/" + name).c_str(), "rb")) {
        std::fseek(file, 0, SEEK_END);
        text.resize(size_t(std::ftell(file)));
        std::fseek(file, 0, SEEK_SET);
        if (std::fread(&text[0], 1, text.size(), file) != text.size()) text.clear();
        std::fclose(file);
    }
    return text;
}

// The services the loaders reach: the data folder, the log and the texts
// the items' names come from.
class QuestWorld {
public:
    // The initialisers publish the file manager and the log first. The text tool is made in the
    // body, so both globals are already in place while it is built.
    QuestWorld()
        : files(Kestrix::FromUtf8(KX_SAMPLE_DATA_ROOT), false),
          log(L"Quest bench", L"Quest bench", false, false, L""),
          filesGlobal(&files),
          logGlobal(&log) {
        texts = std::make_unique<GUITools::GUITextTool>();
    }

    const std::map<std::string, std::wstring>& Texts() const { return texts->GetTexts(); }

    // One load of everything; answers the quests, locations and items built.
    size_t Load() {
        size_t built = 0;
        for (const char* chapter : kChapters) {
            const std::string folder = chapter;
            // Both graphs live for one turn of the loop, so tearing them down is part of the
            // measured load, as it is for the raw side's RawChapter. The navigation graph is given
            // the quest graph's address and therefore comes second, which also means it is
            // destroyed first.
            QuestEngine::QuestGraph quests(&variables, "data\\hint_system\\quest_" + folder + ".xml");
            QuestEngine::NavigationGraph navigation(&quests, "data\\hint_system\\navigation_" + folder + ".xml");
            built += quests.GetQuests().size() + navigation.GetLocations().size();
        }
        GameTools::XMLNode<char>* parsed = nullptr;
        GameTools::XMLParser().ParseFile(kInventory, parsed);
        // Takes ownership of the parsed tree, so it is freed at the end of the load. If the parser
        // left the pointer null, the loop below makes no items.
        std::unique_ptr<GameTools::XMLNode<char>> inventory(parsed);
        std::vector<std::unique_ptr<QuestEngine::InventoryItemInfo>> items;
        for (size_t i = 0; inventory && i < inventory->children.size(); ++i)
            items.push_back(std::make_unique<QuestEngine::InventoryItemInfo>(texts.get(), inventory->GetChildAt(i)));
        // The sum is zero only when nothing at all was built, unlike RawLoad, which answers 0 as
        // soon as one file fails.
        return built + items.size();
    }

private:
    // The declaration order is also the lifetime order: the global holders come after the objects
    // they point to and are destroyed before them, and the texts go first of all.
    Kestrix::FileManager files;
    Kestrix::MessageManager log;
    TestSupport::ScopedGlobal<Kestrix::FileManager> filesGlobal;
    TestSupport::ScopedGlobal<Kestrix::MessageManager> logGlobal;
    // One manager serves the quest graphs of both chapters and of every load of this world.
    SceneTools::SceneVariableManager variables;
    std::unique_ptr<GUITools::GUITextTool> texts;
};

// The raw side's records: what the engine's graphs and item descriptions
// keep, in plain structures filled straight from pugixml's documents.
struct RawCondition {
    // A token is one of three things: an operator with op set, a quoted value held in text, or a
    // name whose operand is its index in operands. The index stays -1 for the first two.
    struct Token {
        char op = 0;  // 0: a name or a quoted value
        std::string text;
        int32_t operand = -1;
    };
    std::vector<Token> tokens;
    std::vector<std::string> operands;
    // Gives the latest index of a name. Each occurrence gets its own entry in operands, so "a|a"
    // fills two entries and maps "a" to 1.
    std::map<std::string, int32_t> operandIndex;

    // Operators and terms in text order, blanks dropped; a quoted term loses
    // its quotes, any other term is an operand.
    explicit RawCondition(const char* text) {
        std::string term;
        // Closes the term collected so far. An empty term adds nothing, so neighbouring operators
        // such as ")|" leave no blank token between them.
        auto endTerm = [&]() {
            if (term.empty()) return;
            Token token;
            // A lone quote is too short to lose a pair of quotes and is kept as an operand.
            if (term[0] == '\'' && term.size() >= 2) {
                token.text = term.substr(1, term.size() - 2);
            } else {
                token.operand = int32_t(operands.size());
                operandIndex[term] = token.operand;
                operands.push_back(term);
            }
            tokens.push_back(std::move(token));
            term.clear();
        };
        for (const char* c = text; *c; ++c) {
            // Blanks go before terms are split, so they neither end a term nor survive inside
            // quotes: 'a b' becomes the value ab.
            if (*c == ' ') continue;
            if (std::strchr("()!^|=", *c)) {
                endTerm();
                // An "=" directly after "!" turns that token into 'n', not equal. For "a!='1'" the
                // tokens are the operand a, then 'n', then the value 1. Because the pending term
                // is closed first, the "=" in "!a=b" sees a as the last token and stays an
                // ordinary comparison.
                if (*c == '=' && !tokens.empty() && tokens.back().op == '!') tokens.back().op = 'n';
                else tokens.push_back(Token{*c, {}, -1});
            } else {
                term += *c;
            }
        }
        // The text usually ends in a term with no operator after it, which would be lost without
        // this call.
        endTerm();
    }
};

// The meaning of own depends on type: it is the value of the attribute that kOwn pairs with that
// type. ownSecond is filled only for apply_item, with its drop zone. The parents are borrowed
// pointers to quests owned by the chapter.
struct RawQuest {
    std::string name, scene, type, highlightLayer, highlightItem, own, ownSecond;
    bool inactive = false, ignored = false, done = false;
    float priority = 0.5f;
    std::vector<std::string> glints;
    std::vector<RawQuest*> parents;
    std::unique_ptr<RawCondition> condition;
};

struct RawLocation;

// The pointers to the target and the quests are borrowed from the chapter, so a passage must not
// outlive it. A null condition means the file gave none.
struct RawPassage {
    std::string layer;
    RawLocation* target = nullptr;
    std::vector<RawQuest*> conditionQuests;
    std::unique_ptr<RawCondition> condition;
    RawQuest* disable = nullptr;
    bool wasteHint = false;
    float weight = 0.5f;
};

struct RawLocation {
    std::string name, mapLocation;
    std::vector<std::unique_ptr<RawPassage>> passages;
};

// The quests and locations maps own their records; sceneQuests, collectQuests and kinds are
// indexes of plain pointers into quests. An inventory_item quest is indexed in collectQuests by
// its item, where a later quest for the same item takes the place of an earlier one.
struct RawChapter {
    std::map<std::string, std::unique_ptr<RawQuest>> quests;
    std::map<std::string, std::vector<RawQuest*>> sceneQuests;
    std::map<std::string, RawQuest*> collectQuests;
    std::vector<RawQuest*> kinds[5];  // apply, dialog, condition, click, mini-game
    std::map<std::string, std::unique_ptr<RawLocation>> locations;
    std::string finalQuest, startLocation;
};

// ReadItems fills this by position in a braced list, so the order of the fields must match that
// list.
struct RawDropZone {
    std::string zone, sound, condition;
    bool animated = false;
};

// The defaults given here stand when the item's element lacks the matching attribute.
struct RawItem {
    std::string name, shader, bigShader, model = "inventory/models/default_animation", sound;
    std::wstring displayName;
    float iconSpeed = 10.0f, bigSpeed = 10.0f, offsetX = 0.0f, offsetY = 0.0f;
    uint32_t maximumCount = 1;
    std::vector<RawDropZone> dropZones;
    std::map<std::string, std::string> parts;
    std::map<uint32_t, std::string> iconsByCount;
    std::map<std::string, std::string> iconsByCondition;
};

// The two arrays run in parallel, and their index is also the slot in RawChapter::kinds. Index 3,
// for example, pairs type "click" with the attribute "click_layer" and the list kinds[3]. A new
// kind needs an entry in both arrays and a larger kinds.
const char* const kKinds[] = {"apply_item", "dialog", "condition", "click", "complete_mini_game"};
const char* const kOwn[] = {"inventory_item", "dialog", "condition", "click_layer", "mini_game_name"};

// The local text can go at the end of the call because load_buffer parses a copy that the document
// owns.
bool LoadDocument(const char* name, pugi::xml_document& document) {
    const std::string text = ReadFile(name);
    return !text.empty() && document.load_buffer(text.data(), text.size());
}

// Works in two passes over the scenes and their quests: the first makes every quest, the second
// links parents. A dependency can therefore name a quest that comes later in the file.
void ReadQuests(const pugi::xml_node& root, RawChapter& chapter) {
    chapter.finalQuest = root.attribute("final_quest").value();
    for (pugi::xml_node scene : root.children()) {
        for (pugi::xml_node element : scene.children()) {
            auto quest = std::make_unique<RawQuest>();
            quest->name = element.name();
            quest->scene = scene.name();
            quest->type = element.attribute("type").value();
            quest->highlightLayer = element.attribute("highlight_layer").value();
            quest->highlightItem = element.attribute("highlight_inventory_item").value();
            quest->inactive = element.attribute("inactive_for_current_scene_search").as_int() != 0;
            quest->ignored = element.attribute("ignore_for_game_progress").as_int() != 0;
            // Read only when present, since as_float on a missing attribute would answer 0 and
            // overwrite the default of 0.5.
            if (pugi::xml_attribute priority = element.attribute("priority")) quest->priority = priority.as_float();
            std::string glints;
            // Drops blanks, tabs and line ends. The cast keeps bytes of 0x80 and above, which
            // would compare as negative where char is signed.
            for (const char* c = element.attribute("glints").value(); *c; ++c)
                if (static_cast<unsigned char>(*c) > ' ') glints += *c;
            // Splits at the bars, ignoring those at either end. For "|a|b|" from is 1 and to is 3:
            // the first turn cuts "a" and moves from to 3, the second cuts "b" and moves it to 5,
            // which ends the loop. Text that is empty or all bars gives npos and no glints, while
            // a doubled bar inside gives an empty one.
            size_t from = glints.find_first_not_of('|');
            const size_t to = glints.find_last_not_of('|');
            while (from != std::string::npos && from <= to) {
                const size_t bar = std::min(glints.find('|', from), to + 1);
                quest->glints.push_back(glints.substr(from, bar - from));
                from = bar + 1;
            }
            // Taken before the quest moves into the map, because the indexes need its address and
            // the unique_ptr is empty afterwards.
            RawQuest* kept = quest.get();
            if (quest->type == "inventory_item") {
                quest->own = element.attribute("inventory_item").value();
                chapter.collectQuests[quest->own] = kept;
            } else {
                for (size_t k = 0; k < std::size(kKinds); ++k) {
                    // A type that is not in the table leaves own empty and joins no kind, but the
                    // quest is still listed under its scene and its name.
                    if (quest->type != kKinds[k]) continue;
                    quest->own = element.attribute(kOwn[k]).value();
                    chapter.kinds[k].push_back(kept);
                }
                if (quest->type == "apply_item") {
                    quest->ownSecond = element.attribute("drop_zone").value();
                    // Without a highlight layer of its own, an apply_item quest highlights its
                    // drop zone and a click quest the layer to be clicked.
                    if (quest->highlightLayer.empty()) quest->highlightLayer = quest->ownSecond;
                } else if (quest->type == "click" && quest->highlightLayer.empty()) {
                    quest->highlightLayer = quest->own;
                } else if (quest->type == "condition") {
                    quest->condition = std::make_unique<RawCondition>(quest->own.c_str());
                }
            }
            chapter.sceneQuests[quest->scene].push_back(kept);
            // Quest names must be unique within a chapter, since the indexes above hold plain
            // pointers to the record stored here. std::move is only a cast, so the name can still
            // be read for the key.
            chapter.quests[quest->name] = std::move(quest);
        }
    }
    for (pugi::xml_node scene : root.children()) {
        for (pugi::xml_node element : scene.children()) {
            RawQuest* quest = chapter.quests[element.name()].get();
            for (pugi::xml_node parent : element.child("dependency").children())
                quest->parents.push_back(chapter.quests[parent.name()].get());
        }
    }
}

// Needs ReadQuests to have run on the same chapter, because conditions and disable entries are
// looked up among its quests. All locations are made before any passage, so a passage can lead to
// one that comes later in the file.
void ReadLocations(const pugi::xml_node& root, RawChapter& chapter) {
    chapter.startLocation = root.attribute("start_location").value();
    for (pugi::xml_node element : root.children()) {
        auto location = std::make_unique<RawLocation>();
        location->name = element.name();
        location->mapLocation = element.attribute("map_location").value();
        chapter.locations[location->name] = std::move(location);
    }
    for (pugi::xml_node element : root.children()) {
        RawLocation& location = *chapter.locations[element.name()];
        for (pugi::xml_node to : element.children()) {
            auto passage = std::make_unique<RawPassage>();
            passage->layer = to.attribute("layer").value();
            passage->target = chapter.locations[to.name()].get();
            if (pugi::xml_attribute condition = to.attribute("condition")) {
                // Each quest name becomes a comparison of its done flag with '1'.
                std::string rewritten, name;
                // Ends a quest name, notes its quest and writes the comparison. "q1|!q2" becomes
                // "(q1='1')|!(q2='1')", with q1 and q2 in conditionQuests. The added parentheses
                // make a "!" in front apply to the whole comparison.
                auto endName = [&]() {
                    if (name.empty()) return;
                    passage->conditionQuests.push_back(chapter.quests[name].get());
                    rewritten += "(" + name + "='1')";
                    name.clear();
                };
                for (const char* c = condition.value(); *c; ++c) {
                    if (*c == ' ') continue;
                    if (std::strchr("()!|^=", *c)) {
                        endName();
                        rewritten += *c;
                    } else {
                        name += *c;
                    }
                }
                // Writes the last name when the condition does not end in an operator or
                // parenthesis.
                endName();
                passage->condition = std::make_unique<RawCondition>(rewritten.c_str());
            }
            // A missing disable element gives an empty node here, which tests false. The lookup
            // uses find, so an unknown quest name leaves the pointer null and adds no entry to the
            // map.
            if (pugi::xml_node disable = to.child("disable").first_child()) {
                auto found = chapter.quests.find(disable.name());
                if (found != chapter.quests.end()) passage->disable = found->second.get();
            }
            passage->wasteHint = to.attribute("waste_hint").as_int() != 0;
            if (pugi::xml_attribute weight = to.attribute("weight")) passage->weight = weight.as_float();
            location.passages.push_back(std::move(passage));
        }
    }
}

void ReadItems(const pugi::xml_node& root, const std::map<std::string, std::wstring>& texts,
               std::vector<std::unique_ptr<RawItem>>& items) {
    for (pugi::xml_node element : root.children()) {
        auto item = std::make_unique<RawItem>();
        item->name = element.name();
        const pugi::xml_node parts = element.child("parts");
        // An item made of parts can be held once per part: three children give a maximum of 3.
        // Without a parts element the default of 1 stands.
        if (parts) item->maximumCount = uint32_t(std::distance(parts.begin(), parts.end()));
        item->shader = element.attribute("shader").value();
        if (pugi::xml_attribute speed = element.attribute("icon_animation_speed")) item->iconSpeed = speed.as_float();
        item->bigShader = item->shader + "_big";
        if (pugi::xml_attribute speed = element.attribute("big_item_animation_speed")) item->bigSpeed = speed.as_float();
        if (pugi::xml_attribute model = element.attribute("model")) item->model = model.value();
        // Two numbers separated by blanks; one that does not parse keeps its default of 0.
        if (pugi::xml_attribute offset = element.attribute("offset_point"))
            std::sscanf(offset.value(), "%f %f", &item->offsetX, &item->offsetY);
        item->sound = element.attribute("sound").value();
        const pugi::xml_attribute text = element.attribute("text");
        // The text attribute is the key when present; otherwise the key is built from the item's
        // name. A key with no text leaves the displayed name empty.
        const auto shown = texts.find(text ? std::string(text.value()) : "gameplay/inventory_items/" + item->name);
        if (shown != texts.end()) item->displayName = shown->second;
        for (pugi::xml_node zone : element.child("drop_zones").children())
            item->dropZones.push_back({zone.name(), zone.attribute("sound").value(), zone.attribute("condition").value(),
                                       zone.attribute("animated_application").as_int() != 0});
        // emplace keeps the first entry when a key repeats, here and in the two icon maps below.
        for (pugi::xml_node part : parts.children()) item->parts.emplace(part.name(), part.attribute("shader").value());
        // An icon without a count attribute stands for a count of 1.
        for (pugi::xml_node icon : element.child("icon").children())
            item->iconsByCount.emplace(icon.attribute("count").as_uint(1), icon.attribute("shader").value());
        for (pugi::xml_node icon : element.child("icon_by_condition").children())
            item->iconsByCondition.emplace(icon.attribute("condition").value(), icon.attribute("shader").value());
        items.push_back(std::move(item));
    }
}

// One load of everything the engine's side loads; answers the quests,
// locations and items built, 0 when a file did not read.
size_t RawLoad(const std::map<std::string, std::wstring>& texts) {
    size_t built = 0;
    for (size_t c = 0; c < std::size(kChapters); ++c) {
        pugi::xml_document questFile, navigationFile;
        // Each chapter has two neighbouring entries, quests first: chapter 0 reads entries 0 and
        // 1, chapter 1 entries 2 and 3. Entry 4 is left for the inventory.
        if (!LoadDocument(kXmlFiles[2 * c], questFile) || !LoadDocument(kXmlFiles[2 * c + 1], navigationFile)) return 0;
        RawChapter chapter;
        ReadQuests(questFile.document_element(), chapter);
        ReadLocations(navigationFile.document_element(), chapter);
        built += chapter.quests.size() + chapter.locations.size();
        // Makes the built records count as used, so the compiler cannot drop the work. It reads
        // the first quest, so a chapter needs at least one.
        benchmark::DoNotOptimize(chapter.quests.begin()->second.get());
    }
    pugi::xml_document inventory;
    if (!LoadDocument(kXmlFiles[4], inventory)) return 0;
    std::vector<std::unique_ptr<RawItem>> items;
    ReadItems(inventory.document_element(), texts, items);
    return built + items.size();
}

// Set by the warm loads and printed by main beside rawCount, so a reader can see whether both
// sides built the same number of records.
size_t builtCount = 0;

void EngineLoadQuestFiles(benchmark::State& state) {
    // Built once outside the timing loop, so starting the services and reading the texts is not
    // part of a load.
    QuestWorld world;
    for (int i = 0; i < kWarmLoads; ++i) builtCount = world.Load();
    for (auto _ : state) {
        if (world.Load() == 0) {
            state.SkipWithError("nothing was built from the sample files");
            return;
        }
    }
}

size_t rawCount = 0;

void RawParseQuestFiles(benchmark::State& state) {
    QuestWorld world;
    // The world is needed here only for its texts. They are copied, so the raw loads look up names
    // in a plain map and call nothing of the engine.
    const std::map<std::string, std::wstring> texts = world.Texts();
    for (int i = 0; i < kWarmLoads; ++i) rawCount = RawLoad(texts);
    for (auto _ : state) {
        if (RawLoad(texts) == 0) {
            state.SkipWithError("a quest, navigation or inventory file did not read");
            return;
        }
    }
}

// UseRealTime makes wall time decide how many loads are run, for at least one second; the waits
// for file reading count too.
BENCHMARK(EngineLoadQuestFiles)->Name(kEngineName)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(RawParseQuestFiles)->Name(kRawName)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    TestSupport::BenchTimes engine, raw;
    if (!TestSupport::RunEngineAndRaw(argc, argv, kEngineName, kRawName, engine, raw)) return 1;
    std::printf("\nBoth chapters' quest and navigation files and the inventory (%zu XML files, %zu quests, "
                "locations and items; raw side %zu), per load:\n",
                std::size(kXmlFiles), builtCount, rawCount);
    std::printf("  engine (files read and parsed, graphs and item descriptions built): %.1f us, processor %.1f us\n",
                engine.real, engine.cpu);
    std::printf("  raw (pugixml parse, the same records built):                        %.1f us, processor %.1f us\n",
                raw.real, raw.cpu);
    // Above 1 the engine is slower: 300 us against 200 us prints 1.50. The figure in brackets is
    // the same ratio for processor time.
    std::printf("  ratio engine / raw:                                                 %.2f (processor %.2f)\n",
                engine.real / raw.real, engine.cpu / raw.cpu);
    return 0;
}
