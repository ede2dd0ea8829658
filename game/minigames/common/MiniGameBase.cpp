#include "game/minigames/common/MiniGameBase.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileFields.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/math/Point.h"
#include "game/minigames/common/MiniGameState.h"
#include "game/minigames/common/RequiredLayer.h"

#include <type_traits>

namespace TheGame {
namespace MiniGameCommon {

namespace {

// The manager hands back the state the game made; any other is a fault of the program.
template <typename Base>
auto& OwnState(Base& state, const std::string& name) {
    using Own = std::conditional_t<std::is_const_v<Base>, const MiniGameState, MiniGameState>;
    auto* own = dynamic_cast<Own*>(&state);
    if (!own) Kestrix::LogAbort(L"Mini game '" + Kestrix::ToWide(name) + L"' was given a state of another kind!");
    return *own;
}

}  // namespace

std::unique_ptr<QuestEngine::MiniGameStateBase> MiniGameBase::CreateState() const {
    return std::make_unique<MiniGameState>();
}

void MiniGameBase::SaveState(QuestEngine::MiniGameStateBase& state) const {
    MiniGameState& own = OwnState(state, name);
    QuestEngine::MiniGameBase::SaveState(own);
    Kestrix::FileBinary stream(Kestrix::ToWide(name), Kestrix::WriteToMemory{});
    Kestrix::FieldArchive archive(stream, Kestrix::FieldArchive::Saving);
    SaveFields(archive);
    own.bytes.assign(stream.GetWritten().begin(), stream.GetWritten().end());
    own.holdsState = true;
}

void MiniGameBase::LoadState(const QuestEngine::MiniGameStateBase& state) {
    const MiniGameState& own = OwnState(state, name);
    // A state refused on reading was logged there.
    if (!own.holdsState) return;
    const bool freshSkipAllowed = skipAllowed;
    const bool freshCompleted = completed;
    const bool freshSkipped = skipped;
    QuestEngine::MiniGameBase::LoadState(own);
    // A memory file needs a block even for no bytes.
    static const uint8_t kNoBytes = 0;
    Kestrix::FileBinary stream(name, 0, static_cast<uint32_t>(own.bytes.size()),
                               own.bytes.empty() ? &kNoBytes : own.bytes.data());
    Kestrix::FieldArchive archive(stream, Kestrix::FieldArchive::Loading);
    std::wstring reason;
    try {
        const bool accepted = LoadFields(archive);
        if (Kestrix::BytesLeft(stream))
            reason = L"the game leaves " + std::to_wstring(Kestrix::BytesLeft(stream)) + L" of its bytes unread";
        else if (!accepted)
            reason = L"the game rejects a value";
    } catch (const Kestrix::FileError&) {
        reason = L"it ends early";
    }
    if (reason.empty()) return;
    skipAllowed = freshSkipAllowed;
    completed = freshCompleted;
    skipped = freshSkipped;
    Kestrix::LogError(L"Saved state of mini game '" + Kestrix::ToWide(name) + L"' refused: " + reason);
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

const QuestEngine::FrameInput& MiniGameBase::TakeFrame(const QuestEngine::FrameInput& input) {
    frame = input;
    return frame;
}

}  // namespace MiniGameCommon
}  // namespace TheGame
