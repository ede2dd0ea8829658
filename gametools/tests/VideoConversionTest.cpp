// The row conversion of video pictures against the pixel formula it must
// reproduce byte for byte: every path on random planes of awkward widths and
// padded rows, every input value, whole frames with alpha, and the frames
// of a real clip.

#include "tools/testsupport/gametools/VideoClip.h"

#include "engine/core/FileManager.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/images/Image.h"
#include "tools/testsupport/gui/FontFiles.h"
#include "gametools/VideoFile.h"
#include "gametools/VideoFrameConversion.h"
#include "gametools/VideoPlayer.h"
#include "gametools/VideoRowConversion.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

using GameTools::VideoRow;

namespace {

// The formula as the player has always applied it, one pixel at a time.
void ReferencePixel(int y, int u, int v, uint8_t* bgra) {
    // Fixed point with 8 fraction bits. With u and v at 128 the chroma terms vanish, so y = 16
    // gives 0 and y = 235 gives 65262 >> 8 = 254.
    const int luma = (298 * y - 4768) >> 8;
    bgra[0] = uint8_t(std::clamp(luma + ((517 * u - 66176) >> 8), 0, 255));
    // The two chroma terms are shifted apart, and each rounds down. For u = 129 and v = 127 they
    // give -1 + 0 = -1, while one shift of their sum would give 108 >> 8 = 0, so they must not be
    // merged.
    bgra[1] = uint8_t(std::clamp(luma + ((12800 - 100 * u) >> 8) + ((26624 - 208 * v) >> 8), 0, 255));
    bgra[2] = uint8_t(std::clamp(luma + ((409 * v - 52352) >> 8), 0, 255));
    bgra[3] = 255;
}

std::vector<uint8_t> ReferenceRow(const VideoRow& row) {
    std::vector<uint8_t> out(size_t(row.width) * 4);
    for (int x = 0; x < row.width; ++x) {
        // At shift 1 the pixels 2 and 3 share chroma sample 1. The minimum keeps the index inside
        // the row if the chroma is narrower than the shifted width.
        const int c = std::min(x >> row.chromaShift, row.chromaWidth - 1);
        ReferencePixel(row.y[x], row.u[c], row.v[c], &out[size_t(x) * 4]);
    }
    return out;
}

// One implementation under test; the name goes into the failure messages.
struct RowPath {
    const char* name;
    std::function<void(const VideoRow&, uint8_t*)> convert;
};

std::vector<RowPath> RowPaths() {
    std::vector<RowPath> paths = {{"portable", GameTools::ConvertVideoRowPortable},
                                  {"dispatched", GameTools::ConvertVideoRow}};
#if defined(__x86_64__) || defined(_M_X64)
    paths.push_back({"sse2", GameTools::ConvertVideoRowSse2});
    // The AVX2 function reports through its return value whether it ran, so a call with an empty
    // row decides if the path is listed. On a machine where it returns false the tests cover the
    // other paths only.
    if (GameTools::ConvertVideoRowAvx2(VideoRow{}, nullptr))
        paths.push_back({"avx2", [](const VideoRow& row, uint8_t* out) { GameTools::ConvertVideoRowAvx2(row, out); }});
#endif
    return paths;
}

// A planar picture of random samples whose rows are padded past their width.
struct RandomPicture {
    RandomPicture(int width, int height, int chromaShiftX, int chromaShiftY, int padding, uint32_t seed) {
        // A fixed seed gives the same samples on each run, so a failure can be repeated.
        std::mt19937 random(seed);
        buffer.y_width = width;
        buffer.y_height = height;
        // Rounded up, so an odd last column or row gets a chroma sample of its own: a width of 17
        // at shift 1 gives 9.
        buffer.uv_width = (width + (1 << chromaShiftX) - 1) >> chromaShiftX;
        buffer.uv_height = (height + (1 << chromaShiftY) - 1) >> chromaShiftY;
        buffer.y_stride = width + padding;
        buffer.uv_stride = buffer.uv_width + padding;
        // The padding is filled with random samples too, so a conversion that reads on past a
        // row's end or mistakes the stride picks up wrong values.
        auto fill = [&](std::vector<uint8_t>& plane, size_t size) {
            plane.resize(size);
            for (uint8_t& sample : plane) sample = uint8_t(random());
        };
        fill(y, size_t(buffer.y_stride) * height);
        fill(u, size_t(buffer.uv_stride) * buffer.uv_height);
        fill(v, size_t(buffer.uv_stride) * buffer.uv_height);
        // The buffer points into this object's own vectors, so it is valid only while they live,
        // and a copy would still refer to the original's planes.
        buffer.y = y.data();
        buffer.u = u.data();
        buffer.v = v.data();
    }
    std::vector<uint8_t> y, u, v;
    yuv_buffer buffer{};
};

// What the whole-frame conversion wrote, against the formula pixel by pixel
// with the player's alpha rule; the first difference is named.
void ExpectFrameMatchesFormula(const yuv_buffer& colour, const yuv_buffer* alpha, int alphaOffset,
                               const Kestrix::Image& target, uint32_t width, uint32_t rows) {
    // The buffer carries no shift, so it is taken from the plane sizes: narrower chroma means half
    // width, otherwise full width.
    const int shiftX = colour.uv_width < colour.y_width ? 1 : 0;
    const int shiftY = colour.uv_height < colour.y_height ? 1 : 0;
    for (uint32_t r = 0; r < rows; ++r) {
        // The target is filled bottom up: for a height of 11, target row 0 holds picture row 10
        // and target row 10 holds picture row 0. Rows must not exceed the picture's height, or
        // this index turns negative.
        const int row = colour.y_height - 1 - int(r);
        for (uint32_t x = 0; x < width; ++x) {
            const int cx = std::min(int(x) >> shiftX, colour.uv_width - 1);
            const int cy = std::min(row >> shiftY, colour.uv_height - 1);
            uint8_t expected[4];
            ReferencePixel(colour.y[row * colour.y_stride + int(x)], colour.u[cy * colour.uv_stride + cx],
                           colour.v[cy * colour.uv_stride + cx], expected);
            if (alpha != nullptr) {
                // The offset moves the column read from the alpha picture, and its rows are
                // counted from the bottom like the colour's. With width 40 and offset 5, x = 35 to
                // 39 fall outside; with offset -3, x = 0 to 2 do.
                const int ax = int(x) + alphaOffset, ar = alpha->y_height - 1 - int(r);
                // Pixels outside the alpha picture count as alpha 0.
                int a = 0;
                if (ax >= 0 && ax < alpha->y_width && ar >= 0 && ar < alpha->y_height) {
                    const int ashift = alpha->uv_width < alpha->y_width ? 1 : 0;
                    const int acx = std::min(ax >> ashift, alpha->uv_width - 1);
                    const int acy = std::min(ar >> (alpha->uv_height < alpha->y_height ? 1 : 0), alpha->uv_height - 1);
                    uint8_t sample[4];
                    ReferencePixel(alpha->y[ar * alpha->y_stride + ax], alpha->u[acy * alpha->uv_stride + acx],
                                   alpha->v[acy * alpha->uv_stride + acx], sample);
                    // Alpha is the red byte of the converted alpha picture, not its raw luma, so
                    // chroma affects it too.
                    a = sample[2];
                }
                // Below the cutoff the colour bytes are cleared along with the alpha; from the
                // cutoff upwards the alpha is kept unchanged.
                if (a < int(GameTools::VideoPlayer::kAlphaCutoff))
                    std::fill(expected, expected + 4, uint8_t(0));
                else
                    expected[3] = uint8_t(a);
            }
            const uint8_t* got = target.GetRow(r) + x * 4;
            // A failed assertion leaves only this function, so a caller that loops over frames has
            // to check for it.
            ASSERT_TRUE(std::equal(expected, expected + 4, got)) << "pixel " << x << " of row " << r;
        }
    }
}

TEST(VideoRowConversionTest, EveryPathWritesTheFormulasBytesOnRandomRows) {
    struct Case {
        int width;
        int chromaShift;
    };
    // Widths around the vector steps, odd ones with a last chroma sample of
    // its own, and chroma at full and at half width.
    const Case cases[] = {{1, 1}, {2, 1}, {15, 1}, {16, 1}, {17, 1}, {31, 1}, {32, 1}, {33, 1}, {47, 1},
                          {63, 1}, {64, 1}, {79, 1}, {1023, 1}, {1, 0},  {7, 0},  {8, 0},  {9, 0},  {17, 0}, {250, 0}};
    for (const Case& c : cases) {
        // The seed mixes width and shift, so cases of equal width get different samples.
        const RandomPicture picture(c.width, 3, c.chromaShift, 1, 5, uint32_t(c.width * 31 + c.chromaShift));
        for (int rowIndex = 0; rowIndex < 3; ++rowIndex) {
            VideoRow row;
            row.y = picture.buffer.y + rowIndex * picture.buffer.y_stride;
            // Chroma is at half height: rows 0 and 1 read chroma row 0, and row 2 reads chroma row
            // 1. Stepping by the stride skips the padding.
            row.u = picture.buffer.u + (rowIndex >> 1) * picture.buffer.uv_stride;
            row.v = picture.buffer.v + (rowIndex >> 1) * picture.buffer.uv_stride;
            row.width = c.width;
            row.chromaWidth = picture.buffer.uv_width;
            row.chromaShift = c.chromaShift;
            const std::vector<uint8_t> expected = ReferenceRow(row);
            for (const RowPath& path : RowPaths()) {
                // A guard past the row shows a write beyond its end.
                std::vector<uint8_t> out(expected.size() + 16, 0xA5);
                path.convert(row, out.data());
                EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()))
                    << path.name << ", width " << c.width << ", shift " << c.chromaShift << ", row " << rowIndex;
                EXPECT_TRUE(std::all_of(out.begin() + long(expected.size()), out.end(),
                                        [](uint8_t b) { return b == 0xA5; }))
                    << path.name << " wrote past width " << c.width;
            }
        }
    }
}

