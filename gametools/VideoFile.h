#pragma once
// One Ogg Theora video decoded packet by packet up to a time, its last picture
// kept as planar YUV. An optional key-frame index beside the video (".vkf")
// maps times to the byte offsets of key-frame pages; without it a video only
// plays forward, and its owner reopens it to start again.

#include <ogg/ogg.h>
#include <theora/theora.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {
class FileBinary;
}

namespace GameTools {

enum VideoFileState : int32_t {
    VideoFileClosed = 0,
    VideoFileOpen = 1,
    VideoFileReady = 2,
    VideoFilePlaying = 3,
    VideoFilePaused = 4,
    VideoFileEnded = 5,
};

enum VideoSeekState : int32_t {
    SeekIndexLoaded = 0,
    SeekRepositioned = 1,
    SeekKeyFrameSeen = 2,
    SeekIdle = 3,
};

struct KeyFrameEntry {
    uint32_t offset = 0;
    uint32_t carried = 0;
    uint64_t carriedValue = 0;
    float time = 0.0f;
};

class VideoFile {
public:
    static constexpr uint32_t kChunkSize = 0x4000;
    static constexpr uint32_t kReadThreshold = 0x200000;
    // Larger pictures are refused before the decoder allocates for them;
    // the player's texture of such a picture would not fit the device anyway.
    static constexpr uint32_t kMaxSide = 8192;
    static constexpr uint32_t kIndexVersion = 100;
    static constexpr uint32_t kIndexHeaderSize = 17;
    static constexpr uint32_t kIndexEntrySize = 20;

    // A file that cannot be opened is fatal; a malformed one raises FileError.
    explicit VideoFile(const std::string& name);
    virtual ~VideoFile();
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;

    void ReadHeaders();
    void CloseStream();
    void Start();
    // True when a new picture is in the YUV buffer.
    bool Decode(bool forceOne, double target);
    void LoadSeekFile();
    void Seek(double target);
    void SeekToOffset(uint32_t offset);
    bool DecodeUntil(double target);

    const std::string& GetName() const { return name; }
    int32_t GetState() const { return state; }
    void SetState(int32_t value) { state = value; }
    int32_t GetSeekState() const { return seekState; }
    double GetFrameTime() const { return frameTime; }
    uint32_t GetHighestFrame() const { return highestFrame; }
    const yuv_buffer& GetYUV() const { return yuv; }
    uint32_t GetPictureOffsetX() const { return headers ? headers->info.offset_x : 0; }
    bool HasIndex() const { return indexLoaded; }
    const std::vector<KeyFrameEntry>& GetIndex() const { return index; }

    uint32_t codedWidth = 0;
    uint32_t codedHeight = 0;
    uint32_t pictureWidth = 0;
    uint32_t pictureHeight = 0;
    float speed = 1.0f;

private:
    // The library's states, each freed by its own clear function.
    struct OggSyncCloser {
        void operator()(ogg_sync_state* sync) const;
    };
    struct OggStreamCloser {
        void operator()(ogg_stream_state* stream) const;
    };
    struct TheoraDecoderCloser {
        void operator()(theora_state* decoder) const;
    };
    using OggStream = std::unique_ptr<ogg_stream_state, OggStreamCloser>;
    // The info and comment headers, made and cleared together.
    struct TheoraHeaders {
        TheoraHeaders();
        ~TheoraHeaders();
        TheoraHeaders(const TheoraHeaders&) = delete;
        TheoraHeaders& operator=(const TheoraHeaders&) = delete;
        theora_info info{};
        theora_comment comment{};
    };

    // Bytes read into the sync state; 0 at the end of the file.
    uint32_t ReadChunk();
    // The next packet of the Theora stream; false at the end of the file.
    bool NextPacket();
    // Hands the packet to the decoder and follows its clock; false for a bad packet.
    bool DecodePacket();
    void EndOfData();
    [[noreturn]] void ThrowFormat() const;
    void LogFormat() const;
    void CheckPictureSize() const;
    // A decoder over the headers; false when the library refuses one.
    bool OpenDecoder();

    std::string name;
    // Freed in the reverse order: the decoder, the headers, the stream, the sync.
    std::unique_ptr<ogg_sync_state, OggSyncCloser> sync;
    OggStream stream;
    std::unique_ptr<TheoraHeaders> headers;
    std::unique_ptr<theora_state, TheoraDecoderCloser> decoder;
    ogg_page page{};
    ogg_packet packet{};
    uint32_t highestFrame = 0;
    yuv_buffer yuv{};
    std::unique_ptr<Kestrix::FileBinary> file;
    double frameTime = 0.0;
    int32_t state = VideoFileClosed;
    std::vector<KeyFrameEntry> index;
    bool indexLoaded = false;
    KeyFrameEntry currentKeyFrame;
    int32_t seekState = SeekIdle;
    std::unique_ptr<Kestrix::FileBinary> indexFile;
    std::string indexPath;
    bool theoraFound = false;
};

}  // namespace GameTools
