/*
 * Plays a sound through a device buffer that holds either all the data or, for a stream, a ring of
 * chunks. Play makes the device buffer if there is none and fills the ring after a reset. The base
 * class's Update then asks UnqueueProcessedBuffers which chunks have played and writes new data
 * over them through WriteChunk. A stream's progress is read from streamTimer_, not from the
 * device, so Stop and SeekDevice reset the timer together with lastPosition_ and totalPlayed_.
 */
#include "engine/sound/SoundBuffer_DS8.h"

#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/sound/SoundFileReader.h"
#include "engine/sound/SoundSystem_DS8.h"
#include "engine/sound/SoundTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Kestrix {

SoundBuffer_DS8::SoundBuffer_DS8(SoundSystem_DS8* system, const std::string& fileName, uint8_t* scratch,
                                 bool preload)
    : SoundBuffer(fileName, scratch, preload), system_(system) {}

SoundBuffer_DS8::SoundBuffer_DS8(SoundSystem_DS8* system, const SoundBuffer_DS8& source, uint8_t* scratch)
    : SoundBuffer(source, scratch), system_(system) {}

SoundBuffer_DS8::~SoundBuffer_DS8() { CloseReader(); }

void SoundBuffer_DS8::CloseReader() {
    SoundBuffer::CloseReader();
    ReleaseDeviceBuffer();
    DeleteSoundTimer(streamTimer_, ownsStreamTimer_);
    // The destructor runs this method again, so no pointer to the deleted timer may remain.
    streamTimer_ = nullptr;
}

void SoundBuffer_DS8::Load(SoundBuffer* source) {
    SoundBuffer::Load(source);
    if (streamed_) {
        DeleteSoundTimer(streamTimer_, ownsStreamTimer_);
        streamTimer_ = CreatePausedSoundTimer(&ownsStreamTimer_);
    }
}

void SoundBuffer_DS8::CreateDeviceBuffer(SoundBuffer* source) {
    // Without preload the device buffer is made by the first Play and released again by Stop.
    // Streams take this way too, since Load turns their preload off.
    if (!preload_) return;
    if (!source) {
        CreateDirectSoundBuffer();
        return;
    }
    ReleaseDeviceBuffer();
    // The source must come from the same sound system kind, as the cast is unchecked. Its data is
    // not decoded again.
    auto* other = static_cast<SoundBuffer_DS8*>(source);
    if (!other->deviceBuffer_ ||
        system_->GetDevice()->DuplicateBuffer(*other->deviceBuffer_, &deviceBuffer_) != Platform::AudioOk) {
        deviceBuffer_.reset();
        LogError(L"Sound System: DirectSound buffers overflow");
        return;
    }
    // SetVolume and SetTempo only store their values while there is no device buffer, so each new
    // one takes them here.
    ApplyVolume();
    ApplyTempo();
}

void SoundBuffer_DS8::CreateDirectSoundBuffer() {
    ReleaseDeviceBuffer();
    Platform::AudioFormat format;
    format.channels = static_cast<uint16_t>(channels_);
    format.sampleRate = sampleRate_;
    format.bitsPerSample = static_cast<uint16_t>(bitsPerSample_);
    const uint32_t size = streamed_ ? kSoundStreamBufferSize : dataSize_;
    if (system_->GetDevice()->CreateBuffer(format, size, !streamed_, &deviceBuffer_) != Platform::AudioOk) {
        deviceBuffer_.reset();
        LogError(L"Sound System: DirectSound buffers overflow");
        return;
    }
    // The listener has no effect on the mix; a mono sound merely notes it.
    has3D_ = system_->Is3D() && channels_ == 1;
    if (!streamed_) {
        reader_->Open();
        // One call decodes the whole sound, which fits the scratch buffer because larger data is
        // streamed. Size 0 needs its own test: reading 0 of 0 bytes would count as complete.
        if (dataSize_ == 0 || !FillChunk(dataSize_, 0))
            LogError(L"'" + ShownPath(fileName_) + L"' sound file - incorrect format");
        reader_->Close();
    }
    ApplyVolume();
    ApplyTempo();
}

void SoundBuffer_DS8::ReleaseDeviceBuffer() {
    has3D_ = false;
    deviceBuffer_.reset();
}

bool SoundBuffer_DS8::WriteChunk(uint32_t index, uint32_t bytes) {
    // With nothing to write to, the chunk counts as written.
    if (!deviceBuffer_) return true;
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t bytes1 = 0, bytes2 = 0;
    if (deviceBuffer_->Lock(index * kSoundChunkSize, bytes, &part1, &bytes1, &part2, &bytes2) != Platform::AudioOk)
        return false;
    // A lock can come back in two parts when its range runs past the end of the buffer; neither
    // copy may exceed the part it goes to.
    const uint32_t first = std::min(bytes, bytes1);
    std::memcpy(part1, scratch_, first);
    if (part2 && bytes > first) std::memcpy(part2, scratch_ + first, std::min(bytes - first, bytes2));
    return deviceBuffer_->Unlock(part1, bytes1, part2, bytes2) == Platform::AudioOk;
}

