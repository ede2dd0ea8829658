/*
 * Holds what voices have in common: their settings, a timer for the time played, and a buffer
 * borrowed from the buffer manager and given back in the destructor. Play, Pause and Stop here
 * move only the timer and the saved state; GetState is left to subclasses. SetPosition merely
 * records a seek in the buffer, and the next Update carries it out. Without a manager, buffer_
 * stays null, so methods that use it test it first.
 */
#include "engine/sound/Sound.h"

#include "engine/sound/SoundBuffer.h"
#include "engine/sound/SoundBufferManager.h"
#include "engine/sound/SoundTimer.h"

#include <algorithm>

namespace Kestrix {

Sound::Sound(SoundBufferManager* manager, const std::string& fileName, bool preload, bool saveState)
    : fileName_(fileName), hasBuffer_(true), bufferManager_(manager), saveState_(saveState) {
    MakeTimer();
    if (bufferManager_) buffer_ = bufferManager_->GetBuffer(fileName_, preload);
}

Sound::Sound(const Sound& other)
    : fileName_(other.fileName_),
      hasBuffer_(other.hasBuffer_),
      bufferManager_(other.bufferManager_),
      loop_(other.loop_),
      volume_(other.volume_),
      tempo_(other.tempo_),
      saveState_(other.saveState_) {
    MakeTimer();
    if (other.buffer_ && bufferManager_) buffer_ = bufferManager_->GetBuffer(fileName_, true);
}

Sound::~Sound() {
    if (buffer_ && bufferManager_) bufferManager_->ReleaseBuffer(buffer_);
    DeleteSoundTimer(timer_, ownsTimer_);
}

void Sound::MakeTimer() { timer_ = CreatePausedSoundTimer(&ownsTimer_); }

void Sound::SetEnabled(bool enabled) {
    if (enabled) {
        if (!enabled_ && savedState_ == SoundPlaying) Play();
        enabled_ = true;
    } else if (enabled_) {
        savedState_ = GetState();
        // Runs while enabled_ is still true; otherwise Pause would turn the state just saved into
        // SoundPaused, and re-enabling would not resume the sound.
        if (savedState_ == SoundPlaying) Pause();
        enabled_ = false;
    }
}

bool Sound::Play() {
    timer_->SetPaused(false);
    return true;
}

void Sound::Pause() {
    // Asked for while disabled: the sound must stay paused when re-enabled.
    if (!enabled_ && savedState_ == SoundPlaying) savedState_ = SoundPaused;
    timer_->SetPaused(true);
}

void Sound::Stop() {
    // A stop asked for while disabled must not be undone by re-enabling.
    savedState_ = SoundStopped;
    timer_->SetTime(0.0f);
    timer_->SetPaused(true);
}

void Sound::SetLoop(bool loop) {
    loop_ = loop;
    if (buffer_ && buffer_->IsStreamed()) buffer_->SetStreamLoop(loop);
}

void Sound::SetVolume(float volume) { volume_ = volume; }

void Sound::SetTempo(float tempo) { tempo_ = tempo; }

float Sound::GetPosition() {
    if (!buffer_) return 0.0f;
    // Clamped, because the sum of stream position and play offset can pass the end of the data.
    return std::min(buffer_->GetPlayOffsetSeconds() + buffer_->GetStreamPosition(), buffer_->GetLength());
}

float Sound::GetLength() { return buffer_ ? buffer_->GetLength() : 0.0f; }

void Sound::SetPosition(float seconds) {
    if (buffer_) buffer_->SetPendingSeek(seconds);
    timer_->SetTime(seconds);
}

float Sound::GetTime() { return timer_->GetTime(); }

void Sound::Update() {
    if (buffer_ && !buffer_->ApplyPendingSeek()) {
        // The seek failed, for example past the end: the time starts over, and a sound that does
        // not loop stops.
        timer_->SetTime(0.0f);
        if (!loop_) Stop();
    }
}

}  // namespace Kestrix
