// Decode throughput of one minute of Ogg Vorbis: the engine's reader (through
// the file manager and its callbacks) against vorbisfile reading the same
// file itself, in interleaved rounds. Prints both sides' time and processor
// time and their ratios.

#include "engine/core/FileManager.h"
#include "engine/core/StringUtils.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/sound/SoundFileReaderOGG.h"
#include "engine/sound/tests/OggEncoder.h"
#include "tools/benchsupport/BenchRatio.h"
#include "tools/testsupport/ScopedGlobal.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr double kSeconds = 60.0;
const char* const kEngineName = "EngineReader";
const char* const kRawName = "Vorbisfile";

// Encodes the test file on construction and deletes its folder on destruction. Both benchmarks
// decode this one file: the engine's reader gets the bare name, vorbisfile the full path.
struct Fixture {
    std::filesystem::path folder;
    std::string fileName = "minute.ogg";
    std::unique_ptr<Kestrix::FileManager> files;
    std::optional<TestSupport::ScopedGlobal<Kestrix::FileManager>> filesGlobal;

    Fixture() {
        folder = std::filesystem::temp_directory_path() / "kx_sound_bench";
        std::filesystem::create_directories(folder);
        // A chord with some noise, so the encoder has real work to describe.
        std::vector<int16_t> samples = SoundTest::SineSamples(kChannels, kRate, 440.0, kSeconds, 6000.0);
        // The fixed seed repeats the same noise on every run, so timings compare like with like.
        std::mt19937 random(7);
        std::uniform_int_distribution<int> noise(-800, 800);
        for (size_t i = 0; i < samples.size(); ++i) {
            // Samples are interleaved, so the integer division gives both channels of a frame the
            // same time: indices 0 and 1 give 0, indices 2 and 3 give 1/44100 s.
            const double t = static_cast<double>(i / kChannels) / kRate;
            // The tone and noise add at most 4800 either way, so the cast fits as long as the base
            // sample stays within 27967.
            samples[i] = static_cast<int16_t>(samples[i] + 4000.0 * std::sin(2 * 3.14159265 * 659.25 * t) + noise(random));
        }
        // The temporary stream closes at the end of this statement, so the file is complete before
        // anything opens it.
        std::ofstream(folder / fileName, std::ios::binary) << SoundTest::EncodeOggVorbis(samples, kChannels, kRate);
        files = std::make_unique<Kestrix::FileManager>(Kestrix::ToWide(folder.string()), false);
        filesGlobal.emplace(files.get());
    }
    ~Fixture() {
        filesGlobal.reset();
        std::filesystem::remove_all(folder);
    }
};

// Built on the first call and shared afterwards. Both benchmarks call it before their timed loops,
// which keeps the encoding out of the measurements.
Fixture& GetFixture() {
    static Fixture fixture;
    return fixture;
}

void BM_EngineReader(benchmark::State& state) {
    Fixture& fixture = GetFixture();
    Kestrix::SoundFileReaderOGG reader(fixture.fileName);
    std::vector<uint8_t> chunk(Kestrix::kSoundChunkSize);
    uint64_t bytes = 0;
    for (auto _ : state) {
        // One reader serves all iterations, so each pass must start again from the beginning.
        reader.Rewind();
        bool end = false;
        while (!end) {
            uint32_t got = 0;
            reader.Read(chunk.data(), Kestrix::kSoundChunkSize, &got, &end);
            // Counted before the end flag is tested, so bytes delivered together with the flag are
            // included.
            bytes += got;
        }
        benchmark::DoNotOptimize(chunk.data());
    }
    // The total covers all iterations. A full pass is about 60 * 44100 * 2 channels * 2 bytes =
    // 10,584,000 bytes.
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_Vorbisfile(benchmark::State& state) {
    Fixture& fixture = GetFixture();
    OggVorbis_File file;
    if (ov_fopen((fixture.folder / fixture.fileName).string().c_str(), &file) != 0) {
        state.SkipWithError("vorbisfile could not open the file");
        return;
    }
    std::vector<char> chunk(Kestrix::kSoundChunkSize);
    uint64_t bytes = 0;
    for (auto _ : state) {
        ov_pcm_seek(&file, 0);
        for (;;) {
            int section = 0;
            // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples. A call may
            // return less than the chunk holds, so only zero (the end) or a negative error code
            // stops the pass.
            const long got = ov_read(&file, chunk.data(), static_cast<int>(chunk.size()), 0, 2, 1, &section);
            if (got <= 0) break;
            bytes += static_cast<uint64_t>(got);
        }
        benchmark::DoNotOptimize(chunk.data());
    }
    // Also closes the file that ov_fopen opened.
    ov_clear(&file);
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// Registered under the same name constants that main passes to RunEngineAndRaw.
BENCHMARK(BM_EngineReader)->Name(kEngineName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Vorbisfile)->Name(kRawName)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    TestSupport::BenchTimes engine, direct;
    if (!TestSupport::RunEngineAndRaw(argc, argv, kEngineName, kRawName, engine, direct)) return 1;
    // Audio length in milliseconds, the unit of the measured times: 150 ms of processor time would
    // print as 400x real time.
    const double minute = kSeconds * 1000.0;
    std::printf("\nOne minute of Ogg Vorbis (%d Hz, %d channels), medians of the interleaved rounds:\n", kRate,
                kChannels);
    std::printf("  engine reader: %.2f ms, processor %.2f ms (%.0fx real time)\n", engine.real, engine.cpu,
                minute / engine.cpu);
    std::printf("  vorbisfile:    %.2f ms, processor %.2f ms (%.0fx real time)\n", direct.real, direct.cpu,
                minute / direct.cpu);
    // Above 1 means the engine's reader took longer than vorbisfile.
    std::printf("  ratio engine / vorbisfile: %.3f (processor %.3f)\n", engine.real / direct.real,
                engine.cpu / direct.cpu);
    return 0;
}
