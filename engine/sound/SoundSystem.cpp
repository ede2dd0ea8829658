/*
 * Stores the listener's placement. ResetListener goes through the virtual setters, so a derived
 * system's overrides see the defaults too.
 */
#include "engine/sound/SoundSystem.h"

namespace Kestrix {

SoundSystem::~SoundSystem() = default;

void SoundSystem::SetListenerPosition(const SoundVector& position) { listenerPosition_ = position; }

void SoundSystem::SetListenerOrientation(const SoundVector& front, const SoundVector& top) {
    listenerFront_ = front;
    listenerTop_ = top;
}

// The default listener is at the origin, looking along negative z with positive y up.
void SoundSystem::ResetListener() {
    SetListenerPosition({0.0f, 0.0f, 0.0f});
    SetListenerOrientation({0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f});
}

}  // namespace Kestrix
