/*
 * Plays sounds by name through the engine's SoundManager and works out how loud each one is. A
 * name may stand for several entries, its variants, and each entry belongs to a volume group by
 * index. Load first takes in the sounds the manager already holds, then creates those of the sound
 * list. Play, Pause and Stop set up fades on the entries; Update, once per frame, advances the
 * fades, carries out the stop or pause waiting at their end and sends the new volumes to the
 * sounds. The library owns its entries and groups and frees them in the destructor.
 */
#include "gametools/SoundLibrary.h"

#include "engine/core/Config.h"
#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/Require.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/core/math/Random.h"
#include "engine/sound/SoundManager.h"
#include "gametools/xml/XMLParser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace GameTools {

namespace {

const char* const kSoundList = "data\\audio\\audio.xml";
const char* const kSoundFolder = "data\\audio\\";
// These names tie registration, removal and the default lookups together, so each must stay the
// same in all three.
const char* const kMusicVariable = "g_music_volume";
const char* const kEnvironmentVariable = "g_environment_volume";
const char* const kSoundVariable = "g_sound_volume";
const char* const kVoiceVariable = "g_voice_volume";
// More voices than this of one sound is a damaged list, not a design.
const unsigned long kMaxVariants = 64;

// The argument order matters for NaN: max keeps its first argument when the comparison fails, so
// NaN comes out as 0.
float Clamp01(float value) { return std::min(1.0f, std::max(0.0f, value)); }

float Now() {
    Kestrix::TimerManager* timers = Kestrix::TimerManager::Get();
    return timers ? timers->GetTime() : 0.0f;
}

std::string DefaultText(float value) {
    // The largest float, about 3.4e38, needs 39 digits, a sign, the point and six decimals, 47
    // characters in all, so 64 hold any value and its terminator.
    char text[64];
    std::snprintf(text, sizeof(text), "%.6f", static_cast<double>(value));
    return text;
}

float RegisteredDefault(const char* name) {
    Kestrix::Config* config = Kestrix::Config::Get();
    return config ? static_cast<float>(std::atof(config->GetDefault(name).c_str())) : 0.0f;
}

// One step of a fade; true when it has just reached its target. A fade of no
// length ends at once rather than dividing by zero.
bool AdvanceFade(float& progress, float duration, float start, float target, float& factor, float frameTime) {
    // Progress runs from 0 to 1 over `duration` seconds. Fading from 1 to 0 in 2 seconds with
    // frames of 0.5 seconds, the first step gives a progress of 0.25 and a factor of 0.75.
    if (duration > 0.0f) {
        progress += frameTime / duration;
    } else {
        progress = 1.0f;
    }
    const float t = Clamp01(progress);
    factor = (1.0f - t) * start + t * target;
    // Summed fractions can end just short of 1, so a progress this close counts as arrived and the
    // factor is set to the exact target.
    if (progress > 0.9999f) {
        factor = target;
        progress = 1.0f;
        return true;
    }
    return false;
}

// Drops the pending stop or pause together with the fade. Only the entry changes here; the sound
// itself gets the new level with the next ApplyVolume.
void CancelFadeOut(SoundLibraryEntry& entry) {
    entry.fading = false;
    entry.fadeFactor = 1.0f;
    entry.stopAfterFade = false;
    entry.pauseAfterFade = false;
    entry.volume = 1.0f;
}

bool ReadFlag(XMLNode<char>* element, const char* name) {
    const char* text = element->GetAttribute(name);
    if (!text) return false;
    // "1" and "yes" are true; "0", "true" and "Yes" are false, since atoi finds no number in a
    // word and the comparison is exact.
    return std::atoi(text) != 0 || std::strcmp(text, "yes") == 0;
}

}  // namespace

