#pragma once
// One voice on the audio device, with its play state.

#include "engine/sound/Sound.h"

namespace Kestrix {

class SoundBuffer_DS8;

class Sound_DS8 : public Sound {
public:
    Sound_DS8(SoundBufferManager* manager, const std::string& fileName, bool preload, bool saveState);
    // A stopped voice of the same file with the other's settings.
    explicit Sound_DS8(const Sound& other);

    void SetEnabled(bool enabled) override;
    bool Play() override;
    void Pause() override;
    void Stop() override;
    void SetLoop(bool loop) override;
    void SetVolume(float volume) override;
    void SetTempo(float tempo) override;
    SoundState GetState() override { return state_; }

    SoundBuffer_DS8* GetDSBuffer() const { return dsBuffer_; }

private:
    void SendSettingsToBuffer();

    SoundBuffer_DS8* dsBuffer_ = nullptr;
    SoundState state_ = SoundStopped;
};

}  // namespace Kestrix
