/*
 * Tests buffers, mixer and devices from the outside. Most cases use the null device with a
 * hand-moved clock: while the clock stands still, a direct Mix call is what moves the buffers, and
 * once it advances, the next state query mixes the frames due. The last case runs SDL's own thread
 * in real time. In each test the clock, if any, is declared before the device and the device
 * before its buffers, so they are destroyed in the reverse order.
 */
#include "platform/audio/AudioDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <chrono>

namespace {

using Platform::AudioBuffer;
using Platform::AudioDevice;
using Platform::AudioFormat;

constexpr double kPi = 3.14159265358979323846;
// About half of full scale, so a single buffer at full volume is not clipped.
constexpr int16_t kAmplitude = 16000;

// Fills a 16-bit buffer with a sine of `hz` at the buffer's rate.
void FillSine(AudioBuffer& buffer, double hz) {
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    // Locking the whole buffer from offset 0 yields one part, so p2 stays null with length 0,
    // which Unlock accepts.
    ASSERT_EQ(Platform::AudioOk, buffer.Lock(0, buffer.GetSize(), &p1, &n1, &p2, &n2));
    const AudioFormat& f = buffer.GetFormat();
    auto* s = static_cast<int16_t*>(p1);
    for (uint32_t i = 0; i < n1 / f.BlockAlign(); ++i)
        for (int c = 0; c < f.channels; ++c)
            s[i * f.channels + c] = static_cast<int16_t>(kAmplitude * std::sin(2 * kPi * hz * i / f.sampleRate));
    ASSERT_EQ(Platform::AudioOk, buffer.Unlock(p1, n1, p2, n2));
}

// Takes both channels together. For a mono source they are equal, so the result is also the RMS of
// one channel.
double StereoRms(const std::vector<int16_t>& out) {
    double sum = 0;
    for (int16_t v : out) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / out.size());
}

// A clock in nanoseconds that moves when told to. The returned function points to this object, so
// it must stay in place for as long as the device uses it.
struct FakeClock {
    uint64_t now = 1000;
    std::function<uint64_t()> Function() {
        return [this] { return now; };
    }
    void AdvanceMs(uint64_t ms) { now += ms * 1000000ull; }
};

TEST(AudioMixer, OutputRmsFollowsTheVolumeLaw) {
    FakeClock clock;
    auto device = Platform::CreateNullAudioDevice(clock.Function());
    std::unique_ptr<AudioBuffer> buffer;
    // One second of a mono 440 Hz tone at the output rate: a whole number of periods.
    ASSERT_EQ(Platform::AudioOk, device->CreateBuffer({1, 22050, 16}, 22050 * 2, true, &buffer));
    // At 441 Hz a period is exactly 50 frames, so the loop joins without a jump and one second
    // holds 441 whole periods.
    FillSine(*buffer, 441.0);
    ASSERT_EQ(Platform::AudioOk, buffer->Play(true));

    // The RMS of a sine is its peak divided by the square root of 2, here about 11314.
    const double fullRms = kAmplitude / std::sqrt(2.0);
    for (int32_t volume : {0, -693, -2302, -6000, -10000}) {
        SCOPED_TRACE(volume);
        ASSERT_EQ(Platform::AudioOk, buffer->SetVolume(volume));
        std::vector<int16_t> out(22050 * 2);
        // 22050 frames are the whole loop, so each volume is measured over the same samples.
        device->GetMixer().Mix(out.data(), 22050);
        const double expected = fullRms * (volume <= -10000 ? 0.0 : std::pow(10.0, volume / 2000.0));
        // The fixed part covers rounding, which dominates when quiet: at -6000 the expected RMS is
        // about 11. The relative part covers the loud end.
        EXPECT_NEAR(expected, StereoRms(out), 2.0 + expected * 0.002);
    }
    // One step outside each end of the range; both ends themselves were accepted above.
    EXPECT_EQ(Platform::AudioErrorInvalidParam, buffer->SetVolume(1));
    EXPECT_EQ(Platform::AudioErrorInvalidParam, buffer->SetVolume(-10001));
}

