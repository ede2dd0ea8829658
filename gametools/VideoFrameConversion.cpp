#include "gametools/VideoFrameConversion.h"

#include "engine/graphics/images/Image.h"
#include "gametools/VideoPlayer.h"

#include <algorithm>
#include <memory>

namespace GameTools {

using Kestrix::Image;

namespace {

// The integer conversion of one pixel; the sums are clamped over their whole
// range, which runs a little past what a 256-entry table of the terms covers.
struct Yuv {
    int y, u, v;
    int Luma() const { return (298 * y - 4768) >> 8; }
    int Red() const { return std::clamp(Luma() + ((409 * v - 52352) >> 8), 0, 255); }
    int Green() const { return std::clamp(Luma() + ((12800 - 100 * u) >> 8) + ((26624 - 208 * v) >> 8), 0, 255); }
    int Blue() const { return std::clamp(Luma() + ((517 * u - 66176) >> 8), 0, 255); }
};

// One decoded picture with its chroma subsampling.
struct Planes {
    explicit Planes(const yuv_buffer& b)
        : buffer(b),
          shiftX(b.uv_width < b.y_width ? 1 : 0),
          shiftY(b.uv_height < b.y_height ? 1 : 0) {}
    bool Contains(int x, int row) const { return x >= 0 && x < buffer.y_width && row >= 0 && row < buffer.y_height; }
    // Row counted from the top of the decoder's picture.
    Yuv At(int x, int row) const {
        const int cx = std::min(x >> shiftX, buffer.uv_width - 1);
        const int cy = std::min(row >> shiftY, buffer.uv_height - 1);
        return {buffer.y[row * buffer.y_stride + x], buffer.u[cy * buffer.uv_stride + cx],
                buffer.v[cy * buffer.uv_stride + cx]};
    }
    const yuv_buffer& buffer;
    int shiftX, shiftY;
};

void WritePixel(uint8_t* p, int red, int green, int blue, int alpha) {
    if (alpha < int(VideoPlayer::kAlphaCutoff)) {
        p[0] = p[1] = p[2] = p[3] = 0;
        return;
    }
    p[0] = uint8_t(blue);
    p[1] = uint8_t(green);
    p[2] = uint8_t(red);
    p[3] = uint8_t(alpha);
}

}  // namespace

void ConvertVideoFrame(const VideoFrameSources& sources, Image& target) {
    if (target.pixels == nullptr) return;
    const Image* maskImage = sources.mask;
    const Image* colourImage = sources.colourImage;
    const uint32_t maskStep = maskImage ? maskImage->GetBytesPerPixel() : 0;
    auto masked = [&](int alpha, uint32_t x, uint32_t row) {
        if (!maskImage || row >= maskImage->height || x >= maskImage->width) return alpha;
        return (alpha * maskImage->GetRow(row)[x * maskStep]) >> 8;
    };
    auto alphaAt = [](const Planes& planes, int x, int row) {
        return planes.Contains(x, row) ? planes.At(x, row).Red() : 0;
    };

    if (sources.colour == nullptr) {
        if (sources.alpha == nullptr) return;
        const Planes alpha(*sources.alpha);
        const uint32_t rows = std::min<uint32_t>({uint32_t(alpha.buffer.y_height), target.height,
                                                  colourImage ? colourImage->height : 0u});
        const uint32_t width = std::min<uint32_t>({uint32_t(alpha.buffer.y_width), target.width,
                                                   colourImage ? colourImage->width : 0u});
        const uint32_t step = colourImage ? colourImage->GetBytesPerPixel() : 0;
        for (uint32_t r = 0; r < rows; ++r) {
            uint8_t* out = target.GetRow(r);
            const uint8_t* colour = colourImage->GetRow(r);
            const int sourceRow = alpha.buffer.y_height - 1 - int(r);
            for (uint32_t x = 0; x < width; ++x) {
                const uint8_t* c = colour + x * step;
                WritePixel(out + x * 4, c[0], c[1], c[2], masked(alphaAt(alpha, int(x), sourceRow), x, r));
            }
        }
        return;
    }
    const Planes colour(*sources.colour);
    const uint32_t rows = std::min<uint32_t>({uint32_t(colour.buffer.y_height), target.height, sources.videoHeight});
    const uint32_t width = std::min<uint32_t>({uint32_t(colour.buffer.y_width), target.width, sources.videoWidth});
    for (uint32_t r = 0; r < rows; ++r) {
        uint8_t* out = target.GetRow(r);
        const int sourceRow = colour.buffer.y_height - 1 - int(r);
        if (sources.alphaInRightHalf) {
            const uint32_t half = width / 2;
            for (uint32_t x = 0; x < width; ++x) {
                const int alpha = masked(255, x, r);
                if (alpha < int(VideoPlayer::kAlphaCutoff)) continue;
                const Yuv p = colour.At(int(x), sourceRow);
                if (x < half) {
                    WritePixel(out + x * 4, p.Red(), p.Green(), p.Blue(), 255);
                } else {
                    out[(x - half) * 4 + 3] = uint8_t(p.Blue());
                    out[x * 4] = out[x * 4 + 1] = out[x * 4 + 2] = out[x * 4 + 3] = 0;
                }
            }
            continue;
        }
        std::unique_ptr<Planes> alpha;
        if (sources.alpha) alpha = std::make_unique<Planes>(*sources.alpha);
        for (uint32_t x = 0; x < width; ++x) {
            const Yuv p = colour.At(int(x), sourceRow);
            int a = 255;
            if (alpha) {
                const int alphaRow = alpha->buffer.y_height - 1 - int(r);
                a = alphaAt(*alpha, int(x) + sources.alphaOffset, alphaRow);
            }
            WritePixel(out + x * 4, p.Red(), p.Green(), p.Blue(), masked(a, x, r));
        }
    }
}

}  // namespace GameTools
