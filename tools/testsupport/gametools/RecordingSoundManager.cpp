/*
 * Notes what is asked of sounds and of the sound manager, then hands each call on to the base
 * class, so the engine's own handling still runs. The manager casts sounds to RecordingSound
 * without a check, so those passed to it must come from the recording sound system.
 */
#include "tools/testsupport/gametools/RecordingSoundManager.h"

namespace GameToolsTests {

RecordingSound::RecordingSound(const std::string& fileName, bool preload_, bool saveState)
    : Sound(nullptr, fileName, preload_, saveState), preload(preload_) {}

bool RecordingSound::Play() {
    state = Kestrix::SoundPlaying;
    ++plays;
    return Sound::Play();
}

void RecordingSound::Pause() {
    // Pausing a stopped sound leaves it stopped.
    if (state == Kestrix::SoundPlaying) state = Kestrix::SoundPaused;
    Sound::Pause();
}

void RecordingSound::Stop() {
    state = Kestrix::SoundStopped;
    Sound::Stop();
}

Kestrix::Sound* RecordingSoundSystem::CreateSound(const std::string& fileName, bool preload, bool saveState) {
    auto* sound = new RecordingSound(fileName, preload, saveState);
    // The length is looked up once, at creation, so a test must fill the map before the sound is
    // made.
    const auto length = lengths.find(fileName);
    if (length != lengths.end()) sound->length = length->second;
    return sound;
}

// The clone starts stopped with no plays counted, whatever the source is doing.
Kestrix::Sound* RecordingSoundSystem::CloneSound(const Kestrix::Sound& sound) {
    return new RecordingSound(sound.GetFileName(), false, sound.GetSaveState());
}

void RecordingSoundManager::PlaySound(Kestrix::Sound* sound, bool now) {
    // The manager's own update starts queued sounds with now = true; only the
    // game's requests are of interest.
    if (!now) calls.push_back({SoundCall::Play, static_cast<RecordingSound*>(sound)});
    SoundManager::PlaySound(sound, now);
}

void RecordingSoundManager::QueueCommand(Kestrix::Sound* sound, Kestrix::SoundCommand command) {
    // Play commands pass through unrecorded; a command other than play or pause counts as a queued
    // stop.
    if (command != Kestrix::SoundCommandPlay)
        calls.push_back({command == Kestrix::SoundCommandPause ? SoundCall::Pause : SoundCall::QueuedStop,
                         static_cast<RecordingSound*>(sound)});
    SoundManager::QueueCommand(sound, command);
}

void RecordingSoundManager::StopSound(Kestrix::Sound* sound) {
    calls.push_back({SoundCall::Stop, static_cast<RecordingSound*>(sound)});
    SoundManager::StopSound(sound);
}

int RecordingSoundManager::Count(SoundCall call, const Kestrix::Sound* sound) const {
    int count = 0;
    // Sounds are matched by pointer, so two sounds of the same file are counted apart.
    for (const RecordedCall& recorded : calls)
        if (recorded.call == call && (!sound || recorded.sound == sound)) ++count;
    return count;
}

}  // namespace GameToolsTests