TEST(AudioMixer, LockWrapsOnlyStreamingBuffers) {
    FakeClock clock;
    auto device = Platform::CreateNullAudioDevice(clock.Function());
    std::unique_ptr<AudioBuffer> stream, fixed;
    ASSERT_EQ(Platform::AudioOk, device->CreateBuffer({2, 22050, 16}, 64, false, &stream));
    ASSERT_EQ(Platform::AudioOk, device->CreateBuffer({2, 22050, 16}, 64, true, &fixed));

    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    // 48 + 32 is 80, 16 bytes past the end of the 64-byte buffer, so the range splits into 16 and
    // 16.
    ASSERT_EQ(Platform::AudioOk, stream->Lock(48, 32, &p1, &n1, &p2, &n2));
    EXPECT_EQ(16u, n1);
    EXPECT_EQ(16u, n2);
    // The second part must be the very start of the buffer, 48 bytes before the first part.
    EXPECT_EQ(static_cast<uint8_t*>(p1) - 48, p2);
    EXPECT_EQ(Platform::AudioOk, stream->Unlock(p1, n1, p2, n2));

    // A static buffer refuses a range past its end instead of overwriting its start.
    EXPECT_EQ(Platform::AudioErrorInvalidParam, fixed->Lock(48, 32, &p1, &n1, &p2, &n2));
    // Ending exactly at the buffer's end is not a wrap, so a static buffer allows it.
    ASSERT_EQ(Platform::AudioOk, fixed->Lock(32, 32, &p1, &n1, &p2, &n2));
    EXPECT_EQ(32u, n1);
    EXPECT_EQ(0u, n2);
    // One byte more than the buffer holds, then an offset just past its last byte.
    EXPECT_EQ(Platform::AudioErrorInvalidParam, fixed->Lock(0, 65, &p1, &n1, &p2, &n2));
    EXPECT_EQ(Platform::AudioErrorInvalidParam, fixed->Lock(64, 4, &p1, &n1, &p2, &n2));
}

TEST(AudioMixer, CreateRefusesUnplayableBuffers) {
    FakeClock clock;
    auto device = Platform::CreateNullAudioDevice(clock.Function());
    std::unique_ptr<AudioBuffer> b;
    EXPECT_EQ(Platform::AudioErrorInvalidParam, device->CreateBuffer({2, 22050, 16}, 0, true, &b));
    // Three bytes are less than one 4-byte frame.
    EXPECT_EQ(Platform::AudioErrorInvalidParam, device->CreateBuffer({2, 22050, 16}, 3, true, &b));
    // The size is large enough in both cases below, so the format alone is refused: three
    // channels, then 24 bits.
    EXPECT_EQ(Platform::AudioErrorBadFormat, device->CreateBuffer({3, 22050, 16}, 60, true, &b));
    EXPECT_EQ(Platform::AudioErrorBadFormat, device->CreateBuffer({2, 22050, 24}, 60, true, &b));
    EXPECT_EQ(nullptr, b);
}

TEST(AudioMixer, DuplicateSharesSamplesButNotPosition) {
    FakeClock clock;
    auto device = Platform::CreateNullAudioDevice(clock.Function());
    std::unique_ptr<AudioBuffer> a, b;
    ASSERT_EQ(Platform::AudioOk, device->CreateBuffer({1, 22050, 16}, 400, true, &a));
    ASSERT_EQ(Platform::AudioOk, device->DuplicateBuffer(*a, &b));
    FillSine(*a, 1000.0);  // written after duplication: the duplicate still sees it

    // Only the duplicate plays, so what is heard comes from samples written through the source.
    ASSERT_EQ(Platform::AudioOk, b->Play(false));
    std::vector<int16_t> out(2 * 10);
    device->GetMixer().Mix(out.data(), 10);
    EXPECT_EQ(0, out[0]);
    // The output is interleaved stereo, so index 6 is the left sample of frame 3.
    EXPECT_NEAR(kAmplitude * std::sin(2 * kPi * 1000.0 * 3 / 22050), out[6], 2);

    uint32_t play = 0;
    ASSERT_EQ(Platform::AudioOk, b->GetCurrentPosition(&play, nullptr));
    // Ten mono 16-bit frames are 20 bytes; the source, which was not played, stays at 0.
    EXPECT_EQ(20u, play);
    ASSERT_EQ(Platform::AudioOk, a->GetCurrentPosition(&play, nullptr));
    EXPECT_EQ(0u, play);
    a.reset();  // the duplicate keeps the samples alive
    device->GetMixer().Mix(out.data(), 10);
    // Ten frames were already mixed, so frame 3 of this block is frame 13 of the sound.
    EXPECT_NEAR(kAmplitude * std::sin(2 * kPi * 1000.0 * 13 / 22050), out[6], 2);
}