// Turns the time since the last call into a window of played bytes, moved back by the refill lag,
// and returns the chunks that window touches, except the one its end lies in.
void SoundBuffer_DS8::UnqueueProcessedBuffers(std::vector<uint32_t>& chunks) {
    chunks.clear();
    if (!deviceBuffer_ || !IsPlaying() || ended_ || !streamTimer_) return;
    const float b = static_cast<float>(channels_ * bitsPerSample_ * sampleRate_) / 8.0f;
    if (b <= 0.0f) return;
    uint32_t played = static_cast<uint32_t>(streamTimer_->GetTime() * b);
    // After 14 seconds at 176400 bytes a second, 2469600 bytes wrap to 110304, and the timer is
    // set back to about 0.63 seconds.
    while (played >= kSoundStreamBufferSize) {
        played -= kSoundStreamBufferSize;
        // The timer wraps with the ring.
        streamTimer_->SetTime(static_cast<float>(played) / b);
    }
    // Having wrapped, played can be smaller than the last position: from 2300000 to 50000 is 50000
    // + 2359296 - 2300000 = 109296 bytes. This holds only if calls come less than one ring apart.
    const uint32_t delta =
        played >= lastPosition_ ? played - lastPosition_ : played + kSoundStreamBufferSize - lastPosition_;
    // Taken once and used for both ends, so the window is exactly delta long; the cap keeps its
    // start from going below zero.
    const uint64_t lag = std::min<uint64_t>(totalPlayed_, kRefillLag);
    int64_t start = static_cast<int64_t>(totalPlayed_ - lag);
    totalPlayed_ += delta;
    int64_t end = static_cast<int64_t>(totalPlayed_ - lag);
    constexpr int64_t kRing = kSoundStreamBufferSize;
    if (end >= 2 * kRing) {
        // Moves the window back by whole rings, which leaves the chunk indices unchanged: an end
        // at 5.5 rings goes to 1.5. As delta is under one ring, start stays positive.
        const int64_t k = (end - kRing) / kRing;
        start -= k * kRing;
        end -= k * kRing;
    }
    constexpr int64_t kChunk = kSoundChunkSize;
    const int64_t h = (end - start) / 2;
    // Two rings are searched because a window may run across the ring's end; position 50 is chunk
    // 2 again.
    for (int64_t p = 0; p < 2 * kRing; p += kChunk) {
        const uint32_t index = static_cast<uint32_t>((p / kChunk) % kSoundChunkCount);
        // The chunk being played now.
        if (p <= end && end <= p + kChunk) continue;
        // Two ranges touch when their centres are no further apart than their half lengths
        // together. For a window from 40000 to 60000, chunk 0 passes with 25424 against 34576,
        // while chunk 1 was skipped above as it holds the end.
        if (std::llabs((p + kChunk / 2) - (start + h)) <= kChunk / 2 + h &&
            std::find(chunks.begin(), chunks.end(), index) == chunks.end())
            chunks.push_back(index);
    }
    lastPosition_ = played;

    // A finished stream stops a little after its last byte: the chunks after
    // the data hold silence.
    if (!streamLoop_ && !ended_ && totalPlayed_ + streamStartBytes_ > static_cast<uint64_t>(dataSize_) + kSoundChunkSize) {
        SoundSystem_DS8::CheckDSResult(L"SoundBuffer_DS8::UnqueueProcessedBuffers", deviceBuffer_->Stop());
        // Later calls return early until Play clears this.
        ended_ = true;
        streamTimer_->SetTime(0.0f);
        streamTimer_->SetPaused(true);
    }
}

bool SoundBuffer_DS8::SeekDevice(uint32_t bytes) {
    if (!deviceBuffer_) return false;
    if (!streamed_) {
        // At least 1, so that an unknown format does not divide by zero; the position is then
        // rounded down to a whole frame.
        const uint32_t block = std::max<uint32_t>(1, channels_ * bitsPerSample_ / 8);
        const Platform::AudioResult result = deviceBuffer_->SetCurrentPosition(bytes / block * block);
        SoundSystem_DS8::CheckDSResult(L"SoundBuffer_DS8::SeekDevice", result);
        return result == Platform::AudioOk;
    }
    // The ring was refilled from chunk 0: play it from there, and count the
    // data skipped so the end of the stream is found in time.
    SoundSystem_DS8::CheckDSResult(L"SoundBuffer_DS8::SeekDevice", deviceBuffer_->SetCurrentPosition(0));
    lastPosition_ = 0;
    totalPlayed_ = 0;
    // In 5000000 bytes of data, a seek to 4000000 makes the stream end once more than 1049152
    // further bytes have played.
    streamStartBytes_ = bytes;
    if (streamTimer_) streamTimer_->SetTime(0.0f);
    return true;
}

