/*
 * Keeps sets of sounds by name and plays the sounds of a set in rotation. AddSound fills the sets,
 * Play moves a set's index on and queues that sound, and dropping a set hands its sounds back for
 * deletion.
 */
#include "engine/gui/GUISoundManager.h"

#include "engine/sound/SoundManager.h"

namespace Kestrix {

GUISoundSet::~GUISoundSet() {
    SoundManager* manager = SoundManager::Get();
    // With the sound manager already gone, nothing is left to delete through.
    if (!manager) return;
    for (Sound* sound : sounds) manager->DeleteSound(sound);
}

GUISoundManager::~GUISoundManager() { Clear(); }

void GUISoundManager::AddSound(const std::string& name, const char* path, bool storeInMemory) {
    SoundManager* manager = SoundManager::Get();
    if (!manager || name.empty() || !path || !*path) return;
    std::unique_ptr<GUISoundSet>& set = soundSets[name];
    if (!set) set = std::make_unique<GUISoundSet>();
    set->sounds.push_back(manager->CreateSound(path, storeInMemory, false));
}

void GUISoundManager::Play(const std::string& name) {
    SoundManager* manager = SoundManager::Get();
    if (!manager) return;
    auto found = soundSets.find(name);
    if (found == soundSets.end() || found->second->sounds.empty()) return;
    GUISoundSet& set = *found->second;
    // Stepping before playing makes three sounds run 1, 2, 0; a lone sound stays at 0.
    set.currentIndex = (set.currentIndex + 1) % static_cast<uint32_t>(set.sounds.size());
    manager->PlaySound(set.sounds[set.currentIndex], false);
}

void GUISoundManager::Clear() { soundSets.clear(); }

const GUISoundSet* GUISoundManager::FindSet(const std::string& name) const {
    auto found = soundSets.find(name);
    return found == soundSets.end() ? nullptr : found->second.get();
}

}  // namespace Kestrix
