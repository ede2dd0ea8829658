/*
 * Steps through a list of sounds and timed silences, playing the sounds by name in a SoundLibrary
 * it does not own. Read fills the tracks and comes first, since an empty list ignores playback
 * calls. Play starts the first track or begins the initial silence; from then on Update polls for
 * the end of what is running and moves on through Next, so it has to be called regularly. While
 * the list is not empty, `currentTrack` is used as an index without further checks.
 */
#include "gametools/Playlist.h"

#include "engine/core/TimerManager.h"
#include "engine/core/math/Random.h"
#include "engine/sound/Sound.h"
#include "gametools/SoundLibrary.h"
#include "gametools/xml/XMLNode.h"

#include <cstdlib>
#include <cstring>

namespace GameTools {

namespace {

// Without a timer manager the clock stays at 0, so a silence track of 0 seconds or more does not
// end by itself.
float Now() {
    Kestrix::TimerManager* timers = Kestrix::TimerManager::Get();
    return timers ? timers->GetTime() : 0.0f;
}

float AttributeSeconds(XMLNode<char>* element, const char* name) {
    const char* text = element->GetAttribute(name);
    return text ? static_cast<float>(std::atof(text)) : 0.0f;
}

}  // namespace

Playlist::Playlist(SoundLibrary* library_) : library(library_) {}

void Playlist::Read(XMLNode<char>* element) {
    if (const char* text = element->GetAttribute("name")) name = text;
    const char* mode = element->GetAttribute("play_mode");
    // A missing or unknown mode plays once.
    playMode = PlaylistOnce;
    if (mode && std::strcmp(mode, "loop") == 0) playMode = PlaylistLoop;
    if (mode && std::strcmp(mode, "shuffle") == 0) playMode = PlaylistShuffle;
    silenceLength = AttributeSeconds(element, "insert_silence");
    insertSilence = silenceLength > 0.0f;
    for (size_t i = 0; i < element->children.size(); ++i) {
        XMLNode<char>* child = element->GetChildAt(i);
        PlaylistTrack track;
        if (std::strcmp(child->name, "track") == 0) {
            // A track without music is left out rather than played as nothing.
            const char* music = child->GetAttribute("music");
            if (!music) continue;
            track.music = music;
        } else if (std::strcmp(child->name, "silence") == 0) {
            track.silence = 1;
            track.silenceDuration = AttributeSeconds(child, "duration");
        } else {
            continue;
        }
        tracks.push_back(track);
    }
    // The other methods test this flag before they index `tracks`, so it has to follow any change
    // to the vector.
    empty = tracks.empty();
}

void Playlist::StartTrack(PlaylistTrack& track, float fadeTime) {
    if (track.silence) {
        // The end is fixed when the silence starts: 5 seconds begun at 100 end once the clock has
        // passed 105.
        track.endTime = Now() + track.silenceDuration;
    } else if (library) {
        library->Play(track.music, true, fadeTime);
    }
}

void Playlist::StopTrack(float fadeTime) {
    const PlaylistTrack& track = tracks[currentTrack];
    if (!track.silence && library) library->Stop(track.music, true, fadeTime);
}

bool Playlist::IsTrackFinished(const PlaylistTrack& track) const {
    if (track.silence) return Now() > track.endTime;
    // The library also reports an unknown name or a missing sound as stopped, so such a track
    // counts as finished and the next Update passes over it.
    return !library || library->GetState(track.music) == Kestrix::SoundStopped;
}

void Playlist::Play(float fadeTime) {
    if (empty) return;
    if (state == PlaylistStopped) {
        currentTrack = 0;
        if (insertSilence) {
            waiting = true;
            silenceElapsed = 0.0f;
        } else {
            StartTrack(tracks[0], fadeTime);
        }
    } else if (state == PlaylistPaused && !waiting) {
        Resume(fadeTime);
    }
    state = PlaylistPlaying;
}

// Goes through StartTrack, so a paused silence track begins again at its full length.
void Playlist::Resume(float fadeTime) { StartTrack(tracks[currentTrack], fadeTime); }

void Playlist::Update() {
    if (empty || state != PlaylistPlaying) return;
    if (waiting) {
        Kestrix::TimerManager* timers = Kestrix::TimerManager::Get();
        silenceElapsed += timers ? timers->GetFrameTime() : 0.0f;
        if (silenceElapsed < silenceLength) return;
        waiting = false;
        Next();
        return;
    }
    if (IsTrackFinished(tracks[currentTrack])) Next();
}

void Playlist::Next() {
    if (empty) return;
    const PlaylistTrack& current = tracks[currentTrack];
    // A sound that ended by itself needs no stop; one cut short fades out while the next fades in.
    if (!current.silence && !IsTrackFinished(current) && library) library->Stop(current.music, true, trackFadeTime);
    switch (playMode) {
        case PlaylistShuffle:
            currentTrack = Kestrix::RandomInt(static_cast<int32_t>(tracks.size()));
            break;
        case PlaylistLoop:
            // The remainder wraps the index: with 3 tracks, 2 is followed by (2 + 1) % 3 = 0.
            currentTrack = (currentTrack + 1) % static_cast<int32_t>(tracks.size());
            break;
        default:
            state = PlaylistStopped;
            return;
    }
    StartTrack(tracks[currentTrack], trackFadeTime);
}

void Playlist::Stop(float fadeTime) {
    if (empty) return;
    // During the initial silence no track is sounding, so there is nothing to fade out.
    if (state == PlaylistPlaying && !waiting) StopTrack(fadeTime);
    currentTrack = 0;
    state = PlaylistStopped;
}

void Playlist::Pause(float fadeTime) {
    if (empty) return;
    const PlaylistTrack& track = tracks[currentTrack];
    if (!track.silence && library) library->Pause(track.music, true, fadeTime);
    state = PlaylistPaused;
}

}  // namespace GameTools
