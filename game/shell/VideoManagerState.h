#pragma once
// The saved full-screen video of a level (".fvs", no header): the manager's
// fade and end counters, the variable's state text, the video and sound
// names, the window's height and position, and the player's own record.
// A record that no video filled keeps these construction values.

#include "gametools/VideoPlayerState.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kestrix {
class FieldArchive;
class FileBinary;
}  // namespace Kestrix

namespace TheGame {

class VideoManagerState {
public:
    static constexpr float kDefaultSize = 528.0f;
    static constexpr float kDefaultPosition = 160.0f;
    // Three empty texts and the player's 36 bytes.
    static constexpr uint32_t kEmptyRecordSize = 56;

    VideoManagerState();
    virtual ~VideoManagerState();
    VideoManagerState(const VideoManagerState& other);
    VideoManagerState& operator=(const VideoManagerState& other);

    // Raises FileError for a text that does not fit its length byte.
    virtual void Save(Kestrix::FileBinary& file) const;
    // Raises FileError for a damaged record: a short file, a text whose
    // length or terminator is wrong, a video outside the data folder, a
    // playing record without a player state of playing, paused or stopped,
    // or a player time that is not a time.
    virtual void Load(Kestrix::FileBinary& file);

    // The file is written whole or not at all; a record that reads only in
    // part changes nothing. Failures are logged and answer false.
    static bool SaveToFile(const std::wstring& path, const VideoManagerState& state);
    static bool LoadFromFile(const std::wstring& path, VideoManagerState& state);
    // The record's fields, listed once for both directions.
    void Sync(Kestrix::FieldArchive& archive);

    bool fadingIn = false;
    bool secondFlag = false;
    int32_t stoppedFrames = 0;
    std::string stateText;
    std::string fileName;
    std::string soundName;
    float size = kDefaultSize;
    float position = kDefaultPosition;
    std::unique_ptr<GameTools::VideoPlayerState> player;
};

}  // namespace TheGame
