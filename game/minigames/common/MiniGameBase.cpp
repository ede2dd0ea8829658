#include "game/minigames/common/MiniGameBase.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "game/minigames/common/MiniGameState.h"
#include "game/minigames/common/RequiredLayer.h"
#include "game/minigames/common/StateReader.h"
#include "game/minigames/common/StateWriter.h"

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
    own.bytes.clear();
    StateWriter writer(own.bytes);
    Serialize(writer);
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
    StateReader reader(own.bytes);
    const bool accepted = Deserialize(reader);
    if (accepted && reader.IsConsumed()) return;
    skipAllowed = freshSkipAllowed;
    completed = freshCompleted;
    skipped = freshSkipped;
    std::wstring reason = L"the game rejects a value";
    if (reader.IsOverrun())
        reason = L"it ends early";
    else if (reader.BytesLeft())
        reason = L"the game leaves " + std::to_wstring(reader.BytesLeft()) + L" of its bytes unread";
    Kestrix::LogError(L"Saved state of mini game '" + Kestrix::ToWide(name) + L"' refused: " + reason);
}

GameTools::Sprite2D* MiniGameBase::LayerSprite(const std::string& path) const {
    return RequireLayerSprite(hostScene, name, path);
}

}  // namespace MiniGameCommon
}  // namespace TheGame
