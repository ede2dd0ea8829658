#include "engine/core/Error.h"
#include "engine/core/StringUtils.h"
#include "engine/sound/SoundBuffer_DS8.h"
#include "engine/sound/Sound_DS8.h"
#include "engine/sound/tests/OggEncoder.h"
#include "engine/sound/tests/SoundTestSupport.h"
#include "tools/testsupport/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

using namespace Kestrix;
using namespace SoundTest;

namespace {

// Frames of the device's primary format (stereo, 22050 Hz) per 20 ms frame.
constexpr uint32_t kFrameMs = 20;
constexpr uint32_t kFramesPerStep = 441;

// A ramp whose value tells the frame it came from.
int16_t RampValue(size_t frame) { return static_cast<int16_t>(static_cast<int>(frame % 30000) - 15000); }

std::string RampPcm(size_t frames, int channels) {
    std::vector<int16_t> samples(frames * channels);
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) samples[i * channels + c] = RampValue(i);
    return PcmBytes(samples);
}

// The frame of the ramp that the mixer's (left) output sample came from.
long FrameOfOutput(int16_t value) { return static_cast<long>(value) + 15000; }

class SoundSystemTest : public ::testing::Test {
protected:
    // The device never pulls by itself: each step mixes 20 ms by hand.
    SoundEnvironment env{true, false};
    std::vector<int16_t> out = std::vector<int16_t>(kFramesPerStep * 2);

    void Step() {
        env.AdvanceMs(kFrameMs);
        env.device->GetMixer().Mix(out.data(), kFramesPerStep);
        env.Frame();
    }
    Sound* Start(const std::string& name, bool loop = false, bool preload = true) {
        Sound* sound = env.manager->CreateSound(name.c_str(), preload, false);
        sound->SetLoop(loop);
        env.manager->PlaySound(sound);
        env.Frame();
        return sound;
    }
};

TEST(SoundVolumeLaw, VolumesBecomeHundredthsOfADecibel) {
    const std::pair<float, int32_t> cases[] = {{1.0f, 0},          {0.5f, -693},        {0.1f, -2302},
                                               {0.00005f, -10000}, {0.0f, -10000},      {-1.0f, -10000},
                                               {2.0f, 0},          {std::nanf(""), -10000}};
    for (const auto& [volume, expected] : cases)
        EXPECT_EQ(expected, SoundBuffer_DS8::VolumeToHundredthsOfDecibel(volume)) << volume;
}

TEST_F(SoundSystemTest, OutputRmsOfOneSoundFollowsItsVolume) {
    const std::string name = env.Write("tone.wav", MakeWav(1, 22050, 16, PcmBytes(SineSamples(1, 22050, 441.0, 1.0, 16000.0))));
    Sound* sound = Start(name, true);
    for (float volume : {1.0f, 0.5f, 0.1f}) {
        SCOPED_TRACE(volume);
        sound->SetVolume(volume);
        std::vector<int16_t> second(22050 * 2);
        env.device->GetMixer().Mix(second.data(), 22050);
        double sum = 0;
        for (int16_t v : second) sum += static_cast<double>(v) * v;
        const double gain = std::pow(10.0, SoundBuffer_DS8::VolumeToHundredthsOfDecibel(volume) / 2000.0);
        const double expected = 16000.0 / std::sqrt(2.0) * gain;
        EXPECT_NEAR(expected, std::sqrt(sum / second.size()), 2.0 + expected * 0.002);
    }
}

