/*
 * Opens a sound file, works out its format and decides whether it is kept whole or streamed
 * through a ring of chunks. Load does this once and then has the subclass make the device buffer.
 * From then on Update refills played chunks, each passing from the reader through the scratch
 * buffer to WriteChunk. ApplyPendingSeek refills the whole ring from a new place. The scratch
 * buffer is borrowed and shared, so its contents count only until the next read.
 */
#include "engine/sound/SoundBuffer.h"

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/sound/SoundFileReader.h"
#include "engine/sound/SoundFileReaderEMP.h"
#include "engine/sound/SoundFileReaderOGG.h"
#include "engine/sound/SoundFileReaderWAV.h"

#include <cmath>
#include <cstring>

namespace Kestrix {

SoundBuffer::SoundBuffer(const std::string& fileName, uint8_t* scratch, bool preload)
    : fileName_(fileName), scratch_(scratch), preload_(preload) {}

SoundBuffer::SoundBuffer(const SoundBuffer& source, uint8_t* scratch)
    : fileName_(source.fileName_),
      scratch_(scratch),
      preload_(source.preload_),
      streamPosition_(source.streamPosition_),
      length_(source.length_) {}

SoundBuffer::~SoundBuffer() = default;

void SoundBuffer::CloseReader() { reader_.reset(); }

// Leaves a reader in place even when the name is empty, the type is unknown or a FileError is
// thrown: SoundFileReaderEMP then stands in, so the format can be read below without a null test.
void SoundBuffer::OpenReader() {
    if (reader_) return;
    if (fileName_.empty()) {
        reader_ = std::make_unique<SoundFileReaderEMP>(fileName_);
    } else {
        const size_t dot = fileName_.rfind('.');
        const std::string extension = dot == std::string::npos ? std::string() : ToLowerCopy(fileName_.substr(dot + 1));
        try {
            if (dot != std::string::npos && extension == "wav") {
                reader_ = std::make_unique<SoundFileReaderWAV>(fileName_);
            } else if (dot != std::string::npos && extension == "ogg") {
                reader_ = std::make_unique<SoundFileReaderOGG>(fileName_);
            } else {
                LogError(L"Failed to load '" + ShownPath(fileName_) + L"' sound file - unknown type");
            }
        } catch (const FileError& error) {
            LogError(error.GetMessage());
        }
        if (!reader_) reader_ = std::make_unique<SoundFileReaderEMP>(fileName_);
    }
    dataSize_ = reader_->GetDataSize();
    sampleRate_ = reader_->GetSampleRate();
    bitsPerSample_ = reader_->GetBitsPerSample();
    channels_ = reader_->GetChannels();
    // 16-bit stereo at 44100 Hz gives 2 * 16 * 44100 / 8 = 176400 bytes a second. A zero rate
    // gives length 0 below instead of a division by zero.
    const uint32_t bytesPerSecond = channels_ * bitsPerSample_ * sampleRate_ / 8;
    bytesPerSecond_ = static_cast<float>(bytesPerSecond);
    // The ring holds 49152 * 48 = 2359296 bytes, about 13.4 seconds at 176400 bytes a second. Data
    // of exactly that size is still kept whole and just fits the scratch buffer.
    streamed_ = dataSize_ > kSoundStreamBufferSize;
    length_ = bytesPerSecond ? static_cast<float>(dataSize_) / bytesPerSecond_ : 0.0f;
}

void SoundBuffer::Load(SoundBuffer* source) {
    OpenReader();
    // Must come after OpenReader, which sets streamed_, and before CreateDeviceBuffer, which may
    // look at preload_.
    if (streamed_) preload_ = false;
    CreateDeviceBuffer(source);
    if (!source && streamed_) {
        streamLoop_ = false;
        streamState_ = StreamReset;
    }
}

uint32_t SoundBuffer::ReadIntoScratch(uint32_t bytes, bool* end) {
    uint32_t got = 0;
    *end = true;
    if (!reader_) return 0;
    reader_->Read(scratch_, bytes, &got, end);
    if (streamed_ && streamLoop_) {
        // A looping stream goes on from the start of the data in the same chunk.
        while (got < bytes) {
            reader_->Rewind();
            uint32_t more = 0;
            reader_->Read(scratch_ + got, bytes - got, &more, end);
            // Without this, data that yields nothing even after a rewind would keep the loop
            // running forever.
            if (more == 0) break;
            got += more;
        }
    }
    return got;
}

bool SoundBuffer::FillChunk(uint32_t bytes, uint32_t index) {
    bool end = false;
    const uint32_t got = ReadIntoScratch(bytes, &end);
    // Silence is the midpoint 0x80 for unsigned 8-bit samples and 0 for signed ones.
    if (got < bytes) std::memset(scratch_ + got, bitsPerSample_ == 8 ? 0x80 : 0, bytes - got);
    if (!WriteChunk(index, bytes)) return false;
    // A whole sound must arrive complete. A stream fails only when it does not loop, has ended and
    // gave no byte; its chunk then holds silence but is not queued by the callers that test the
    // result.
    if (!streamed_) return got == bytes;
    return streamLoop_ || got > 0 || !end;
}

void SoundBuffer::Update() {
    if (streamed_ && streamState_ == StreamPlaying) {
        UnqueueProcessedBuffers(played_);
        for (uint32_t index : played_) {
            if (FillChunk(kSoundChunkSize, index)) QueueChunk(index);
        }
        // Advances by the chunks handed back, not by the bytes read: two chunks at 176400 bytes a
        // second add 98304 / 176400, about 0.56 seconds.
        if (bytesPerSecond_ > 0.0f)
            streamPosition_ += static_cast<float>(played_.size() * kSoundChunkSize) / bytesPerSecond_;
    }
    playOffset_ = GetPlayOffset();
}

bool SoundBuffer::ApplyPendingSeek() {
    if (!(pendingSeek_ > 0.0001f)) {
        pendingSeek_ = 0.0f;  // a NaN target is no target
        return true;
    }
    const float target = pendingSeek_;
    const uint32_t block = channels_ * bitsPerSample_ / 8;
    // Rounding down to a whole frame keeps the channels in step: 1.5 seconds at 44100 Hz is frame
    // 66150, and with 4-byte frames offset 264600.
    const double frame = std::floor(static_cast<double>(target) * sampleRate_);
    const double offset = frame * block;

    if (!streamed_) {
        // A whole sound lies in its device buffer: moving the play position
        // is the seek. Without a device buffer yet, the play that makes one
        // carries the seek out.
        if (!HasDeviceBuffer()) return true;
        // Cleared before the checks, so a target past the end fails once and is not tried again on
        // each Update.
        pendingSeek_ = 0.0f;
        if (block == 0 || offset >= dataSize_) return false;
        streamPosition_ = target;
        return SeekDevice(static_cast<uint32_t>(offset));
    }

    streamPosition_ = target;
    reader_->Rewind();
    if (!reader_->Seek(target)) {
        pendingSeek_ = 0.0f;
        return false;
    }
    // Every chunk is replaced, since those already queued hold data from before the seek.
    for (uint32_t i = 0; i < kSoundChunkCount; ++i) {
        bool end = false;
        const uint32_t got = ReadIntoScratch(kSoundChunkSize, &end);
        if (got < kSoundChunkSize)
            std::memset(scratch_ + got, bitsPerSample_ == 8 ? 0x80 : 0, kSoundChunkSize - got);
        // Data that ends within the ring is followed by silence, as in play.
        if (!WriteChunk(i, kSoundChunkSize)) {
            pendingSeek_ = 0.0f;
            return false;
        }
        QueueChunk(i);
    }
    pendingSeek_ = 0.0f;
    // The ring now holds the data from the target on, starting at chunk 0.
    return SeekDevice(offset < dataSize_ ? static_cast<uint32_t>(offset) : dataSize_);
}

}  // namespace Kestrix