SoundLibrary::SoundLibrary(float musicVolume_, float soundVolume_, float voiceVolume_, float environmentVolume_)
    : environmentVolume(environmentVolume_),
      musicVolume(musicVolume_),
      soundVolume(soundVolume_),
      voiceVolume(voiceVolume_) {
    // The config is given the addresses of the members, which is why the destructor has to
    // unregister all four names.
    if (Kestrix::Config* config = Kestrix::Config::Get()) {
        config->RegisterVariable(DefaultText(musicVolume_), kMusicVariable, Kestrix::ConfigFloat, true, &musicVolume);
        config->RegisterVariable(DefaultText(environmentVolume_), kEnvironmentVariable, Kestrix::ConfigFloat, true,
                                 &environmentVolume);
        config->RegisterVariable(DefaultText(soundVolume_), kSoundVariable, Kestrix::ConfigFloat, true, &soundVolume);
        config->RegisterVariable(DefaultText(voiceVolume_), kVoiceVariable, Kestrix::ConfigFloat, true, &voiceVolume);
    }
    guiGroup = AddGroup(SoundLibrary::kGuiGroup);
    // The groups take the members rather than the parameters, and only after registration, so a
    // value that registration has stored in a member reaches its group.
    groups[AddGroup("voices")]->volume = Clamp01(voiceVolume);
    groups[AddGroup("sounds")]->volume = Clamp01(soundVolume);
    groups[AddGroup("music")]->volume = Clamp01(musicVolume);
    groups[AddGroup("environment")]->volume = Clamp01(environmentVolume);
    groups[guiGroup]->volume = soundVolume;
}

SoundLibrary::~SoundLibrary() {
    Kestrix::SoundManager* manager = Kestrix::SoundManager::Get();
    for (SoundLibraryEntry* entry : entries) {
        // The GUI sounds belong to the GUI's sound sets.
        if (manager && entry->group != guiGroup) manager->DeleteSound(entry->sound);
        delete entry;
    }
    for (SoundLibraryGroup* group : groups) delete group;
    if (Kestrix::Config* config = Kestrix::Config::Get()) {
        config->UnregisterVariable(kMusicVariable);
        config->UnregisterVariable(kEnvironmentVariable);
        config->UnregisterVariable(kSoundVariable);
        config->UnregisterVariable(kVoiceVariable);
    }
}

void SoundLibrary::Load() {
    Kestrix::SoundManager* manager = Kestrix::SoundManager::Get();
    if (!manager) return;
    // Whatever the manager holds at this moment is taken for a GUI sound, so this has to run
    // before the list's own sounds are created. Otherwise those would land in the GUI group too,
    // and the destructor would leave them undeleted.
    for (uint32_t id : manager->GetUsedIds()) {
        Kestrix::Sound* sound = manager->GetSound(id);
        if (!sound) continue;
        auto* entry = new SoundLibraryEntry;
        entry->name = sound->GetFileName();
        entry->group = guiGroup;
        entry->sound = sound;
        entries.push_back(entry);
        sound->SetVolume(groups[guiGroup]->volume);
    }

    XMLNode<char>* parsed = nullptr;
    try {
        XMLParser().ParseFile(kSoundList, parsed);
    } catch (const Kestrix::FileError& error) {
        Kestrix::LogAbort(error.GetMessage());
    }
    std::unique_ptr<XMLNode<char>> root(parsed);
    // The walk starts at the root's children with an empty path, so the root's own name is not
    // part of any sound name.
    for (size_t i = 0; root && i < root->children.size(); ++i) ReadElement(root->GetChildAt(i), "");
}

void SoundLibrary::ReadElement(XMLNode<char>* element, const std::string& parentPath) {
    // Nested element names form the sound's name: an element "click" inside "ui" is played as
    // "ui/click". An element with a file name is a leaf, and its children are not read.
    const std::string path = parentPath.empty() ? std::string(element->name) : parentPath + "/" + element->name;
    const char* fileName = element->GetAttribute("file_name");
    if (!fileName) {
        for (size_t i = 0; i < element->children.size(); ++i) ReadElement(element->GetChildAt(i), path);
        return;
    }
    unsigned long count = 1;
    if (const char* countText = element->GetAttribute("count")) {
        // Text without a number gives 0 and adds no sound. A negative number wraps to a huge one
        // and is refused by the limit, which also ensures that the value fits the uint32_t below.
        count = std::strtoul(countText, nullptr, 10);
        if (count > kMaxVariants) {
            Kestrix::LogError(Kestrix::FromUtf8(Kestrix::ShownPathChars(kSoundList) + ": sound '" + path +
                                                "' asks for " + countText + " variants; at most " +
                                                std::to_string(kMaxVariants) + " are allowed"));
            return;
        }
    }
    std::string group = "sounds";
    // A track name that is not yet a group becomes one in AddSound.
    if (const char* track = element->GetAttribute("track")) group = track;
    AddSound(group, static_cast<uint32_t>(count), path, kSoundFolder + std::string(fileName), ReadFlag(element, "loop"),
             ReadFlag(element, "memory"), ReadFlag(element, "save_state"));
}