TEST_F(SoundSystemTest, LoopingStreamPlaysThroughItsRefillsWithoutAGap) {
    // Stereo 16-bit at 44100 Hz: 600001 frames are more than the 48 chunks
    // hold, and the data ends inside a chunk.
    constexpr size_t kFrames = 600001;
    std::vector<int16_t> samples(kFrames * 2);
    for (size_t i = 0; i < kFrames; ++i) {
        samples[i * 2] = RampValue(i);
        samples[i * 2 + 1] = static_cast<int16_t>(static_cast<int>((i / 30000) * 101 % 30000) - 15000);
    }
    const std::string name = env.Write("music.wav", MakeWav(2, 44100, 16, PcmBytes(samples)));
    Sound* sound = Start(name, true, false);
    ASSERT_TRUE(sound->GetBuffer()->IsStreamed());

    // 30 s of play: more than two passes over the ring and over the data.
    size_t outputFrame = 0;
    size_t mismatches = 0;
    for (int step = 0; step < 1500; ++step) {
        Step();
        for (uint32_t k = 0; k < kFramesPerStep; ++k, ++outputFrame) {
            const size_t frame = (2 * outputFrame) % kFrames;
            if (std::abs(out[k * 2] - samples[frame * 2]) > 1 || std::abs(out[k * 2 + 1] - samples[frame * 2 + 1]) > 1) {
                if (mismatches++ < 5) ADD_FAILURE() << "output frame " << outputFrame << " is not data frame " << frame;
            }
        }
    }
    EXPECT_EQ(0u, mismatches);
    EXPECT_EQ(SoundPlaying, sound->GetState());
}

