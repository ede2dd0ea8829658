#pragma once
// Hands out sounds by id and defers their starts, pauses and stops to the
// engine's update, so everything a frame asks for starts together.

#include "engine/core/GlobalPointerHolder.h"
#include "engine/sound/Sound.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace Kestrix {

class SoundBufferManager;

enum SoundCommand : int32_t {
    SoundCommandPlay = 0,
    SoundCommandPause = 1,
    SoundCommandStop = 2,
};

class SoundManager : public GlobalPointerHolder<SoundManager> {
public:
    // The sound system must exist first.
    SoundManager();
    virtual ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // The path is root-relative and carries its extension.
    Sound* CreateSound(const char* path, bool preload, bool saveState);
    void DeleteSound(Sound* sound);
    // Callers pass now = false: the start waits for the next update. The
    // three controls are virtual so a test can record what is asked of them.
    virtual void PlaySound(Sound* sound, bool now = false);
    virtual void QueueCommand(Sound* sound, SoundCommand command);
    virtual void StopSound(Sound* sound);
    void Update(bool enabled);

    SoundBufferManager* GetBufferManager() const { return bufferManager_.get(); }
    bool IsEnabled() const { return enabled_; }
    // The id a live sound was given, or -1.
    int32_t GetSoundId(const Sound* sound) const;
    const std::vector<uint32_t>& GetUsedIds() const { return usedIds_; }
    // The live sound of a used id, or null.
    Sound* GetSound(uint32_t id) const { return id < sounds_.size() ? sounds_[id] : nullptr; }
    size_t GetPendingCount() const { return pending_.size(); }
    size_t GetSoundCount() const { return usedIds_.size(); }

private:
    std::unique_ptr<SoundBufferManager> bufferManager_;
    uint32_t nextId_ = 0;
    std::deque<uint32_t> freeIds_;
    std::vector<uint32_t> usedIds_;
    std::vector<Sound*> sounds_;
    std::map<Sound*, SoundCommand> pending_;
    bool enabled_ = true;
};

}  // namespace Kestrix