TEST(VideoRowConversionTest, EveryPathAgreesOnEverySampleValue) {
    // Each row holds every luma value under one chroma pair; the rows run
    // through every pair, so each term's rounding and each clamp is met.
    std::vector<uint8_t> y(256), u(256), v(256);
    // The luma value equals the column, so a mismatch at column x means luma x.
    for (int i = 0; i < 256; ++i) y[size_t(i)] = uint8_t(i);
    std::vector<uint8_t> out(256 * 4);
    // Built once, outside the 65536 chroma pairs.
    const std::vector<RowPath> paths = RowPaths();
    for (int cu = 0; cu < 256; ++cu) {
        for (int cv = 0; cv < 256; ++cv) {
            std::fill(u.begin(), u.end(), uint8_t(cu));
            std::fill(v.begin(), v.end(), uint8_t(cv));
            // 256 pixels with 128 chroma samples at shift 1, every sample being equal, so the
            // conversion sees one pair across the whole row.
            const VideoRow row{y.data(), u.data(), v.data(), 256, 128, 1};
            const std::vector<uint8_t> expected = ReferenceRow(row);
            for (const RowPath& path : paths) {
                path.convert(row, out.data());
                // Stops at the first mismatch instead of reporting thousands of them.
                ASSERT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()))
                    << path.name << ", u " << cu << ", v " << cv;
            }
        }
    }
}

