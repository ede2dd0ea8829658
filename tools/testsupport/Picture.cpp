/*
 * Builds expected pictures, reads frames back from a device, compares the two and stores pictures
 * as PNG files. An expected pixel is left out when its alpha is 0, and single channels are left
 * out through the bits kept in `skipped`; Set writes both marks and MatchesPicture reads them. The
 * whole-picture comparisons check sizes first, since the pixel loop indexes both pictures by the
 * expected one's size, then count wrong pixels while gathering text for the message. A failed one
 * ends in Mismatch, which writes both pictures under a name taken from the running test.
 */
#include "tools/testsupport/Picture.h"

#include "platform/graphics/GraphicsDevice.h"
#include "platform/system/System.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace TestSupport {

// A negative channel is stored as 0 with its bit set in the mask: (-1, 200, -1) stores 0, 200, 0,
// 255 and the mask 1 + 4 = 5.
void Picture::Set(uint32_t x, uint32_t y, Rgb color) {
    uint8_t* p = At(x, y);
    const int channels[3] = {color.r, color.g, color.b};
    uint8_t skip = 0;
    for (int c = 0; c < 3; ++c) {
        if (channels[c] < 0) skip |= uint8_t(1u << c);
        p[c] = static_cast<uint8_t>(channels[c] < 0 ? 0 : channels[c]);
    }
    // Alpha 255 takes the pixel out of the "any" state in which a new picture starts.
    p[3] = 255;
    // The masks are allocated at the first left-out channel. From then on each Set stores its
    // mask, 0 included, so setting a pixel again in full clears its earlier marks.
    if (skip && skipped.empty()) skipped.assign(size_t(width) * height, 0);
    if (!skipped.empty()) skipped[size_t(y) * width + x] = skip;
}

void Picture::Fill(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, Rgb color) {
    for (uint32_t y = y0; y < y1; ++y)
        for (uint32_t x = x0; x < x1; ++x) Set(x, y, color);
}

Picture ReadBack(Platform::GraphicsDevice& device) {
    Picture picture;
    if (!device.ReadBackBuffer(picture.width, picture.height, picture.rgba)) {
        // ADD_FAILURE does not end the test; the caller goes on with an empty picture, which
        // SameSize rejects against an expected one that has pixels.
        ADD_FAILURE() << "cannot read the back buffer: " << device.LastError();
        return Picture();
    }
    return picture;
}

std::string PixelFailureFolder() {
    std::string base = "testtmp";
    if (const char* t = std::getenv("KX_TEST_TMP"); t && *t) base = t;
    return base + "/pixel-failures";
}

namespace {

std::string FailureStem(const std::string& label) {
    std::string name = "picture";
    // Outside a running test there is no test info, and the name stays "picture".
    if (const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info())
        name = std::string(info->test_suite_name()) + "." + info->name();
    if (!label.empty()) name += "-" + label;
    // Parameterised names carry "/".
    for (char& c : name)
        if (c == '/' || c == ' ') c = '_';
    // The folder goes in front only now, so its own slashes survive the replacement: test
    // "Blend/0" of suite "Draw" with label "late" becomes "Draw.Blend_0-late".
    return PixelFailureFolder() + "/" + name;
}

std::string Describe(const uint8_t* p, bool alpha) {
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) +
           (alpha ? ", alpha " + std::to_string(p[3]) : std::string()) + ")";
}

// The pixels `off` finds wrong, the first few of them described in `why`.
template <class Off>
size_t CountDifferences(const Picture& expected, const Picture& actual, bool alpha, std::ostringstream& why, Off off) {
    // Counts all wrong pixels but describes only the first five, bottom row first, so a wholly
    // wrong frame still gives a short message.
    size_t wrong = 0;
    for (uint32_t y = 0; y < expected.height; ++y)
        for (uint32_t x = 0; x < expected.width; ++x) {
            if (!off(x, y)) continue;
            if (wrong++ < 5)
                why << "\n  at (" << x << ", " << y << ") " << Describe(actual.At(x, y), alpha) << ", expected "
                    << Describe(expected.At(x, y), alpha);
        }
    return wrong;
}

::testing::AssertionResult Mismatch(std::ostringstream& why, const Picture& expected, const Picture& actual,
                                    const std::string& label) {
    const std::string stem = FailureStem(label);
    Platform::CreateFolders(PixelFailureFolder());
    // WritePng returns false for a picture without pixels or with too few bytes, so a size
    // mismatch can end here without both files.
    const bool saved = WritePng(stem + "-expected.png", expected) && WritePng(stem + "-actual.png", actual);
    why << "\n  pictures: " << (saved ? stem + "-expected.png and -actual.png" : "could not be written to " + stem);
    return ::testing::AssertionFailure() << why.str();
}

