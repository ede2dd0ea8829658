#pragma once
// What the sound tests share: WAV files written by hand, and an engine-like
// setting (log, timers on a clock the test steps, files rooted in a temporary
// folder, the sound system on a null device driven by the same clock).

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/TimerManager.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundSystem_DS8.h"
#include "tools/testsupport/engine/HeadlessEngine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SoundTest {

// A RIFF WAVE file. `before` goes in front of the "fmt " chunk, `between`
// between it and "data"; both are whole chunks (see Chunk).
std::string MakeWav(uint16_t channels, uint32_t rate, uint16_t bits, const std::string& pcm,
                    const std::string& before = "", const std::string& between = "", uint16_t tag = 1);
// One chunk with its header and, after an odd size, its pad byte.
std::string Chunk(const char* id, const std::string& body);
std::string PcmBytes(const std::vector<int16_t>& samples);
std::vector<int16_t> PcmSamples(const std::string& bytes);

// The headless engine set-up with the sound system on the null device.
class SoundEnvironment {
public:
    // `deviceFollowsClock` false: the device never pulls by itself, and the
    // test mixes by hand through the mixer.
    explicit SoundEnvironment(bool withSound = true, bool deviceFollowsClock = true);

    void AdvanceMs(uint32_t ms) { engine.AdvanceMs(ms); }
    // One engine frame's sound work: the device's refresh and the manager's update.
    void Frame();
    // Writes a file into the data folder; returns the name to open it by.
    std::string Write(const std::string& name, const std::string& bytes) { return engine.Write(name, bytes); }
    // Whether an error containing `text` was logged.
    bool LoggedError(const std::wstring& text) const { return engine.Logged(Kestrix::MessageError, text); }
    size_t ErrorCount() const { return engine.Count(Kestrix::MessageError); }

    TestSupport::HeadlessEngine engine;
    Kestrix::MessageManager* log;
    Kestrix::TimerManager* timers;
    Kestrix::FileManager* files;
    Kestrix::SoundSystem_DS8* system;
    Kestrix::SoundManager* manager;
    Platform::AudioDevice* device;
};

}  // namespace SoundTest
