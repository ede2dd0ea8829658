#pragma once
// Where the game's picture goes on a screen of another size: as large as it
// fits without changing its shape, centred, with bars where the shapes
// differ; or, asked to fill the screen (the wide choice), the whole screen,
// stretched to its shape. A full-screen window covers the whole display while the game keeps
// drawing at its own mode size; the graphics device scales the picture into
// this rectangle and the window maps the pointer back through it, so both
// agree to the pixel. Header-only: the window and the graphics device are
// separate libraries.

#include "platform/window/Window.h"

#include <cstdint>

namespace Platform {

// The rectangle of the picture on the screen, in screen pixels from the
// top-left. A size of zero on either side, or `fill`, gives the whole screen.
inline Rectangle FitPicture(int32_t screenWidth, int32_t screenHeight, int32_t pictureWidth,
                            int32_t pictureHeight, bool fill = false) {
    if (fill || screenWidth <= 0 || screenHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0)
        return {0, 0, screenWidth, screenHeight};
    const int64_t sw = screenWidth, sh = screenHeight, pw = pictureWidth, ph = pictureHeight;
    int64_t width = sw;
    int64_t height = sh;
    if (sw * ph > sh * pw) {
        width = (sh * pw + ph / 2) / ph;  // bars left and right
    } else if (sw * ph < sh * pw) {
        height = (sw * ph + pw / 2) / pw;  // bars above and below
    }
    const int32_t left = static_cast<int32_t>((sw - width) / 2);
    const int32_t top = static_cast<int32_t>((sh - height) / 2);
    return {left, top, left + static_cast<int32_t>(width), top + static_cast<int32_t>(height)};
}

namespace PictureFitDetail {
inline int64_t FloorDivide(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
}  // namespace PictureFitDetail

// A screen point to the picture's pixel under it; points on the bars land
// outside 0..width or 0..height, on the side of their bar.
inline void ScreenToPicture(const Rectangle& fit, int32_t pictureWidth, int32_t pictureHeight, int32_t& x,
                            int32_t& y) {
    const int64_t w = fit.right - fit.left;
    const int64_t h = fit.bottom - fit.top;
    if (w <= 0 || h <= 0) return;
    x = static_cast<int32_t>(PictureFitDetail::FloorDivide((static_cast<int64_t>(x) - fit.left) * pictureWidth, w));
    y = static_cast<int32_t>(PictureFitDetail::FloorDivide((static_cast<int64_t>(y) - fit.top) * pictureHeight, h));
}

// A picture pixel to the first screen pixel that shows it, so that the way
// back gives the same picture pixel wherever the picture is enlarged.
inline void PictureToScreen(const Rectangle& fit, int32_t pictureWidth, int32_t pictureHeight, int32_t& x,
                            int32_t& y) {
    if (pictureWidth <= 0 || pictureHeight <= 0) return;
    const int64_t w = fit.right - fit.left;
    const int64_t h = fit.bottom - fit.top;
    x = fit.left + static_cast<int32_t>(-PictureFitDetail::FloorDivide(-static_cast<int64_t>(x) * w, pictureWidth));
    y = fit.top + static_cast<int32_t>(-PictureFitDetail::FloorDivide(-static_cast<int64_t>(y) * h, pictureHeight));
}

}  // namespace Platform