TEST(AudioMixer, NullDeviceEndsSoundsOnItsClock) {
    FakeClock clock;
    auto device = Platform::CreateNullAudioDevice(clock.Function());
    std::unique_ptr<AudioBuffer> once, loop;
    // 100 ms each.
    ASSERT_EQ(Platform::AudioOk, device->CreateBuffer({2, 22050, 16}, 2205 * 4, true, &once));
    ASSERT_EQ(Platform::AudioOk, device->DuplicateBuffer(*once, &loop));
    ASSERT_EQ(Platform::AudioOk, once->Play(false));
    ASSERT_EQ(Platform::AudioOk, loop->Play(true));

    uint32_t status = 0;
    clock.AdvanceMs(50);
    // This query makes the device mix 1102 frames, 1102.5 rounded down. The mix moves both
    // buffers, not just the one asked.
    ASSERT_EQ(Platform::AudioOk, once->GetStatus(&status));
    EXPECT_EQ(Platform::AudioStatusPlaying, status);
    uint32_t play = 0;
    once->GetCurrentPosition(&play, nullptr);
    EXPECT_NEAR(1102 * 4, play, 8);

    // Now 110 ms in total: the one-shot ended at 100 ms and clears its playing bit, while the loop
    // carries on.
    clock.AdvanceMs(60);
    ASSERT_EQ(Platform::AudioOk, once->GetStatus(&status));
    EXPECT_EQ(0u, status);
    ASSERT_EQ(Platform::AudioOk, loop->GetStatus(&status));
    EXPECT_EQ(Platform::AudioStatusPlaying | Platform::AudioStatusLooping, status);
    loop->GetCurrentPosition(&play, nullptr);
    // 2425 frames are due in all; less one loop of 2205 that leaves frame 220. The tolerance is
    // two frames.
    EXPECT_NEAR(220 * 4, play, 8);  // 110 ms into a 100 ms loop
}

TEST(AudioMixer, FrequencyChangesTheRateOfPlay) {
    FakeClock clock;
    auto device = Platform::CreateNullAudioDevice(clock.Function());
    std::unique_ptr<AudioBuffer> b;
    ASSERT_EQ(Platform::AudioOk, device->CreateBuffer({1, 11025, 8}, 11025, false, &b));
    // At 22050 Hz, the null device's output rate, the buffer advances one source frame per output
    // frame, so 100 ms cover 2205 frames.
    ASSERT_EQ(Platform::AudioOk, b->SetFrequency(22050));
    ASSERT_EQ(Platform::AudioOk, b->Play(true));
    clock.AdvanceMs(100);
    uint32_t play = 0;
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(2205u, play);  // twice the buffer's own rate, one byte per frame
    // Below the lowest accepted rate of 100 Hz.
    EXPECT_EQ(Platform::AudioErrorInvalidParam, b->SetFrequency(50));
}

TEST(SdlAudioDevice, DummyDriverPlaysABufferToItsEnd) {
    // Headless runs use SDL's dummy driver unless the caller chose another.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::wstring error;
    auto device = Platform::OpenSdlAudioDevice(&error);
    ASSERT_NE(nullptr, device) << std::string(error.begin(), error.end());
    // This is the format the device opened with, so the call succeeds without reopening it.
    ASSERT_EQ(Platform::AudioOk, device->SetPrimaryFormat({2, 22050, 16}));
    std::unique_ptr<AudioBuffer> b;
    // 441 frames at 22050 Hz last 20 ms.
    ASSERT_EQ(Platform::AudioOk, device->CreateBuffer({1, 22050, 16}, 441 * 2, true, &b));
    ASSERT_EQ(Platform::AudioOk, b->Play(false));
    // The driver's own thread pulls the mix in real time; 20 ms of sound
    // must be done well within the wait, which is long for a busy machine
    // and ends as soon as the sound does.
    uint32_t status = Platform::AudioStatusPlaying;
    // Polls every 10 ms, for about 30 seconds at the least before giving up.
    for (int i = 0; i < 3000 && (status & Platform::AudioStatusPlaying); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(Platform::AudioOk, b->GetStatus(&status));
    }
    // A status still playing here means the callback did not bring the buffer to its end.
    EXPECT_EQ(0u, status);
}

}  // namespace