TEST_F(SoundSystemTest, StreamThatDoesNotLoopStopsAfterItsDataAndSilence) {
    // Both sample sizes, each longer than the ring; 8-bit silence is 0x80.
    struct Case {
        const char* name;
        uint16_t bits;
        size_t frames;
        std::string pcm;
    } cases[] = {
        {"speech16.wav", 16, 600001, RampPcm(600001, 2)},
        {"speech8.wav", 8, 1200001, std::string(2400002, '\xC0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sound* sound = Start(env.Write(c.name, MakeWav(2, 44100, c.bits, c.pcm)), false, false);
        ASSERT_TRUE(sound->GetBuffer()->IsStreamed());
        const double seconds = c.frames / 44100.0;
        int steps = 0;
        while (steps * kFrameMs / 1000.0 < seconds - 0.1) {
            Step();
            ++steps;
        }
        EXPECT_EQ(SoundPlaying, sound->GetState());
        EXPECT_NE(0, out[0]);
        // The last data, then silence for a little more than one chunk, then the stop.
        for (int i = 0; i < 6; ++i) Step();
        EXPECT_EQ(SoundPlaying, sound->GetState());
        for (int16_t v : out) ASSERT_EQ(0, v);
        steps += 6;
        const double chunkSeconds = kSoundChunkSize / (44100.0 * 2 * c.bits / 8);
        while (steps * kFrameMs / 1000.0 < seconds + chunkSeconds + 0.1) {
            Step();
            ++steps;
        }
        EXPECT_EQ(SoundStopped, sound->GetState());
        EXPECT_FALSE(static_cast<Sound_DS8*>(sound)->GetDSBuffer()->HasDeviceBuffer());
        env.manager->DeleteSound(sound);
    }
}

TEST_F(SoundSystemTest, PlayRestartsPauseResumesAndLoopSwitchesWithoutARestart) {
    const std::string name = env.Write("ramp.wav", MakeWav(1, 22050, 16, RampPcm(22050, 1)));
    Sound* sound = Start(name);
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_NEAR(4 * 441.0 + 440.0, FrameOfOutput(out[440 * 2]), 1.0);

    env.manager->QueueCommand(sound, SoundCommandPause);
    Step();  // this step still plays; the pause comes in its update
    Step();
    EXPECT_EQ(SoundPaused, sound->GetState());
    EXPECT_EQ(0, out[0]);
    env.manager->PlaySound(sound);
    env.Frame();
    Step();
    EXPECT_NEAR(6 * 441.0, FrameOfOutput(out[0]), 1.0);  // resumed where it paused

    sound->SetLoop(true);  // switches the device's looping in place
    Step();
    EXPECT_NEAR(7 * 441.0, FrameOfOutput(out[0]), 1.0);

    env.manager->PlaySound(sound);  // a playing sound starts again
    env.Frame();
    Step();
    EXPECT_NEAR(0.0, FrameOfOutput(out[0]), 1.0);
}

TEST_F(SoundSystemTest, DamagedSettingsNeitherCrashNorStopTheSound) {
    const std::string name = env.Write("ramp.wav", MakeWav(1, 22050, 16, RampPcm(22050, 1)));
    Sound* sound = Start(name);
    sound->SetTempo(-1.0f);
    sound->SetTempo(std::nanf(""));
    sound->SetTempo(1e30f);
    sound->SetVolume(std::nanf(""));
    sound->SetPosition(std::nanf(""));
    sound->SetTempo(1.0f);
    sound->SetVolume(1.0f);
    Step();
    EXPECT_EQ(SoundPlaying, sound->GetState());
    EXPECT_NE(0, out[0]);
}

TEST_F(SoundSystemTest, StopReleasesTheDeviceBufferOfASoundNotPreloaded) {
    const std::string name = env.Write("ramp.wav", MakeWav(1, 22050, 16, RampPcm(2205, 1)));
    Sound* sound = Start(name, false, false);
    auto* buffer = static_cast<Sound_DS8*>(sound)->GetDSBuffer();
    EXPECT_TRUE(buffer->HasDeviceBuffer());
    Step();
    env.manager->StopSound(sound);
    EXPECT_FALSE(buffer->HasDeviceBuffer());
    env.manager->PlaySound(sound);
    env.Frame();
    Step();
    EXPECT_TRUE(buffer->HasDeviceBuffer());
    EXPECT_NEAR(0.0, FrameOfOutput(out[0]), 1.0);

    // Played to its end (100 ms), the voice is found stopped.
    for (int i = 0; i < 6; ++i) Step();
    EXPECT_EQ(SoundStopped, sound->GetState());
}

TEST_F(SoundSystemTest, SavedPositionsAreRestoredForShortAndStreamedSounds) {
    struct Case {
        const char* name;
        std::string bytes;
        float seconds;
        long frame;  // first output frame, in frames of the output's step
        bool streamed;
    } cases[] = {
        {"short.wav", MakeWav(1, 22050, 16, RampPcm(22050, 1)), 0.5f, 11025, false},
        {"long.wav", MakeWav(2, 44100, 16, RampPcm(600001, 2)), 5.0f, 220500 % 30000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sound* sound = env.manager->CreateSound(env.Write(c.name, c.bytes).c_str(), false, true);
        EXPECT_EQ(c.streamed, sound->GetBuffer()->IsStreamed());
        sound->SetPosition(c.seconds);
        env.manager->PlaySound(sound);
        env.Frame();
        Step();
        EXPECT_EQ(SoundPlaying, sound->GetState());
        EXPECT_NEAR(static_cast<double>(c.frame), FrameOfOutput(out[0]), 1.0);
        EXPECT_NEAR(c.seconds, sound->GetTime(), 0.03f);
        env.manager->DeleteSound(sound);
    }

    // Past the end, a one-shot stops instead.
    Sound* sound = env.manager->CreateSound("short.wav", true, false);
    sound->SetPosition(2.0f);
    env.manager->PlaySound(sound);
    env.Frame();
    EXPECT_EQ(SoundStopped, sound->GetState());
}

TEST_F(SoundSystemTest, SeeksToTheStartOnlyResetTheTimer) {
    const std::string name = env.Write("ramp.wav", MakeWav(1, 22050, 16, RampPcm(22050, 1)));
    for (float target : {0.0f, 0.00005f}) {
        SCOPED_TRACE(target);
        Sound* sound = Start(name);
        for (int i = 0; i < 5; ++i) Step();
        sound->SetPosition(target);
        sound->Update();  // what a start through the manager runs
        EXPECT_FLOAT_EQ(0.0f, sound->GetBuffer()->GetPendingSeek());
        EXPECT_NEAR(target, sound->GetTime(), 0.0001f);
        Step();
        EXPECT_EQ(SoundPlaying, sound->GetState());
        EXPECT_NEAR(5 * 441.0, FrameOfOutput(out[0]), 1.0);  // played on where it was
        env.manager->DeleteSound(sound);
    }
}

TEST_F(SoundSystemTest, StreamRefillsNothingUntilTwoChunksHavePlayed) {
    // Stereo 16-bit at 44100 Hz: 3528 bytes per 20 ms step.
    const std::string name = env.Write("music.wav", MakeWav(2, 44100, 16, RampPcm(600001, 2)));
    Sound* sound = Start(name, true, false);
    ASSERT_TRUE(sound->GetBuffer()->IsStreamed());
    int steps = 0;
    for (; (steps + 1) * 3528 <= static_cast<int>(SoundBuffer_DS8::kRefillLag); ++steps) {
        Step();
        ASSERT_FLOAT_EQ(0.0f, sound->GetBuffer()->GetStreamPosition()) << "step " << steps;
    }
    // The first chunk is refilled once the play is two chunks past its end.
    while ((steps + 1) * 3528 <= static_cast<int>(kSoundChunkSize + SoundBuffer_DS8::kRefillLag)) {
        Step();
        ++steps;
    }
    EXPECT_FLOAT_EQ(0.0f, sound->GetBuffer()->GetStreamPosition());
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_NEAR(kSoundChunkSize / 176400.0, sound->GetBuffer()->GetStreamPosition(), 0.0001);
}

TEST_F(SoundSystemTest, TempoHoldsForADeviceBufferMadeLater) {
    // Without the preload flag the device buffer comes with the play and goes
    // with the stop; the tempo set before must hold for each new one.
    const std::string name = env.Write("ramp.wav", MakeWav(1, 22050, 16, RampPcm(22050, 1)));
    Sound* sound = env.manager->CreateSound(name.c_str(), false, false);
    sound->SetTempo(2.0f);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        env.manager->PlaySound(sound);
        env.Frame();
        Step();
        EXPECT_NEAR(880.0, FrameOfOutput(out[440 * 2]), 2.0);
        env.manager->StopSound(sound);
    }
}

TEST(SoundSystemDevice, StartUpAndTeardownAreLoggedStepByStep) {
    TestSupport::TempDir dir;
    MessageManager log(L"test", L"log", false, false, ToWide(dir.Path()));
    TestSupport::ScopedGlobal<MessageManager> published(&log);
    auto plainLines = [&log] {
        std::vector<std::wstring> lines;
        for (const auto& message : log.GetHistory())
            if (message->kind == MessagePlain && !message->text.empty()) lines.push_back(message->text);
        return lines;
    };
    {
        SoundSystem_DS8 system(true, Platform::CreateNullAudioDevice([] { return uint64_t{0}; }));
        EXPECT_TRUE(system.Is3D());
    }
    // Only steps that happen, and the driver behind the device.
    EXPECT_EQ((std::vector<std::wstring>{L"Initialization of the sound system:", L"...Creating a device...",
                                         L"...Audio driver: none...", L"...Set primary buffer format...",
                                         L"...Get the 3D listener from the primary buffer...",
                                         L"Sound system destroying:", L"...Releasing 3D listener...",
                                         L"...Releasing primary buffer...", L"...Releasing device..."}),
              plainLines());
}

TEST(SoundSystemDevice, WithoutADeviceTheConstructorThrows) {
    EXPECT_THROW(SoundSystem_DS8(false, nullptr), Error);
}

TEST(SoundSystemDevice, SdlDummyDevicePlaysASoundToItsEnd) {
    // Headless runs use SDL's dummy driver unless the caller chose another.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TestSupport::TempDir dir;
    dir.Write("beep.wav", MakeWav(1, 22050, 16, PcmBytes(SineSamples(1, 22050, 440.0, 0.05, 9000.0))));
    TimerManager timers;
    TestSupport::ScopedGlobal<TimerManager> timersGlobal(&timers);
    FileManager files(ToWide(dir.Path()), false);
    TestSupport::ScopedGlobal<FileManager> filesGlobal(&files);
    {
        SoundSystem_DS8 system(false);
        TestSupport::ScopedGlobal<SoundSystem> systemGlobal(&system);
        SoundManager manager;
        Sound* sound = manager.CreateSound("beep.wav", true, false);
        manager.PlaySound(sound);
        manager.Update(true);
        EXPECT_EQ(SoundPlaying, sound->GetState());
        // The driver's thread plays in real time; 50 ms end well within the
        // wait, which is long for a busy machine and ends with the sound.
        for (int i = 0; i < 3000 && sound->GetState() == SoundPlaying; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            manager.Update(true);
        }
        EXPECT_EQ(SoundStopped, sound->GetState());
    }
}

}  // namespace
