// Frames per second of a 1024 x 768 Theora clip, chroma at half width and
// height, made by ffmpeg at run time, each frame decoded and converted to BGRA in a texture-sized picture: once
// through the engine's video file and the video player's conversion; twice as
// libtheora decoding the same packets, read with libogg, then converting
// them, with the plain per-pixel loop of the same formula and with libyuv's
// I420ToARGB (whose rounding differs from the formula by a few levels). The
// rates, the processor time of a frame and the ratios are printed.

#include "engine/graphics/images/Image.h"
#include "gametools/VideoFile.h"
#include "gametools/VideoFrameConversion.h"
#include "tools/benchsupport/BenchRatio.h"
#include "tools/testsupport/gametools/VideoClip.h"

#include <benchmark/benchmark.h>
#include <libyuv/convert_argb.h>
#include <ogg/ogg.h>
#include <theora/theora.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;
// The player's texture: each side rounded up to a power of two.
constexpr uint32_t kTextureSide = 1024;
constexpr double kSeconds = 4.0;
constexpr int kKeyFrameEvery = 25;
// Frames decoded before timing starts: one second of the clip.
constexpr int kWarmFrames = 25;
constexpr uint32_t kChunkSize = GameTools::VideoFile::kChunkSize;

const char* const kEngineName = "EngineDecodeAndConvert";
const char* const kPlainName = "RawTheoraPlainLoop";
const char* const kLibyuvName = "RawTheoraLibyuv";

struct Clip {
    std::filesystem::path folder;
    std::string path;
    std::string bytes;

    Clip() {
        folder = std::filesystem::temp_directory_path() / "kx_video_bench";
        std::filesystem::create_directories(folder);
        path = (folder / "clip.ogv").string();
        const std::string source = "testsrc=size=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                                   ":rate=25,format=yuv420p";
        if (VideoTests::MakeClip(path, source, kSeconds, kKeyFrameEvery)) bytes = VideoTests::ReadAll(path);
    }
    ~Clip() { std::filesystem::remove_all(folder); }
};

Clip& GetClip() {
    static Clip clip;
    return clip;
}

// libtheora alone over the clip's bytes held in memory, fed to the Ogg sync
// layer in the engine's chunk size; at the end it starts again from the headers.
class RawTheora {
public:
    explicit RawTheora(const std::string& clip) : bytes(clip) {}
    ~RawTheora() { Close(); }
    RawTheora(const RawTheora&) = delete;
    RawTheora& operator=(const RawTheora&) = delete;

    bool Open() {
        Close();
        position = 0;
        ogg_sync_init(&sync);
        theora_info_init(&info);
        theora_comment_init(&comment);
        open = true;
        ogg_page page;
        int headers = 0;
        while (headers == 0) {
            if (ogg_sync_pageout(&sync, &page) <= 0) {
                if (!Feed()) return false;
                continue;
            }
            if (!ogg_page_bos(&page)) return false;
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            ogg_stream_pagein(&stream, &page);
            if (ogg_stream_packetout(&stream, &packet) == 1 && theora_decode_header(&info, &comment, &packet) >= 0) {
                headers = 1;
                streamMade = true;
            } else {
                ogg_stream_clear(&stream);
            }
        }
        while (headers < 3) {
            const int got = ogg_stream_packetout(&stream, &packet);
            if (got < 0) return false;
            if (got > 0) {
                if (theora_decode_header(&info, &comment, &packet) < 0) return false;
                ++headers;
            } else if (!NextPage()) {
                return false;
            }
        }
        decoderMade = theora_decode_init(&decoder, &info) == 0;
        return decoderMade;
    }

    // The next picture; false at the end of the clip or on a bad packet.
    bool Next(yuv_buffer& picture) {
        for (;;) {
            const int got = ogg_stream_packetout(&stream, &packet);
            if (got > 0) break;
            if (got == 0 && !NextPage()) return false;
        }
        return theora_decode_packetin(&decoder, &packet) >= 0 && theora_decode_YUVout(&decoder, &picture) == 0;
    }

private:
    bool Feed() {
        if (position >= bytes.size()) return false;
        const size_t count = std::min<size_t>(kChunkSize, bytes.size() - position);
        char* buffer = ogg_sync_buffer(&sync, long(count));
        std::memcpy(buffer, bytes.data() + position, count);
        ogg_sync_wrote(&sync, long(count));
        position += count;
        return true;
    }

    bool NextPage() {
        ogg_page page;
        while (ogg_sync_pageout(&sync, &page) <= 0)
            if (!Feed()) return false;
        ogg_stream_pagein(&stream, &page);
        return true;
    }

    void Close() {
        if (!open) return;
        if (decoderMade) theora_clear(&decoder);
        if (streamMade) ogg_stream_clear(&stream);
        theora_comment_clear(&comment);
        theora_info_clear(&info);
        ogg_sync_clear(&sync);
        open = decoderMade = streamMade = false;
    }

    const std::string& bytes;
    size_t position = 0;
    ogg_sync_state sync{};
    ogg_stream_state stream{};
    ogg_packet packet{};
    theora_info info{};
    theora_comment comment{};
    theora_state decoder{};
    bool open = false;
    bool streamMade = false;
    bool decoderMade = false;
};

