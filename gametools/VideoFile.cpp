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
    try {
        ReadHeaders();
    } catch (...) {
        CloseStream();
        throw;
    }
    codedWidth = info.width;
    codedHeight = info.height;
    pictureWidth = info.frame_width;
    pictureHeight = info.frame_height;
    currentKeyFrame = KeyFrameEntry();
    LoadSeekFile();
}

VideoFile::~VideoFile() {
    state = std::max<int32_t>(state, VideoFileReady);
    CloseStream();
}

void VideoFile::ThrowFormat() const {
    throw FileError(L"Incorrect file '" + Kestrix::ShownPath(Kestrix::FromUtf8(name)) + L"' format");
}

void VideoFile::LogFormat() const {
    LogError(L"Incorrect file '" + Kestrix::ShownPath(Kestrix::FromUtf8(name)) + L"' format");
}

uint32_t VideoFile::ReadChunk() {
    char* buffer = ogg_sync_buffer(&sync, kChunkSize);
    if (buffer == nullptr) return 0;
    uint32_t got = 0;
    file->Read(1, buffer, kChunkSize, &got);
    ogg_sync_wrote(&sync, long(got));
    return got;
}

void VideoFile::CloseStream() {
    // A stream refused halfway through its headers has made some of the
    // library's state; that is freed whatever the state says.
    if (decoderMade) theora_clear(&decoder);
    if (headersMade) {
        theora_comment_clear(&comment);
        theora_info_clear(&info);
    }
    if (streamMade) ogg_stream_clear(&stream);
    if (syncMade) ogg_sync_clear(&sync);
    decoderMade = headersMade = streamMade = syncMade = theoraFound = false;
    std::memset(&decoder, 0, sizeof decoder);
    std::memset(&yuv, 0, sizeof yuv);
    if (state >= VideoFileReady) state = VideoFileOpen;
}

void VideoFile::CheckPictureSize() const {
    // The info header is the first one; its sizes are checked before the
    // decoder allocates its planes from them.
    if (info.width == 0 || info.height == 0 || info.width > kMaxSide || info.height > kMaxSide ||
        info.frame_width == 0 || info.frame_height == 0 || info.frame_width > info.width ||
        info.frame_height > info.height || info.offset_x > info.width - info.frame_width ||
        info.offset_y > info.height - info.frame_height || info.fps_numerator == 0 || info.fps_denominator == 0)
        ThrowFormat();
}

void VideoFile::ReadHeaders() {
    highestFrame = 0;
    CloseStream();
    file->Seek(0, Kestrix::FromStart);
    ogg_sync_init(&sync);
    syncMade = true;
    ogg_stream_init(&stream, 0);
    streamMade = true;
    std::memset(&page, 0, sizeof page);
    std::memset(&packet, 0, sizeof packet);
    theora_comment_init(&comment);
    theora_info_init(&info);
    headersMade = true;

    int headerCount = 0;
    bool pastBeginning = false;
    while (!pastBeginning) {
        if (ReadChunk() == 0) ThrowFormat();
        while (ogg_sync_pageout(&sync, &page) > 0) {
            if (!ogg_page_bos(&page)) {
                // Data pages begin once every stream has begun; without a
                // Theora stream by then there is nothing to decode.
                if (!theoraFound) ThrowFormat();
                ogg_stream_pagein(&stream, &page);
                pastBeginning = true;
                break;
            }
            if (theoraFound) continue;
            ogg_stream_state test;
            if (ogg_stream_init(&test, ogg_page_serialno(&page)) != 0) ThrowFormat();
            if (ogg_stream_pagein(&test, &page) != 0 || ogg_stream_packetout(&test, &packet) != 1) {
                ogg_stream_clear(&test);
                ThrowFormat();
            }
            if (theora_decode_header(&info, &comment, &packet) >= 0) {
                ogg_stream_clear(&stream);
                std::memcpy(&stream, &test, sizeof stream);
                theoraFound = true;
                headerCount = 1;
                CheckPictureSize();
            } else {
                ogg_stream_clear(&test);
            }
        }
    }

    while (headerCount < 3) {
        int got;
        while (headerCount < 3 && (got = ogg_stream_packetout(&stream, &packet)) != 0) {
            if (got < 0 || theora_decode_header(&info, &comment, &packet) < 0) ThrowFormat();
            ++headerCount;
        }
        if (headerCount >= 3) break;
        if (ogg_sync_pageout(&sync, &page) > 0)
            ogg_stream_pagein(&stream, &page);
        else if (ReadChunk() == 0)
            ThrowFormat();
    }
    if (theora_decode_init(&decoder, &info) != 0) ThrowFormat();
    decoderMade = true;
    // Read from the start, the clock is the stream's own again.
    currentKeyFrame = KeyFrameEntry();
    frameTime = 0.0;
    state = VideoFileReady;
}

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
        const int got = ogg_stream_packetout(&stream, &packet);
        if (got > 0) return true;
        if (got < 0) continue;  // a gap in the stream: the next whole packet follows
        if (ogg_sync_pageout(&sync, &page) > 0) {
            ogg_stream_pagein(&stream, &page);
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
    if (theora_decode_packetin(&decoder, &packet) < 0) return false;
    frameTime = theora_granule_time(&decoder, decoder.granulepos) + currentKeyFrame.time;
    const ogg_int64_t frame = theora_granule_frame(&decoder, decoder.granulepos);
    if (frame >= 0) highestFrame = std::max(highestFrame, uint32_t(std::min<ogg_int64_t>(frame, UINT32_MAX)));
    return true;
}

void VideoFile::EndOfData() {
    state = VideoFileEnded;
    frameTime = 0.0;
}

bool VideoFile::Decode(bool forceOne, double target) {
    if (state == VideoFileClosed || !decoderMade) return false;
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
    if (theora_decode_YUVout(&decoder, &yuv) != 0) {
        LogFormat();
        return false;
    }
    return true;
}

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
        if (count > (indexFile->GetSize() - indexFile->GetPosition()) / kIndexEntrySize) throw FileError();
        std::vector<KeyFrameEntry> entries(count);
        for (KeyFrameEntry& entry : entries) {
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

void VideoFile::Seek(double target) {
    if (!indexLoaded || !decoderMade) return;
    size_t chosen = 0;
    for (size_t i = 0; i < index.size(); ++i)
        if (double(index[i].time) <= target) chosen = i;
    currentKeyFrame = index.empty() ? KeyFrameEntry() : index[chosen];
    SeekToOffset(currentKeyFrame.offset);
    DecodeUntil(target);
}

void VideoFile::SeekToOffset(uint32_t offset) {
    ogg_sync_reset(&sync);
    ogg_stream_reset(&stream);
    if (decoderMade) theora_clear(&decoder);
    decoderMade = false;
    std::memset(&decoder, 0, sizeof decoder);
    if (theora_decode_init(&decoder, &info) == 0) decoderMade = true;
    file->Seek(int32_t(std::min(offset, file->GetSize())), Kestrix::FromStart);
    ReadChunk();
    seekState = SeekRepositioned;
}

bool VideoFile::DecodeUntil(double target) {
    if (!decoderMade) return false;
    for (;;) {
        if (!NextPacket()) return false;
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
            highestFrame = uint32_t(std::max<ogg_int64_t>(0, theora_granule_frame(&decoder, decoder.granulepos)));
            seekState = SeekIdle;
            state = VideoFileReady;
            return true;
        }
    }
}

}  // namespace GameTools
