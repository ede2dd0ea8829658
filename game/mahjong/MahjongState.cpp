/*
 * Checks, loads and saves the kept board as raw bytes. Load parses the whole file into a throwaway
 * BoardRecord only to judge it, then rewinds and copies the same bytes into the state, which Save
 * later writes out unchanged. Sync is the one place that fixes the order of the fields, and Check
 * holds the rules a board must keep. A failed load leaves the state empty rather than half filled.
 */
#include "game/mahjong/MahjongState.h"

#include "engine/core/AtomicFile.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileFields.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "game/mahjong/MahjongLayout.h"
#include "game/mahjong/MahjongRules.h"

#include <array>
#include <set>
#include <tuple>

namespace TheGame {

namespace {

// The largest board with its waiting row fits well within this.
constexpr uint32_t kInMemoryLimit = 65536;

bool IsPlayState(int32_t state) { return (state >= 0 && state <= 3) || state == 5; }

// The upper bound is exclusive, so 19 is the last face. Check relies on this test before it uses a
// type as an index into its counts.
bool IsFace(int32_t type) { return type >= 0 && type < Mahjong::kFaceCount; }

bool IsOffset(int32_t value) { return value >= -Mahjong::kMaxOffset && value <= Mahjong::kMaxOffset; }

}  // namespace

namespace Mahjong {

void BoardRecord::Sync(Kestrix::FieldArchive& archive) {
    // The 20 bytes of kTileSize are the five int32 fields below, so a field added here needs that
    // constant changed with it.
    archive.List(tiles, kTileSize, L"tile records", [&archive](Mahjong::TileRecord& record) {
        archive.Field(record.layer);
        archive.Field(record.blockIndex);
        archive.Field(record.type);
        archive.Field(record.px);
        archive.Field(record.py);
    });
    archive.List(waitingTypes, 4, L"waiting tiles");
    archive.Field(playState);
}

std::wstring BoardRecord::ReadWhole(Kestrix::FieldArchive& archive) {
    Sync(archive);
    return Kestrix::BytesLeft(archive.GetFile()) != 0 ? L"bytes after the record" : Check();
}

std::wstring BoardRecord::Check() const {
    std::array<int32_t, Mahjong::kFaceCount> faces{};
    std::set<std::tuple<int32_t, int32_t, int32_t>> places;
    for (const Mahjong::TileRecord& tile : tiles) {
        if (tile.layer < 0 || tile.layer >= Mahjong::kMaxLayers) return L"a tile on layer " + std::to_wstring(tile.layer);
        if (!IsFace(tile.type)) return L"a tile of type " + std::to_wstring(tile.type);
        if (!IsOffset(tile.px) || !IsOffset(tile.py))
            return L"a tile at " + std::to_wstring(tile.px) + L", " + std::to_wstring(tile.py);
        // Only an exact match is refused: tiles at px 0 and px 1 in the same row and layer count
        // as two places.
        if (!places.emplace(tile.layer, tile.px, tile.py).second) return L"two tiles on one place";
        ++faces[tile.type];
    }
    for (int32_t type : waitingTypes) {
        if (!IsFace(type)) return L"a waiting tile of type " + std::to_wstring(type);
        ++faces[type];
    }
    // Board and waiting row are counted together, so one tile of a face on the board and one in
    // the row make a valid pair, while three in total fail. With no tiles at all every count is 0
    // and passes.
    for (int32_t count : faces)
        if (count % 2 != 0) return L"a face without its partner";
    if (!IsPlayState(playState)) return L"the play state " + std::to_wstring(playState);
    return std::wstring();
}

}  // namespace Mahjong

void MahjongState::Save(const std::wstring& path) {
    if (!holdsState) return;
    try {
        Kestrix::WriteRecordAtomically(path, [this](Kestrix::FileBinary& file) {
            if (!bytes.empty()) file.Write(static_cast<uint32_t>(bytes.size()), bytes.data(), 1);
        });
    } catch (const Kestrix::Error& e) {
        Kestrix::LogMessageText(e.GetMessage());
    }
}

void MahjongState::Load(const std::wstring& path) {
    bytes.clear();
    holdsState = false;
    try {
        Kestrix::FileBinary file(path, false, kInMemoryLimit);
        Kestrix::FieldArchive archive(file, Kestrix::FieldArchive::Loading);
        const std::wstring fault = Mahjong::BoardRecord().ReadWhole(archive);
        if (!fault.empty())
            throw Kestrix::FileError(L"Incorrect '" + Kestrix::ShownPath(path) + L"' file format: " + fault);
        bytes.resize(file.GetSize());
        // The parse has moved the file position to the end, so the copy has to start over from the
        // first byte.
        file.Seek(0, Kestrix::FromStart);
        if (!bytes.empty()) file.Read(1, bytes.data(), static_cast<uint32_t>(bytes.size()));
        // Set last, so an error in any step above leaves the state marked as holding nothing.
        holdsState = true;
    } catch (const Kestrix::Error& e) {
        Kestrix::LogError(e.GetMessage());
        // The check keeps a path with no file behind it out of the list of refused files.
        if (Kestrix::IsFile(path)) refusedFiles.push_back(path);
        bytes.clear();
    }
}

}  // namespace TheGame