void SoundLibrary::AddSound(const std::string& groupName, uint32_t count, const std::string& name,
                            const std::string& path, bool loop, bool memory, bool saveState) {
    Kestrix::SoundManager* manager = Kestrix::SoundManager::Get();
    if (!manager) return;
    const int32_t group = AddGroup(groupName);
    for (uint32_t i = 0; i < count; ++i) {
        auto* entry = new SoundLibraryEntry;
        entry->name = name;
        entry->group = group;
        entry->sound = manager->CreateSound(path.c_str(), memory, saveState);
        entry->loop = loop;
        // The entry is kept even when no sound was created: the name is still found, and its state
        // reads as stopped.
        entries.push_back(entry);
        if (entry->sound) {
            entry->sound->SetLoop(loop);
            entry->sound->SetVolume(groups[group]->volume);
        }
    }
}

void SoundLibrary::ApplyVolume(SoundLibraryEntry& entry) {
    if (!Kestrix::SoundManager::Get() || !entry.sound) return;
    const SoundLibraryGroup& group = *groups[entry.group];
    // The factors multiply, so any of them at 0 silences the sound apart from the random term: an
    // entry faded to 0.5 in a group at volume 0.8, the rest at 1, plays at about 0.4. The clamp
    // comes last to keep the sum between 0 and 1.
    const float value = entry.multiplier * entry.volume * entry.fadeFactor * group.volume * group.fadeFactor +
                        Kestrix::RandomSpread(0.0f, 0.0005f);
    entry.sound->SetVolume(Clamp01(value));
}

void SoundLibrary::StartEntryFade(SoundLibraryEntry& entry, float start, float target, float duration, bool stop,
                                  bool pause) {
    // Replaces a fade already running along with its stop or pause flag, so a fade-in started
    // during a fade-out also calls off the stop that was due.
    entry.fading = true;
    entry.fadeProgress = 0.0f;
    entry.fadeStart = start;
    entry.fadeTarget = target;
    entry.fadeDuration = duration;
    entry.fadeFactor = start;
    entry.stopAfterFade = stop;
    entry.pauseAfterFade = pause;
    // A fade of no length is over before anything is heard of it.
    if (duration <= 0.0f) {
        entry.fadeProgress = 1.0f;
        entry.fadeFactor = target;
        FinishEntryFade(entry);
    }
    ApplyVolume(entry);
}

// Expects an existing SoundManager, which Update, Play, Pause and Stop check before they get here.
// A fade with neither flag set, such as a fade-in, keeps the factor at its target.
void SoundLibrary::FinishEntryFade(SoundLibraryEntry& entry) {
    Kestrix::SoundManager* manager = Kestrix::SoundManager::Get();
    entry.fading = false;
    // Back to full volume, so the next play is heard.
    if (entry.stopAfterFade) {
        manager->QueueCommand(entry.sound, Kestrix::SoundCommandStop);
        entry.fadeFactor = 1.0f;
    } else if (entry.pauseAfterFade) {
        manager->QueueCommand(entry.sound, Kestrix::SoundCommandPause);
        entry.fadeFactor = 1.0f;
    }
}

