#include "game/shell/VideoManagerState.h"

#include "engine/core/AtomicFile.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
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

class Writer {
public:
    explicit Writer(Kestrix::FileBinary& file) : file_(file) {}

    void Bool(bool& value) {
        const uint8_t byte = value ? 1 : 0;
        file_.Write(1, &byte, 1);
    }
    void I32(int32_t& value) { file_.Write(4, &value, 1); }
    void F32(float& value) { file_.Write(4, &value, 1); }
    // A cut name would name another file, so a long one fails the save.
    void Text(std::string& text) {
        const std::string bytes(text.c_str());
        if (bytes.size() > Kestrix::FileBinary::kMaxStringLength) {
            throw Kestrix::FileError(L"The text '" + Kestrix::FromUtf8(bytes.substr(0, 32)) +
                                     L"...' is too long for '" + Shown(file_) + L"'");
        }
        const uint8_t length = static_cast<uint8_t>(bytes.size() + 1);
        file_.Write(1, &length, 1);
        file_.Write(length, bytes.c_str(), 1);
    }
    void Player(GameTools::VideoPlayerState& player) { player.Save(file_); }

private:
    Kestrix::FileBinary& file_;
};

class Reader {
public:
    explicit Reader(Kestrix::FileBinary& file) : file_(file) {}

    void Bool(bool& value) {
        uint8_t byte = 0;
        Need(1, L"flags");
        file_.Read(1, &byte, 1);
        value = byte != 0;
    }
    void I32(int32_t& value) {
        Need(4, L"numbers");
        file_.Read(4, &value, 1);
    }
    void F32(float& value) {
        Need(4, L"numbers");
        file_.Read(4, &value, 1);
    }
    void Text(std::string& text) {
        uint8_t length = 0;
        Need(1, L"texts");
        file_.Read(1, &length, 1);
        if (length == 0) Damaged(file_, L"a text without its terminator");
        Need(length, L"texts");
        std::string bytes(length, '\0');
        file_.Read(1, bytes.data(), length);
        if (std::memchr(bytes.data(), 0, length) != bytes.data() + length - 1) {
            Damaged(file_, L"a text whose length does not end at its terminator");
        }
        text.assign(bytes.c_str());
    }
    void Player(GameTools::VideoPlayerState& player) {
        Need(GameTools::VideoPlayerState::kRecordSize, L"video player state");
        player.Load(file_);
    }

private:
    void Need(uint32_t bytes, const wchar_t* what) {
        if (file_.GetSize() - file_.GetPosition() < bytes) {
            Damaged(file_, std::wstring(L"the file ends inside its ") + what);
        }
    }

    Kestrix::FileBinary& file_;
};

bool IsTime(double seconds) { return std::isfinite(seconds) && seconds >= 0.0; }

bool IsInsideDataFolder(const std::string& name) {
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

template <typename Archive>
void VideoManagerState::Sync(Archive& archive) {
    archive.Bool(fadingIn);
    archive.Bool(secondFlag);
    archive.I32(stoppedFrames);
    archive.Text(stateText);
    archive.Text(fileName);
    archive.Text(soundName);
    archive.F32(size);
    archive.F32(position);
    archive.Player(*player);
}

void VideoManagerState::Save(Kestrix::FileBinary& file) const {
    Writer writer(file);
    // Saving reads the fields only; Sync lists them once for both directions.
    const_cast<VideoManagerState&>(*this).Sync(writer);
}

void VideoManagerState::Load(Kestrix::FileBinary& file) {
    Reader reader(file);
    Sync(reader);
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
