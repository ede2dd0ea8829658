#pragma once
// A quarter of a second of 16-bit mono silence at 8 kHz as a WAV file's
// bytes: enough for a sound that must play, loop or end in a test.

#include <cstdint>
#include <string>

namespace TestSupport {

inline std::string ShortWave() {
    const uint32_t samples = 2000;
    std::string bytes;
    auto u32 = [&bytes](uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes += char((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&bytes](uint16_t v) {
        bytes += char(v & 0xFF);
        bytes += char(v >> 8);
    };
    bytes += "RIFF";
    u32(36 + samples * 2);
    bytes += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    bytes += "data";
    u32(samples * 2);
    bytes += std::string(samples * 2, '\0');
    return bytes;
}

}  // namespace TestSupport