void SoundLibrary::Play(const std::string& name, bool fade, float fadeTime) {
    Kestrix::SoundManager* manager = Kestrix::SoundManager::Get();
    if (!manager) return;
    const float now = Now();
    SoundLibraryEntry* chosen = nullptr;
    for (SoundLibraryEntry* entry : entries) {
        if (entry->name != name) continue;
        // A burst of requests within a frame or two is one sound.
        if (std::fabs(now - entry->lastStartTime) < 0.02f) return;
        // Variants take turns, the one started longest ago first: with last starts at 3, 1 and 2
        // seconds the second is chosen. On a tie the earlier entry stays.
        if (!chosen || entry->lastStartTime < chosen->lastStartTime) chosen = entry;
    }
    if (!chosen) {
        Kestrix::LogError(Kestrix::FromUtf8("Can't find sound '" + name + "'!"));
        return;
    }
    SoundLibraryEntry& entry = *chosen;
    // A fade-in carries neither flag, so it does not count here and is left to run.
    const bool fadingOut = entry.fading && (entry.stopAfterFade || entry.pauseAfterFade);
    // A loop that is already sounding is not started over; only its start time is renewed.
    if (entry.loop && entry.sound && entry.sound->GetState() == Kestrix::SoundPlaying) {
        // Asked for again while on its way out: it stays, at full volume.
        if (fadingOut) CancelFadeOut(entry);
        entry.lastStartTime = now;
        return;
    }
    if (fade) {
        // Set up before PlaySound, so the sound begins at the fade's silent start and not with a
        // moment at its old level.
        StartEntryFade(entry, 0.0f, 1.0f, fadeTime, false, false);
    } else if (fadingOut) {
        // A fade-out left running would silence the sound just started.
        CancelFadeOut(entry);
        ApplyVolume(entry);
    }
    manager->PlaySound(entry.sound, false);
    entry.lastStartTime = now;
}

void SoundLibrary::Pause(const std::string& name, bool fade, float fadeTime) {
    Kestrix::SoundManager* manager = Kestrix::SoundManager::Get();
    if (!manager) return;
    // Acts on every variant of the name, since any of them may be sounding, whereas Play picks a
    // single one.
    for (SoundLibraryEntry* entry : entries) {
        if (entry->name != name) continue;
        if (fade) {
            // Starts from the present factor to avoid a jump: a fade-in interrupted at 0.4 goes
            // down from 0.4. Stop does the same.
            StartEntryFade(*entry, entry->fadeFactor, 0.0f, fadeTime, false, true);
        } else {
            manager->QueueCommand(entry->sound, Kestrix::SoundCommandPause);
        }
    }
}

void SoundLibrary::Stop(const std::string& name, bool fade, float fadeTime) {
    Kestrix::SoundManager* manager = Kestrix::SoundManager::Get();
    if (!manager) return;
    for (SoundLibraryEntry* entry : entries) {
        if (entry->name != name) continue;
        if (fade) {
            StartEntryFade(*entry, entry->fadeFactor, 0.0f, fadeTime, true, false);
        } else {
            manager->StopSound(entry->sound);
        }
    }
}

// Reads the first entry of the name alone, whatever its other variants are doing. Playlist takes
// SoundStopped as the end of a track, so without a manager, an entry or a sound its track is over
// at once.
int32_t SoundLibrary::GetState(const std::string& name) const {
    if (!Kestrix::SoundManager::Get()) return Kestrix::SoundStopped;
    const SoundLibraryEntry* entry = FindSound(name);
    if (!entry || !entry->sound) return Kestrix::SoundStopped;
    return entry->sound->GetState();
}

float SoundLibrary::GetPosition(const std::string& name) const {
    const SoundLibraryEntry* entry = FindSound(name);
    // An unknown name gives 0, the same as a sound at its very start.
    return entry && entry->sound ? entry->sound->GetTime() : 0.0f;
}

void SoundLibrary::SetPosition(const std::string& name, float seconds) {
    if (!Kestrix::SoundManager::Get()) return;
    SoundLibraryEntry* entry = FindSound(name);
    if (entry && entry->sound) entry->sound->SetPosition(seconds);
}

void SoundLibrary::SetGroupVolume(const std::string& groupName, float volume) {
    // Kept without a sound device too: it is the player's setting, saved
    // with the options and heard once a device plays.
    const int32_t index = FindGroup(groupName);
    if (index < 0) return;
    groups[index]->volume = Clamp01(volume);
    // The stored settings follow at once: a save later in this frame
    // writes this volume, not the one of the frame before.
    KeepGroupVolumes();
}

