/*
 * Owns the sounds and their buffer manager, and carries out queued commands on each enabled
 * update. A sound's id is its index in sounds_; usedIds_ lists the live ids and freeIds_ those to
 * be given out again. pending_ holds one command per sound, so a later one replaces an earlier
 * one.
 */
#include "engine/sound/SoundManager.h"

#include "engine/sound/SoundBufferManager.h"
#include "engine/sound/SoundSystem.h"

#include <algorithm>

namespace Kestrix {

SoundManager::SoundManager() : bufferManager_(std::make_unique<SoundBufferManager>()) {
    // The system hands this pointer to the sounds it creates, so it must be registered before the
    // first CreateSound.
    if (SoundSystem* system = SoundSystem::Get()) system->SetBufferManager(bufferManager_.get());
}

SoundManager::~SoundManager() {
    pending_.clear();
    freeIds_.clear();
    // The sounds go before the buffer manager, since they were created with a pointer to it.
    for (uint32_t id : usedIds_) delete sounds_[id];
    usedIds_.clear();
    sounds_.clear();
    SoundSystem* system = SoundSystem::Get();
    // Only this object's own registration is withdrawn; another manager's stays in place.
    if (system && system->GetBufferManager() == bufferManager_.get()) system->SetBufferManager(nullptr);
    bufferManager_.reset();
}

Sound* SoundManager::CreateSound(const char* path, bool preload, bool saveState) {
    SoundSystem* system = SoundSystem::Get();
    if (!system) return nullptr;
    Sound* sound = system->CreateSound(path ? path : "", preload, saveState);
    uint32_t id;
    // Freed ids are reused, last freed first, to keep sounds_ from growing: with 0 to 2 given out
    // and 1 freed, the next sound gets 1, not 3.
    if (!freeIds_.empty()) {
        id = freeIds_.back();
        freeIds_.pop_back();
    } else {
        id = nextId_++;
    }
    usedIds_.push_back(id);
    if (id >= sounds_.size()) sounds_.resize(id + 1, nullptr);
    sounds_[id] = sound;
    return sound;
}

void SoundManager::DeleteSound(Sound* sound) {
    if (!sound) return;
    auto it = std::find_if(usedIds_.begin(), usedIds_.end(), [&](uint32_t id) { return sounds_[id] == sound; });
    // A pointer not found among the live sounds is ignored without being dereferenced.
    if (it == usedIds_.end()) return;
    const uint32_t id = *it;
    // A command left in the queue would make Update call a deleted sound.
    pending_.erase(sound);
    delete sound;
    sounds_[id] = nullptr;
    freeIds_.push_back(id);
    usedIds_.erase(it);
}

int32_t SoundManager::GetSoundId(const Sound* sound) const {
    for (uint32_t id : usedIds_)
        if (sounds_[id] == sound) return static_cast<int32_t>(id);
    return -1;
}

void SoundManager::PlaySound(Sound* sound, bool now) {
    if (!sound) return;
    // While disabled, even an immediate start is queued.
    if (!now || !enabled_) {
        pending_[sound] = SoundCommandPlay;
        return;
    }
    if (!sound->Play()) {
        // No voice left: give it the first one that is playing once.
        for (uint32_t id : usedIds_) {
            Sound* other = sounds_[id];
            // usedIds_ keeps the order of creation, so the oldest candidate gives way. Looping
            // sounds are spared, and only one sound is stopped, even if the second Play fails.
            if (other != sound && other->GetState() != SoundStopped && !other->GetLoop()) {
                other->Stop();
                sound->Play();
                break;
            }
        }
    }
    sound->Update();
}

void SoundManager::QueueCommand(Sound* sound, SoundCommand command) {
    if (sound) pending_[sound] = command;
}

void SoundManager::StopSound(Sound* sound) {
    if (!sound) return;
    if (enabled_) {
        sound->Stop();
    } else {
        pending_[sound] = SoundCommandStop;
    }
}

void SoundManager::Update(bool enabled) {
    enabled_ = enabled;
    // While disabled the queue is kept, and it runs at the next enabled update.
    if (enabled) {
        std::map<Sound*, SoundCommand> commands;
        // Swapped out first, so a command queued while these run waits for the next update instead
        // of changing the map being walked. The order is that of the sounds' addresses, not of the
        // requests.
        commands.swap(pending_);
        for (const auto& [sound, command] : commands) {
            switch (command) {
                case SoundCommandPlay: PlaySound(sound, true); break;
                case SoundCommandPause: sound->Pause(); break;
                case SoundCommandStop: sound->Stop(); break;
            }
        }
    }
    for (uint32_t id : usedIds_) sounds_[id]->SetEnabled(enabled);
    bufferManager_->UpdateBuffers();
}

}  // namespace Kestrix
