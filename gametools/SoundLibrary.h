#pragma once
// The game's sounds by name, read from "data\audio\audio.xml": each with its
// variants, sorted into volume groups whose category volumes are console
// variables the configuration file keeps. Starts go through the sound
// manager's deferred play, so they happen in the engine update of the frame.

#include "gametools/SoundLibraryEntry.h"
#include "gametools/SoundLibraryGroup.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GameTools {

template <typename T>
class XMLNode;

class SoundLibrary {
public:
    // The group of the GUI's own sounds; it follows the "sounds" volume.
    static constexpr const char* kGuiGroup = "_GUI_SOUNDS";

    // The game's default volumes; a value kept in the configuration file wins.
    SoundLibrary(float musicVolume, float soundVolume, float voiceVolume, float environmentVolume);
    ~SoundLibrary();
    SoundLibrary(const SoundLibrary&) = delete;
    SoundLibrary& operator=(const SoundLibrary&) = delete;

    // Takes the sounds the manager holds now (the GUI sounds) into the GUI
    // group, then reads the sound list. A missing list ends the program.
    void Load();
    void AddSound(const std::string& groupName, uint32_t count, const std::string& name, const std::string& path,
                  bool loop, bool memory, bool saveState);

    void Play(const std::string& name, bool fade = false, float fadeTime = 0.0f);
    void Pause(const std::string& name, bool fade = false, float fadeTime = 0.0f);
    void Stop(const std::string& name, bool fade = false, float fadeTime = 0.0f);
    // 0 playing, 1 paused, 2 stopped or unknown.
    int32_t GetState(const std::string& name) const;
    float GetPosition(const std::string& name) const;
    void SetPosition(const std::string& name, float seconds);

    void SetGroupVolume(const std::string& groupName, float volume);
    void FadeGroupVolume(const std::string& groupName, float target, float duration);
    // The registered defaults, for the options' "restore defaults".
    float GetMusicVolume() const;
    float GetEnvironmentVolume() const;
    float GetSoundVolume() const;
    float GetVoiceVolume() const;

    SoundLibraryEntry* FindSound(const std::string& name) const;
    int32_t FindGroup(const std::string& name) const;
    int32_t AddGroup(const std::string& name);
    void Update();
    void ApplyVolume(SoundLibraryEntry& entry);

    const std::vector<SoundLibraryEntry*>& GetEntries() const { return entries; }
    const std::vector<SoundLibraryGroup*>& GetGroups() const { return groups; }

private:
    void ReadElement(XMLNode<char>* element, const std::string& parentPath);
    void StartEntryFade(SoundLibraryEntry& entry, float start, float target, float duration, bool stop, bool pause);
    void FinishEntryFade(SoundLibraryEntry& entry);
    // The groups' volumes into the console variables that save them.
    void KeepGroupVolumes();

    std::vector<SoundLibraryEntry*> entries;
    std::vector<SoundLibraryGroup*> groups;
    float environmentVolume = 1.0f;
    float musicVolume = 1.0f;
    float soundVolume = 1.0f;
    float voiceVolume = 1.0f;
    int32_t guiGroup = 0;
};

}  // namespace GameTools