TEST(VideoFrameConversionTest, FramesWithAndWithoutAlphaMatchTheFormula) {
    struct Case {
        int width, height, padding;
        bool withAlpha;
        int alphaOffset;
    };
    // The alpha cases cover no offset, one to each side, and odd as well as even widths.
    const Case cases[] = {{37, 11, 3, false, 0}, {64, 9, 0, false, 0}, {45, 7, 11, true, 0}, {40, 6, 2, true, 5},
                          {33, 5, 1, true, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.withAlpha ? " alpha" : ""));
        const RandomPicture colour(c.width, c.height, 1, 1, c.padding, uint32_t(c.width + c.height));
        // One more byte of padding than the colour picture gives the alpha its own stride, so
        // using the wrong one of the two shows.
        const RandomPicture alpha(c.width, c.height, 1, 1, c.padding + 1, uint32_t(c.width * c.height));
        Kestrix::Image target;
        // At 64 x 16 with 32 bits a pixel the target holds the largest case, and the 64 wide case
        // fills its rows completely.
        target.Create(64, 16, 32, true, 0, Kestrix::LayoutBGRA);
        GameTools::VideoFrameSources sources;
        sources.colour = &colour.buffer;
        sources.alpha = c.withAlpha ? &alpha.buffer : nullptr;
        sources.alphaOffset = c.alphaOffset;
        sources.videoWidth = uint32_t(c.width);
        sources.videoHeight = uint32_t(c.height);
        GameTools::ConvertVideoFrame(sources, target);
        ExpectFrameMatchesFormula(colour.buffer, sources.alpha, c.alphaOffset, target, uint32_t(c.width),
                                  uint32_t(c.height));
    }
}

TEST(VideoFrameConversionTest, TheFramesOfARealClipMatchTheFormula) {
    TestSupport::TempDir data;
    GuiTests::TestLog log;
    Kestrix::FileManager files(Kestrix::FromUtf8(data.Path()), false);
    // The video is opened by name through the global file manager, so this must be set before the
    // VideoFile is made; it is declared after the manager and so undone before it goes.
    TestSupport::ScopedGlobal<Kestrix::FileManager> filesScope(&files);
    ASSERT_TRUE(VideoTests::MakeClip(data.File("clip.ogv"), "testsrc=size=200x120:rate=10", 0.5))
        << "ffmpeg with libtheora is needed (tools/setup-deps.sh)";
    GameTools::VideoFile video("clip.ogv");
    Kestrix::Image target;
    // Theora codes in blocks of 16 pixels, so the 200 x 120 clip is coded as 208 x 128, which this
    // target holds.
    target.Create(256, 128, 32, true, 0, Kestrix::LayoutBGRA);
    GameTools::VideoFrameSources sources;
    sources.videoWidth = video.codedWidth;
    sources.videoHeight = video.codedHeight;
    video.Start();
    int frames = 0;
    // Forcing one packet a call visits the pictures one by one, with none dropped to catch up with
    // a clock.
    while (video.Decode(true, 0.0)) {
        // Taken again after each decode, so the conversion and the check read the current picture.
        sources.colour = &video.GetYUV();
        GameTools::ConvertVideoFrame(sources, target);
        const yuv_buffer& yuv = video.GetYUV();
        // Compares no further than both the decoded plane and the coded size reach.
        const uint32_t width = std::min<uint32_t>(uint32_t(yuv.y_width), video.codedWidth);
        const uint32_t rows = std::min<uint32_t>(uint32_t(yuv.y_height), video.codedHeight);
        ExpectFrameMatchesFormula(yuv, nullptr, 0, target, width, rows);
        // Ends the test at the first wrong frame; the assertion inside the helper does not do that
        // by itself.
        if (HasFatalFailure()) return;
        ++frames;
    }
    // Half a second at 10 frames a second; without this count a clip that decoded nothing would
    // pass.
    EXPECT_EQ(frames, 5);
}

}  // namespace
