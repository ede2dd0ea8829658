#pragma once
// An ordered list of tracks, played in order with wrap-around, in random
// order, or once, with a fade between tracks.

#include "gametools/PlaylistTrack.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GameTools {

class SoundLibrary;
template <typename T>
class XMLNode;

enum PlaylistState : int32_t {
    PlaylistStopped = 0,
    PlaylistPaused = 1,
    PlaylistPlaying = 2,
};

enum PlaylistMode : int32_t {
    PlaylistLoop = 0,
    PlaylistShuffle = 1,
    PlaylistOnce = 2,
};

class Playlist {
public:
    explicit Playlist(SoundLibrary* library);

    // Name, mode, initial silence and tracks of one playlist element.
    void Read(XMLNode<char>* element);
    void Play(float fadeTime);
    void Pause(float fadeTime);
    void Stop(float fadeTime);
    void Update();
    void Next();
    void Resume(float fadeTime);

    const std::string& GetName() const { return name; }
    bool IsEmpty() const { return empty; }
    const std::vector<PlaylistTrack>& GetTracks() const { return tracks; }
    int32_t GetCurrentTrack() const { return currentTrack; }
    bool IsWaiting() const { return waiting; }

    // The sounds handler reads and sets it directly.
    int32_t state = PlaylistStopped;
    int32_t playMode = PlaylistOnce;

private:
    void StartTrack(PlaylistTrack& track, float fadeTime);
    void StopTrack(float fadeTime);
    bool IsTrackFinished(const PlaylistTrack& track) const;

    std::string name;
    bool empty = true;
    std::vector<PlaylistTrack> tracks;
    int32_t currentTrack = 0;
    bool insertSilence = false;
    bool waiting = false;
    float silenceLength = 0.0f;
    float silenceElapsed = 0.0f;
    SoundLibrary* library = nullptr;
    float trackFadeTime = 3.0f;
};

}  // namespace GameTools
