#pragma once
// One scene's view of the game's named sounds: which sounds the scene started,
// whether they still play or have just finished, groups of sounds that
// scripts mute or attenuate, and the pause of all of them with the scene.
// Without a sound library every operation does nothing.

#include <cstdint>
#include <map>
#include <string>

namespace GameTools {
class SoundLibrary;
}

namespace SceneTools {

class SceneSoundManagerState;

class SceneSoundManager {
public:
    // What the scene knows of one sound it played or stopped. Records stay
    // for the scene's life, so the queries keep answering after the end.
    struct Record {
        uint32_t group = 0;
        // Playing at the previous update.
        bool wasPlaying = false;
        bool playing = false;
        // True from the update that finds the sound ended until the next one.
        bool complete = false;
        // Asked to play since the last update. Starts wait for the engine's
        // update later in the frame, so until then the library reads the
        // sound as stopped, which must not read as the sound having ended.
        bool startPending = false;
    };

    struct Group {
        bool muted = false;
        float multiplier = 1.0f;
    };

    explicit SceneSoundManager(GameTools::SoundLibrary* library);
    // Fades out every sound the scene has a record of.
    virtual ~SceneSoundManager();
    SceneSoundManager(const SceneSoundManager&) = delete;
    SceneSoundManager& operator=(const SceneSoundManager&) = delete;

    // Group 0 holds the sounds played without one.
    void PlaySound(const std::string& name, uint32_t group = 0);
    void StopSound(const std::string& name, float fadeTime = 0.0f);
    void MuteSoundsGroup(uint32_t group, bool mute);
    void SetSoundsGroupVolumeMultiplier(uint32_t group, float multiplier);
    void SetPaused(bool paused);
    bool IsPaused() const { return paused; }
    // Once per frame of a playing scene, after its scripts.
    void Update();

    // False for a sound without a record.
    bool IsSoundComplete(const std::string& name) const;
    bool IsPlayingSound(const std::string& name) const;

    void SaveState(SceneSoundManagerState& state) const;
    void LoadState(const SceneSoundManagerState& state);

    // Created {not muted, 1.0} on first use.
    Group& GetSoundGroup(uint32_t id);
    const std::map<std::string, Record>& GetSounds() const { return sounds; }
    const std::map<uint32_t, Group>& GetGroups() const { return groups; }
    GameTools::SoundLibrary* GetSoundLibrary() const { return library; }

private:
    void ApplyMultiplier(const std::string& name, float multiplier);

    std::map<std::string, Record> sounds;
    std::map<uint32_t, Group> groups;
    GameTools::SoundLibrary* library = nullptr;
    bool paused = false;
};

}  // namespace SceneTools
