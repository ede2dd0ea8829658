/*
 * Drives the board as a small state machine: the state is either idle or the direction of the
 * running tilt. On an idle frame a click or the next stored skip order sets the direction. Later
 * frames slide the sprites and, once no chip is moving, start the next one-cell step, until a step
 * moves nothing and the state falls back to idle. Completion is tested on idle frames only, so a
 * solved board is reported one frame after its last tilt ends. A saved record must match the
 * board's chip count before Accept sets the chips from it.
 */
#include "game/minigames/refuellerpumplid/Gameplay.h"

#include "engine/core/Error.h"
#include "engine/core/FileFields.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/common/SceneSprites.h"
#include "gametools/SoundLibrary.h"
#include "gametools/Sprite2D.h"
#include "gametools/xml/XMLNode.h"
#include "gametools/xml/XMLParser.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"

#include <algorithm>
#include <cstdlib>

namespace TheGame {
namespace RefuellerPumpLid {

namespace {

// Attributes that wall a cell, indexed by the direction numbers of the grid's flags: 'right'
// clears flag 1.
const char* const kDirectionNames[4] = {"up", "right", "down", "left"};

// Children with an empty name are dropped, so they cannot shift the row numbers that ReadConfig
// takes from the list's indices.
std::vector<GameTools::XMLNode<char>*> Elements(const GameTools::XMLNode<char>& node) {
    std::vector<GameTools::XMLNode<char>*> out;
    for (size_t i = 0; i < node.children.size(); ++i)
        if (node.GetChildAt(i)->name[0] != '\0') out.push_back(node.GetChildAt(i));
    return out;
}

// A missing attribute reads as empty text, because a std::string must not be built from a null
// pointer.
std::string Text(GameTools::XMLNode<char>* node, const char* attribute) {
    const char* value = node->GetAttribute(attribute);
    return value ? value : "";
}

// The zeros stand for any coordinate that ParseInts does not write.
Kestrix::Point ReadCell(GameTools::XMLNode<char>* node, const char* attribute) {
    int32_t values[2] = {0, 0};
    Kestrix::ParseInts(Text(node, attribute), values, 2);
    return Kestrix::Point(values[0], values[1]);
}

}  // namespace

Gameplay::Gameplay(const QuestEngine::MiniGameContext& context)
    : RecordedGame(context), grid(std::make_unique<RefuellerGrid>()) {
    // Set here whatever the game's element says.
    softReset = true;
    for (size_t k = 0; k < buttons.size(); ++k) {
        const std::string suffix = RefuellerButtonNumbers[k];
        buttons[k].button = LayerSprite("button_" + suffix);
        buttons[k].select = LayerSprite("button_select_" + suffix);
        buttons[k].use = LayerSprite("button_use_" + suffix);
        // Index k is the direction, so a tilt's state finds its picture directly.
        selectSprites.push_back(buttons[k].select);
    }
    const char* file = node ? node->GetAttribute("config_file_name") : nullptr;
    if (!file || !*file)
        Kestrix::LogAbort(L"Mini game '" + Kestrix::ToWide(name) + L"' names no 'config_file_name'!");
    ReadConfig(file);
}

Gameplay::~Gameplay() = default;

void Gameplay::ReadConfig(const std::string& file) {
    GameTools::XMLNode<char>* parsed = nullptr;
    try {
        GameTools::XMLParser().ParseFile(file, parsed);
    } catch (const Kestrix::FileError& error) {
        Kestrix::LogAbort(error.GetMessage());
    }
    // Owns the parsed tree; the node pointers below stay valid until this method returns.
    const std::unique_ptr<GameTools::XMLNode<char>> root(parsed);
    const std::wstring where = Kestrix::ToWide(file);
    auto child = [&](const char* tag) {
        GameTools::XMLNode<char>* found = root ? root->GetChild(tag) : nullptr;
        if (!found)
            Kestrix::LogAbort(L"Can't find child with name '" + Kestrix::ToWide(tag) + L"' in file: " + where);
        return found;
    };
    GameTools::XMLNode<char>* lines = child("lines");
    GameTools::XMLNode<char>* chipList = child("chips");
    GameTools::XMLNode<char>* orders = child("skip_orders");
    // A wall, chip or order off the board would index past the grid.
    auto bad = [&](const std::wstring& what) { Kestrix::LogAbort(what + L" in file: " + where); };

    const std::vector<GameTools::XMLNode<char>*> rows = Elements(*lines);
    // The row's place in the list is its y, so a row without walls must still be present in the
    // file.
    for (size_t y = 0; y < rows.size(); ++y) {
        for (GameTools::XMLNode<char>* cellNode : Elements(*rows[y])) {
            const Kestrix::Point cell(std::atoi(Text(cellNode, "number").c_str()), int32_t(y));
            if (!RefuellerGrid::Contains(cell))
                bad(L"Cell " + std::to_wstring(cell.x) + L" of row " + std::to_wstring(y) + L" is off the 9 x 9 grid");
            // A wall is one-sided: 'right' on cell 3 stops a chip leaving it to the right, not one
            // coming left from cell 4.
            for (int32_t d = 0; d < 4; ++d)
                if (cellNode->HasAttribute(kDirectionNames[d])) grid->SetWall(cell, d);
        }
    }
    const std::vector<GameTools::XMLNode<char>*> chipNodes = Elements(*chipList);
    chips.reserve(chipNodes.size());
    for (GameTools::XMLNode<char>* chipNode : chipNodes) {
        auto chip = std::make_unique<RefuellerChip>();
        const std::string chipName = Text(chipNode, "name");
        chip->sprite = LayerSprite(chipName + "_01");
        chip->finishSprite = LayerSprite(chipName + "_02");
        // Taken while both sprites still stand where the scene put them; SetCell below moves them
        // and would spoil the distance.
        chip->finishDelta = chip->finishSprite->GetPosition() - chip->sprite->GetPosition();
        chip->start = ReadCell(chipNode, "start_position");
        chip->finish = ReadCell(chipNode, "finish_position");
        if (!RefuellerGrid::Contains(chip->start) || !RefuellerGrid::Contains(chip->finish))
            bad(L"Chip '" + Kestrix::ToWide(chipName) + L"' starts or finishes off the 9 x 9 grid");
        float offset[2] = {0.0f, 0.0f};
        Kestrix::ParseFloats(Text(chipNode, "offset"), offset, 2);
        chip->offset = Kestrix::Vector2(offset[0], offset[1]);
        // Needs the start, the offset and the finish distance, so it comes after all of them.
        chip->SetCell(chip->start);
        chips.push_back(std::move(chip));
    }
    for (GameTools::XMLNode<char>* order : Elements(*orders)) {
        const int32_t move = std::atoi(Text(order, "move").c_str());
        // An order becomes the state as it is, and there it indexes the select pictures and the
        // grid's steps.
        if (move < 0 || move > 3) bad(L"Skip order " + std::to_wstring(move) + L" is no direction");
        skipOrders.push_back(move);
    }
}

// Slides advance before the test for a new step, so the frame that ends one slide starts the next
// without a pause. The fade comes last and also acts on a picture lit in this frame.
void Gameplay::Refresh(bool inputBlocked, const Kestrix::FrameInput& input) {
    if (inputBlocked) return;
    TakeFrame(input);
    if (state == kIdle) {
        Idle();
    } else {
        const float frameTime = frame.timeStep;
        bool moving = false;
        for (const auto& chip : chips) {
            chip->Update(frameTime, chipSpeed);
            moving = moving || chip->moving;
        }
        if (!moving) Step();
    }
    FadeButtons();
}

void Gameplay::Idle() {
    if (!WasSkipped()) {
        for (size_t k = 0; k < buttons.size(); ++k) {
            if (!hostScene->IsMouseClickedOnLayer(std::string("button_") + RefuellerButtonNumbers[k])) continue;
            state = int32_t(k);
            buttons[k].use->SetAlpha(1.0f);
            sounds->Play(kClickSound);
        }
    } else {
        // Position 0 means the replay has not begun: the chips go back first, since the stored
        // tilts solve the board only from its starts.
        if (skipPosition == 0) {
            ToStart();
            chipSpeed = kReplaySpeed;
        }
        if (skipPosition < skipOrders.size()) {
            state = skipOrders[skipPosition++];
            selectSprites[size_t(state)]->SetAlpha(1.0f);
        }
    }
    // IsCompleted keeps a finished game from completing again on every idle frame.
    if (AllOnFinish() && !IsCompleted()) Complete(false);
}

// Moves each chip at most one cell and is called again once all slides end. The cells change at
// once; the sprites catch up in Update.
void Gameplay::Step() {
    const int32_t d = state;
    std::vector<RefuellerChip*> order;
    for (const auto& chip : chips) order.push_back(chip.get());
    // Front first: the chip nearest the wall it slides towards goes first.
    auto key = [d](const RefuellerChip* chip) {
        switch (d) {
            case 0: return -chip->cell.y;
            case 1: return -chip->cell.x;
            case 2: return chip->cell.y;
            default: return chip->cell.x;
        }
    };
    // For up, chips at (1,2) and (1,3) get keys -2 and -3, so the upper one moves to (1,4) first
    // and the lower one can take (1,3).
    std::stable_sort(order.begin(), order.end(),
                     [&](const RefuellerChip* a, const RefuellerChip* b) { return key(a) < key(b); });
    bool moved = false;
    for (size_t i = 0; i < order.size(); ++i) {
        RefuellerChip& chip = *order[i];
        // A chip at home is passed over but still blocks the chips behind it.
        if (chip.cell == chip.finish) continue;
        // This may lie off the board. The border walls and the finish being on the board make the
        // test below reject such a cell.
        const Kestrix::Point next = RefuellerGrid::Next(chip.cell, d);
        // Chips earlier in the order have already moved in this step.
        const bool held = std::any_of(order.begin(), order.begin() + std::ptrdiff_t(i),
                                      [&](const RefuellerChip* other) { return other->cell == next; });
        if (held) continue;
        // A chip enters its finish even through a wall, and stops there.
        const bool open = grid->IsOpen(chip.cell, d);
        if (!open && next != chip.finish) continue;
        chip.MoveTo(next);
        moved = true;
        // Entering the finish through a wall gives only the on-place sound; through an open side
        // it gives both.
        if (open) sounds->Play(kMoveSound);
        if (next == chip.finish) sounds->Play(kOnPlaceSound);
    }
    if (moved) return;
    // Idle lit this picture for the replayed tilt; clearing it lets the next order light its own.
    if (WasSkipped()) selectSprites[size_t(d)]->SetAlpha(0.0f);
    state = kIdle;
}

void Gameplay::FadeButtons() {
    // At 3 per second a frame of 0.1 s changes alpha by 0.3.
    const float step = kButtonFade * frame.timeStep;
    for (const Button& button : buttons) {
        MiniGameCommon::AddWindowAlpha(button.select, button.button->GetControl()->hover ? step : -step);
        MiniGameCommon::AddWindowAlpha(button.use, -step);
    }
}

bool Gameplay::AllOnFinish() const {
    return std::all_of(chips.begin(), chips.end(), [](const auto& chip) { return chip->cell == chip->finish; });
}

// A skip can arrive in mid-tilt; going idle drops that tilt so that the next frame can start the
// replay.
void Gameplay::Complete(bool skippedByPlayer) {
    MiniGameCommon::MiniGameBase::Complete(skippedByPlayer);
    state = kIdle;
}

void Gameplay::ToStart() {
    for (const auto& chip : chips) chip->SetCell(chip->start);
}

void Gameplay::Reset() {
    ToStart();
    state = kIdle;
}

// The cells must already be sized to the board, because the loop fills existing entries. The count
// is compared before that, so a huge value costs no memory.
bool SavedRecord::Sync(Kestrix::FieldArchive& archive) {
    archive.Field(state);
    archive.Field(skipPosition);
    archive.Field(count);
    if (count != int32_t(cells.size())) return false;
    for (Kestrix::Point& cell : cells) MiniGameCommon::SyncPoint(archive, cell);
    return true;
}

// A chip in mid-slide is saved on the cell it is heading for, since MoveTo changes the cell first.
SavedRecord Gameplay::Capture() const {
    SavedRecord saved{state, int32_t(skipPosition), int32_t(chips.size()), {}};
    for (const auto& chip : chips) saved.cells.push_back(chip->cell);
    return saved;
}

// Checks everything before changing anything, so a refused record leaves the board as it was. A
// restored tilt goes on from whole cells with its next step.
bool Gameplay::Accept(const SavedRecord& saved) {
    const std::vector<Kestrix::Point>& cells = saved.cells;
    if (saved.state != kIdle && (saved.state < 0 || saved.state > 3)) return false;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (!RefuellerGrid::Contains(cells[i])) return false;
        // Compares each cell with the earlier ones only, which covers every pair once.
        if (std::find(cells.begin(), cells.begin() + std::ptrdiff_t(i), cells[i]) != cells.begin() + std::ptrdiff_t(i))
            return false;
    }
    state = saved.state;
    skipPosition = uint32_t(saved.skipPosition);
    for (size_t i = 0; i < cells.size(); ++i) chips[i]->SetCell(cells[i]);
    return true;
}

}  // namespace RefuellerPumpLid
}  // namespace TheGame
