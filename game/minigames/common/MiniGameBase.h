#pragma once
// The base of the puzzles that keep their state as a byte stream: a game
// only says how it writes its fields (Serialize) and reads them back
// (Deserialize); the base keeps them with the quest engine's three flags in
// a MiniGameState.

#include "questengine/minigames/MiniGameBase.h"

#include <memory>
#include <string>

namespace GameTools {
class Sprite2D;
}

namespace TheGame {
namespace MiniGameCommon {

class StateReader;
class StateWriter;

class MiniGameBase : public QuestEngine::MiniGameBase {
public:
    using QuestEngine::MiniGameBase::MiniGameBase;

    // A MiniGameState holding nothing yet.
    std::unique_ptr<QuestEngine::MiniGameStateBase> CreateState() const override;
    // The flags, then the stream written anew, so saving twice gives the same bytes.
    void SaveState(QuestEngine::MiniGameStateBase& state) const override;
    // The flags first, so Deserialize sees a finished or skipped game as such;
    // a stream that ends early, leaves bytes unread or holds a value the game
    // rejects is refused whole (logged) and the game stays as it was made.
    void LoadState(const QuestEngine::MiniGameStateBase& state) override;

    // Appends the game's fields.
    virtual void Serialize(StateWriter& writer) const = 0;
    // Reads the fields in the order Serialize wrote them into a scratch copy,
    // and applies it only when reader.IsConsumed() holds and every value is
    // one the game accepts; false refuses the stream.
    virtual bool Deserialize(StateReader& reader) = 0;

protected:
    // The sprite of a layer of the host scene; a scene without it ends the
    // game naming the layer.
    GameTools::Sprite2D* LayerSprite(const std::string& path) const;
};

}  // namespace MiniGameCommon
}  // namespace TheGame
