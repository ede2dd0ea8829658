#pragma once
// Pictures from the engine's own images, for pixel tests that read a frame
// back through the render system (GetScreenImage) rather than the device.

#include "tools/testsupport/Picture.h"

namespace Kestrix {
class Image;
class RenderSystem;
}  // namespace Kestrix

namespace TestSupport {

// An RGB or RGBA image (bottom row first, as both keep it); an empty picture
// and a test failure for any other layout.
Picture PictureOf(const Kestrix::Image& image);

// The render system's screen image as a picture.
Picture ReadScreenImage(Kestrix::RenderSystem& renderSystem);

}  // namespace TestSupport