bool SoundBuffer_DS8::Play(bool loop) {
    if (!deviceBuffer_) {
        CreateDirectSoundBuffer();
        if (!deviceBuffer_) return false;
    }
    if (streamed_ && streamState_ != StreamPlaying) {
        // A paused stream still has its data in the ring and goes on from it; only a reset one is
        // read from the start.
        if (streamState_ == StreamReset) {
            streamPosition_ = 0.0f;
            if (reader_) reader_->Rewind();
            for (uint32_t i = 0; i < kSoundChunkCount; ++i)
                if (FillChunk(kSoundChunkSize, i)) QueueChunk(i);
        }
        streamState_ = StreamPlaying;
    }
    // The device always loops a stream, because its buffer is a ring; whether the data repeats is
    // up to streamLoop_.
    SoundSystem_DS8::CheckDSResult(L"SoundBuffer_DS8::Play", deviceBuffer_->Play(streamed_ || loop));
    ended_ = false;
    if (streamed_ && streamTimer_) streamTimer_->SetPaused(false);
    return true;
}

void SoundBuffer_DS8::Stop() {
    if (deviceBuffer_) {
        SoundSystem_DS8::CheckDSResult(L"SoundBuffer_DS8::Stop", deviceBuffer_->Stop());
        SoundSystem_DS8::CheckDSResult(L"SoundBuffer_DS8::Stop", deviceBuffer_->SetCurrentPosition(0));
    }
    // streamState_ is left alone here: the next Play refills the ring only if the state has been
    // set to StreamReset by then.
    lastPosition_ = 0;
    totalPlayed_ = 0;
    streamStartBytes_ = 0;
    if (streamed_ && streamTimer_) {
        streamTimer_->SetTime(0.0f);
        streamTimer_->SetPaused(true);
    }
    if (!preload_) ReleaseDeviceBuffer();
}

void SoundBuffer_DS8::Pause() {
    // The play position is kept, unlike in Stop.
    if (deviceBuffer_) SoundSystem_DS8::CheckDSResult(L"SoundBuffer_DS8::Pause", deviceBuffer_->Stop());
}

int32_t SoundBuffer_DS8::VolumeToHundredthsOfDecibel(float volume) {
    // NaN lands here too: a damaged setting must not reach the conversion.
    if (!(volume >= 0.0001f)) return Platform::AudioVolumeSilent;
    if (volume >= 1.0f) return Platform::AudioVolumeFull;
    // Uses the natural logarithm: volume 0.5 gives -693 and 0.1 gives -2302, the fraction being
    // cut off.
    const double attenuation = -1000.0 * std::log(1.0 / static_cast<double>(volume));
    return std::max(Platform::AudioVolumeSilent, static_cast<int32_t>(attenuation));
}

void SoundBuffer_DS8::SetVolume(float volume) {
    volume_ = volume;
    ApplyVolume();
}

void SoundBuffer_DS8::ApplyVolume() {
    if (!deviceBuffer_) return;
    // Volumes above 1 cannot amplify; the device takes attenuations only.
    const int32_t value = std::min(Platform::AudioVolumeFull, VolumeToHundredthsOfDecibel(volume_));
    SoundSystem_DS8::CheckDSResult(L"SoundBuffer_DS8::SetVolume", deviceBuffer_->SetVolume(value));
}

void SoundBuffer_DS8::SetTempo(float tempo) {
    tempo_ = tempo;
    ApplyTempo();
}

void SoundBuffer_DS8::ApplyTempo() {
    // A device buffer made after SetTempo takes the tempo too.
    if (!deviceBuffer_) return;
    // Outside the device's range (or NaN) the device refuses it; the clamp
    // only keeps the conversion defined.
    const float wanted = static_cast<float>(sampleRate_) * tempo_;
    // 44100 Hz at tempo 1.5 asks for 66150; a zero or negative tempo ends up at 1.
    const uint32_t frequency = wanted >= 1.0f ? static_cast<uint32_t>(std::min(wanted, 1.0e6f)) : 1u;
    SoundSystem_DS8::CheckDSResult(L"SoundBuffer_DS8::SetTempo", deviceBuffer_->SetFrequency(frequency));
}

bool SoundBuffer_DS8::IsPlaying() {
    if (!deviceBuffer_) return false;
    uint32_t status = 0;
    SoundSystem_DS8::CheckDSResult(L"SoundBuffer_DS8::IsPlaying", deviceBuffer_->GetStatus(&status));
    return (status & Platform::AudioStatusPlaying) != 0;
}

bool SoundBuffer_DS8::IsLost() {
    if (!deviceBuffer_) return false;
    uint32_t status = 0;
    SoundSystem_DS8::CheckDSResult(L"SoundBuffer_DS8::IsLost", deviceBuffer_->GetStatus(&status));
    return (status & Platform::AudioStatusLost) != 0;
}

// False without a device buffer. No samples are written here.
bool SoundBuffer_DS8::Restore() { return deviceBuffer_ && deviceBuffer_->Restore() == Platform::AudioOk; }

}  // namespace Kestrix
