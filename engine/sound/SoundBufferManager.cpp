/*
 * Hands out one buffer object per request and keeps them in slots: usedIds_ lists the live slots
 * in order of use, freeIds_ the empty ones, which hold null. With slots 0, 1 and 2 live, releasing
 * 1 leaves 0 and 2; the next request takes slot 1 again and is updated last.
 */
#include "engine/sound/SoundBufferManager.h"

#include "engine/sound/SoundBuffer.h"
#include "engine/sound/SoundSystem.h"

#include <algorithm>

namespace Kestrix {

SoundBufferManager::SoundBufferManager() : scratch_(new uint8_t[kSoundStreamBufferSize]) {}

SoundBufferManager::~SoundBufferManager() {
    // The scratch buffer outlives this loop, as members are destroyed after the destructor's body.
    for (uint32_t id : usedIds_) delete buffers_[id];
}

SoundBuffer* SoundBufferManager::GetBuffer(const std::string& fileName, bool preload) {
    SoundSystem* system = SoundSystem::Get();
    // Without a sound system there is no buffer, and the caller gets null.
    if (!system) return nullptr;
    SoundBuffer* source = nullptr;
    for (uint32_t id : usedIds_) {
        if (buffers_[id]->GetFileName() == fileName) {
            // Streams always read the file afresh.
            if (!buffers_[id]->IsStreamed()) source = buffers_[id];
            break;
        }
    }
    SoundBuffer* buffer = source ? system->CloneSoundBuffer(source, scratch_.get())
                                 : system->CreateSoundBuffer(fileName, scratch_.get(), preload);
    uint32_t id;
    if (!freeIds_.empty()) {
        id = freeIds_.back();
        freeIds_.pop_back();
    } else {
        id = static_cast<uint32_t>(buffers_.size());
    }
    usedIds_.push_back(id);
    if (id == buffers_.size()) {
        buffers_.push_back(buffer);
    } else {
        buffers_[id] = buffer;
    }
    return buffer;
}

void SoundBufferManager::ReleaseBuffer(SoundBuffer* buffer) {
    if (!buffer) return;
    for (auto it = usedIds_.begin(); it != usedIds_.end(); ++it) {
        if (buffers_[*it] == buffer) {
            const uint32_t id = *it;
            delete buffer;
            buffers_[id] = nullptr;
            freeIds_.push_back(id);
            usedIds_.erase(it);
            // Returning at once matters: erase has invalidated the iterator.
            return;
        }
    }
}

void SoundBufferManager::UpdateBuffers() {
    for (uint32_t id : usedIds_) buffers_[id]->Update();
}

std::vector<SoundBuffer*> SoundBufferManager::GetLiveBuffers() const {
    std::vector<SoundBuffer*> live;
    live.reserve(usedIds_.size());
    for (uint32_t id : usedIds_) live.push_back(buffers_[id]);
    return live;
}

}  // namespace Kestrix
