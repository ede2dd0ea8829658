#pragma once
// The base of the puzzles that keep their state as a byte stream: a game
// lists its fields once, in a plain record (RecordedGame); the base keeps
// them with the quest engine's three flags in a MiniGameState. A game is
// handed its frame's input (Kestrix::FrameInput) and hands it on to what
// in the frame reads it.

#include "engine/core/FileFields.h"
#include "questengine/minigames/MiniGameBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kestrix {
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
    // The flags first, so the game reads its fields as finished or skipped; a
    // stream that ends early, leaves bytes unread or holds a value the game
    // rejects is refused whole (logged) and the game stays as it was made.
    bool LoadState(const QuestEngine::MiniGameStateBase& state) override;

protected:
    // Writes the game's fields; the game is not changed.
    virtual void SaveFields(Kestrix::FieldArchive& archive) const = 0;
    // Reads the game's fields and applies them only when the stream ends
    // there (StreamEnds) and the game accepts every value; false refuses
    // the stream.
    virtual bool LoadFields(Kestrix::FieldArchive& archive) = 0;

    // Loading: every byte of the stream has been read.
    static bool StreamEnds(const Kestrix::FieldArchive& archive);

    // The sprite of a layer of the host scene; a scene without it ends the
    // game naming the layer.
    GameTools::Sprite2D* LayerSprite(const std::string& path) const;
    // Keeps this frame's input in `frame` for the helpers of a game's frame
    // that read it; Refresh calls it before any of them.
    const Kestrix::FrameInput& TakeFrame(const Kestrix::FrameInput& input);

    Kestrix::FrameInput frame;
};

// x, then y.
void SyncPoint(Kestrix::FieldArchive& archive, Kestrix::Point& point);

// The record of a board that is only an arrangement: one int32 a place, in
// place order (`Values` an array, or a vector the board sizes).
template <typename Values>
struct SavedInts {
    Values values{};

    bool Sync(Kestrix::FieldArchive& archive) {
        for (int32_t& value : values) archive.Field(value);
        return true;
    }
};

// A game whose saved fields are a plain record: `Record` lists each field
// once in `bool Sync(Kestrix::FieldArchive&)`, for both directions, and
// answers false for a stream whose shape it cannot take (a count other than
// the board's). The game only says how a record is taken from it and how
// one read whole is applied.
template <typename Record>
class RecordedGame : public MiniGameBase {
public:
    using MiniGameBase::MiniGameBase;

protected:
    // What the game holds now, as it is saved.
    virtual Record Capture() const = 0;
    // A record read whole: false when a value is not one the game can take,
    // and the game stays as it was; else the game takes it and answers true.
    virtual bool Accept(const Record& saved) = 0;

private:
    void SaveFields(Kestrix::FieldArchive& archive) const final {
        Record saved = Capture();
        saved.Sync(archive);
    }
    // Read over what the game holds, so that the record has the board's
    // shape (its counts) before the stream is compared with it.
    bool LoadFields(Kestrix::FieldArchive& archive) final {
        Record saved = Capture();
        return saved.Sync(archive) && StreamEnds(archive) && Accept(saved);
    }
};

}  // namespace MiniGameCommon
}  // namespace TheGame
