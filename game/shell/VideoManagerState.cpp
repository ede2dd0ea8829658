/*
 * Holds the saved state of a full-screen video and moves it to and from a file. Sync lists the
 * fields once, and Save and Load run it through an archive in either direction, with Text and
 * Player handling the parts that need their own checks. Load then tests the values it read and
 * raises a FileError for damage. SaveToFile and LoadFromFile wrap these calls and turn a raised
 * Error into a log line and false.
 */
#include "game/shell/VideoManagerState.h"

#include "engine/core/AtomicFile.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileFields.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "gametools/VideoPlayer.h"
#include "guitools/DataName.h"

#include <cmath>
#include <cstring>

namespace TheGame {

namespace {

// The record is about a hundred bytes; anything up to this is read whole.
constexpr uint32_t kInMemoryLimit = 65536;

std::wstring Shown(const Kestrix::FileBinary& file) { return Kestrix::ShownPath(file.GetPath()); }

[[noreturn]] void Damaged(const Kestrix::FileBinary& file, const std::wstring& what) {
    throw Kestrix::FileError(L"Incorrect '" + Shown(file) + L"' file format: " + what);
}

// The record's texts name files: a long one fails the save rather than being
// cut to another name, and one whose length byte does not end at its
// terminator is damage.
void Text(Kestrix::FieldArchive& archive, std::string& text) {
    Kestrix::FileBinary& file = archive.GetFile();
    if (!archive.IsLoading()) {
        // Cuts the text at its first zero byte, so the length measured is that of the C string.
        const std::string bytes(text.c_str());
        if (bytes.size() > Kestrix::FileBinary::kMaxStringLength) {
            throw Kestrix::FileError(L"The text '" + Kestrix::FromUtf8(bytes.substr(0, 32)) +
                                     L"...' is too long for '" + Shown(file) + L"'");
        }
        archive.ShortString(text);
        return;
    }
    // The length byte counts the terminator: "playing" has length 8, seven letters and a zero, and
    // an empty text has length 1, so a length of 0 is damage.
    const uint8_t length = Kestrix::ReadU8(file);
    if (length == 0) Damaged(file, L"a text without its terminator");
    Kestrix::CheckCount(file, length, 1, L"text");
    std::string bytes(length, '\0');
    file.Read(1, bytes.data(), length);
    // The first zero must be the last byte; one found earlier, or none at all, fails this
    // comparison.
    if (std::memchr(bytes.data(), 0, length) != bytes.data() + length - 1) {
        Damaged(file, L"a text whose length does not end at its terminator");
    }
    text.assign(bytes.c_str());
}

void Player(Kestrix::FieldArchive& archive, GameTools::VideoPlayerState& player) {
    Kestrix::FileBinary& file = archive.GetFile();
    if (!archive.IsLoading()) {
        player.Save(file);
        return;
    }
    Kestrix::CheckCount(file, 1, GameTools::VideoPlayerState::kRecordSize, L"video player state");
    player.Load(file);
}

// NaN and infinity are refused along with negative values.
bool IsTime(double seconds) { return std::isfinite(seconds) && seconds >= 0.0; }

bool IsInsideDataFolder(const std::string& name) {
    // The length test comes first because name[4] is read below. "Data/a" matches the folder
    // whatever the case of its letters, while "database/a" does not, as its fifth character is no
    // separator.
    if (!GUITools::IsNameInsideFolder(name) || name.size() < 5) return false;
    const std::string folder = Kestrix::ToLowerCopy(name.substr(0, 4));
    return folder == "data" && (name[4] == '\\' || name[4] == '/');
}

}  // namespace

VideoManagerState::VideoManagerState() : player(std::make_unique<GameTools::VideoPlayerState>()) {}

VideoManagerState::~VideoManagerState() = default;

VideoManagerState::VideoManagerState(const VideoManagerState& other)
    : fadingIn(other.fadingIn),
      secondFlag(other.secondFlag),
      stoppedFrames(other.stoppedFrames),
      stateText(other.stateText),
      fileName(other.fileName),
      soundName(other.soundName),
      size(other.size),
      position(other.position),
      player(std::make_unique<GameTools::VideoPlayerState>(*other.player)) {}

VideoManagerState& VideoManagerState::operator=(const VideoManagerState& other) {
    if (this != &other) {
        // Copies first and moves afterwards: if an allocation in the copy throws, this object
        // keeps its old values. The player object itself is replaced, so a pointer to the old one
        // is no longer valid.
        VideoManagerState copy(other);
        fadingIn = copy.fadingIn;
        secondFlag = copy.secondFlag;
        stoppedFrames = copy.stoppedFrames;
        stateText = std::move(copy.stateText);
        fileName = std::move(copy.fileName);
        soundName = std::move(copy.soundName);
        size = copy.size;
        position = copy.position;
        player = std::move(copy.player);
    }
    return *this;
}

// The order of these calls is the file's layout, so changing it would misread existing records. An
// empty record adds up as 2 flags of 1 byte, a counter of 4, 3 texts of 2, 2 floats of 4 and the
// player's 36: 56 bytes.
void VideoManagerState::Sync(Kestrix::FieldArchive& archive) {
    archive.Field(fadingIn);
    archive.Field(secondFlag);
    archive.Field(stoppedFrames);
    Text(archive, stateText);
    Text(archive, fileName);
    Text(archive, soundName);
    archive.Field(size);
    archive.Field(position);
    Player(archive, *player);
}

void VideoManagerState::Save(Kestrix::FileBinary& file) const { Kestrix::SaveFields(*this, file); }

void VideoManagerState::Load(Kestrix::FileBinary& file) {
    Kestrix::LoadFields(*this, file);
    // An empty name passes, since a record that no video filled has one.
    if (!fileName.empty() && !IsInsideDataFolder(fileName)) {
        Damaged(file, L"the video '" + Kestrix::FromUtf8(fileName) + L"' is not in the data folder");
    }
    const int32_t state = player->playState;
    const bool playerState = state == GameTools::VideoPlayPlaying || state == GameTools::VideoPlayPaused ||
                             state == GameTools::VideoPlayStopped;
    // Only a playing record restores a player; the others keep a zero one.
    if (stateText == "playing" ? !playerState : !(playerState || state == 0)) {
        Damaged(file, L"the video player state " + std::to_wstring(state));
    }
    if (!IsTime(player->colourTime) || !IsTime(player->alphaTime)) Damaged(file, L"a video time");
}

bool VideoManagerState::SaveToFile(const std::wstring& path, const VideoManagerState& state) {
    try {
        Kestrix::WriteRecordAtomically(path, [&state](Kestrix::FileBinary& file) { state.Save(file); });
        return true;
    } catch (const Kestrix::Error& e) {
        Kestrix::LogError(L"Saving full-screen video state failed: " + e.GetMessage());
        return false;
    }
}

bool VideoManagerState::LoadFromFile(const std::wstring& path, VideoManagerState& state) {
    try {
        Kestrix::FileBinary file(path, false, kInMemoryLimit);
        // Reads into a local record, so a failure halfway leaves `state` as it was; the assignment
        // comes only after the check for leftover bytes.
        VideoManagerState read;
        read.Load(file);
        if (file.GetPosition() != file.GetSize()) {
            Damaged(file, L"bytes after the record");
        }
        state = read;
        return true;
    } catch (const Kestrix::Error& e) {
        Kestrix::LogError(L"Loading full-screen video state failed: " + e.GetMessage());
        return false;
    }
}

}  // namespace TheGame
