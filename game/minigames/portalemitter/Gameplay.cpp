/*
 * Lets the player join pairs of like-coloured connectors on a 10 by 10 grid with pipes that follow
 * the cursor, until no connector is open. Refresh turns the cursor into a cell and passes it to
 * the method for the current state: UpdateIdle starts a pipe, UpdateDrawing extends it or cuts it
 * back, UpdateReached commits it or withdraws. A path has no list of its own: head is its last
 * cell, and a cell's entry holds the step that led into it, so head minus entry leads back.
 * Capture and Accept save and restore the board without those steps.
 */
#include "game/minigames/portalemitter/Gameplay.h"

#include "engine/core/FileFields.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/math/Color.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/common/DataFile.h"
#include "gametools/DataKeeper.h"
#include "gametools/SoundLibrary.h"
#include "gametools/xml/XMLNode.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <cstring>

namespace TheGame {
namespace PortalEmitter {

namespace {

using Kestrix::Vector2;

constexpr const char* kArt = "the_second_floor_of_the_university/";
const Vector2 kCellOrigin(245.0f, 123.0f);
const Vector2 kCellSize(55.0f, 64.0f);
// 55 + 2 * 20 = 95 and 64 + 2 * 20 = 104: a socket picture reaches 20 beyond its cell on every
// side, and the shift below centres it. Change one of the three values and the others must follow.
const Vector2 kSocketSize(95.0f, 104.0f);
const Vector2 kSocketShift(20.0f, 20.0f);

struct Colour {
    const char* suffix;
    Kestrix::Color tint;
};
const Colour kColourTable[Gameplay::kColours] = {
    {"r", {0.98f, 0.12f, 0.29f, 1.0f}}, {"g", {0.6f, 1.0f, 0.188f, 1.0f}}, {"b", {0.0f, 0.58f, 0.9f, 1.0f}},
    {"e", {1.0f, 0.988f, 0.313f, 1.0f}}, {"p", {0.0f, 0.878f, 1.0f, 1.0f}}, {"s", {0.0f, 1.0f, 0.5f, 1.0f}},
    {"t", {0.88f, 0.2f, 0.94f, 1.0f}}};

// Colour 0 means an empty cell and has no entry in the table, so callers must hold a colour from 1
// to 7.
const Colour& ColourOf(int32_t colour) { return kColourTable[size_t(colour - 1)]; }

Vector2 CellCorner(int32_t x, int32_t y) {
    return Vector2(kCellOrigin.x + kCellSize.x * float(x), kCellOrigin.y + kCellSize.y * float(y));
}

// What a step of `d` makes of the cell it leaves, by that cell's entry
// (+1, -1, +10, -10; -1 for a reversal, which leaves it), what it makes of
// the start connector, and the kind of the new head.
struct StepRow {
    int32_t d;
    int32_t byEntry[4];
    int32_t fromStart;
    int32_t head;
};
const StepRow kSteps[] = {
#include "game/minigames/portalemitter/Steps.inc"
};

// Gives the column of byEntry, so its order has to match the rows of kSteps. An entry of 0, a
// path's start, would come out as 3; StepPiece handles that case before it asks.
int32_t EntryIndex(int32_t entry) { return entry == 1 ? 0 : entry == -1 ? 1 : entry == 10 ? 2 : 3; }

[[noreturn]] void FileAbort(const char* what, const std::string& file, const std::string& fault) {
    Kestrix::LogAbort(Kestrix::ToWide(std::string("Portal emitter ") + what + " '" + file + "': " + fault));
}

}  // namespace

Gameplay::Gameplay(const QuestEngine::MiniGameContext& context)
    : RecordedGame(context), hostWindow(context.hostWindow) {
    Kestrix::LogMessageText(L"PortalEmitter Minigame", Kestrix::MessagePlain);
    if (!hostWindow) Kestrix::LogAbort(L"Mini game '" + Kestrix::ToWide(name) + L"' has no host window!");
    ownCursor = true;
    LoadLevel();
}

Gameplay::~Gameplay() = default;

std::unique_ptr<GameTools::Sprite2D> Gameplay::MakeSprite(const std::string& shader, const Vector2& position,
                                                          const Vector2& size) const {
    auto sprite = std::make_unique<GameTools::Sprite2D>(Vector2(1.0f, 1.0f), levelKeeper->GetShader(shader), position,
                                                        size);
    if (Kestrix::GUIWindow* window = sprite->GetControl()) window->SetParent(hostWindow);
    return sprite;
}

// Takes the first level whose number is kLevel and lays out its connectors. Without min or max the
// members keep the values they had. The faults tested for here end the game with a message.
void Gameplay::LoadLevel() {
    const std::unique_ptr<GameTools::XMLNode<char>> root = MiniGameCommon::ReadDataFile(kLevelFile);
    GameTools::XMLNode<char>* chosen = nullptr;
    for (size_t i = 0; i < root->children.size() && !chosen; ++i)
        if (MiniGameCommon::UnsignedNumber(root->GetChildAt(i)->GetAttribute("level")) == kLevel) chosen = root->GetChildAt(i);
    if (!chosen) FileAbort("level", kLevelFile, "there is no level 2");
    if (const char* text = chosen->GetAttribute("min")) minimum = int32_t(MiniGameCommon::UnsignedNumber(text));
    if (const char* text = chosen->GetAttribute("max")) maximum = int32_t(MiniGameCommon::UnsignedNumber(text));
    int32_t perColour[kColours] = {};
    for (size_t i = 0; i < chosen->children.size(); ++i) {
        GameTools::XMLNode<char>* connector = chosen->GetChildAt(i);
        const int64_t x = MiniGameCommon::UnsignedNumber(connector->GetAttribute("x"));
        const int64_t y = MiniGameCommon::UnsignedNumber(connector->GetAttribute("y"));
        const int64_t colour = MiniGameCommon::UnsignedNumber(connector->GetAttribute("color_id"));
        const char* type = connector->GetAttribute("connector");
        const std::string which = "connector " + std::to_string(i);
        if (x < 0 || x >= kSide || y < 0 || y >= kSide) FileAbort("level", kLevelFile, which + " lies off the grid");
        if (colour < 1 || colour > kColours) FileAbort("level", kLevelFile, which + " has no colour 1 to 7");
        if (!type) FileAbort("level", kLevelFile, which + " has no 'connector'");
        ++perColour[colour - 1];
        auto sprite = MakeSprite(std::string(kArt) + "socket1" + ColourOf(int32_t(colour)).suffix,
                                 CellCorner(int32_t(x), int32_t(y)) - kSocketShift, kSocketSize);
        // Sockets live apart from the cells, since SetCell throws away a cell's piece on each
        // change and the socket has to outlast it.
        connectorSprites.push_back(std::move(sprite));
        SetCell(std::strcmp(type, "1") == 0 ? 1 : 2, int32_t(x), int32_t(y), int32_t(colour));
    }
    // A colour is either absent or has exactly two connectors. With one, that connector would have
    // no partner and stay open, and IsSolved could not turn true.
    for (int32_t c = 0; c < kColours; ++c)
        if (perColour[c] != 0 && perColour[c] != 2)
            FileAbort("level", kLevelFile,
                      "colour " + std::to_string(c + 1) + " has " + std::to_string(perColour[c]) + " connectors");
}

// Gives a cell a new kind, colour and picture. Kind 0 is empty, 1 and 2 are open connectors, 3 to
// 6 connectors joined to a pipe, 7 to 12 pipe pieces and 13 to 16 the head of a path. Kinds up to
// 6 get no piece. The cell's entry is left alone, so callers that start or end a path must see to
// it.
void Gameplay::SetCell(int32_t kind, int32_t x, int32_t y, int32_t colour) {
    PortalCell& cell = cells[size_t(kSide * y + x)];
    cell.piece.reset();
    cell.colour = kind == 0 ? 0 : colour;
    cell.kind = kind;
    if (kind == 1 || kind == 2) cell.type = kind;
    const Vector2 corner = CellCorner(x, y);
    if (kind >= 7 && kind <= 12) {
        cell.piece = MakeSprite(std::string(kArt) + (kind <= 8 ? "direct" : "corner"), corner, kCellSize);
        // Quarter turns of the straight and corner pictures, and their direction.
        const struct {
            int32_t turns;
            bool direction;
        } turn[] = {{0, true}, {1, true}, {1, true}, {2, true}, {0, true}, {1, false}};
        // Kind 10 picks the fourth row and turns its corner twice; kind 12 picks the last and
        // turns once the other way, which equals three turns forward.
        if (Kestrix::GUIWindow* window = cell.piece->GetControl())
            for (int32_t t = 0; t < turn[kind - 7].turns; ++t) window->RotateTexture(turn[kind - 7].direction);
    } else if (kind >= 13 && kind <= 16) {
        cell.piece = MakeSprite(std::string(kArt) + "socket1" + ColourOf(colour).suffix, corner - kSocketShift,
                                kSocketSize);
    }
    if (!cell.piece) return;
    if (Kestrix::GUIWindow* window = cell.piece->GetControl()) window->SetDepth(hostWindow->GetDepth() + 10);
    cell.piece->SetColor(ColourOf(colour).tint);
}

// The kind falls back to type: 0 on a plain cell, the open kind on a connector. The colour goes to
// 0 in both cases, so for a connector the caller has to put it back, as UpdateReached does.
void Gameplay::ClearCell(int32_t index) {
    PortalCell& cell = cells[size_t(index)];
    cell.colour = 0;
    cell.piece.reset();
    cell.kind = cell.type;
}

// Removes a whole pipe by colour, without following entries, so it also works on a restored board,
// where entries are 0. The colour comes by value because callers pass a cell's own colour, which
// the sweep resets. If it is the colour being drawn, the drawing ends too.
void Gameplay::ClearColour(int32_t colour) {
    for (int32_t i = 0; i < kCells; ++i) {
        PortalCell& cell = cells[size_t(i)];
        if (cell.colour != colour) continue;
        if (cell.IsConnector())
            SetCell(cell.type, i % kSide, i / kSide, colour);
        else
            ClearCell(i);
        cell.entry = 0;
    }
    if (colour != drawing) return;
    DeleteHighlights();
    state = Idle;
    drawing = 0;
}

Vector2 Gameplay::GetCellCentre(int32_t cell) const {
    return hostWindow->GetAbsolutePosition() + CellCorner(cell % kSide, cell / kSide) + kCellSize * 0.5f;
}

bool Gameplay::IsSolved() const {
    for (const PortalCell& cell : cells)
        if (cell.IsOpenConnector()) return false;
    return true;
}

void Gameplay::CreateHighlight(int32_t colour, int32_t x, int32_t y) {
    auto sprite = MakeSprite(std::string(kArt) + "active_" + ColourOf(colour).suffix, CellCorner(x, y) - kSocketShift,
                             kSocketSize);
    for (auto& slot : highlights) {
        if (slot) continue;
        slot = std::move(sprite);
        return;
    }
}

void Gameplay::DeleteHighlights() {
    for (auto& slot : highlights) slot.reset();
}

void Gameplay::PlaySound(const char* sound) const {
    if (sounds) sounds->Play(sound, false, 0.2f);
}

void Gameplay::Refresh(bool inputBlocked, const Kestrix::FrameInput& input) {
    if (inputBlocked) return;
    const Vector2 p = input.cursor - hostWindow->GetAbsolutePosition() - kCellOrigin;
    // An offset of -30 gives -30 / 55, about -0.5, and so column 0, while -60 gives -1 and is off
    // the grid.
    const int32_t column = static_cast<int32_t>(p.x / kCellSize.x);
    const int32_t row = static_cast<int32_t>(p.y / kCellSize.y);
    // Truncation toward zero takes in up to a cell left of and below the
    // grid; beyond its edges the cursor is on no cell.
    const bool onGrid = column >= 0 && column < kSide && row >= 0 && row < kSide;
    cursorCell = onGrid ? kSide * row + column : -1;
    const bool inRange = onGrid && column >= minimum && column <= maximum && row >= minimum && row <= maximum;
    SetHasOwnCursor(p.y > 0.0f);
    const bool pressed = input.leftPressed;
    switch (state) {
    case Idle:
        UpdateIdle(cursorCell, inRange, pressed);
        break;
    case Drawing:
        UpdateDrawing(cursorCell, inRange, pressed);
        break;
    case SkipShown:
        timer += input.timeStep;
        // The finished layout stays up for over a second; the completion itself follows on a later
        // frame through the default case.
        if (timer > 1.0f) state = Solved;
        break;
    case Reached:
        UpdateReached(cursorCell, pressed);
        break;
    default:
        if (completed) break;
        cursorName = "default";
        SetHasOwnCursor(false);
        if (variables) variables->SetVar(kCompletedVariable, "1");
        // The base version must be named: the override in this class would, after a skip, go back
        // to SkipShown and start over.
        MiniGameCommon::MiniGameBase::Complete(skipped);
        break;
    }
}

void Gameplay::UpdateIdle(int32_t cell, bool inRange, bool pressed) {
    cursorName = "default";
    if (!inRange) return;
    head = cell;
    PortalCell& target = cells[size_t(cell)];
    if (target.IsOpenConnector()) {
        cursorName = "finger";
        if (!pressed) return;
        state = Drawing;
        PlaySound(kTakeSound);
        // Set before the loop, which compares against it. The open ends of this colour light up,
        // the one just taken included.
        drawing = target.colour;
        DeleteHighlights();
        for (int32_t i = 0; i < kCells; ++i)
            if (cells[size_t(i)].IsOpenConnector() && cells[size_t(i)].colour == drawing)
                CreateHighlight(drawing, i % kSide, i / kSide);
    } else if (target.IsConnector()) {
        cursorName = "finger";
        if (pressed) ClearColour(target.colour);
    }
}

// Redraws the cell the path is leaving, as the start's connector or as a piece chosen from how the
// path came in and goes out, and returns the kind for the new head. 0 means that d is not in the
// table. On a step onto the path's own cells, the cut in UpdateDrawing clears the redrawn cell
// afterwards.
int32_t Gameplay::StepPiece(int32_t d) {
    PortalCell& from = cells[size_t(head)];
    for (const StepRow& row : kSteps) {
        if (row.d != d) continue;
        const int32_t x = head % kSide, y = head / kSide;
        if (from.entry == 0) {
            SetCell(row.fromStart, x, y, drawing);
        } else {
            const int32_t piece = row.byEntry[EntryIndex(from.entry)];
            if (piece >= 0) SetCell(piece, x, y, drawing);
        }
        return row.head;
    }
    return 0;
}

// After a cut the new last cell still shows a pipe piece, so it is given the head kind that fits
// its entry. Entry 0 is the start, which becomes an open connector again.
void Gameplay::SetHeadPiece(int32_t index, int32_t colour) {
    const PortalCell& cell = cells[size_t(index)];
    const int32_t x = index % kSide, y = index / kSide;
    switch (cell.entry) {
    case 1: SetCell(16, x, y, colour); break;
    case -1: SetCell(15, x, y, colour); break;
    case 10: SetCell(13, x, y, colour); break;
    case -10: SetCell(14, x, y, colour); break;
    default: SetCell(cell.type, x, y, colour); break;
    }
}

void Gameplay::UpdateDrawing(int32_t cell, bool inRange, bool pressed) {
    const int32_t colour = drawing;
    if (cell == head || !inRange) {
        // A press on the pipe's head or off the board drops the drawing.
        if (pressed && !cells[size_t(head)].IsConnector()) ClearColour(colour);
    } else {
        PortalCell& target = cells[size_t(cell)];
        const int32_t d = cell - head;
        // A step from the end of one row to the start of the next is no step.
        const bool rowStep = (d == 1 || d == -1) && cell / kSide == head / kSide;
        const bool step = rowStep || d == 10 || d == -10;
        const bool blocked = target.IsConnector() && !(target.IsOpenConnector() && target.colour == colour);
        const int32_t next = step && !blocked ? StepPiece(d) : 0;
        // Crossing another pipe removes it whole. This has to happen before the test below, which
        // then finds the target at kind 0 and moves in.
        if (target.colour != 0 && target.colour != colour && next != 0 && !target.IsConnector())
            ClearColour(target.colour);
        if (target.kind == 0 && next != 0) {
            head = cell;
            target.entry = d;
            SetCell(next, cell % kSide, cell / kSide, colour);
            PlaySound(kDrawSound);
        } else if (target.IsOpenConnector() && target.colour == colour && next != 0) {
            head = cell;
            target.entry = d;
            SetCell(next, cell % kSide, cell / kSide, colour);
            state = Reached;
        } else if (target.colour == colour && !target.IsOpenConnector()) {
            // Back onto the path: it is cut back to the cell under the cursor.
            while (head != cell) {
                // With a path 32, 33, 34 and the cursor on 32, cells 34 and 33 are cleared, each
                // leading back by its entry of 1, and 32 becomes the head.
                const int32_t entry = cells[size_t(head)].entry;
                ClearCell(head);
                if (entry == 0) break;
                head -= entry;
            }
            SetHeadPiece(head, colour);
        }
    }
    if (state != Drawing || cell < 0) return;
    const PortalCell& under = cells[size_t(cell)];
    if (under.IsConnector() && under.colour != colour) {
        cursorName = "finger";
        if (pressed) ClearColour(colour);
    }
}

// On the partner the path waits for a press. If the cursor leaves first, the last step is undone:
// the connector opens again with its colour, and the head goes back by the entry read beforehand.
void Gameplay::UpdateReached(int32_t cell, bool pressed) {
    if (cell != head) {
        PortalCell& reached = cells[size_t(head)];
        const int32_t entry = reached.entry;
        ClearCell(head);
        reached.kind = reached.type;
        reached.colour = drawing;
        state = Drawing;
        PlaySound(kTakeSound);
        head -= entry;
        SetHeadPiece(head, drawing);
    }
    if (pressed) CommitPath();
}

void Gameplay::CommitPath() {
    PlaySound(kTakeSound);
    PortalCell& cell = cells[size_t(head)];
    const int32_t x = head % kSide, y = head / kSide;
    // The entry picks the connected kind, for instance 6 for a path that came in with +1. An entry
    // of 0 leaves the cell and the state as they were.
    switch (cell.entry) {
    case 1: SetCell(6, x, y, drawing); break;
    case -1: SetCell(5, x, y, drawing); break;
    case 10: SetCell(3, x, y, drawing); break;
    case -10: SetCell(4, x, y, drawing); break;
    default: return;
    }
    state = Idle;
    drawing = 0;
    DeleteHighlights();
    // Asked last, since it depends on SetCell having closed the end connector, and its result
    // replaces Idle.
    if (IsSolved()) state = Solved;
}

void Gameplay::Complete(bool skippedByPlayer) {
    skipped = skippedByPlayer;
    if (!skippedByPlayer) return;
    state = SkipShown;
    timer = 0.0f;
    ReadSkipLayout();
}

void Gameplay::ReadSkipLayout() {
    const std::unique_ptr<GameTools::XMLNode<char>> root = MiniGameCommon::ReadDataFile(kSkipLayoutFile);
    GameTools::XMLNode<char>* field = root->GetChild("field");
    const char* data = field ? field->GetAttribute("data") : nullptr;
    if (!data) FileAbort("layout", kSkipLayoutFile, "there is no 'field' with 'data'");
    if (std::strlen(data) != size_t(2 * kCells))
        FileAbort("layout", kSkipLayoutFile, "the field has " + std::to_string(std::strlen(data)) + " characters, not 200");
    // Two characters a cell, colour then kind, both counted from '0'. Kinds above 9 run on in the
    // ASCII table: ';' is 11 and '@' is 16, so "2;" is a piece of kind 11 in colour 2.
    for (int32_t i = 0; i < kCells; ++i) {
        const int32_t colour = data[2 * i] - '0';
        const int32_t kind = data[2 * i + 1] - '0';
        if (colour < 0 || colour > kColours || kind < 0 || kind > 16)
            FileAbort("layout", kSkipLayoutFile, "cell " + std::to_string(i) + " reads '" + std::string(data + 2 * i, 2) + "'");
    }
    for (int32_t i = 0; i < kCells; ++i) SetCell(data[2 * i + 1] - '0', i % kSide, i / kSide, data[2 * i] - '0');
}

// The order of these calls is the layout of the saved record; moving one changes what existing
// saves mean.
bool SavedRecord::Sync(Kestrix::FieldArchive& archive) {
    archive.Field(state);
    archive.Field(drawing);
    archive.Field(level);
    archive.Field(minimum);
    archive.Field(maximum);
    archive.Field(head);
    for (auto& [kind, colour] : cells) {
        archive.Field(kind);
        archive.Field(colour);
    }
    return true;
}

static_assert(std::tuple_size_v<decltype(SavedRecord::cells)> == size_t(Gameplay::kCells), "a record for every cell");

SavedRecord Gameplay::Capture() const {
    // A path being drawn is saved as if it were dropped.
    const bool underWay = state == Drawing || state == Reached;
    SavedRecord saved{underWay ? Idle : state, underWay ? 0 : drawing, level, minimum, maximum, head, {}};
    for (size_t i = 0; i < saved.cells.size(); ++i) {
        const PortalCell& cell = cells[i];
        // Gives these cells the kind and colour that ClearColour would, without touching the live
        // board, so saving does not interrupt the player.
        if (underWay && cell.colour == drawing)
            saved.cells[i] = {cell.type, cell.IsConnector() ? cell.colour : 0};
        else
            saved.cells[i] = {cell.kind, cell.colour};
    }
    return saved;
}

// Checks the whole record before the first assignment, so a refused one leaves the board as it
// was. Drawing and Reached are turned away because Capture writes neither. The cells are held
// against the connectors LoadLevel placed, so the level has to be loaded first.
bool Gameplay::Accept(const SavedRecord& saved) {
    if ((saved.state != Idle && saved.state != SkipShown && saved.state != Solved) || saved.drawing < 0 ||
        saved.drawing > kColours || saved.level != kLevel || saved.minimum < 0 || saved.minimum > saved.maximum ||
        saved.maximum >= kSide || saved.head < 0 || saved.head >= kCells)
        return false;
    for (int32_t i = 0; i < kCells; ++i) {
        const auto [kind, colour] = saved.cells[size_t(i)];
        const PortalCell& cell = cells[size_t(i)];
        if (kind < 0 || kind > 16 || colour < 0 || colour > kColours || (kind == 0) != (colour == 0)) return false;
        // A connector keeps its colour and type, open, connected or under a
        // path's head; a plain cell never becomes one.
        const bool connected = (kind >= 3 && kind <= 6) || kind >= 13;
        if (cell.IsConnector() ? colour != cell.colour || (kind != cell.type && !connected) : kind >= 1 && kind <= 6)
            return false;
    }
    state = saved.state;
    drawing = saved.drawing;
    minimum = saved.minimum;
    maximum = saved.maximum;
    head = saved.head;
    for (int32_t i = 0; i < kCells; ++i) {
        // Steps are not saved. A finished pipe does not need them, as its removal goes by colour.
        cells[size_t(i)].entry = 0;
        SetCell(saved.cells[size_t(i)].first, i % kSide, i / kSide, saved.cells[size_t(i)].second);
    }
    return true;
}

}  // namespace PortalEmitter
}  // namespace TheGame
