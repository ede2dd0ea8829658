/*
 * Turns an engine image into a test Picture, widening three-byte pixels to four; a screen read
 * fills a local image and goes through the same conversion.
 */
#include "tools/testsupport/engine/ScreenImage.h"

#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/images/Image.h"

namespace TestSupport {

Picture PictureOf(const Kestrix::Image& image) {
    const uint32_t bytes = image.GetBytesPerPixel();
    // Pixel size and layout are checked separately, because the loop trusts both: an image marked
    // RGB with two bytes per pixel is refused here.
    if (!image.pixels || (bytes != 3 && bytes != 4) ||
        (image.layout != Kestrix::LayoutRGB && image.layout != Kestrix::LayoutRGBA)) {
        ADD_FAILURE() << "no RGB or RGBA picture: " << image.width << " x " << image.height << ", "
                      << image.bitsPerPixel << " bits, layout " << image.layout;
        return Picture();
    }
    Picture picture(image.width, image.height);
    for (uint32_t y = 0; y < image.height; ++y) {
        const uint8_t* from = image.GetRow(y);
        for (uint32_t x = 0; x < image.width; ++x, from += bytes) {
            uint8_t* to = picture.At(x, y);
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            // Three-byte pixels carry no alpha, so they come out opaque.
            to[3] = bytes == 4 ? from[3] : 255;
        }
    }
    return picture;
}

Picture ReadScreenImage(Kestrix::RenderSystem& renderSystem) {
    Kestrix::Image image;
    renderSystem.GetScreenImage(image);
    return PictureOf(image);
}

}  // namespace TestSupport
