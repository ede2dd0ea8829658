#pragma once
// The sound system over the machine's audio device: a primary format that
// every buffer is mixed into, the listener, and the factories of the voices
// and buffers below.

#include "engine/sound/SoundSystem.h"
#include "platform/audio/AudioDevice.h"

#include <memory>
#include <string>

namespace Kestrix {

class SoundSystem_DS8 : public SoundSystem {
public:
    // Opens the default output device; throws Error when there is none.
    explicit SoundSystem_DS8(bool use3D);
    // Runs on the device given (a null one in tests); throws Error for none.
    SoundSystem_DS8(bool use3D, std::unique_ptr<Platform::AudioDevice> device);
    ~SoundSystem_DS8() override;

    void Refresh() override;
    Sound* CreateSound(const std::string& fileName, bool preload, bool saveState) override;
    Sound* CloneSound(const Sound& sound) override;
    SoundBuffer* CreateSoundBuffer(const std::string& fileName, uint8_t* scratch, bool preload) override;
    SoundBuffer* CloneSoundBuffer(SoundBuffer* source, uint8_t* scratch) override;
    void SetListenerPosition(const SoundVector& position) override;
    void SetListenerOrientation(const SoundVector& front, const SoundVector& top) override;

    // Logs a failed device call; `where` names the caller.
    static void CheckDSResult(const std::wstring& where, Platform::AudioResult result);

    Platform::AudioDevice* GetDevice() const { return device_.get(); }
    bool Is3D() const { return use3D_; }

private:
    void Start(std::unique_ptr<Platform::AudioDevice> device);
    void Release();

    bool use3D_ = false;
    std::unique_ptr<Platform::AudioDevice> device_;
    bool hasPrimary_ = false;
    bool hasListener_ = false;
};

}  // namespace Kestrix