void EngineDecodeAndConvert(benchmark::State& state) {
    const Clip& clip = GetClip();
    if (clip.bytes.empty()) {
        state.SkipWithError("ffmpeg with libtheora made no clip");
        return;
    }
    GameTools::VideoFile video(clip.path);
    Kestrix::Image target;
    target.Create(kTextureSide, kTextureSide, 32, true, 0, Kestrix::LayoutBGRA);
    GameTools::VideoFrameSources sources;
    sources.videoWidth = video.codedWidth;
    sources.videoHeight = video.codedHeight;
    video.Start();
    // As the player does at the end of a looping video without an index:
    // the stream is read again from its headers.
    auto frame = [&] {
        if (!video.Decode(true, 0.0)) {
            video.ReadHeaders();
            video.Start();
            if (!video.Decode(true, 0.0)) return false;
        }
        sources.colour = &video.GetYUV();
        GameTools::ConvertVideoFrame(sources, target);
        benchmark::DoNotOptimize(target.pixels);
        return true;
    };
    for (int i = 0; i < kWarmFrames; ++i) frame();
    for (auto _ : state) {
        if (!frame()) {
            state.SkipWithError("the engine decoded no frame");
            return;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// The conversion a user would write: the formula pixel by pixel, upright.
void PlainLoop(const yuv_buffer& p, uint8_t* target, uint32_t targetPitch) {
    const uint32_t width = std::min<uint32_t>(uint32_t(p.y_width), kWidth);
    const uint32_t height = std::min<uint32_t>(uint32_t(p.y_height), kHeight);
    for (uint32_t r = 0; r < height; ++r) {
        const int row = p.y_height - 1 - int(r);
        uint8_t* out = target + size_t(r) * targetPitch;
        for (uint32_t x = 0; x < width; ++x) {
            const int y = p.y[row * p.y_stride + int(x)];
            const int u = p.u[(row / 2) * p.uv_stride + int(x / 2)];
            const int v = p.v[(row / 2) * p.uv_stride + int(x / 2)];
            const int luma = (298 * y - 4768) >> 8;
            out[x * 4 + 0] = uint8_t(std::clamp(luma + ((517 * u - 66176) >> 8), 0, 255));
            out[x * 4 + 1] = uint8_t(std::clamp(luma + ((12800 - 100 * u) >> 8) + ((26624 - 208 * v) >> 8), 0, 255));
            out[x * 4 + 2] = uint8_t(std::clamp(luma + ((409 * v - 52352) >> 8), 0, 255));
            out[x * 4 + 3] = 255;
        }
    }
}

// libyuv's conversion into the same place; a negative height turns it upright.
void Libyuv(const yuv_buffer& p, uint8_t* target, uint32_t targetPitch) {
    const int width = std::min(p.y_width, int(kWidth));
    const int height = std::min(p.y_height, int(kHeight));
    libyuv::I420ToARGB(p.y, p.y_stride, p.u, p.uv_stride, p.v, p.uv_stride, target, int(targetPitch), width,
                       -height);
}

void RawTheoraDecodeAndConvert(benchmark::State& state, void (*convert)(const yuv_buffer&, uint8_t*, uint32_t)) {
    const Clip& clip = GetClip();
    if (clip.bytes.empty()) {
        state.SkipWithError("ffmpeg with libtheora made no clip");
        return;
    }
    RawTheora raw(clip.bytes);
    yuv_buffer picture{};
    std::vector<uint8_t> target(size_t(kTextureSide) * kTextureSide * 4);
    auto frame = [&] {
        if (!raw.Next(picture)) {
            if (!raw.Open() || !raw.Next(picture)) return false;
        }
        convert(picture, target.data(), kTextureSide * 4);
        benchmark::DoNotOptimize(target.data());
        return true;
    };
    if (!raw.Open()) {
        state.SkipWithError("libtheora did not open the clip");
        return;
    }
    // The raw conversions take chroma at half width and height, as every
    // side must for the work to be the same.
    if (!frame() || picture.uv_width != (picture.y_width + 1) / 2 || picture.uv_height != (picture.y_height + 1) / 2) {
        state.SkipWithError("the clip's chroma is not at half width and height");
        return;
    }
    for (int i = 1; i < kWarmFrames; ++i) frame();
    for (auto _ : state) {
        if (!frame()) {
            state.SkipWithError("libtheora decoded no frame");
            return;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

BENCHMARK(EngineDecodeAndConvert)->Name(kEngineName)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK_CAPTURE(RawTheoraDecodeAndConvert, plain, PlainLoop)
    ->Name(kPlainName)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);
BENCHMARK_CAPTURE(RawTheoraDecodeAndConvert, libyuv, Libyuv)
    ->Name(kLibyuvName)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    TestSupport::BenchTimes engine;
    std::vector<TestSupport::BenchTimes> raws;
    if (!TestSupport::RunEngineAndRaws(argc, argv, kEngineName, {kPlainName, kLibyuvName}, engine, raws)) return 1;
    // Times are in milliseconds a frame.
    std::printf("\n%ux%u Theora clip, %.0f s at 25 frames a second, decoded and converted to BGRA:\n", kWidth,
                kHeight, kSeconds);
    std::printf("  engine (video file, player's conversion): %7.1f frames/s, processor %.3f ms a frame\n",
                1000.0 / engine.real, engine.cpu);
    const char* const labels[] = {"libtheora + plain per-pixel loop:        ",
                                  "libtheora + libyuv I420ToARGB:           "};
    for (size_t i = 0; i < raws.size(); ++i)
        std::printf("  %s %7.1f frames/s, processor %.3f ms a frame\n", labels[i], 1000.0 / raws[i].real,
                    raws[i].cpu);
    for (size_t i = 0; i < raws.size(); ++i)
        std::printf("  ratio engine / %s time a frame %.2f (processor %.2f)\n", i == 0 ? "plain loop," : "libyuv,    ",
                    engine.real / raws[i].real, engine.cpu / raws[i].cpu);
    return 0;
}
