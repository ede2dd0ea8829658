/*
 * Supplies the sound tests with WAV files whose samples they know and with a headless engine to
 * play them in. MakeWav puts a file together from Chunk pieces, and PcmBytes and PcmSamples turn
 * 16-bit samples into bytes and back. SoundEnvironment starts the engine and keeps pointers to the
 * parts it owns.
 */
#include "engine/sound/tests/SoundTestSupport.h"

#include "tools/testsupport/ByteWriter.h"

namespace SoundTest {
namespace {

using Bytes = TestSupport::ByteWriter;

}  // namespace

std::string Chunk(const char* id, const std::string& body) {
    Bytes out;
    out.Raw(id, 4).U32(static_cast<uint32_t>(body.size())).Raw(body);
    // The size written above leaves the pad byte out: a body of 3 bytes says 3 but takes 4.
    if (body.size() & 1) out.U8(0);
    return out.data;
}

std::string MakeWav(uint16_t channels, uint32_t rate, uint16_t bits, const std::string& pcm,
                    const std::string& before, const std::string& between, uint16_t tag) {
    // Bytes per frame: 2 channels of 16 bits give 4, so 44100 Hz makes 176400 bytes a second.
    const uint16_t block = static_cast<uint16_t>(channels * bits / 8);
    const std::string fmt = Bytes().U16(tag).U16(channels).U32(rate).U32(rate * block).U16(block).U16(bits).data;
    const std::string body = "WAVE" + before + Chunk("fmt ", fmt) + between + Chunk("data", pcm);
    // The RIFF size counts "WAVE" and the chunks, not the 8 bytes in front of them.
    return Bytes().Raw("RIFF").U32(static_cast<uint32_t>(body.size())).Raw(body).data;
}

std::string PcmBytes(const std::vector<int16_t>& samples) {
    Bytes out;
    for (int16_t s : samples) out.U16(static_cast<uint16_t>(s));
    return out.data;
}

std::vector<int16_t> PcmSamples(const std::string& bytes) {
    // An odd last byte is dropped: 5 bytes give 2 samples.
    std::vector<int16_t> out(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    return out;
}

namespace {

TestSupport::HeadlessOptions Options(bool withSound, bool deviceFollowsClock) {
    TestSupport::HeadlessOptions options;
    options.sound = withSound ? TestSupport::SoundKind::Null : TestSupport::SoundKind::None;
    options.soundFollowsClock = deviceFollowsClock;
    return options;
}

}  // namespace

SoundEnvironment::SoundEnvironment(bool withSound, bool deviceFollowsClock)
    : engine(Options(withSound, deviceFollowsClock)),
      log(&engine.Log()),
      timers(&engine.Timers()),
      files(&engine.Files()),
      system(engine.Sound()),
      manager(engine.Sounds()),
      device(engine.AudioDevice()) {}

void SoundEnvironment::Frame() {
    system->Refresh();
    manager->Update(true);
}

}  // namespace SoundTest
