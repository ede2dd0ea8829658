#pragma once
// Named GUI sounds. Each name stands for a set of sound files played in
// turn, so a button clicked again and again does not always play the same
// sample. A name nothing binds stays silent.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {

class Sound;

// The sounds of one name and the one played last.
struct GUISoundSet {
    GUISoundSet() = default;
    // The sounds go back to the sound manager.
    ~GUISoundSet();
    GUISoundSet(const GUISoundSet&) = delete;
    GUISoundSet& operator=(const GUISoundSet&) = delete;

    uint32_t currentIndex = 0;
    std::vector<Sound*> sounds;
};

class GUISoundManager {
public:
    GUISoundManager() = default;
    virtual ~GUISoundManager();
    GUISoundManager(const GUISoundManager&) = delete;
    GUISoundManager& operator=(const GUISoundManager&) = delete;

    // Appends a sound of the file to the name's set. Without a sound
    // manager, a name or a path, nothing is registered.
    void AddSound(const std::string& name, const char* path, bool storeInMemory);
    // Queues the set's next sound, wrapping around; the first play of a set
    // of several plays its second entry.
    void Play(const std::string& name);
    void Clear();

    const GUISoundSet* FindSet(const std::string& name) const;

private:
    std::map<std::string, std::unique_ptr<GUISoundSet>> soundSets;
};

}  // namespace Kestrix
