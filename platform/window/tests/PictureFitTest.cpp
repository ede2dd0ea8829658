// The game's 1024 x 768 picture on screens of other sizes: where it goes, and
// how the pointer comes back to the picture's pixels.

#include "platform/window/PictureFit.h"

#include <gtest/gtest.h>

using Platform::FitPicture;
using Platform::PictureToScreen;
using Platform::Rectangle;
using Platform::ScreenToPicture;

namespace {

constexpr int32_t kW = 1024;
constexpr int32_t kH = 768;

std::string Describe(const Rectangle& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " .. " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

}  // namespace

TEST(PictureFit, FillsTheScreenKeepingItsShapeWithBarsWhereTheShapesDiffer) {
    const struct {
        int32_t screenW, screenH;
        Rectangle fit;
    } cases[] = {
        {1024, 768, {0, 0, 1024, 768}},      // the same size: as it is
        {1280, 1024, {0, 32, 1280, 992}},    // 5:4: bars above and below
        {1920, 1080, {240, 0, 1680, 1080}},  // 16:9: bars left and right
        {1366, 768, {171, 0, 1195, 768}},    // an odd margin goes to the right
        {1600, 1200, {0, 0, 1600, 1200}},    // 4:3, larger: no bars
        {800, 600, {0, 0, 800, 600}},        // smaller: scaled down
        {1280, 800, {106, 0, 1173, 800}},    // 16:10: width rounded to the nearest pixel
        {768, 1024, {0, 224, 768, 800}},     // a screen on its side
        {0, 768, {0, 0, 0, 768}},            // no screen: nothing to scale
    };
    for (const auto& c : cases) {
        const Rectangle fit = FitPicture(c.screenW, c.screenH, kW, kH);
        EXPECT_EQ(Describe(fit), Describe(c.fit)) << c.screenW << "x" << c.screenH;
    }
    // No picture size: the screen as it is.
    EXPECT_EQ(Describe(FitPicture(1280, 1024, 0, 768)), Describe({0, 0, 1280, 1024}));
    // Asked to fill (the wide choice): the whole screen, whatever its shape,
    // and the pointer comes back stretched.
    const Rectangle wide = FitPicture(1920, 1080, kW, kH, true);
    EXPECT_EQ(Describe(wide), Describe({0, 0, 1920, 1080}));
    int32_t x = 1919, y = 0;
    ScreenToPicture(wide, kW, kH, x, y);
    EXPECT_EQ(x, 1023);
    EXPECT_EQ(y, 0);
}

TEST(PictureFit, ThePointerMapsToThePicturesPixelsAndTheBarsLieOutside) {
    const struct {
        int32_t screenW, screenH;
        int32_t x, y;    // on the screen
        int32_t px, py;  // in the picture
    } cases[] = {
        {1280, 1024, 0, 32, 0, 0},          // the picture's top-left corner
        {1280, 1024, 1279, 991, 1023, 767},  // its bottom-right pixel
        {1280, 1024, 640, 512, 512, 384},    // the middle
        {1280, 1024, 640, 31, 512, -1},      // the bar above, just outside
        {1280, 1024, 640, 0, 512, -26},
        {1280, 1024, 640, 992, 512, 768},    // the bar below
        {1920, 1080, 240, 0, 0, 0},
        {1920, 1080, 1680, 1080, 1024, 768},  // the far corner, outside
        {1920, 1080, 239, 540, -1, 384},      // the left bar
        {1024, 768, 100, 700, 100, 700},      // the same size: unchanged
        {800, 600, 799, 599, 1022, 766},      // scaled down
    };
    for (const auto& c : cases) {
        const Rectangle fit = FitPicture(c.screenW, c.screenH, kW, kH);
        int32_t x = c.x, y = c.y;
        ScreenToPicture(fit, kW, kH, x, y);
        EXPECT_EQ(x, c.px) << c.screenW << "x" << c.screenH << " at " << c.x << "," << c.y;
        EXPECT_EQ(y, c.py) << c.screenW << "x" << c.screenH << " at " << c.x << "," << c.y;
    }
}

TEST(PictureFit, AWarpedPointerComesBackToThePixelItWasSentTo) {
    for (const auto& screen : {std::pair<int32_t, int32_t>{1280, 1024}, {1920, 1080}, {1366, 768}, {1024, 768}}) {
        const Rectangle fit = FitPicture(screen.first, screen.second, kW, kH);
        for (int32_t p = 0; p < kW; ++p) {
            int32_t x = p, y = p * kH / kW;
            PictureToScreen(fit, kW, kH, x, y);
            EXPECT_GE(x, fit.left);
            EXPECT_LT(x, fit.right);
            ScreenToPicture(fit, kW, kH, x, y);
            ASSERT_EQ(x, p) << screen.first << "x" << screen.second;
            ASSERT_EQ(y, p * kH / kW) << screen.first << "x" << screen.second;
        }
    }
}
