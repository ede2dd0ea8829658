/*
 * Decodes a JPEG 2000 picture held in memory into an Image by driving OpenJPEG through callbacks
 * over a cursor on the bytes. ReadJP2 picks the codec from the leading bytes, wires up messages
 * and stream, reads the header and checks its geometry before any decoding. With pixels wanted it
 * then decodes, checks the component planes and has CopyPixels bring each sample to a byte through
 * ToByte. Failures leave by Refuse, which throws, so the OpenJPEG handles sit in unique_ptrs. Each
 * refusal comes before Image::Create, so a refused picture leaves the caller's image as it was.
 */
#include "engine/graphics/images/ImageReaderJP2.h"

#include "engine/core/Error.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/images/Image.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace Kestrix {

namespace {

const uint8_t kBoxMark[] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
const uint8_t kCodestreamMark[] = {0xFF, 0x4F, 0xFF, 0x51};

// A cursor over bytes it does not own. The callbacks keep position at or below size, which lets
// them compute size - position in unsigned arithmetic without wrapping.
struct Source {
    const uint8_t* data;
    uint64_t size;
    uint64_t position;
};

OPJ_SIZE_T ReadSource(void* buffer, OPJ_SIZE_T count, void* user)
{
    Source& s = *static_cast<Source*>(user);
    // OpenJPEG takes -1, not 0, as the end of the stream. A short read near the end is normal:
    // with 10 bytes left and 4096 asked for, 10 are copied and returned.
    if (s.position >= s.size) return static_cast<OPJ_SIZE_T>(-1);
    const uint64_t n = std::min<uint64_t>(count, s.size - s.position);
    std::memcpy(buffer, s.data + s.position, static_cast<size_t>(n));
    s.position += n;
    return static_cast<OPJ_SIZE_T>(n);
}

OPJ_OFF_T SkipSource(OPJ_OFF_T count, void* user)
{
    Source& s = *static_cast<Source*>(user);
    if (count < 0) return -1;
    // The skip is cut at the end of the data, and the distance really moved is returned.
    const uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(count), s.size - s.position);
    s.position += n;
    return static_cast<OPJ_OFF_T>(n);
}

OPJ_BOOL SeekSource(OPJ_OFF_T position, void* user)
{
    Source& s = *static_cast<Source*>(user);
    // Seeking to exactly size is allowed and leaves the cursor at the end, where the next read
    // reports the end of the stream.
    if (position < 0 || static_cast<uint64_t>(position) > s.size) return OPJ_FALSE;
    s.position = static_cast<uint64_t>(position);
    return OPJ_TRUE;
}

// OpenJPEG reports through callbacks; the reader only needs to know that it
// failed, and keeps the last text for the message.
void KeepMessage(const char* text, void* user)
{
    *static_cast<std::string*>(user) = text != nullptr ? text : "";
}

void IgnoreMessage(const char*, void*) {}

struct CodecDeleter {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamDeleter {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageDeleter {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};

[[noreturn]] void Refuse(const std::string& path, const std::string& why)
{
    throw FileError(L"Incorrect '" + ShownPath(path) + L"' JPEG 2000 picture: " +
                    ConvertNarrowToWide(why.c_str()));
}

// Brings a sample of any accepted precision to 0..255.
uint8_t ToByte(int32_t value, const opj_image_comp_t& component)
{
    int64_t v = value;
    // Signed samples are centred on zero, so half the range is added first: at 8 bits, -128
    // becomes 0 and 127 becomes 255.
    if (component.sgnd) v += int64_t(1) << (component.prec - 1);
    // Deep samples drop their low bits, so 4095 at 12 bits gives 4095 >> 4 = 255. Shallow ones are
    // scaled so that their maximum reaches full white: 7 at 4 bits gives 7 * 255 / 15 = 119, and 1
    // at 1 bit gives 255.
    if (component.prec > 8) v >>= (component.prec - 8);
    else if (component.prec < 8) v = v * 255 / ((int64_t(1) << component.prec) - 1);
    // A decoded value can lie outside its declared range; without the clamp 260 would wrap to 4
    // instead of staying at 255.
    return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255));
}

}  // namespace

bool IsJP2(const uint8_t* data, uint32_t size)
{
    // The size is tested before each memcmp, so a buffer shorter than a mark is never read past
    // its end.
    return (size >= sizeof kBoxMark && std::memcmp(data, kBoxMark, sizeof kBoxMark) == 0) ||
           (size >= sizeof kCodestreamMark && std::memcmp(data, kCodestreamMark, sizeof kCodestreamMark) == 0);
}

