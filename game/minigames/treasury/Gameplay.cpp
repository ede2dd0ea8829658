/*
 * Runs a puzzle in which the player drags caps about a board until no chain between two caps is
 * marked as crossing. The constructor finds the layers and builds caps and chains from a config
 * file; after that, Refresh drives everything once a frame. It first works out the crossings, then
 * runs one step of the current state: Waiting, Dragging, Settling and back, or on to Won, with
 * SkipGlide as the skipping player's way there. The states share one timer, so a change of state
 * that needs a fresh count resets it. Chains refer to the caps and must be updated after a cap
 * moves.
 */
#include "game/minigames/treasury/Gameplay.h"

#include "engine/core/FileFields.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/common/ConfigFile.h"
#include "game/minigames/common/RequiredLayer.h"
#include "game/minigames/treasury/TreasuryState.h"
#include "gametools/SoundLibrary.h"
#include "gametools/Sprite2D.h"
#include "gametools/xml/XMLNode.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace TheGame {
namespace TreasuryMinigame {

namespace {

using Kestrix::Vector2;

// PushAway divides by this length, so it checks for a near-zero result first.
float Length(const Vector2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// A decimal count; a missing attribute is none.
bool ReadCount(GameTools::XMLNode<char>* root, const char* attribute, int32_t& count) {
    // The count is 0 on every refusal as well as for a missing attribute. The whole text must be a
    // number from 0 to 4096: "12" gives 12, while "12x", "-1" and an empty text are refused.
    const char* text = root->GetAttribute(attribute);
    count = 0;
    if (!text) return true;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 4096) return false;
    count = static_cast<int32_t>(value);
    return true;
}

// Exactly two integers separated by blanks.
bool ReadPair(GameTools::XMLNode<char>* element, const char* attribute, int32_t (&values)[2]) {
    // A missing element counts as a missing attribute, so callers may pass GetChild's result
    // unchecked.
    const char* text = element ? element->GetAttribute(attribute) : nullptr;
    if (!text) return false;
    std::vector<std::string> items;
    Kestrix::SplitString(' ', text, items);
    // Runs of blanks leave empty items behind; without this step "10  20" would split into three
    // items and be refused.
    items.erase(std::remove(items.begin(), items.end(), std::string()), items.end());
    if (items.size() != 2) return false;
    for (int i = 0; i < 2; ++i) {
        char* end = nullptr;
        const long value = std::strtol(items[i].c_str(), &end, 10);
        if (end == items[i].c_str() || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return false;
        // The first value is already written when the second turns out bad, so the pair is
        // meaningful only when the result is true.
        values[i] = static_cast<int32_t>(value);
    }
    return true;
}

Vector2 ToVector(const int32_t (&values)[2]) { return Vector2(float(values[0]), float(values[1])); }

}  // namespace

Gameplay::Gameplay(const QuestEngine::MiniGameContext& context) : QuestEngine::MiniGameBase(context) {
    if (!levelKeeper || !sounds)
        Kestrix::LogAbort(L"TreasuryMinigame::Gameplay: no level data keeper or sound library");
    goBackZone = Layer("active_zone_go_back");
    // ReadConfig hands the board's control to each chain, so the board has to be found before it
    // runs.
    board = LayerSprite("cap_holder");
    ReadConfig();
    for (const std::unique_ptr<Link>& chain : chains) chain->Update();
    SetHasOwnCursor(true);
}

Gameplay::~Gameplay() {
    // Chains go first because they refer to the caps.
    chains.clear();
    caps.clear();
}

SceneTools::SceneLayer* Gameplay::Layer(const std::string& path) const {
    SceneTools::SceneLayer* layer = hostScene ? hostScene->GetLayer(path) : nullptr;
    if (!layer)
        Kestrix::LogAbort(L"Parent scene for minigame '" + Kestrix::ToWide(name) + L"' not contained layer '" +
                          Kestrix::ToWide(path) + L"'!");
    return layer;
}

GameTools::Sprite2D* Gameplay::LayerSprite(const std::string& path) const {
    return MiniGameCommon::RequireLayerSprite(hostScene, name, path);
}

// Builds all caps before the chains, since each chain is given two finished caps. Caps are
// numbered from 0 in the file but their layers from 1: "cap0" uses "cap_holder/star_1".
void Gameplay::ReadConfig() {
    GameTools::XMLNode<char>* config = node ? node->GetChild("config") : nullptr;
    const MiniGameCommon::ConfigFile file(name, config ? config->GetAttribute("config_file_name") : nullptr,
                                          "config_file_name");
    GameTools::XMLNode<char>* root = &file.Root();
    int32_t capsNumber = 0;
    int32_t linksNumber = 0;
    if (!ReadCount(root, "caps_number", capsNumber)) file.Fail("'caps_number' is no count");
    if (!ReadCount(root, "links_number", linksNumber)) file.Fail("'links_number' is no count");
    capCount = static_cast<uint32_t>(capsNumber);
    chainCount = static_cast<uint32_t>(linksNumber);
    for (int32_t i = 0; i < capsNumber; ++i) {
        const std::string child = "cap" + std::to_string(i);
        GameTools::XMLNode<char>* element = root->GetChild(child.c_str());
        int32_t start[2] = {0, 0};
        int32_t solution[2] = {0, 0};
        if (!ReadPair(element, "position", start) || !ReadPair(element, "final", solution))
            file.Fail("'" + child + "' needs 'position' and 'final', two integers each");
        const std::string layer = "cap_holder/star_" + std::to_string(i + 1);
        auto cap = std::make_unique<Item>();
        cap->sprite = LayerSprite(layer);
        cap->select = LayerSprite(layer + "/select");
        cap->highlight = LayerSprite(layer + "/highlight");
        cap->sprite->SetAlpha(1.0f);
        for (GameTools::Sprite2D* glow : {cap->select, cap->highlight}) {
            // Both glows stay visible for good and are shown or hidden by alpha alone, starting at
            // 0.
            glow->GetControl()->visible = true;
            glow->GetControl()->UpdateVisibility();
            glow->SetAlpha(0.0f);
        }
        // The index equals the cap's place in the list; hovering and dragging use it to look the
        // cap up again.
        cap->index = i;
        cap->MoveTo(ToVector(start));
        cap->final = ToVector(solution);
        caps.push_back(std::move(cap));
    }
    for (int32_t i = 0; i < linksNumber; ++i) {
        const std::string child = "link" + std::to_string(i);
        int32_t ends[2] = {0, 0};
        if (!ReadPair(root->GetChild(child.c_str()), "caps", ends))
            file.Fail("'" + child + "' needs 'caps', two cap indices");
        // A chain from a cap to itself could never be untangled or drawn.
        if (ends[0] < 0 || ends[1] < 0 || ends[0] >= capsNumber || ends[1] >= capsNumber || ends[0] == ends[1])
            file.Fail("'" + child + "' joins caps " + std::to_string(ends[0]) + " and " + std::to_string(ends[1]) +
                 "; two different caps below " + std::to_string(capsNumber) + " are needed");
        chains.push_back(std::make_unique<Link>(*levelKeeper, *caps[ends[0]], *caps[ends[1]], board->GetControl()));
    }
}

// Returns true when no chain is marked, which includes a board without chains. The loop runs on
// after the first crossing because each chain's look has to follow its own mark, and a chain is
// told only when its mark changes.
bool Gameplay::UpdateCrossings() {
    std::vector<ChainEnds> ends;
    ends.reserve(chains.size());
    for (const std::unique_ptr<Link>& chain : chains) ends.push_back(chain->Ends());
    const std::vector<bool> marked = MarkCrossings(ends);
    bool untangled = true;
    for (size_t i = 0; i < chains.size(); ++i) {
        if (marked[i] != chains[i]->IsCrossing()) chains[i]->ShowCrossing(marked[i]);
        untangled = untangled && !marked[i];
    }
    return untangled;
}

void Gameplay::Refresh(bool inputBlocked, const Kestrix::FrameInput& input) {
    // Blocked input freezes the puzzle whole: no timer runs and no cap moves.
    if (inputBlocked) return;
    SetHasOwnCursor(!goBackZone->IsMouseOver());
    const bool untangled = UpdateCrossings();
    // A skip is tested before a completed game, so a skipped one glides to its solution. Once the
    // state is SkipGlide this block is passed over; otherwise the glide would start anew each
    // frame.
    if (state < SkipGlide) {
        if (WasSkipped())
            StartSkipGlide();
        else if (IsCompleted())
            // Solved (here or in the save it was reopened from): lit, and no
            // more moves that could tangle it again.
            state = Won;
    }
    const float dt = input.timeStep;
    switch (state) {
        case Waiting: UpdateWaiting(input); break;
        case Dragging: UpdateDragging(input); break;
        case Settling: UpdateSettling(dt, untangled); break;
        case SkipGlide: UpdateSkipGlide(dt); break;
        case Won: UpdateWon(dt); break;
        default: break;
    }
}

void Gameplay::UpdateWaiting(const Kestrix::FrameInput& input) {
    SetCloseAllowed(true);
    // Where several caps lie under the pointer, each is highlighted but the last in the list is
    // the one a press takes.
    hovered = -1;
    for (const std::unique_ptr<Item>& cap : caps) {
        const bool over = cap->sprite->GetControl()->hover;
        cap->highlight->SetAlpha(over ? 1.0f : 0.0f);
        cap->select->SetAlpha(0.0f);
        if (over) hovered = cap->index;
    }
    if (hovered < 0) {
        cursorName = "default";
        return;
    }
    cursorName = "finger";
    if (dragLock || !input.leftDown) return;
    Item& cap = *caps[hovered];
    cap.select->SetAlpha(1.0f);
    dragLock = true;
    // Keeps the cap from jumping under the pointer. With the cap at (310, 220) and the pointer at
    // (320, 235) the offset is (-10, -15). For a board at (100, 50) the next frame gives (220,
    // 185) plus the offset, or (210, 170), the cap's own place on the board, if the clamp and
    // PushAway leave it alone.
    grabOffset = cap.sprite->GetControl()->GetAbsolutePosition() - input.cursor;
    sounds->Play(kCapGetSound);
    state = Dragging;
    timer = 0.0f;
}

// Moves the target off the first cap nearer than kCrowd, to kPushTo from it along the line between
// them, then starts over, as the new spot may crowd another cap. For a cap at (100, 100) and a
// target at (103, 104) the direction is (0.6, 0.8). After kMaxPushes passes the target is returned
// as it stands, even if still crowded.
Vector2 Gameplay::PushAway(int32_t dragged, Vector2 target) const {
    for (int32_t pass = 0; pass < kMaxPushes; ++pass) {
        bool pushed = false;
        for (const std::unique_ptr<Item>& other : caps) {
            if (other->index == dragged) continue;
            const Vector2 away = target - other->position;
            const float distance = Length(away);
            if (distance >= kCrowd) continue;
            // A cap right on the target has no direction of its own.
            const Vector2 direction = distance < 0.0001f ? Vector2(1.0f, 0.0f) : away * (1.0f / distance);
            target = other->position + direction * kPushTo;
            pushed = true;
            break;
        }
        if (!pushed) break;
    }
    return target;
}

void Gameplay::UpdateDragging(const Kestrix::FrameInput& input) {
    SetCloseAllowed(false);
    // The index was set by UpdateWaiting on the frame of the press and stays put for the whole
    // drag.
    Item& cap = *caps[hovered];
    Vector2 p = input.cursor - board->GetControl()->GetAbsolutePosition();
    // The clamp holds the pointer, not the cap: the grab offset and any push are added afterwards
    // and can carry the cap past these limits.
    p.x = std::clamp(p.x, kBoardMin, kBoardMaxX);
    p.y = std::clamp(p.y, kBoardMin, kBoardMaxY);
    const Vector2 target = PushAway(cap.index, p + grabOffset);
    const Vector2 step = target - cap.position;
    // Compares the squared step, so a move counts from about 0.71 units: (1, 0) does, (0.5, 0.5)
    // does not. This decides the sound alone; the cap follows smaller steps too.
    const bool moved = step.x * step.x + step.y * step.y > 0.5f;
    cap.MoveTo(target);
    UpdateChainsAt(cap);
    // The cap has already taken this frame's position, so it is dropped where the pointer was at
    // release.
    if (!input.leftDown) {
        StopChainSound();
        sounds->Play(kCapPutSound);
        for (const std::unique_ptr<Item>& each : caps) {
            each->highlight->SetAlpha(0.0f);
            each->select->SetAlpha(0.0f);
        }
        dragLock = false;
        timer = 0.0f;
        state = Settling;
    } else if (moved && sounds->GetState(kChainMoveSound) != 0) {
        sounds->Play(kChainMoveSound);
    }
}

// Holds the dropped cap for kSettleTime before judging the board. Caps do not move meanwhile, so
// the crossings found at the start of this frame are current.
void Gameplay::UpdateSettling(float dt, bool untangled) {
    timer += dt;
    if (timer <= kSettleTime) return;
    timer = 0.0f;
    if (!untangled) {
        state = Waiting;
        return;
    }
    state = Won;
    cursorName = "default";
    // The override returns at once for false; the base class learns of the win from UpdateWon, a
    // second later.
    Complete(false);
}

void Gameplay::UpdateSkipGlide(float dt) {
    // The timer runs at double speed and serves as the share of the way covered, so the glide
    // lasts half a second. At 0.1 s a frame, a cap going from x = 100 to 300 stands at 140 after
    // the first.
    timer += 2.0f * dt;
    if (timer < 1.0f) {
        for (const std::unique_ptr<Item>& cap : caps)
            cap->MoveTo(cap->skipStart + (cap->final - cap->skipStart) * timer);
    } else {
        // The last step rarely lands on exactly 1, so the caps are set on their final places
        // outright.
        for (const std::unique_ptr<Item>& cap : caps) cap->MoveTo(cap->final);
        timer = 0.0f;
        state = Won;
    }
    for (const std::unique_ptr<Link>& chain : chains) chain->Update();
}

void Gameplay::UpdateWon(float dt) {
    StopChainSound();
    timer += dt;
    if (timer < 1.0f) {
        for (const std::unique_ptr<Item>& cap : caps) {
            // Adding the frame time brings a glow from 0 to nearly full within the second.
            cap->highlight->AddAlpha(dt);
            cap->select->AddAlpha(dt);
        }
        return;
    }
    // Names the base class on purpose: the override would drop a player's win and send a skipped
    // game back into its glide.
    QuestEngine::MiniGameBase::Complete(WasSkipped());
}

void Gameplay::Complete(bool skippedByPlayer) {
    // The player's win completes once its glow has run (Won).
    if (!skippedByPlayer) return;
    StartSkipGlide();
    QuestEngine::MiniGameBase::Complete(true);
}

void Gameplay::StartSkipGlide() {
    // The glide measures from these places, so they must be taken before any cap moves.
    for (const std::unique_ptr<Item>& cap : caps) cap->skipStart = cap->position;
    for (const std::unique_ptr<Link>& chain : chains) chain->Update();
    timer = 0.0f;
    state = SkipGlide;
}

void Gameplay::UpdateChainsAt(const Item& cap) {
    for (const std::unique_ptr<Link>& chain : chains)
        if (chain->GetCapA() == &cap || chain->GetCapB() == &cap) chain->Update();
}

void Gameplay::StopChainSound() {
    // State 0 is treated as the sound playing; UpdateDragging starts it on any other value.
    if (sounds->GetState(kChainMoveSound) == 0) sounds->Stop(kChainMoveSound);
}

std::unique_ptr<QuestEngine::MiniGameStateBase> Gameplay::CreateState() const {
    return std::make_unique<TreasuryState>();
}

// Writes the positions in list order with no count before them; LoadState works out the number
// from the record's size.
void Gameplay::SaveState(QuestEngine::MiniGameStateBase& state) const {
    QuestEngine::MiniGameBase::SaveState(state);
    state.Write(name, [this](Kestrix::FieldArchive& archive) {
        for (const std::unique_ptr<Item>& cap : caps) {
            // Field takes a reference it can also read into, so it gets a copy and the const cap
            // stays untouched.
            Vector2 at = cap->position;
            archive.Field(at);
        }
    });
}

bool Gameplay::LoadState(const QuestEngine::MiniGameStateBase& state) {
    // With nothing saved, the puzzle stays as the config made it, and that is no failure.
    if (!state.holdsState) return true;
    // The division drops a remainder, so a few stray bytes pass the count below and are caught by
    // Read's non-zero result instead.
    std::vector<Vector2> positions(state.bytes.size() / TreasuryState::kPositionSize);
    std::wstring reason;
    if (positions.size() != caps.size())
        reason = L"it holds " + std::to_wstring(positions.size()) + L" caps, the board " + std::to_wstring(caps.size());
    else if (state.Read(name, [&positions](Kestrix::FieldArchive& archive) {
                 for (Vector2& at : positions) archive.Field(at);
             }) != 0)
        reason = L"it holds more than the caps' positions";
    for (const Vector2& at : positions)
        if (reason.empty() && !(std::isfinite(at.x) && std::isfinite(at.y))) reason = L"a position is no number";
    // All checks work on the local list, so a refused record leaves caps, chains and the base
    // class's state unchanged.
    if (!reason.empty()) {
        LogRefusedState(state, reason);
        return false;
    }
    // The saved skip flag stands: a game skipped or finished stays so.
    QuestEngine::MiniGameBase::LoadState(state);
    for (size_t i = 0; i < caps.size(); ++i) caps[i]->MoveTo(positions[i]);
    for (const std::unique_ptr<Link>& chain : chains) chain->Update();
    return true;
}

}  // namespace TreasuryMinigame
}  // namespace TheGame
