/*
 * Runs the jigsaw frame by frame: the constructor builds the pieces at their homes in the texture
 * pack and then moves them where the layout says, and Refresh advances them, takes clicks and
 * completes the game. A click goes through HandleClick, which only changes piece states and
 * depths; the movement a state stands for happens in PuzzlePiece::Update. Picking, putting down
 * and skipping share the held pointer, which must be cleared whenever the piece leaves the hand. A
 * save carries only the indices of fixed pieces, so Accept adds them to a freshly laid out board.
 */
#include "game/minigames/puzzleminigame/Gameplay.h"

#include "engine/core/Error.h"
#include "engine/core/FileFields.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/DataKeeper.h"
#include "gametools/SoundLibrary.h"
#include "gametools/Sprite2D.h"
#include "gametools/xml/XMLNode.h"
#include "gametools/xml/XMLParser.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <algorithm>
#include <array>

namespace TheGame {
namespace PuzzleMiniGame {

Gameplay::Gameplay(const QuestEngine::MiniGameContext& context) : RecordedGame(context) {
    GameTools::XMLNode<char>* config = node ? node->GetChild("config") : nullptr;
    const char* layout = config ? config->GetAttribute("layout_file_name") : nullptr;
    if (!layout)
        Kestrix::LogAbort(L"PuzzleMiniGame: mini game '" + Kestrix::ToWide(name) +
                          L"' has no \"config\" with a \"layout_file_name\"!");
    layoutFile = layout;
    board = Kestrix::GUIManager::Get()->CreateEmptyWindow(window);
    GameTools::TexturePack* pack = levelKeeper ? levelKeeper->GetTexturePack(kPack) : nullptr;
    for (uint32_t n = 1; n <= kPieceCount; ++n) {
        const std::string layer = "piece" + std::to_string(n);
        pieces.push_back(std::make_unique<PuzzlePiece>(n - 1, layer, layer + "_1", pack, board));
        // Pieces 1 to 21 start at depths 50 to 70, distinct and above the 0 to 20 that fixed
        // pieces take.
        pieces.back()->SetDepth(int32_t(n) + kDepthBase);
        pieces.back()->SetState(Popping);
        Kestrix::LogMessageText(L"Popping piece :" + Kestrix::ToWide(layer), Kestrix::MessagePlain);
    }
    // The pieces must exist by now and have read their homes from the pack, because the layout
    // moves the sprites and leaves home alone.
    ReadLayout();
    activation = &variables->GetVarRef(kActivationVariable);
}

Gameplay::~Gameplay() {
    // The pieces' windows hang under the board.
    pieces.clear();
    if (Kestrix::GUIManager* gui = Kestrix::GUIManager::Get()) gui->DeleteWindow(board);
}

void Gameplay::ReadLayout() {
    GameTools::XMLNode<char>* root = nullptr;
    try {
        GameTools::XMLParser().ParseFile(layoutFile, root);
    } catch (const Kestrix::FileError& error) {
        Kestrix::LogAbort(error.GetMessage());
    }
    std::unique_ptr<GameTools::XMLNode<char>> tree(root);
    // An empty tree counts as no pieces. With fewer than 21 entries the remaining pieces lie at
    // home but are still loose.
    const size_t count = tree ? tree->children.size() : 0;
    if (count > kPieceCount)
        Kestrix::LogAbort(L"Layout file '" + Kestrix::ToWide(layoutFile) + L"' places " + std::to_wstring(count) +
                          L" pieces; the puzzle has " + std::to_wstring(kPieceCount) + L"!");
    for (size_t k = 0; k < count; ++k) {
        const char* value = tree->GetChildAt(k)->GetAttribute("value");
        if (!value)
            Kestrix::LogAbort(L"Layout file '" + Kestrix::ToWide(layoutFile) + L"': piece " + std::to_wstring(k + 1) +
                              L" has no \"value\"!");
        float at[2] = {0.0f, 0.0f};
        Kestrix::ParseFloats(value, at, 2);
        pieces[k]->sprite->SetPosition(Kestrix::Vector2(at[0], at[1]));
    }
}

void Gameplay::Refresh(bool inputBlocked, const Kestrix::FrameInput& input) {
    // A blocked frame freezes the pieces too and leaves the skip and cursor flags as they were.
    if (inputBlocked) return;
    if (*activation != "1") {
        SetSkipAllowed(false);
        SetHasOwnCursor(false);
        return;
    }
    SetSkipAllowed(!IsCompleted());
    SetHasOwnCursor(!IsCompleted());
    cursorName = "default";
    const float frameTime = input.timeStep;
    // Judged before each piece's update, so the frame in which the last piece becomes Placed does
    // not complete the game; the next one does.
    bool allPlaced = true;
    for (auto& piece : pieces) {
        if (piece->state != Placed) {
            if (piece->IsHovered()) cursorName = "finger";
            allPlaced = false;
        }
        piece->Update(frameTime);
    }
    // After the updates, so a held piece already lies under this frame's cursor when it is put
    // down, and simply stays there if it turns Idle.
    if (input.leftPressed && !IsCompleted()) HandleClick();
    if (allPlaced && !IsCompleted()) Complete(false);
}

void Gameplay::HandleClick() {
    if (held) {
        // Home is tested first, so a near piece snaps whether or not the click area is hovered.
        if (held->IsNearHome()) {
            sounds->Play(kPlaceSound);
            held->SetState(Snapping);
        } else {
            sounds->Play(kPutSound);
            // Put down over the board it stays; elsewhere it glides back.
            const bool overBoard = clickAreaWindow && clickAreaWindow->hover;
            held->SetState(overBoard ? Idle : Returning);
        }
        SetCloseAllowed(true);
        held = nullptr;
        candidates.clear();
        return;
    }
    for (uint32_t i = 0; i < pieces.size(); ++i)
        if (pieces[i]->IsHovered() && !pieces[i]->IsFixed()) candidates.push_back(i);
    if (candidates.empty()) return;
    for (uint32_t i : candidates)
        if (!held || pieces[i]->GetDepth() > held->GetDepth()) held = pieces[i].get();
    // The pieces above the picked one close its gap before it goes on top. Picked at 56, it lets
    // 57 to 70 become 56 to 69 and takes 70, so the loose depths stay distinct.
    const int32_t depth = held->GetDepth();
    for (auto& piece : pieces)
        if (piece->GetDepth() > depth) piece->SetDepth(piece->GetDepth() - 1);
    held->SetDepth(int32_t(kPieceCount) + kDepthBase);
    held->SetState(Held);
    SetCloseAllowed(false);
    sounds->Play(kPickSound);
}

void Gameplay::Complete(bool skippedByPlayer) {
    MiniGameCommon::MiniGameBase::Complete(skippedByPlayer);
    if (!skippedByPlayer) return;
    // The piece in hand flies home with the others, and nothing is held any more.
    if (held) {
        held = nullptr;
        candidates.clear();
        SetCloseAllowed(true);
    }
    // Only loose pieces lengthen the delay: the first leaves at once, the second after 0.2 s, the
    // third after 0.4 s.
    float delay = 0.0f;
    for (auto& piece : pieces) {
        if (piece->IsFixed()) continue;
        piece->skipDelay = delay;
        piece->SetState(SkipFlight);
        delay += kSkipFlightGap;
    }
}

bool SavedRecord::Sync(Kestrix::FieldArchive& archive) {
    // When loading, the archive replaces this count. A count of 3 needs 12 more bytes, and the
    // bound of 21 keeps the multiplication small.
    int32_t count = int32_t(fixed.size());
    archive.Field(count);
    // Checked before the loop: the count comes from the player's disk.
    if (count < 0 || count > kPieces ||
        (archive.IsLoading() && uint32_t(count) * 4u > Kestrix::BytesLeft(archive.GetFile())))
        return false;
    fixed.resize(size_t(count));
    std::array<bool, kPieces> named{};
    for (int32_t& index : fixed) {
        archive.Field(index);
        // The range test must come first, since the index is then used to look up whether it was
        // named before.
        if (index < 0 || index >= kPieces || named[size_t(index)]) return false;
        named[size_t(index)] = true;
    }
    return true;
}

// Sync checks indices against kPieces while Accept uses them on an array of kPieceCount, so the
// two must agree.
static_assert(SavedRecord::kPieces == int32_t(Gameplay::kPieceCount), "the board's pieces");

// A settling piece is saved as fixed. One that is still snapping, held or in skip flight is not,
// and starts again from its layout place.
SavedRecord Gameplay::Capture() const {
    SavedRecord saved;
    for (const auto& piece : pieces)
        if (piece->IsFixed()) saved.fixed.push_back(int32_t(piece->index));
    return saved;
}

bool Gameplay::Accept(const SavedRecord& saved) {
    // In piece order, whatever order the stream names them in.
    std::array<bool, kPieceCount> named{};
    // Not checked here: the indices must already have passed Sync.
    for (int32_t index : saved.fixed) named[size_t(index)] = true;
    for (uint32_t i = 0; i < kPieceCount; ++i)
        if (named[i]) pieces[i]->SetState(Placed);
    return true;
}

}  // namespace PuzzleMiniGame
}  // namespace TheGame
