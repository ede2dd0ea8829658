#pragma once
// A sound manager that writes down what the game asks of it (deferred plays,
// queued commands, stops) over sounds that only keep their state and volume,
// so the sound library's decisions can be read back without a device. The
// recording sound system stands in for the device while it lives.

#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundSystem.h"
#include "tools/testsupport/ScopedGlobal.h"

#include <map>
#include <string>
#include <vector>

namespace GameToolsTests {

class RecordingSound : public Kestrix::Sound {
public:
    RecordingSound(const std::string& fileName, bool preload, bool saveState);

    bool Play() override;
    void Pause() override;
    void Stop() override;
    Kestrix::SoundState GetState() override { return state; }
    float GetLength() override { return length; }
    // The sound came to its end by itself.
    void Finish() { state = Kestrix::SoundStopped; }

    Kestrix::SoundState state = Kestrix::SoundStopped;
    bool preload = false;
    int plays = 0;
    float length = 0.0f;
};

class RecordingSoundSystem : public Kestrix::SoundSystem {
public:
    Kestrix::Sound* CreateSound(const std::string& fileName, bool preload, bool saveState) override;
    Kestrix::Sound* CloneSound(const Kestrix::Sound& sound) override;
    Kestrix::SoundBuffer* CreateSoundBuffer(const std::string&, uint8_t*, bool) override { return nullptr; }
    Kestrix::SoundBuffer* CloneSoundBuffer(Kestrix::SoundBuffer*, uint8_t*) override { return nullptr; }

    // Lengths in seconds of the sounds it makes, by file name (0 for others).
    std::map<std::string, float> lengths;
};

enum class SoundCall { Play, Pause, Stop, QueuedStop };

struct RecordedCall {
    SoundCall call;
    RecordingSound* sound;
};

class RecordingSoundManager : public Kestrix::SoundManager {
public:
    void PlaySound(Kestrix::Sound* sound, bool now = false) override;
    void QueueCommand(Kestrix::Sound* sound, Kestrix::SoundCommand command) override;
    void StopSound(Kestrix::Sound* sound) override;

    // How many calls of a kind were made for one sound (any sound when null).
    int Count(SoundCall call, const Kestrix::Sound* sound = nullptr) const;

    std::vector<RecordedCall> calls;
};

// Both published through their global pointers for one test.

struct RecordingSoundWorld {
    RecordingSoundWorld() : systemScope(&system), managerScope(&manager) {}

    RecordingSoundSystem system;
    TestSupport::ScopedGlobal<Kestrix::SoundSystem> systemScope;
    RecordingSoundManager manager;
    TestSupport::ScopedGlobal<Kestrix::SoundManager> managerScope;
};

}  // namespace GameToolsTests
