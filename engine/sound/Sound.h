#pragma once
// One voice playing a sound file, with its own loop, volume and tempo. Sounds
// are made and deleted by the sound manager.

#include <cstdint>
#include <string>

namespace Kestrix {

class SoundBuffer;
class SoundBufferManager;
struct Timer;

enum SoundState : int32_t {
    SoundPlaying = 0,
    SoundPaused = 1,
    SoundStopped = 2,
};

class Sound {
public:
    Sound(SoundBufferManager* manager, const std::string& fileName, bool preload, bool saveState);
    // Same file and settings; the buffer is asked for with the preload flag.
    Sound(const Sound& other);
    virtual ~Sound();
    Sound& operator=(const Sound&) = delete;

    virtual void SetEnabled(bool enabled);
    // True when the sound started.
    virtual bool Play();
    virtual void Pause();
    virtual void Stop();
    virtual void SetLoop(bool loop);
    virtual void SetVolume(float volume);
    virtual void SetTempo(float tempo);
    virtual SoundState GetState() = 0;
    // Seconds into the data.
    virtual float GetPosition();
    virtual float GetLength();
    virtual void SetPosition(float seconds);
    // Seconds the sound has played.
    virtual float GetTime();
    virtual void Update();

    const std::string& GetFileName() const { return fileName_; }
    SoundBuffer* GetBuffer() const { return buffer_; }
    bool GetLoop() const { return loop_; }
    float GetVolume() const { return volume_; }
    float GetTempo() const { return tempo_; }
    bool IsEnabled() const { return enabled_; }
    bool GetSaveState() const { return saveState_; }

protected:
    Timer* timer_ = nullptr;
    std::string fileName_;
    bool hasBuffer_ = false;
    SoundBufferManager* bufferManager_ = nullptr;
    SoundBuffer* buffer_ = nullptr;
    bool loop_ = false;
    float volume_ = 1.0f;
    float tempo_ = 1.0f;
    bool enabled_ = true;
    SoundState savedState_ = SoundStopped;
    bool saveState_ = false;

private:
    void MakeTimer();
    bool ownsTimer_ = false;
};

}  // namespace Kestrix
