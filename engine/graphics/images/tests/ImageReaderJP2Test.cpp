// The JPEG 2000 reader: pictures of one to four components as JP2 files and
// bare codestreams, the header alone, and damaged pictures refused.

#include "Jp2TestEncoder.h"

#include "engine/core/Error.h"
#include "engine/graphics/images/Image.h"
#include "engine/graphics/images/ImageReaderJP2.h"

#include <gtest/gtest.h>

namespace ImageTests {
namespace {

using Kestrix::Image;

// The pointer looks into the string, so the string must outlive it and stay unchanged while the
// reader uses it.
const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
uint32_t Size(const std::string& s) { return static_cast<uint32_t>(s.size()); }

// Each component count is encoded once with the JP2 boxes and once as a bare codestream, and both
// must be recognised and give the same pixels.
TEST(ImageReaderJP2, ReadsEveryComponentCountInBothWrappings)
{
    constexpr uint32_t kWidth = 3, kHeight = 2;
    const struct {
        uint32_t components;
        // Depth of the decoded image. Two components still make 32 bits, since grey with alpha is
        // widened to four channels.
        uint32_t bits;
    } cases[] = {{1, 8}, {2, 32}, {3, 24}, {4, 32}};
    for (const auto& c : cases) {
        for (bool boxed : {true, false}) {
            SCOPED_TRACE(std::to_string(c.components) + (boxed ? " jp2" : " j2k"));
            std::vector<uint8_t> samples;
            // At most 3 x 2 x 4 = 24 samples are made, the largest being 23 x 9 + 1 = 208, so no
            // value wraps and no two are equal.
            for (uint32_t i = 0; i < kWidth * kHeight * c.components; ++i) samples.push_back(uint8_t(i * 9 + 1));
            const std::string file = EncodeJp2(kWidth, kHeight, c.components, samples, boxed);
            ASSERT_FALSE(file.empty());
            EXPECT_TRUE(Kestrix::IsJP2(Bytes(file), Size(file)));
            Image image;
            ASSERT_TRUE(Kestrix::ReadJP2("pic", Bytes(file), Size(file), image, true));
            EXPECT_EQ(kWidth, image.width);
            EXPECT_EQ(kHeight, image.height);
            EXPECT_EQ(c.bits, image.bitsPerPixel);
            // The top-left pixel is the engine's last row; grey with alpha
            // becomes grey in red, green and blue.
            const uint8_t* pixel = image.GetRow(kHeight - 1);
            if (c.components == 2) {
                // The first two samples are 1 and 10, the grey and the alpha of the first pixel.
                EXPECT_EQ((std::vector<uint8_t>{1, 1, 1, 10}), std::vector<uint8_t>(pixel, pixel + 4));
            } else {
                for (uint32_t k = 0; k < c.components; ++k) EXPECT_EQ(samples[k], pixel[k]) << k;
            }
            // The bottom-right pixel is the last of the samples.
            const uint8_t* last = image.GetRow(0) + (kWidth - 1) * (c.bits / 8);
            // Its first component is enough to prove the position. With three components that is
            // sample 15, or 15 x 9 + 1 = 136.
            EXPECT_EQ(samples[samples.size() - c.components], last[0]);
        }
    }
}

// With the last argument false the reader fills in width and height but makes no pixels.
TEST(ImageReaderJP2, TheHeaderAloneGivesTheShape)
{
    const std::string file = EncodeJp2(5, 4, 3, std::vector<uint8_t>(5 * 4 * 3, 90));
    Image image;
    ASSERT_TRUE(Kestrix::ReadJP2("pic", Bytes(file), Size(file), image, false));
    EXPECT_EQ(5u, image.width);
    EXPECT_EQ(4u, image.height);
    EXPECT_EQ(nullptr, image.pixels);
}

// This reader reports damage by throwing FileError, not by returning false. The lengths run from
// an empty input to a codestream that lacks just its last three bytes.
TEST(ImageReaderJP2, DamagedPicturesAreRefused)
{
    const std::string file = EncodeJp2(4, 4, 4, std::vector<uint8_t>(64, 200), false);
    for (size_t length : {size_t(0), size_t(3), size_t(20), file.size() / 2, file.size() - 3}) {
        Image image;
        EXPECT_THROW(Kestrix::ReadJP2("pic", Bytes(file), static_cast<uint32_t>(length), image, true),
                     Kestrix::FileError)
            << length;
    }
    std::string noise = file;
    // The first 60 bytes are kept and the rest overwritten. The outcome is left open: a decoded
    // picture or a FileError both pass, while any other exception fails the test.
    for (size_t i = 60; i < noise.size(); ++i) noise[i] = char(i * 37);
    Image image;
    try {
        Kestrix::ReadJP2("pic", Bytes(noise), Size(noise), image, true);
    } catch (const Kestrix::FileError&) {
    }
}

}  // namespace
}  // namespace ImageTests
