#include "game/minigames/treetrunk/Gameplay.h"

#include "engine/core/FileFields.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "game/minigames/common/ConfigFile.h"
#include "gametools/SoundLibrary.h"
#include "gametools/xml/XMLNode.h"
#include "scenetools/ScenePlayer.h"

#include <array>
#include <cstdlib>
#include <string>

namespace TheGame {
namespace TreeTrunk {

namespace {

// The numbers of a text separated by blanks; false when one is no decimal
// number or lies outside first..last.
bool ReadNumbers(const char* text, int32_t first, int32_t last, std::vector<int32_t>& numbers) {
    numbers.clear();
    std::vector<std::string> items;
    Kestrix::SplitString(' ', text ? text : "", items);
    for (const std::string& item : items) {
        if (item.empty()) continue;
        char* end = nullptr;
        const long value = std::strtol(item.c_str(), &end, 10);
        if (end == item.c_str() || *end != '\0' || value < first || value > last) return false;
        numbers.push_back(static_cast<int32_t>(value));
    }
    return true;
}

}  // namespace

Gameplay::Gameplay(const QuestEngine::MiniGameContext& context) : RecordedGame(context) {
    if (!hostScene) Kestrix::LogAbort(L"TreeTrunk::Gameplay: mini game '" + Kestrix::ToWide(name) + L"' has no scene");
    ReadConfig();
    skipAllowed = false;
    softReset = true;
}

void Gameplay::ReadConfig() {
    const MiniGameCommon::ConfigFile file(name, node ? node->GetAttribute("config") : nullptr, "config");
    GameTools::XMLNode<char>* root = &file.Root();
    GameTools::XMLNode<char>* cellList = root->GetChild("cells");
    GameTools::XMLNode<char>* map = root->GetChild("map");
    GameTools::XMLNode<char>* startNode = root->GetChild("start");
    GameTools::XMLNode<char>* finishNode = root->GetChild("finish");
    if (!cellList || !map || !startNode || !finishNode) file.Fail("'cells', 'map', 'start' and 'finish' are needed");
    const size_t cellCount = cellList->children.size();
    if (cellCount == 0 || cellCount > size_t(kMaxCells))
        file.Fail(std::to_string(cellCount) + " cells; 1 to " + std::to_string(kMaxCells) + " are needed");
    const int32_t n = static_cast<int32_t>(cellCount);
    std::vector<int32_t> numbers;
    for (size_t i = 0; i < cellCount; ++i) {
        GameTools::XMLNode<char>* element = cellList->GetChildAt(i);
        const std::string what = "cell '" + std::string(element->name) + "'";
        if (!ReadNumbers(element->GetAttribute("side"), 0, kSides - 1, numbers) || numbers.size() != 1)
            file.Fail(what + " needs a 'side' from 0 to 5");
        const int32_t side = numbers[0];
        if (element->children.size() < size_t(kSides)) file.Fail(what + " needs six lines");
        std::array<std::array<int32_t, 2>, kSides> ends{};
        for (int32_t k = 0; k < kSides; ++k) {
            if (!ReadNumbers(element->GetChildAt(size_t(k))->GetText(), 1, kPoints, numbers) || numbers.size() != 2)
                file.Fail(what + ": line " + std::to_string(k + 1) + " needs two points from 1 to 12");
            ends[k] = {numbers[0] - 1, numbers[1] - 1};
        }
        cells.push_back(std::make_unique<Cell>(*hostScene, kAbortName, element->name, side, ends));
    }
    if (map->children.size() > cellCount) file.Fail("the map has more rows than there are cells");
    for (size_t i = 0; i < map->children.size(); ++i) {
        if (!ReadNumbers(map->GetChildAt(i)->GetText(), 0, n, numbers) || numbers.size() != size_t(kSides))
            file.Fail("map row " + std::to_string(i + 1) + " needs six cell numbers from 0 to " + std::to_string(n));
        for (int32_t side = 0; side < kSides; ++side)
            cells[i]->neighbours[side] = numbers[side] > 0 ? cells[numbers[side] - 1].get() : nullptr;
    }
    for (auto [element, endpoint] : {std::pair{startNode, &start}, std::pair{finishNode, &finish}}) {
        const std::string what = "'" + std::string(element->name) + "'";
        if (!ReadNumbers(element->GetAttribute("cell"), 1, n, numbers) || numbers.size() != 1)
            file.Fail(what + " needs a 'cell' from 1 to " + std::to_string(n));
        endpoint->cell = cells[numbers[0] - 1].get();
        if (!ReadNumbers(element->GetText(), 1, kPoints, numbers)) file.Fail(what + " needs points from 1 to 12");
        for (int32_t point : numbers) endpoint->points.push_back(point - 1);
    }
}

void Gameplay::Refresh(bool inputBlocked, const Kestrix::FrameInput& input) {
    if (inputBlocked) return;
    // Until the scene's script lets it start, nothing moves and nothing may be skipped.
    if (hostScene->GetVar(kCanStartVariable).empty()) return;
    SetSkipAllowed(true);
    const float frameTime = input.timeStep;
    bool anyTurning = false;
    for (const std::unique_ptr<Cell>& cell : cells) {
        cell->Update(frameTime, input.leftPressed);
        anyTurning = anyTurning || cell->turning;
    }
    if (anyTurning && !wasTurning) {
        if (sounds) sounds->Play(kRotateSound);
        wasTurning = true;
        Evaluate();
    } else if (!anyTurning && wasTurning) {
        wasTurning = false;
        Evaluate();
    }
    if (IsCompleted() && !anyTurning) SetSkipAllowed(false);
}

void Gameplay::Evaluate() {
    if (!EvaluateBoard(cells, start, finish)) return;
    // A lit path stays lit: the chips take no more turns, as after a skip.
    for (const std::unique_ptr<Cell>& cell : cells) cell->locked = true;
    MiniGameCommon::MiniGameBase::Complete(false);
}

void Gameplay::Complete(bool skippedByPlayer) {
    MiniGameCommon::MiniGameBase::Complete(skippedByPlayer);
    if (!skippedByPlayer) return;
    for (const std::unique_ptr<Cell>& cell : cells) {
        cell->TurnTo(0, AngleTable[kSides]);
        cell->locked = true;
    }
}

void Gameplay::Reset() {
    for (const std::unique_ptr<Cell>& cell : cells)
        cell->TurnTo(cell->startTurnCount, AngleTable[cell->startTurnCount]);
}

SavedRecord Gameplay::Capture() const {
    SavedRecord saved;
    for (const std::unique_ptr<Cell>& cell : cells) saved.values.push_back(cell->turnCount);
    return saved;
}

bool Gameplay::Accept(const SavedRecord& saved) {
    for (int32_t count : saved.values)
        if (count < 0 || count >= kSides) return false;
    for (size_t i = 0; i < cells.size(); ++i) cells[i]->SetTurnCount(saved.values[i]);
    return true;
}

}  // namespace TreeTrunk
}  // namespace TheGame
