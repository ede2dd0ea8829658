/*
 * Declares the interface that a device-specific system implements, and keeps the state common to
 * such systems: the listener's placement and the registered buffer manager. SoundManager registers
 * that manager before it asks for sounds and withdraws it on destruction.
 */
#pragma once
// The sound device as the rest of the sound layer sees it: factories for
// sounds and buffers, and the listener.

#include "engine/core/GlobalPointerHolder.h"

#include <cstdint>
#include <string>

namespace Kestrix {

class Sound;
class SoundBuffer;
class SoundBufferManager;

struct SoundVector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

class SoundSystem : public GlobalPointerHolder<SoundSystem> {
public:
    SoundSystem() = default;
    virtual ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    virtual void Refresh() {}
    // The factories hand over new objects as raw pointers; SoundManager deletes the sounds it gets
    // from here.
    virtual Sound* CreateSound(const std::string& fileName, bool preload, bool saveState) = 0;
    virtual Sound* CloneSound(const Sound& sound) = 0;
    virtual SoundBuffer* CreateSoundBuffer(const std::string& fileName, uint8_t* scratch, bool preload) = 0;
    // The source must come from the same kind of system, because an implementation may downcast
    // it.
    virtual SoundBuffer* CloneSoundBuffer(SoundBuffer* source, uint8_t* scratch) = 0;
    virtual void SetListenerPosition(const SoundVector& position);
    virtual void SetListenerOrientation(const SoundVector& front, const SoundVector& top);
    virtual void ResetListener();

    SoundBufferManager* GetBufferManager() const { return bufferManager_; }
    void SetBufferManager(SoundBufferManager* manager) { bufferManager_ = manager; }
    const SoundVector& GetListenerPosition() const { return listenerPosition_; }
    const SoundVector& GetListenerFront() const { return listenerFront_; }
    const SoundVector& GetListenerTop() const { return listenerTop_; }

protected:
    // Not owned; null while no manager is registered.
    SoundBufferManager* bufferManager_ = nullptr;
    SoundVector listenerPosition_;
    // Front and top are zero vectors, which give no direction, until ResetListener or
    // SetListenerOrientation is called.
    SoundVector listenerFront_;
    SoundVector listenerTop_;
};

}  // namespace Kestrix
