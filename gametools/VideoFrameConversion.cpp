#include "gametools/VideoFrameConversion.h"

#include "engine/graphics/images/Image.h"
#include "gametools/VideoPlayer.h"
#include "gametools/VideoRowConversion.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace GameTools {

using Kestrix::Image;

namespace {

// One decoded picture with its chroma subsampling.
struct Planes {
    explicit Planes(const yuv_buffer& b)
        : buffer(b),
          shiftX(b.uv_width < b.y_width ? 1 : 0),
          shiftY(b.uv_height < b.y_height ? 1 : 0) {}
    // Opaque BGRA of one pixel; row counted from the top of the decoder's picture.
    void At(int x, int row, uint8_t* bgra) const {
        const int cx = std::min(x >> shiftX, buffer.uv_width - 1);
        const int cy = std::min(row >> shiftY, buffer.uv_height - 1);
        ConvertVideoPixel(buffer.y[row * buffer.y_stride + x], buffer.u[cy * buffer.uv_stride + cx],
                          buffer.v[cy * buffer.uv_stride + cx], bgra);
    }
    // The row as the row converter takes it; `row` must lie in the picture.
    VideoRow Row(int row) const {
        const int cy = std::min(row >> shiftY, buffer.uv_height - 1);
        VideoRow line;
        line.y = buffer.y + row * buffer.y_stride;
        line.u = buffer.u + cy * buffer.uv_stride;
        line.v = buffer.v + cy * buffer.uv_stride;
        line.width = buffer.y_width;
        line.chromaWidth = buffer.uv_width;
        line.chromaShift = shiftX;
        return line;
    }
    const yuv_buffer& buffer;
    int shiftX, shiftY;
};

// The alpha picture, converted a whole row at a time; a pixel's alpha is
// its red byte.
class AlphaRows {
public:
    explicit AlphaRows(const yuv_buffer* source) {
        if (source == nullptr) return;
        planes = std::make_unique<Planes>(*source);
        converted.resize(size_t(std::max(0, source->y_width)) * 4);
    }
    bool Present() const { return planes != nullptr; }
    // The converted row under the target's row `targetRow` (counted from
    // the bottom); null when the picture has no such row.
    const uint8_t* Row(uint32_t targetRow) {
        const int row = planes->buffer.y_height - 1 - int(targetRow);
        if (row < 0 || row >= planes->buffer.y_height || converted.empty()) return nullptr;
        ConvertVideoRow(planes->Row(row), converted.data());
        return converted.data();
    }
    // Alpha at x of a row from Row(); 0 outside the picture.
    int At(const uint8_t* row, int x) const {
        return row != nullptr && x >= 0 && x < planes->buffer.y_width ? row[size_t(x) * 4 + 2] : 0;
    }

private:
    std::unique_ptr<Planes> planes;
    std::vector<uint8_t> converted;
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

// Scales alpha by a mask picture's first byte where the mask has a pixel.
class Mask {
public:
    explicit Mask(const Image* image) : image_(image), step_(image ? image->GetBytesPerPixel() : 0) {}
    bool Present() const { return image_ != nullptr; }
    int Apply(int alpha, uint32_t x, uint32_t row) const {
        if (!image_ || row >= image_->height || x >= image_->width) return alpha;
        return (alpha * image_->GetRow(row)[x * step_]) >> 8;
    }

private:
    const Image* image_;
    uint32_t step_;
};

// A still colour picture under a video of alpha alone.
void ConvertAlphaOverImage(const VideoFrameSources& sources, Image& target, const Mask& mask) {
    const Image* colourImage = sources.colourImage;
    AlphaRows alpha(sources.alpha);
    const uint32_t rows = std::min<uint32_t>(
        {uint32_t(sources.alpha->y_height), target.height, colourImage ? colourImage->height : 0u});
    const uint32_t width = std::min<uint32_t>(
        {uint32_t(sources.alpha->y_width), target.width, colourImage ? colourImage->width : 0u});
    const uint32_t step = colourImage ? colourImage->GetBytesPerPixel() : 0;
    for (uint32_t r = 0; r < rows; ++r) {
        uint8_t* out = target.GetRow(r);
        const uint8_t* colour = colourImage->GetRow(r);
        const uint8_t* alphaRow = alpha.Row(r);
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* c = colour + x * step;
            WritePixel(out + x * 4, c[0], c[1], c[2], mask.Apply(alpha.At(alphaRow, int(x)), x, r));
        }
    }
}

// A row whose left half is the picture and whose right half its alpha: the
// alpha goes onto the left half, the right half is cleared.
void ConvertHalvesRow(const Planes& colour, int sourceRow, uint32_t width, uint32_t r, uint8_t* out,
                      const Mask& mask) {
    const uint32_t half = width / 2;
    for (uint32_t x = 0; x < width; ++x) {
        const int alpha = mask.Apply(255, x, r);
        if (alpha < int(VideoPlayer::kAlphaCutoff)) continue;
        uint8_t p[4];
        colour.At(int(x), sourceRow, p);
        if (x < half) {
            WritePixel(out + x * 4, p[2], p[1], p[0], 255);
        } else {
            out[(x - half) * 4 + 3] = p[0];
            out[x * 4] = out[x * 4 + 1] = out[x * 4 + 2] = out[x * 4 + 3] = 0;
        }
    }
}

}  // namespace

void ConvertVideoFrame(const VideoFrameSources& sources, Image& target) {
    if (target.pixels == nullptr) return;
    const Mask mask(sources.mask);
    if (sources.colour == nullptr) {
        if (sources.alpha != nullptr) ConvertAlphaOverImage(sources, target, mask);
        return;
    }
    const Planes colour(*sources.colour);
    AlphaRows alpha(sources.alpha);
    const uint32_t rows = std::min<uint32_t>({uint32_t(colour.buffer.y_height), target.height, sources.videoHeight});
    const uint32_t width = std::min<uint32_t>({uint32_t(colour.buffer.y_width), target.width, sources.videoWidth});
    for (uint32_t r = 0; r < rows; ++r) {
        uint8_t* out = target.GetRow(r);
        const int sourceRow = colour.buffer.y_height - 1 - int(r);
        if (sources.alphaInRightHalf) {
            ConvertHalvesRow(colour, sourceRow, width, r, out, mask);
            continue;
        }
        // The picture is converted opaque by whole rows, then alpha, from the
        // alpha picture or the mask, is laid over it pixel by pixel.
        VideoRow line = colour.Row(sourceRow);
        line.width = int(width);
        ConvertVideoRow(line, out);
        if (!alpha.Present() && !mask.Present()) continue;
        const uint8_t* alphaRow = alpha.Present() ? alpha.Row(r) : nullptr;
        for (uint32_t x = 0; x < width; ++x) {
            const int a = mask.Apply(alpha.Present() ? alpha.At(alphaRow, int(x) + sources.alphaOffset) : 255, x, r);
            uint8_t* p = out + x * 4;
            if (a < int(VideoPlayer::kAlphaCutoff))
                p[0] = p[1] = p[2] = p[3] = 0;
            else
                p[3] = uint8_t(a);
        }
    }
}

}  // namespace GameTools