bool SameSize(std::ostringstream& why, const Picture& expected, const Picture& actual) {
    // The byte count is checked too, as At does no bounds check: a 2 x 3 picture must hold 24
    // bytes.
    if (expected.width == actual.width && expected.height == actual.height &&
        actual.rgba.size() == size_t(actual.width) * actual.height * 4)
        return true;
    why << "the picture is " << actual.width << " x " << actual.height << ", expected " << expected.width << " x "
        << expected.height;
    return false;
}

}  // namespace

::testing::AssertionResult MatchesPicture(const Picture& expected, const Picture& actual, int tolerance,
                                          size_t outliers, const std::string& label) {
    std::ostringstream why;
    if (!SameSize(why, expected, actual)) return Mismatch(why, expected, actual, label);
    const size_t wrong = CountDifferences(expected, actual, false, why, [&](uint32_t x, uint32_t y) {
        const uint8_t* e = expected.At(x, y);
        const uint8_t* a = actual.At(x, y);
        if (e[3] == 0) return false;
        const uint8_t skip = expected.SkippedChannels(x, y);
        bool off = false;
        // The tolerance is inclusive: with 2, an expected 100 accepts 98 to 102. A channel whose
        // mask bit is set cannot make the pixel wrong.
        for (int c = 0; c < 3; ++c) off |= (skip & (1u << c)) == 0 && std::abs(int(e[c]) - int(a[c])) > tolerance;
        return off;
    });
    // Outliers are counted in pixels, so one with three wrong channels counts once.
    if (wrong <= outliers) return ::testing::AssertionSuccess();
    why << "\n  " << wrong << " pixels differ by more than " << tolerance << " (" << outliers << " allowed)";
    return Mismatch(why, expected, actual, label);
}

::testing::AssertionResult MatchesPixel(const Picture& actual, uint32_t x, uint32_t y, Rgb expected,
                                        int tolerance) {
    if (x >= actual.width || y >= actual.height)
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") lies outside the " << actual.width
                                             << " x " << actual.height << " picture";
    // The other pixels keep alpha 0 and are skipped, which leaves (x, y) as the one pixel
    // compared.
    Picture one(actual.width, actual.height);
    one.Set(x, y, expected);
    return MatchesPicture(one, actual, tolerance, 0, "at-" + std::to_string(x) + "-" + std::to_string(y));
}

::testing::AssertionResult SamePicture(const Picture& expected, const Picture& actual, const std::string& label) {
    std::ostringstream why;
    if (!SameSize(why, expected, actual)) return Mismatch(why, expected, actual, label);
    // Unlike MatchesPicture, this ignores the "any" marks: a pixel with alpha 0 must match as
    // well.
    const size_t wrong = CountDifferences(expected, actual, true, why, [&](uint32_t x, uint32_t y) {
        const uint8_t* e = expected.At(x, y);
        return !std::equal(e, e + 4, actual.At(x, y));
    });
    if (wrong == 0) return ::testing::AssertionSuccess();
    why << "\n  " << wrong << " pixels differ";
    return Mismatch(why, expected, actual, label);
}

bool WritePng(const std::string& path, const Picture& picture) {
    if (picture.width == 0 || picture.height == 0 || picture.rgba.size() < size_t(picture.width) * picture.height * 4)
        return false;
    // Opened before setjmp, so the error return below still closes the file.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng reports a write error by jumping back here, with setjmp returning non-zero. `png` and
    // `info` are not changed after this point, so both can still be destroyed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows go out from height - 1 down to 0, because the picture holds its bottom row first and
    // PNG its top row. The test comes before the decrement, so the unsigned counter does not wrap
    // inside the loop.
    for (uint32_t row = picture.height; row-- > 0;)
        png_write_row(png, picture.At(0, row));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The deleter drops fclose's result, so the flush is what shows that buffered bytes could not
    // be written.
    return std::fflush(file.get()) == 0;
}

bool ReadPng(const std::string& path, Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // libpng converts the file's own pixel format to four 8-bit channels, the layout Picture uses.
    image.format = PNG_FORMAT_RGBA;
    Picture read(image.width, image.height);
    // A negative stride stores the file's top row last: bottom row first.
    const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    if (!png_image_finish_read(&image, nullptr, read.rgba.data(), stride, nullptr)) {
        png_image_free(&image);
        return false;
    }
    // The caller's picture is replaced only after a complete read; a failure leaves it as it was.
    picture = std::move(read);
    return true;
}

}  // namespace TestSupport
