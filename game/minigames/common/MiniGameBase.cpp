/*
 * Moves a game's state between the live game and a state object: the three flags go through the
 * quest engine's base class, the game's own fields through an archive driven by SaveFields and
 * LoadFields. Loading sets the flags before the fields and puts them back if the fields are
 * refused, so both are taken together or not at all. The remaining functions help games read
 * layers, points and frame input.
 */
#include "game/minigames/common/MiniGameBase.h"

#include "engine/core/Error.h"
#include "engine/core/FileFields.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/math/Point.h"
#include "game/minigames/common/MiniGameState.h"
#include "game/minigames/common/RequiredLayer.h"

namespace TheGame {
namespace MiniGameCommon {

std::unique_ptr<QuestEngine::MiniGameStateBase> MiniGameBase::CreateState() const {
    return std::make_unique<MiniGameState>();
}

void MiniGameBase::SaveState(QuestEngine::MiniGameStateBase& state) const {
    QuestEngine::MiniGameBase::SaveState(state);
    state.Write(name, [this](Kestrix::FieldArchive& archive) { SaveFields(archive); });
}

bool MiniGameBase::LoadState(const QuestEngine::MiniGameStateBase& state) {
    // A state refused on reading was logged there.
    if (!state.holdsState) return true;
    // The base LoadState overwrites these three before the stream is judged, so their present
    // values are kept for the refusal path.
    const bool freshSkipAllowed = skipAllowed;
    const bool freshCompleted = completed;
    const bool freshSkipped = skipped;
    QuestEngine::MiniGameBase::LoadState(state);
    std::wstring reason;
    try {
        bool accepted = false;
        const uint64_t left = state.Read(name, [this, &accepted](Kestrix::FieldArchive& archive) {
            accepted = LoadFields(archive);
        });
        // Leftover bytes are tested before the game's answer, because RecordedGame also answers
        // false for them: a 14-byte stream for a 13-byte record is reported as 1 byte unread, not
        // as a rejected value.
        if (left)
            reason = L"the game leaves " + std::to_wstring(left) + L" of its bytes unread";
        else if (!accepted)
            reason = L"the game rejects a value";
    } catch (const Kestrix::FileError&) {
        reason = L"it ends early";
    }
    if (reason.empty()) return true;
    skipAllowed = freshSkipAllowed;
    completed = freshCompleted;
    skipped = freshSkipped;
    LogRefusedState(state, reason);
    return false;
}

bool MiniGameBase::StreamEnds(const Kestrix::FieldArchive& archive) {
    return Kestrix::BytesLeft(archive.GetFile()) == 0;
}


void SyncPoint(Kestrix::FieldArchive& archive, Kestrix::Point& point) {
    archive.Field(point.x);
    archive.Field(point.y);
}

GameTools::Sprite2D* MiniGameBase::LayerSprite(const std::string& path) const {
    return RequireLayerSprite(hostScene, name, path);
}

const Kestrix::FrameInput& MiniGameBase::TakeFrame(const Kestrix::FrameInput& input) {
    frame = input;
    return frame;
}

}  // namespace MiniGameCommon
}  // namespace TheGame
