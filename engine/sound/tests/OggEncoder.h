#pragma once
// Encodes 16-bit PCM as Ogg Vorbis with libvorbisenc, for fixtures made by
// the tests and the benchmark themselves.

#include <cstdint>
#include <string>
#include <vector>

namespace SoundTest {

// `samples` are interleaved; returns the bytes of a whole .ogg file.
std::string EncodeOggVorbis(const std::vector<int16_t>& samples, int channels, int rate, float quality = 0.4f);

// A sine of `hz` at `amplitude`, the same in every channel, interleaved.
std::vector<int16_t> SineSamples(int channels, int rate, double hz, double seconds, double amplitude);

}  // namespace SoundTest
