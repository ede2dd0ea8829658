#include "engine/sound/SoundFileReaderOGG.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/sound/VorbisSetupCheck.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace Kestrix {

struct SoundFileReaderOGG::Decoder {
    OggVorbis_File file{};
};

namespace {

size_t ReadCallback(void* destination, size_t size, size_t count, void* source) {
    auto* file = static_cast<FileBinary*>(source);
    if (size == 0 || count == 0) return 0;
    const size_t wanted = std::min<size_t>(size * count, std::numeric_limits<uint32_t>::max());
    uint32_t got = 0;
    file->Read(1, destination, static_cast<uint32_t>(wanted), &got);
    return got / size;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence) {
    auto* file = static_cast<FileBinary*>(source);
    const int64_t size = file->GetSize();
    int64_t target = 0;
    switch (whence) {
        case SEEK_SET: target = offset; break;
        case SEEK_CUR: target = static_cast<int64_t>(file->GetPosition()) + offset; break;
        case SEEK_END: target = size + offset; break;
        default: return -1;
    }
    target = std::clamp<int64_t>(target, 0, size);
    file->Seek(static_cast<int32_t>(target), FromStart);
    return 0;
}

// The reader owns the file object and closes it itself.
int CloseCallback(void*) { return 0; }

long TellCallback(void* source) { return static_cast<long>(static_cast<FileBinary*>(source)->GetPosition()); }

// A damaged stream can make the decoder report holes without end; this many
// in a row, with no sample between them, is taken as the end of the data.
constexpr int kMaxHolesInARow = 64;

}  // namespace

SoundFileReaderOGG::SoundFileReaderOGG(const std::string& fileName) : SoundFileReader(fileName, true) {
    bitsPerSample_ = 16;
    const std::wstring error = L"Failed to load '" + ShownPath(path_) + L"' sound file - incorrect format";
    if (!AreOggSetupHeadersSafe(*file_)) {
        file_.reset();
        throw FileError(error);
    }
    Open();
    if (!decoder_) {
        file_.reset();
        throw FileError(error);
    }
    vorbis_info* info = ov_info(&decoder_->file, -1);
    const ogg_int64_t total = ov_pcm_total(&decoder_->file, -1);
    if (!info || info->channels <= 0 || info->channels > 2 || info->rate <= 0 || total < 0) {
        Close();
        file_.reset();
        throw FileError(error);
    }
    sampleRate_ = static_cast<uint32_t>(info->rate);
    channels_ = static_cast<uint32_t>(info->channels);
    dataSize_ = static_cast<uint32_t>(total * channels_ * 2);
    Close();
}

SoundFileReaderOGG::~SoundFileReaderOGG() { Close(); }

void SoundFileReaderOGG::Open() {
    if (decoder_) {
        Rewind();
        return;
    }
    EnsureOpen();
}

bool SoundFileReaderOGG::EnsureOpen() {
    if (decoder_) return true;
    if (!file_ || failed_) return false;
    file_->Seek(0, FromStart);
    auto decoder = std::make_unique<Decoder>();
    const ov_callbacks callbacks{&ReadCallback, &SeekCallback, &CloseCallback, &TellCallback};
    if (ov_open_callbacks(file_.get(), &decoder->file, nullptr, 0, callbacks) != 0) {
        // A failed open leaves the state cleared by vorbisfile itself.
        return false;
    }
    decoder_ = std::move(decoder);
    return true;
}

void SoundFileReaderOGG::Close() {
    if (!decoder_) return;
    ov_clear(&decoder_->file);
    decoder_.reset();
}

void SoundFileReaderOGG::Fail() {
    // The decoder is not asked again after an error: a set-up that failed
    // once leaves state behind that a second attempt would trust.
    Close();
    failed_ = true;
    LogError(L"Failed to decode '" + ShownPath(path_) + L"' sound file - damaged data; it plays as silence");
}

void SoundFileReaderOGG::Rewind() {
    if (!EnsureOpen()) return;
    if (ov_pcm_seek(&decoder_->file, 0) != 0) Fail();
}

void SoundFileReaderOGG::Read(void* destination, uint32_t n, uint32_t* got, bool* end) {
    *got = 0;
    *end = true;
    if (n == 0 || !EnsureOpen()) return;
    // The decoder gives whole sample frames only; the rest of the size is
    // left for the next read rather than taken for the end of the data.
    if (channels_ > 0) n -= n % (channels_ * 2);
    if (n == 0) {
        *end = false;
        return;
    }
    char* out = static_cast<char*>(destination);
    uint32_t count = 0;
    int holes = 0;
    long result = 0;
    while (count < n) {
        int section = 0;
        const int ask = static_cast<int>(std::min<uint32_t>(n - count, 1 << 20));
        result = ov_read(&decoder_->file, out + count, ask, 0, 2, 1, &section);
        if (result == 0) break;
        if (result > 0) {
            count += static_cast<uint32_t>(result);
            holes = 0;
            continue;
        }
        // A hole in the data is skipped; holes without end mean the rest
        // cannot be decoded, and any other error ends the decoding for good.
        if (result != OV_HOLE) {
            Fail();
            result = 0;
            break;
        }
        if (++holes >= kMaxHolesInARow) {
            result = 0;
            break;
        }
    }
    *got = count;
    *end = result == 0;
}

bool SoundFileReaderOGG::Seek(float seconds) {
    if (!(seconds >= 0.0f) || !EnsureOpen() || seconds >= ov_time_total(&decoder_->file, -1)) return false;
    if (ov_time_seek(&decoder_->file, seconds) == 0) return true;
    Fail();
    return false;
}

float SoundFileReaderOGG::Tell() {
    if (!decoder_) return 0.0f;
    return static_cast<float>(ov_time_tell(&decoder_->file));
}

}  // namespace Kestrix
