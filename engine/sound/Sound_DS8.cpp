/*
 * Keeps one voice's play state in step with the device buffer that the base class holds. Settings
 * and state live in the voice and are forwarded when there is a buffer of the DS8 kind, so a voice
 * without one still keeps them. A streamed buffer also has a stream state, which Stop and a replay
 * put back to StreamReset at position 0.
 */
#include "engine/sound/Sound_DS8.h"

#include "engine/core/Timer.h"
#include "engine/sound/SoundBuffer_DS8.h"

namespace Kestrix {

Sound_DS8::Sound_DS8(SoundBufferManager* manager, const std::string& fileName, bool preload, bool saveState)
    : Sound(manager, fileName, preload, saveState) {
    SendSettingsToBuffer();
}

Sound_DS8::Sound_DS8(const Sound& other) : Sound(other) { SendSettingsToBuffer(); }

void Sound_DS8::SendSettingsToBuffer() {
    // Gives null when there is no buffer or it is of another kind, so the methods below test
    // dsBuffer_ before they use it.
    dsBuffer_ = dynamic_cast<SoundBuffer_DS8*>(buffer_);
    if (!dsBuffer_) return;
    dsBuffer_->SetVolume(volume_);
    dsBuffer_->SetTempo(tempo_);
}

void Sound_DS8::SetEnabled(bool enabled) {
    Sound::SetEnabled(enabled);
    if (dsBuffer_ && dsBuffer_->HasDeviceBuffer() && dsBuffer_->IsLost()) {
        // When the restore fails, state_ stays as it was, so a later call can try again.
        if (!dsBuffer_->Restore()) return;
        if (!dsBuffer_->IsStreamed()) {
            dsBuffer_->Load(nullptr);
        } else {
            // Stop overwrites state_, so it is saved first. The stream then starts again from 0; a
            // paused voice has to play for a moment, because Pause ignores a voice that is not
            // playing.
            const SoundState state = state_;
            Stop();
            if (state == SoundPaused) {
                Play();
                Pause();
            } else if (state == SoundPlaying) {
                Play();
            }
        }
    }
    if (state_ == SoundPlaying) {
        if (dsBuffer_ && dsBuffer_->HasDeviceBuffer() && dsBuffer_->IsPlaying()) return;
        // Played to its end, or it never got a device buffer.
        Stop();
    }
}

bool Sound_DS8::Play() {
    timer_->SetPaused(false);
    if (dsBuffer_) {
        if (dsBuffer_->HasDeviceBuffer() && dsBuffer_->IsPlaying()) {
            // Playing again starts from the beginning.
            dsBuffer_->Stop();
            if (dsBuffer_->IsStreamed() && dsBuffer_->GetStreamState() != StreamReset) {
                dsBuffer_->SetStreamPosition(0.0f);
                dsBuffer_->SetStreamState(StreamReset);
            }
        }
        // A failed start goes through Stop, so the voice ends as SoundStopped and not as a playing
        // one without sound.
        if (!dsBuffer_->Play(loop_)) {
            Stop();
            return false;
        }
    }
    state_ = SoundPlaying;
    return true;
}

void Sound_DS8::Pause() {
    // Only a playing voice pauses: a stopped stream marked paused would later
    // resume without its first fill.
    if (!enabled_ && savedState_ == SoundPlaying) savedState_ = SoundPaused;
    if (state_ != SoundPlaying) return;
    Sound::Pause();
    if (dsBuffer_) {
        if (dsBuffer_->HasDeviceBuffer()) dsBuffer_->Pause();
        if (dsBuffer_->IsStreamed()) {
            // The stream may have no timer yet.
            if (Timer* streamTimer = dsBuffer_->GetStreamTimer()) streamTimer->SetPaused(true);
            dsBuffer_->SetStreamState(StreamPaused);
        }
    }
    state_ = SoundPaused;
}

void Sound_DS8::Stop() {
    Sound::Stop();
    if (dsBuffer_) {
        dsBuffer_->Stop();
        if (dsBuffer_->IsStreamed() && dsBuffer_->GetStreamState() != StreamReset) {
            dsBuffer_->SetStreamPosition(0.0f);
            dsBuffer_->SetStreamState(StreamReset);
        }
    }
    state_ = SoundStopped;
}

// A stream gets the flag at once, playing or not. A stopped or paused buffer that is not streamed
// needs no call, since the next Play passes loop_ on.
void Sound_DS8::SetLoop(bool loop) {
    loop_ = loop;
    if (!dsBuffer_) return;
    if (dsBuffer_->IsStreamed()) {
        dsBuffer_->SetStreamLoop(loop);
    } else if (dsBuffer_->HasDeviceBuffer() && dsBuffer_->IsPlaying()) {
        // Switches the device's looping without a restart.
        dsBuffer_->Play(loop);
    }
}

void Sound_DS8::SetVolume(float volume) {
    volume_ = volume;
    if (dsBuffer_) dsBuffer_->SetVolume(volume);
}

void Sound_DS8::SetTempo(float tempo) {
    tempo_ = tempo;
    if (dsBuffer_) dsBuffer_->SetTempo(tempo);
}

}  // namespace Kestrix
