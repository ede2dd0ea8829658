/*
 * Passes puzzle states in and out as raw bytes and builds both well-formed and damaged streams for
 * tests. The loading helpers all go through the plain RestoreStream and differ in how they read
 * the log afterwards, while the byte helpers work on copies, so one good stream can serve many
 * cases.
 */
#include "tools/testsupport/minigames/GameStreams.h"

#include "engine/core/MessageManager.h"
#include "game/minigames/common/MiniGameBase.h"
#include "game/minigames/common/MiniGameState.h"
#include "tools/testsupport/ByteWriter.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"

namespace MiniGameTests {

std::vector<uint8_t> SavedStream(const TheGame::MiniGameCommon::MiniGameBase& game) {
    TheGame::MiniGameCommon::MiniGameState state;
    game.SaveState(state);
    return state.bytes;
}

void RestoreStream(TheGame::MiniGameCommon::MiniGameBase& game, const std::vector<uint8_t>& bytes) {
    TheGame::MiniGameCommon::MiniGameState state;
    state.bytes = bytes;
    // Set by hand because no SaveState filled this state; even an empty stream is thus presented
    // as a saved one.
    state.holdsState = true;
    game.LoadState(state);
}

bool RestoreStream(MiniGameWorld& world, TheGame::MiniGameCommon::MiniGameBase& game,
                   const std::vector<uint8_t>& bytes) {
    // Without this, a refusal logged by an earlier stream would be taken for this one's. Errors
    // without the word "refused" don't make the result false.
    world.scene.ClearLog();
    RestoreStream(game, bytes);
    return !world.scene.Logged(Kestrix::MessageError, L"refused");
}

bool LoadStream(MiniGameWorld& world, TheGame::MiniGameCommon::MiniGameBase& game, const std::vector<uint8_t>& bytes) {
    // Compares counts instead of clearing: with 3 errors logged before, 3 afterwards gives true
    // and 4 gives false.
    const size_t errors = world.scene.Count(Kestrix::MessageError);
    RestoreStream(game, bytes);
    return world.scene.Count(Kestrix::MessageError) == errors;
}

std::vector<uint8_t> Int32Bytes(const std::vector<int32_t>& values) {
    std::vector<uint8_t> bytes;
    for (int32_t value : values)
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(uint32_t(value) >> shift));
    return bytes;
}

std::vector<uint8_t> WithInt32(std::vector<uint8_t> bytes, size_t at, int32_t value) {
    TestSupport::PatchLittleEndian(bytes, at, uint32_t(value));
    return bytes;
}

std::vector<uint8_t> CutShort(std::vector<uint8_t> bytes) {
    // An empty stream stays empty, as pop_back on an empty vector is undefined.
    if (!bytes.empty()) bytes.pop_back();
    return bytes;
}

std::vector<uint8_t> WithTrailingByte(std::vector<uint8_t> bytes) {
    bytes.push_back(0);
    return bytes;
}

std::vector<DamagedStream> FramingDamage(const std::vector<uint8_t>& good, std::vector<DamagedStream> more) {
    // With a `good` of 8 bytes these hold 0, 7 and 9 bytes. The reasons must match the wording of
    // the logged refusal.
    std::vector<DamagedStream> cases = {
        {"empty", {}, L"it ends early"},
        {"one byte short", CutShort(good), L"it ends early"},
        {"a trailing byte", WithTrailingByte(good), L"leaves 1 of its bytes unread"},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

}  // namespace MiniGameTests