namespace {

// The decoded components into the picture's rows, bottom row first; grey
// with alpha is spread over red, green and blue.
void CopyPixels(const opj_image_t& picture, Image& image, uint32_t bytes)
{
    const uint32_t width = picture.x1 - picture.x0;
    const uint32_t height = picture.y1 - picture.y0;
    const uint32_t components = picture.numcomps;
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = image.GetRow(height - 1 - y);
        for (uint32_t x = 0; x < width; ++x) {
            // The planes are stored top row first without row padding, so one index serves all
            // components.
            const size_t at = static_cast<size_t>(y) * width + x;
            uint8_t* pixel = row + static_cast<size_t>(x) * bytes;
            if (components == 2) {
                pixel[0] = pixel[1] = pixel[2] = ToByte(picture.comps[0].data[at], picture.comps[0]);
                pixel[3] = ToByte(picture.comps[1].data[at], picture.comps[1]);
            } else {
                for (uint32_t c = 0; c < components; ++c)
                    pixel[c] = ToByte(picture.comps[c].data[at], picture.comps[c]);
            }
        }
    }
}

}  // namespace

bool ReadJP2(const std::string& path, const uint8_t* data, uint32_t size, Image& image, bool withPixels)
{
    if (!IsJP2(data, size)) Refuse(path, "no JPEG 2000 mark");
    // IsJP2 has already accepted one of the two marks, so anything not boxed is a bare codestream.
    const bool boxed = size >= sizeof kBoxMark && std::memcmp(data, kBoxMark, sizeof kBoxMark) == 0;
    std::unique_ptr<opj_codec_t, CodecDeleter> codec(opj_create_decompress(boxed ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
    if (!codec) Refuse(path, "no decoder");
    // The text used when OpenJPEG fails without reporting an error of its own.
    std::string error = "damaged";
    opj_set_error_handler(codec.get(), KeepMessage, &error);
    opj_set_warning_handler(codec.get(), IgnoreMessage, nullptr);
    opj_set_info_handler(codec.get(), IgnoreMessage, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec.get(), &parameters)) Refuse(path, error);

    // Declared before the stream, so it outlives it; the stream gets a pointer to this local and
    // no function to free it.
    Source source{data, size, 0};
    std::unique_ptr<opj_stream_t, StreamDeleter> stream(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE));
    if (!stream) Refuse(path, "no stream");
    opj_stream_set_read_function(stream.get(), ReadSource);
    opj_stream_set_skip_function(stream.get(), SkipSource);
    opj_stream_set_seek_function(stream.get(), SeekSource);
    opj_stream_set_user_data(stream.get(), &source, nullptr);
    opj_stream_set_user_data_length(stream.get(), size);

    opj_image_t* header = nullptr;
    const bool headerRead = opj_read_header(stream.get(), codec.get(), &header) != 0;
    // Ownership is taken before the result is tested, so an image handed back by a failed header
    // read is released too.
    std::unique_ptr<opj_image_t, ImageDeleter> picture(header);
    if (!headerRead || !picture) Refuse(path, error);
    const uint32_t width = picture->x1 - picture->x0;
    const uint32_t height = picture->y1 - picture->y0;
    const uint32_t components = picture->numcomps;
    // The unsigned subtractions above wrap if the corners are reversed; this test refuses that
    // before width or height is used.
    if (picture->x1 <= picture->x0 || picture->y1 <= picture->y0) Refuse(path, "empty");
    if (components < 1 || components > 4) Refuse(path, std::to_string(components) + " components");
    for (uint32_t c = 0; c < components; ++c) {
        const opj_image_comp_t& component = picture->comps[c];
        // A subsampled plane would be smaller than the picture and could not share its sample
        // index.
        if (component.dx != 1 || component.dy != 1) Refuse(path, "subsampled components");
        if (component.prec < 1 || component.prec > 16) Refuse(path, "samples of " + std::to_string(component.prec) + " bits");
    }
    // Grey with alpha becomes RGBA; the others keep their count.
    const uint32_t bits = components == 1 ? 8 : components == 3 ? 24 : 32;
    if (!Image::IsSaneSize(width, height, bits)) Refuse(path, std::to_string(width) + " x " + std::to_string(height));
    if (!withPixels) {
        image.Create(width, height, bits, false, 0, LayoutNone);
        return true;
    }

    if (!opj_decode(codec.get(), stream.get(), picture.get()) || !opj_end_decompress(codec.get(), stream.get()))
        Refuse(path, error);
    for (uint32_t c = 0; c < components; ++c) {
        const opj_image_comp_t& component = picture->comps[c];
        // CopyPixels indexes the planes by the picture's width and height without checks of its
        // own, so a missing or smaller plane must be refused here.
        if (component.data == nullptr || component.w != width || component.h != height)
            Refuse(path, "a component of another size");
    }

    image.Create(width, height, bits, true, 0, LayoutNone);
    CopyPixels(*picture, image, bits / 8);
    return true;
}

}  // namespace Kestrix
