#pragma once
// The base of the puzzles that keep their state as a byte stream: a game
// only lists its fields (Sync); the base keeps them with the quest engine's
// three flags in a MiniGameState. A game is handed its frame's input
// (QuestEngine::FrameInput) and hands it on to what in the frame reads it.

#include "questengine/minigames/MiniGameBase.h"

#include <memory>
#include <string>

namespace Kestrix {
class FieldArchive;
struct Point;
}  // namespace Kestrix

namespace GameTools {
class Sprite2D;
}

namespace TheGame {
namespace MiniGameCommon {

class MiniGameBase : public QuestEngine::MiniGameBase {
public:
    using QuestEngine::MiniGameBase::MiniGameBase;

    // A MiniGameState holding nothing yet.
    std::unique_ptr<QuestEngine::MiniGameStateBase> CreateState() const override;
    // The flags, then the stream written anew, so saving twice gives the same bytes.
    void SaveState(QuestEngine::MiniGameStateBase& state) const override;
    // The flags first, so Sync sees a finished or skipped game as such; a
    // stream that ends early, leaves bytes unread or holds a value the game
    // rejects is refused whole (logged) and the game stays as it was made.
    void LoadState(const QuestEngine::MiniGameStateBase& state) override;

    // The game's fields, listed once for both directions. Saving writes what
    // the game holds and answers true. Loading reads them into a scratch
    // copy, which the game applies only when the stream ends there
    // (StreamEnds) and it accepts every value; false refuses the stream.
    virtual bool Sync(Kestrix::FieldArchive& archive) = 0;

protected:
    // Loading: every byte of the stream has been read.
    static bool StreamEnds(const Kestrix::FieldArchive& archive);
    // x, then y.
    static void SyncPoint(Kestrix::FieldArchive& archive, Kestrix::Point& point);

    // The sprite of a layer of the host scene; a scene without it ends the
    // game naming the layer.
    GameTools::Sprite2D* LayerSprite(const std::string& path) const;
    // Keeps this frame's input in `frame` for the helpers of a game's frame
    // that read it; Refresh calls it before any of them.
    const QuestEngine::FrameInput& TakeFrame(const QuestEngine::FrameInput& input);

    QuestEngine::FrameInput frame;
};

}  // namespace MiniGameCommon
}  // namespace TheGame
