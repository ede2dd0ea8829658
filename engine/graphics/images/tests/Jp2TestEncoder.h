/*
 * Copies interleaved 8-bit samples into OpenJPEG's one-plane-per-component image, runs the start,
 * encode and end calls in that order, and gathers the output in memory through three stream
 * callbacks. The callbacks share one Sink, whose position is where the next write lands, so the
 * Sink has to outlive the stream. If a step of the compression fails, the caller gets an empty
 * string.
 */
#pragma once
// Encodes small JPEG 2000 pictures for tests with OpenJPEG's own encoder,
// losslessly, as a JP2 file or a bare codestream.

#include <openjpeg.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ImageTests {

namespace Jp2Detail {

// A file in memory: the JP2 writer seeks back to fill in box lengths.
struct Sink {
    std::string bytes;
    size_t position = 0;
};

inline OPJ_SIZE_T Write(void* buffer, OPJ_SIZE_T count, void* user)
{
    Sink& sink = *static_cast<Sink*>(user);
    // Grows only when the write passes the end, so filling in 4 bytes at position 0 of a 100-byte
    // sink keeps the other 96.
    if (sink.position + count > sink.bytes.size()) sink.bytes.resize(sink.position + count);
    std::memcpy(&sink.bytes[sink.position], buffer, count);
    sink.position += count;
    return count;
}
inline OPJ_OFF_T Skip(OPJ_OFF_T count, void* user)
{
    Sink& sink = *static_cast<Sink*>(user);
    // A negative count wraps as size_t and the sum wraps back: from 100, a skip of -4 gives 96.
    sink.position += static_cast<size_t>(count);
    if (sink.position > sink.bytes.size()) sink.bytes.resize(sink.position);
    return count;
}
inline OPJ_BOOL Seek(OPJ_OFF_T position, void* user)
{
    Sink& sink = *static_cast<Sink*>(user);
    sink.position = static_cast<size_t>(position);
    if (sink.position > sink.bytes.size()) sink.bytes.resize(sink.position);
    return OPJ_TRUE;
}

}  // namespace Jp2Detail

// `samples` holds width * height * components 8-bit values, rows top-down.
inline std::string EncodeJp2(uint32_t width, uint32_t height, uint32_t components,
                             const std::vector<uint8_t>& samples, bool boxed = true)
{
    std::vector<opj_image_cmptparm_t> parts(components);
    for (opj_image_cmptparm_t& part : parts) {
        std::memset(&part, 0, sizeof part);
        part.dx = part.dy = 1;
        part.w = width;
        part.h = height;
        part.prec = 8;
    }
    const OPJ_COLOR_SPACE space = components >= 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY;
    opj_image_t* image = opj_image_create(components, parts.data(), space);
    image->x1 = width;
    image->y1 = height;
    for (uint32_t c = 0; c < components; ++c) {
        // Alpha is component 1 of two or component 3 of four; one or three components have none.
        if (components == 2 ? c == 1 : c == 3) image->comps[c].alpha = 1;
        for (size_t i = 0; i < size_t(width) * height; ++i) image->comps[c].data[i] = samples[i * components + c];
    }
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    // A single resolution means no wavelet halving, so pictures of a few pixels can be encoded;
    // the library's default of several resolutions needs larger ones.
    parameters.numresolution = 1;
    parameters.tcp_numlayers = 1;
    // Rate 0 sets no size limit on the one quality layer, which keeps the coding lossless.
    parameters.tcp_rates[0] = 0;
    parameters.cp_disto_alloc = 1;
    opj_codec_t* codec = opj_create_compress(boxed ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    opj_setup_encoder(codec, &parameters, image);
    Jp2Detail::Sink out;
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
    opj_stream_set_write_function(stream, Jp2Detail::Write);
    opj_stream_set_skip_function(stream, Jp2Detail::Skip);
    opj_stream_set_seek_function(stream, Jp2Detail::Seek);
    opj_stream_set_user_data(stream, &out, nullptr);
    const bool ok = opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
                    opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    return ok ? out.bytes : std::string();
}

}  // namespace ImageTests
