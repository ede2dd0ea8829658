/*
 * Makes sound fixtures in memory: a sine as interleaved 16-bit samples, and such samples encoded
 * into the bytes of an Ogg file. The encoder is set up first, then come the three header packets,
 * then the audio in steps, and last an empty write that ends the stream. Finished packets are
 * drained into pages after each write.
 */
#include "engine/sound/tests/OggEncoder.h"

#include <vorbis/vorbisenc.h>

#include <cmath>

namespace SoundTest {

std::vector<int16_t> SineSamples(int channels, int rate, double hz, double seconds, double amplitude) {
    // Rounded to whole frames: 0.5 seconds at 22050 give 11025 frames, which is 22050 values in
    // stereo.
    const size_t frames = static_cast<size_t>(std::lround(seconds * rate));
    std::vector<int16_t> out(frames * channels);
    for (size_t i = 0; i < frames; ++i) {
        // The result is not clamped, so the amplitude must stay within 32767.
        const double v = amplitude * std::sin(2.0 * 3.14159265358979323846 * hz * static_cast<double>(i) / rate);
        for (int c = 0; c < channels; ++c) out[i * channels + c] = static_cast<int16_t>(std::lround(v));
    }
    return out;
}

namespace {

void AppendPage(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), page.header_len);
    out.append(reinterpret_cast<const char*>(page.body), page.body_len);
}

}  // namespace

std::string EncodeOggVorbis(const std::vector<int16_t>& samples, int channels, int rate, float quality) {
    std::string out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        vorbis_info_clear(&info);
        // Settings the encoder refuses give an empty string.
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 7);

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // Flushing ends the header page here, so the audio starts on a fresh one as Ogg Vorbis
    // requires.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

    const size_t frames = samples.size() / channels;
    const size_t step = 4096;
    // Pageout hands over only pages that are full enough; the flush at the end writes the rest.
    auto drain = [&]() {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) AppendPage(out, page);
            }
        }
    };
    for (size_t done = 0; done < frames; done += step) {
        // The last step takes what is left: 11025 frames go in as 4096, 4096 and 2833.
        const size_t n = std::min(step, frames - done);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
        for (size_t i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(done + i) * channels + c] / 32768.0f;
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        drain();
    }
    // Zero frames mark the end, which lets the encoder release its last blocks.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    // Cleared last, because the encoder state refers to it.
    vorbis_info_clear(&info);
    return out;
}

}  // namespace SoundTest
