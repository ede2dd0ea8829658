#include "scenetools/managers/SceneSoundManager.h"

#include "engine/sound/Sound.h"
#include "gametools/SoundLibrary.h"
#include "scenetools/managers/SceneSoundManagerState.h"

namespace SceneTools {

namespace {

const float kPlayFade = 0.2f;
const float kPauseFade = 0.5f;
const float kUnloadFade = 1.2f;

}  // namespace

SceneSoundManager::SceneSoundManager(GameTools::SoundLibrary* library_) : library(library_) {}

SceneSoundManager::~SceneSoundManager() {
    if (!library) return;
    for (const auto& sound : sounds) library->Stop(sound.first, true, kUnloadFade);
}

void SceneSoundManager::PlaySound(const std::string& name, uint32_t group) {
    if (!library || paused) return;
    const auto found = groups.find(group);
    const Group* existing = found == groups.end() ? nullptr : &found->second;
    if (existing && existing->muted) return;
    library->Play(name, false, kPlayFade);
    if (existing) ApplyMultiplier(name, existing->multiplier);
    const auto inserted = sounds.emplace(name, Record());
    Record& record = inserted.first->second;
    // A sound keeps the group it was first played in.
    if (inserted.second) record.group = group;
    record.playing = true;
    record.complete = false;
    record.startPending = true;
}

void SceneSoundManager::StopSound(const std::string& name, float fadeTime) {
    if (!library || paused) return;
    library->Stop(name, true, fadeTime);
    Record& record = sounds[name];
    record.wasPlaying = false;
    record.playing = false;
    record.complete = true;
    record.startPending = false;
}

void SceneSoundManager::MuteSoundsGroup(uint32_t group, bool mute) {
    if (!library) return;
    GetSoundGroup(group).muted = mute;
    for (const auto& sound : sounds) {
        if (sound.second.group != group) continue;
        const int32_t state = library->GetState(sound.first);
        // A start still queued counts as playing: a restored scene plays its
        // sounds before it mutes their groups again.
        if (mute && (state == Kestrix::SoundPlaying || sound.second.startPending)) {
            library->Pause(sound.first, true, kPauseFade);
        } else if (!mute && state == Kestrix::SoundPaused) {
            library->Play(sound.first, false, kPlayFade);
        }
    }
}

void SceneSoundManager::SetSoundsGroupVolumeMultiplier(uint32_t group, float multiplier) {
    if (!library) return;
    GetSoundGroup(group).multiplier = multiplier;
    for (const auto& sound : sounds)
        if (sound.second.group == group) ApplyMultiplier(sound.first, multiplier);
}

void SceneSoundManager::SetPaused(bool paused_) {
    if (!library || paused == paused_) return;
    paused = paused_;
    for (const auto& sound : sounds) {
        const int32_t state = library->GetState(sound.first);
        // A start still queued is held back by the pause, which takes its
        // place in the queue, and asked for again on resuming.
        const bool pending = sound.second.startPending;
        if (paused && (state == Kestrix::SoundPlaying || pending)) {
            library->Pause(sound.first, false, kPauseFade);
        } else if (!paused && (state == Kestrix::SoundPaused || (pending && state == Kestrix::SoundStopped))) {
            library->Play(sound.first, false, kPlayFade);
        }
    }
}

void SceneSoundManager::Update() {
    if (!library) return;
    for (auto& sound : sounds) {
        Record& record = sound.second;
        const int32_t state = library->GetState(sound.first);
        // A paused sound is neither started nor ended: playing stays as it
        // was; so does a sound whose start is still queued.
        if (state == Kestrix::SoundPlaying) {
            record.playing = true;
        } else if (state == Kestrix::SoundStopped && !record.startPending) {
            record.playing = false;
        }
        record.startPending = false;
        if (record.wasPlaying && !record.playing) {
            record.complete = true;
        } else if (!record.wasPlaying && !record.playing && record.complete) {
            record.complete = false;
        }
        record.wasPlaying = state == Kestrix::SoundPlaying;
    }
}

bool SceneSoundManager::IsSoundComplete(const std::string& name) const {
    const auto found = sounds.find(name);
    return found != sounds.end() && found->second.complete;
}

bool SceneSoundManager::IsPlayingSound(const std::string& name) const {
    const auto found = sounds.find(name);
    return found != sounds.end() && found->second.playing;
}

void SceneSoundManager::SaveState(SceneSoundManagerState& state) const {
    if (!library) return;
    state.sounds.clear();
    state.sounds.reserve(sounds.size());
    for (const auto& sound : sounds) {
        const Record& record = sound.second;
        if (!record.playing || record.complete) continue;
        const GameTools::SoundLibraryEntry* entry = library->FindSound(sound.first);
        if (!entry) continue;
        const bool saveState = entry->sound && entry->sound->GetSaveState();
        // Only what would be missed on return: loops, and sounds the audio
        // list marks to resume where they were.
        if (!entry->loop && !saveState) continue;
        if (library->GetState(sound.first) == Kestrix::SoundStopped) continue;
        SceneSoundManagerState::Sound saved;
        saved.name = sound.first;
        saved.groupId = record.group;
        saved.position = saveState ? library->GetPosition(sound.first) : 0.0f;
        state.sounds.push_back(saved);
    }
    state.mutedGroups.clear();
    for (const auto& group : groups)
        if (group.second.muted) state.mutedGroups.push_back(group.first);
}

void SceneSoundManager::LoadState(const SceneSoundManagerState& state) {
    if (!library) return;
    sounds.clear();
    for (const SceneSoundManagerState::Sound& saved : state.sounds) {
        PlaySound(saved.name, saved.groupId);
        const GameTools::SoundLibraryEntry* entry = library->FindSound(saved.name);
        if (entry && entry->sound && entry->sound->GetSaveState()) library->SetPosition(saved.name, saved.position);
    }
    // Multipliers are not kept: every group starts again at full volume.
    groups.clear();
    for (uint32_t group : state.mutedGroups) MuteSoundsGroup(group, true);
}

SceneSoundManager::Group& SceneSoundManager::GetSoundGroup(uint32_t id) { return groups[id]; }

void SceneSoundManager::ApplyMultiplier(const std::string& name, float multiplier) {
    // Every variant of the name: the library picks which one a play starts.
    for (GameTools::SoundLibraryEntry* entry : library->GetEntries())
        if (entry->name == name) entry->multiplier = multiplier;
}

}  // namespace SceneTools
