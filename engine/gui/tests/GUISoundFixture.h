#pragma once
// Real sounds on the null audio device: a data folder with one short WAV
// file, the sound system and the sound manager, published for one test.
// Which sounds a frame started is read from their states after the update.

#include "engine/core/FileManager.h"
#include "engine/core/StringUtils.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundSystem_DS8.h"
#include "platform/audio/AudioDevice.h"
#include "tools/testsupport/ByteWriter.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/TempDir.h"

#include <memory>
#include <optional>
#include <string>

namespace GUITests {

class SoundFixture {
public:
    SoundFixture()
        : files(Kestrix::FromUtf8(dir.Path()), false),
          filesGlobal(&files),
          system(false, Platform::CreateNullAudioDevice([this] { return nowNs; })),
          systemGlobal(&system) {
        // 50 ms of mono 16-bit silence at 22050 Hz.
        const uint32_t bytes = 2 * 1102;
        TestSupport::ByteWriter wav;
        wav.Raw("RIFF").U32(36 + bytes).Raw("WAVE");
        wav.Raw("fmt ").U32(16).U16(1).U16(1).U32(22050).U32(44100).U16(2).U16(16);
        wav.Raw("data").U32(bytes).Raw(std::string(bytes, '\0'));
        dir.Write("tick.wav", wav.data);
        manager = std::make_unique<Kestrix::SoundManager>();
        managerGlobal.emplace(manager.get());
    }

    ~SoundFixture() {
        managerGlobal.reset();
        manager.reset();
    }

    // Starts what was queued; true when the sound was among them.
    bool Started(Kestrix::Sound* sound) {
        manager->Update(true);
        const bool playing = sound->GetState() == Kestrix::SoundPlaying;
        sound->Stop();
        return playing;
    }

    TestSupport::TempDir dir;
    Kestrix::FileManager files;
    TestSupport::ScopedGlobal<Kestrix::FileManager> filesGlobal;
    uint64_t nowNs = 0;
    Kestrix::SoundSystem_DS8 system;
    TestSupport::ScopedGlobal<Kestrix::SoundSystem> systemGlobal;
    std::unique_ptr<Kestrix::SoundManager> manager;
    std::optional<TestSupport::ScopedGlobal<Kestrix::SoundManager>> managerGlobal;
};

}  // namespace GUITests
