#pragma once
// Theora clips made by ffmpeg for the video tests and the benchmark, and a
// writer of their key-frame index that walks the Ogg pages on its own.

#include <ogg/ogg.h>
#include <theora/theora.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace VideoTests {

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An ffmpeg lavfi source (for example "testsrc=size=64x48:rate=10") encoded
// for `seconds` with a key frame every `gop` frames; true when it was made.
inline bool MakeClip(const std::string& path, const std::string& source, double seconds, int gop = 4) {
    std::ostringstream command;
    command << "ffmpeg -nostdin -loglevel error -y -f lavfi -i '" << source << "' -t " << seconds
            << " -c:v libtheora -q:v 8 -g " << gop << " '" << path << "'";
    return std::system(command.str().c_str()) == 0 && !ReadAll(path).empty();
}

// The byte offset of the page where each key frame begins, with the frame's
// start time, as the index stores them.
struct KeyFrame {
    uint32_t offset;
    float time;
};

inline std::vector<KeyFrame> FindKeyFrames(const std::string& bytes, double fps) {
    std::vector<KeyFrame> found;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, long(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), buffer);
    ogg_sync_wrote(&sync, long(bytes.size()));
    ogg_stream_state stream;
    bool haveStream = false;
    ogg_page page;
    uint32_t offset = 0;
    uint32_t packetStart = 0;
    int headers = 0;
    int frame = 0;
    for (;;) {
        const long got = ogg_sync_pageseek(&sync, &page);
        if (got == 0) break;
        if (got < 0) {
            offset += uint32_t(-got);
            continue;
        }
        if (!haveStream) {
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            haveStream = true;
        }
        if (!ogg_page_continued(&page)) packetStart = offset;
        if (ogg_stream_pagein(&stream, &page) == 0) {
            ogg_packet packet;
            while (ogg_stream_packetout(&stream, &packet) > 0) {
                if (headers < 3) {
                    ++headers;
                } else {
                    if (theora_packet_iskeyframe(&packet) == 1)
                        found.push_back({packetStart, float(frame / fps)});
                    ++frame;
                }
                packetStart = offset;
            }
        }
        offset += uint32_t(got);
    }
    if (haveStream) ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    return found;
}

inline std::string IndexBytes(const std::vector<KeyFrame>& frames) {
    std::string out;
    auto u32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
    };
    u32(uint32_t(17 + 20 * frames.size()));
    out += "KXVKF";
    u32(100);
    u32(uint32_t(frames.size()));
    for (const KeyFrame& k : frames) {
        u32(k.offset);
        u32(0);
        u32(0);
        u32(0);
        uint32_t bits;
        static_assert(sizeof bits == sizeof k.time, "float is 32 bits");
        std::memcpy(&bits, &k.time, 4);
        u32(bits);
    }
    return out;
}

// Recomputes the checksum of the Ogg page at `at` after a test edits it.
inline void FixPageChecksum(std::string& bytes, size_t at) {
    const size_t segments = uint8_t(bytes[at + 26]);
    size_t length = 27 + segments;
    for (size_t i = 0; i < segments; ++i) length += uint8_t(bytes[at + 27 + i]);
    for (int i = 22; i < 26; ++i) bytes[at + i] = 0;
    uint32_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        crc ^= uint32_t(uint8_t(bytes[at + i])) << 24;
        for (int b = 0; b < 8; ++b) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    for (int i = 0; i < 4; ++i) bytes[at + 22 + i] = char((crc >> (8 * i)) & 0xFF);
}

}  // namespace VideoTests