// Changes the group's fade factor and leaves its volume alone, so the player's setting is neither
// altered nor saved differently by a fade.
void SoundLibrary::FadeGroupVolume(const std::string& groupName, float target, float duration) {
    if (!Kestrix::SoundManager::Get()) return;
    const int32_t index = FindGroup(groupName);
    if (index < 0) return;
    SoundLibraryGroup& group = *groups[index];
    // Starting at the present factor lets a new fade take over from an unfinished one without a
    // jump.
    group.fadeStart = group.fadeFactor;
    group.fadeTarget = target;
    group.fadeProgress = 0.0f;
    group.fadeDuration = duration;
    if (duration <= 0.0f) {
        // Takes effect in the factor now, but is heard only when the next ApplyVolume reaches the
        // group's sounds.
        group.fadeProgress = 1.0f;
        group.fadeFactor = target;
    }
}

// These four ask the config for the variable's default; they do not read the members that
// KeepGroupVolumes updates.
float SoundLibrary::GetMusicVolume() const { return RegisteredDefault(kMusicVariable); }
float SoundLibrary::GetEnvironmentVolume() const { return RegisteredDefault(kEnvironmentVariable); }
float SoundLibrary::GetSoundVolume() const { return RegisteredDefault(kSoundVariable); }
float SoundLibrary::GetVoiceVolume() const { return RegisteredDefault(kVoiceVariable); }

// Returns the first entry in loading order, so a GUI sound of the same name comes before one from
// the list. The entry remains the library's.
SoundLibraryEntry* SoundLibrary::FindSound(const std::string& name) const {
    for (SoundLibraryEntry* entry : entries)
        if (entry->name == name) return entry;
    return nullptr;
}

int32_t SoundLibrary::FindGroup(const std::string& name) const {
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i]->name == name) return static_cast<int32_t>(i);
    return -1;
}

// Safe to call for a group that exists, as its index is simply returned. New groups go at the end
// and none is removed before the destructor, so the indices kept in entries stay valid.
int32_t SoundLibrary::AddGroup(const std::string& name) {
    const int32_t found = FindGroup(name);
    if (found >= 0) return found;
    auto* group = new SoundLibraryGroup;
    group->name = name;
    groups.push_back(group);
    return static_cast<int32_t>(groups.size() - 1);
}

void SoundLibrary::Update() {
    if (!Kestrix::SoundManager::Get()) {
        KeepGroupVolumes();
        return;
    }
    const float frameTime = Kestrix::Require<Kestrix::TimerManager>(L"SoundLibrary::Update").GetFrameTime();
    // Groups have no flag for a running fade: a finished one is advanced again each frame and
    // lands on the same target. The result is ignored because a group has nothing to stop or
    // pause.
    for (SoundLibraryGroup* group : groups)
        AdvanceFade(group->fadeProgress, group->fadeDuration, group->fadeStart, group->fadeTarget, group->fadeFactor,
                    frameTime);
    for (SoundLibraryEntry* entry : entries) {
        if (entry->fading && AdvanceFade(entry->fadeProgress, entry->fadeDuration, entry->fadeStart,
                                         entry->fadeTarget, entry->fadeFactor, frameTime))
            FinishEntryFade(*entry);
    }
    // Comes after both fade loops so that the sounds get this frame's factors, and covers entries
    // that are not fading because their group may have changed.
    for (SoundLibraryEntry* entry : entries) ApplyVolume(*entry);
    KeepGroupVolumes();
}

// The groups hold the volumes that count, and the members registered with the config are copies. A
// value written straight into a member is overwritten at the next Update, so changes have to go
// through SetGroupVolume. The lookups are not checked, as the constructor has created all four
// groups.
void SoundLibrary::KeepGroupVolumes() {
    voiceVolume = groups[FindGroup("voices")]->volume;
    soundVolume = groups[FindGroup("sounds")]->volume;
    musicVolume = groups[FindGroup("music")]->volume;
    environmentVolume = groups[FindGroup("environment")]->volume;
}

}  // namespace GameTools
