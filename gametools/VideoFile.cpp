/*
 * Pulls a Theora stream out of an Ogg file on demand: file chunks fill the sync state, pages go
 * from there to the stream state, packets from there to the decoder, and a picture is taken out
 * when its time is due. The constructor parses the headers and then looks for the index; after
 * that callers use Start and Decode, or Seek. Once an index is loaded, seekState makes Decode
 * refuse until a Seek has reached its target. Frame times are the decoder's own clock plus the
 * time of the key frame last sought.
 */
#include "gametools/VideoFile.h"

#include "engine/core/DataFile.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"

#include <algorithm>
#include <cstring>

namespace GameTools {

using Kestrix::FileError;
using Kestrix::LogError;

VideoFile::VideoFile(const std::string& fileName) : name(fileName) {
    try {
        file = Kestrix::OpenDataFile(name, kReadThreshold);
    } catch (const FileError& error) {
        Kestrix::LogAbort(error.GetMessage());
    }
    state = VideoFileOpen;
    ReadHeaders();
    // Copied once from the first parse; later calls of ReadHeaders do not refresh these four
    // sizes.
    codedWidth = headers->info.width;
    codedHeight = headers->info.height;
    pictureWidth = headers->info.frame_width;
    pictureHeight = headers->info.frame_height;
    currentKeyFrame = KeyFrameEntry();
    LoadSeekFile();
}

// Defined here because the header only forward declares FileBinary, and destroying the unique_ptr
// members needs the complete type.
VideoFile::~VideoFile() = default;

// The clear function frees what the library allocated inside the struct; the struct itself came
// from new in ReadHeaders and is deleted here. The stream and decoder closers below work the same
// way.
void VideoFile::OggSyncCloser::operator()(ogg_sync_state* sync) const {
    ogg_sync_clear(sync);
    delete sync;
}

void VideoFile::OggStreamCloser::operator()(ogg_stream_state* stream) const {
    ogg_stream_clear(stream);
    delete stream;
}

void VideoFile::TheoraDecoderCloser::operator()(theora_state* decoder) const {
    theora_clear(decoder);
    delete decoder;
}

// Both structs must be initialised before the first theora_decode_header call, which fills them
// packet by packet.
VideoFile::TheoraHeaders::TheoraHeaders() {
    theora_comment_init(&comment);
    theora_info_init(&info);
}

VideoFile::TheoraHeaders::~TheoraHeaders() {
    theora_comment_clear(&comment);
    theora_info_clear(&info);
}

void VideoFile::ThrowFormat() const {
    throw FileError(L"Incorrect file '" + Kestrix::ShownPath(Kestrix::FromUtf8(name)) + L"' format");
}

// For damage met while decoding: the caller gets false and goes on, whereas damage in the headers
// throws through ThrowFormat.
void VideoFile::LogFormat() const {
    LogError(L"Incorrect file '" + Kestrix::ShownPath(Kestrix::FromUtf8(name)) + L"' format");
}

// The library must be told the count really read, not kChunkSize, or it would parse stale bytes at
// the end of the file. A buffer the library cannot provide also gives 0, so callers treat it like
// the end of the file.
uint32_t VideoFile::ReadChunk() {
    char* buffer = ogg_sync_buffer(sync.get(), kChunkSize);
    if (buffer == nullptr) return 0;
    uint32_t got = 0;
    file->Read(1, buffer, kChunkSize, &got);
    ogg_sync_wrote(sync.get(), long(got));
    return got;
}

void VideoFile::CloseStream() {
    // Whatever of the library's state a stream made (all of it, or part of
    // it when refused halfway), the decoder first.
    decoder.reset();
    // The yuv planes point into the decoder's memory, so they are zeroed below once the decoder is
    // gone; a null y tells the player that there is no picture.
    headers.reset();
    stream.reset();
    sync.reset();
    theoraFound = false;
    std::memset(&yuv, 0, sizeof yuv);
    if (state >= VideoFileReady) state = VideoFileOpen;
}

bool VideoFile::OpenDecoder() {
    // A decoder the library refused is freed as it is, never cleared.
    auto made = std::make_unique<theora_state>();
    if (theora_decode_init(made.get(), &headers->info) != 0) return false;
    decoder.reset(made.release());
    return true;
}

// The order of the tests matters: the sizes are unsigned, so the picture must be known to fit
// before it is subtracted. With width 640 and frame_width 600, offset_x may be at most 40.
void VideoFile::CheckPictureSize() const {
    const theora_info& info = headers->info;
    // The info header is the first one; its sizes are checked before the
    // decoder allocates its planes from them.
    if (info.width == 0 || info.height == 0 || info.width > kMaxSide || info.height > kMaxSide ||
        info.frame_width == 0 || info.frame_height == 0 || info.frame_width > info.width ||
        info.frame_height > info.height || info.offset_x > info.width - info.frame_width ||
        info.offset_y > info.height - info.frame_height || info.fps_numerator == 0 || info.fps_denominator == 0)
        ThrowFormat();
}

// Starts over from byte 0 and ends in the Ready state with a fresh decoder, so it also serves as
// the rewind for a video without an index. It does not touch seekState or the index.
void VideoFile::ReadHeaders() {
    highestFrame = 0;
    CloseStream();
    file->Seek(0, Kestrix::FromStart);
    sync.reset(new ogg_sync_state{});
    ogg_sync_init(sync.get());
    // A placeholder with serial number 0, replaced by the test stream once that proves to be
    // Theora.
    stream.reset(new ogg_stream_state{});
    ogg_stream_init(stream.get(), 0);
    std::memset(&page, 0, sizeof page);
    std::memset(&packet, 0, sizeof packet);
    headers = std::make_unique<TheoraHeaders>();

    int headerCount = 0;
    bool pastBeginning = false;
    while (!pastBeginning) {
        if (ReadChunk() == 0) ThrowFormat();
        while (ogg_sync_pageout(sync.get(), &page) > 0) {
            if (!ogg_page_bos(&page)) {
                // Data pages begin once every stream has begun; without a
                // Theora stream by then there is nothing to decode.
                if (!theoraFound) ThrowFormat();
                ogg_stream_pagein(stream.get(), &page);
                pastBeginning = true;
                break;
            }
            // Further first pages belong to other streams, such as sound; the first Theora stream
            // found is the one played.
            if (theoraFound) continue;
            OggStream test(new ogg_stream_state{});
            if (ogg_stream_init(test.get(), ogg_page_serialno(&page)) != 0) ThrowFormat();
            // The first page of a stream must yield its first packet whole, since that packet
            // identifies the codec. A stream that is not Theora is freed with test at the end of
            // the pass.
            if (ogg_stream_pagein(test.get(), &page) != 0 || ogg_stream_packetout(test.get(), &packet) != 1)
                ThrowFormat();
            if (theora_decode_header(&headers->info, &headers->comment, &packet) >= 0) {
                stream = std::move(test);
                theoraFound = true;
                headerCount = 1;
                CheckPictureSize();
            }
        }
    }

    // Theora has three header packets and the first is already parsed. Packets are drained before
    // the next page is taken, and pages before the next chunk is read. Here a gap is fatal,
    // because the decoder cannot be set up without every header.
    while (headerCount < 3) {
        int got;
        while (headerCount < 3 && (got = ogg_stream_packetout(stream.get(), &packet)) != 0) {
            if (got < 0 || theora_decode_header(&headers->info, &headers->comment, &packet) < 0) ThrowFormat();
            ++headerCount;
        }
        if (headerCount >= 3) break;
        if (ogg_sync_pageout(sync.get(), &page) > 0)
            ogg_stream_pagein(stream.get(), &page);
        else if (ReadChunk() == 0)
            ThrowFormat();
    }
    if (!OpenDecoder()) ThrowFormat();
    // Read from the start, the clock is the stream's own again.
    currentKeyFrame = KeyFrameEntry();
    // With the clock at 0, the next Decode for a target of 0 or more takes at least one packet.
    frameTime = 0.0;
    state = VideoFileReady;
}

// Changes the state and does not rewind: an ended video must be sought or have its headers read
// again first, or the next Decode meets the end of the data at once. A closed or already playing
// video is left as it is.
void VideoFile::Start() {
    if (state == VideoFileOpen) {
        ReadHeaders();
        state = VideoFilePlaying;
    } else if (state == VideoFileReady || state == VideoFilePaused || state == VideoFileEnded) {
        state = VideoFilePlaying;
    }
}

bool VideoFile::NextPacket() {
    for (;;) {
        const int got = ogg_stream_packetout(stream.get(), &packet);
        if (got > 0) return true;
        if (got < 0) continue;  // a gap in the stream: the next whole packet follows
        if (ogg_sync_pageout(sync.get(), &page) > 0) {
            // The stream state rejects pages with another serial number, so sound pages are
            // dropped here without a test.
            ogg_stream_pagein(stream.get(), &page);
            continue;
        }
        if (ReadChunk() == 0) return false;
    }
}

bool VideoFile::DecodePacket() {
    // The decoder counts frames itself from its last reset, so after a seek
    // its clock starts at the key frame whose time is the offset; the
    // stream's own granule positions would count from the file's start.
    packet.granulepos = -1;
    // Only negative results are errors. As an example of the clock below, a decoder time of 0.5
    // after a seek to a key frame at 10.0 gives a frameTime of 10.5.
    if (theora_decode_packetin(decoder.get(), &packet) < 0) return false;
    frameTime = theora_granule_time(decoder.get(), decoder->granulepos) + currentKeyFrame.time;
    const ogg_int64_t frame = theora_granule_frame(decoder.get(), decoder->granulepos);
    // Clamped while still 64 bits wide, so that a huge frame number cannot wrap when narrowed.
    if (frame >= 0) highestFrame = std::max(highestFrame, uint32_t(std::min<ogg_int64_t>(frame, UINT32_MAX)));
    return true;
}

void VideoFile::EndOfData() {
    state = VideoFileEnded;
    frameTime = 0.0;
}

// Decodes every packet up to the due time, since later pictures build on earlier ones, but takes
// out just the last picture. With speed 2 and target 1.5, packets are decoded until frameTime
// passes 3.0001. forceOne takes exactly one packet whatever the clock says. Reaching the end of
// the data returns false even if packets were decoded earlier in the same call.
bool VideoFile::Decode(bool forceOne, double target) {
    if (state == VideoFileClosed || !decoder) return false;
    if (indexLoaded && seekState != SeekIdle) return false;
    bool decoded = false;
    while (forceOne || double(speed) * target + 0.0001 >= frameTime) {
        if (!NextPacket()) {
            EndOfData();
            return false;
        }
        if (!DecodePacket()) {
            LogFormat();
            EndOfData();
            return false;
        }
        decoded = true;
        if (forceOne) break;
    }
    if (!decoded) return false;
    if (theora_decode_YUVout(decoder.get(), &yuv) != 0) {
        LogFormat();
        return false;
    }
    return true;
}

// A missing index is logged and a damaged one is dropped quietly; either way the video stays
// playable and seekState stays idle, so Decode works at once.
void VideoFile::LoadSeekFile() {
    indexPath = name;
    Kestrix::ChangeExtension("vkf", indexPath);
    try {
        indexFile = Kestrix::OpenDataFile(indexPath, kReadThreshold);
    } catch (const FileError&) {
        LogError(L"(VideoFile::LoadSeekFile): File '" + Kestrix::ShownPath(Kestrix::FromUtf8(indexPath)) +
                 L"' not found!");
        return;
    }
    try {
        uint32_t total = 0;
        indexFile->Read(4, &total, 1);
        char tag[5];
        for (char& c : tag) indexFile->Read(1, &c, 1);
        uint32_t version = 0;
        indexFile->Read(4, &version, 1);
        if (std::memcmp(tag, "KXVKF", 5) != 0 || total != indexFile->GetSize() || version != kIndexVersion)
            throw FileError();
        uint32_t count = 0;
        indexFile->Read(4, &count, 1);
        // Checked before the vector is sized, so a damaged count cannot cause a huge allocation. A
        // 57-byte file has 40 bytes left after the 17 of the header, room for 2 entries.
        if (count > (indexFile->GetSize() - indexFile->GetPosition()) / kIndexEntrySize) throw FileError();
        std::vector<KeyFrameEntry> entries(count);
        for (KeyFrameEntry& entry : entries) {
            // Read field by field because the 20 bytes of an entry are packed in the file, while
            // the struct may be padded.
            indexFile->Read(4, &entry.offset, 1);
            indexFile->Read(4, &entry.carried, 1);
            indexFile->Read(8, &entry.carriedValue, 1);
            indexFile->Read(4, &entry.time, 1);
        }
        index = std::move(entries);
    } catch (const FileError&) {
        index.clear();
        indexLoaded = false;
        seekState = SeekIdle;
        return;
    }
    indexLoaded = true;
    seekState = SeekIndexLoaded;
}

// Takes the last entry whose time is not past the target, so the index is expected in ascending
// order: with times 0, 4 and 8, a target of 5.5 starts at 4. A target before every entry starts at
// the first one. currentKeyFrame must be set before decoding, because DecodePacket adds its time.
void VideoFile::Seek(double target) {
    if (!indexLoaded || !decoder) return;
    size_t chosen = 0;
    for (size_t i = 0; i < index.size(); ++i)
        if (double(index[i].time) <= target) chosen = i;
    currentKeyFrame = index.empty() ? KeyFrameEntry() : index[chosen];
    SeekToOffset(currentKeyFrame.offset);
    DecodeUntil(target);
}

// Buffered bytes and half-built packets of the old position are thrown away, and a new decoder
// starts its frame count at zero. The parsed headers are kept and reused. If the library refuses
// the decoder, the pointer stays null and DecodeUntil returns false.
void VideoFile::SeekToOffset(uint32_t offset) {
    ogg_sync_reset(sync.get());
    ogg_stream_reset(stream.get());
    decoder.reset();
    OpenDecoder();
    file->Seek(int32_t(std::min(offset, file->GetSize())), Kestrix::FromStart);
    ReadChunk();
    seekState = SeekRepositioned;
}

// Works through seekState: repositioned, key frame seen, then idle at the first frame whose time
// is not below the target. Without an index it stops only at the end of the data or at a bad
// packet, so it is meant to be reached through Seek.
bool VideoFile::DecodeUntil(double target) {
    if (!decoder) return false;
    for (;;) {
        if (!NextPacket()) return false;
        // Compared with 1 because header packets give a negative answer, and those can come first
        // when the offset is near the start of the file.
        const bool keyFrame = theora_packet_iskeyframe(&packet) == 1;
        // Packets before the key frame have nothing to refer to, and would
        // start the decoder's frame count too early.
        if (indexLoaded && seekState == SeekRepositioned) {
            if (!keyFrame) continue;
            seekState = SeekKeyFrameSeen;
        }
        if (!DecodePacket()) {
            LogFormat();
            return false;
        }
        if (indexLoaded && seekState == SeekKeyFrameSeen && frameTime >= target) {
            // Assigned rather than raised, since a seek may go backwards.
            highestFrame = uint32_t(std::max<ogg_int64_t>(0, theora_granule_frame(decoder.get(), decoder->granulepos)));
            seekState = SeekIdle;
            state = VideoFileReady;
            return true;
        }
    }
}

}  // namespace GameTools
