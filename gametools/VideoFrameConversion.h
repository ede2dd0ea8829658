#pragma once
// The integer YUV to BGRA conversion of the video player's pictures, apart
// from the player so that its cost can be measured on its own.

#include <theora/theora.h>

#include <cstdint>

namespace Kestrix {
class Image;
}

namespace GameTools {

struct VideoFrameSources {
    // The colour picture; null when the colour is the still image.
    const yuv_buffer* colour = nullptr;
    const Kestrix::Image* colourImage = nullptr;
    // Alpha from this picture's brightness, read from alphaOffset across.
    const yuv_buffer* alpha = nullptr;
    int alphaOffset = 0;
    // The colour picture's right half is its own alpha.
    bool alphaInRightHalf = false;
    const Kestrix::Image* mask = nullptr;
    uint32_t videoWidth = 0;
    uint32_t videoHeight = 0;
};

// Writes the picture upright into the top left of the 32-bit target.
void ConvertVideoFrame(const VideoFrameSources& sources, Kestrix::Image& target);

}  // namespace GameTools
