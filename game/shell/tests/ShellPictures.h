#pragma once
// Pictures and clips the shell's tests write into their data folder: JPEG
// pictures encoded by libjpeg, Theora clips made by ffmpeg.

#include "tools/testsupport/Picture.h"
#include "tools/testsupport/scene/SceneTestWorld.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace ShellTests {

// The picture's rows top first, at the best quality, colour not subsampled.
inline std::string EncodeJpeg(const TestSupport::Picture& picture) {
    std::vector<uint8_t> rgb(size_t(picture.width) * picture.height * 3);
    for (uint32_t row = 0; row < picture.height; ++row) {
        for (uint32_t x = 0; x < picture.width; ++x) {
            // Picture counts rows from the bottom.
            const uint8_t* p = picture.At(x, picture.height - 1 - row);
            uint8_t* out = &rgb[(size_t(row) * picture.width + x) * 3];
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
        }
    }
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &bytes, &size);
    info.image_width = picture.width;
    info.image_height = picture.height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    // Full colour resolution: a one-pixel line keeps its colour.
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &rgb[size_t(info.next_scanline) * picture.width * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<const char*>(bytes), size);
    std::free(bytes);
    return out;
}

// A Theora clip of a flat colour; false when ffmpeg could not make it.
inline bool MakeClip(const std::string& path, const std::string& colour, const std::string& size, double seconds) {
    const std::string command = "ffmpeg -nostdin -loglevel error -y -f lavfi -i 'color=c=" + colour +
                                ":size=" + size + ":rate=10' -t " + std::to_string(seconds) +
                                " -c:v libtheora -q:v 8 -g 4 '" + path + "'";
    return std::system(command.c_str()) == 0;
}

// The real OpenGL device over a 1024 x 768 design area, one GUI unit per pixel.
inline SceneTests::WorldOptions FullScreen() {
    SceneTests::WorldOptions options;
    options.device = SceneTests::Device::OpenGL;
    options.width = 1024;
    options.height = 768;
    return options;
}

// Four quarters in a one-pixel white frame: a picture cut, shifted, scaled
// or flipped by a row shows at once.
inline TestSupport::Picture FramedQuarters(uint32_t width, uint32_t height) {
    const TestSupport::Rgb topLeft{220, 40, 40}, topRight{40, 200, 60}, bottomLeft{40, 60, 220},
        bottomRight{230, 210, 40}, white{255, 255, 255};
    TestSupport::Picture picture(width, height);
    picture.Fill(0, height / 2, width / 2, height, topLeft);
    picture.Fill(width / 2, height / 2, width, height, topRight);
    picture.Fill(0, 0, width / 2, height / 2, bottomLeft);
    picture.Fill(width / 2, 0, width, height / 2, bottomRight);
    picture.Fill(0, 0, width, 1, white);
    picture.Fill(0, height - 1, width, height, white);
    picture.Fill(0, 0, 1, height, white);
    picture.Fill(width - 1, 0, width, height, white);
    return picture;
}

}  // namespace ShellTests
