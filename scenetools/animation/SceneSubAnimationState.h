#pragma once
// The saved head of every sub-animation: its type id and four flags. Kinds
// without data of their own (window, button, check box, slider, scroll area)
// save just this; the others derive and append their data. A kind's data is
// always written in full, with defaults while the kind is untouched.

#include <cstdint>

namespace Kestrix {
class FileBinary;
}

namespace SceneTools {

class SceneSubAnimationState {
public:
    explicit SceneSubAnimationState(uint32_t type = 13) : typeId(type) {}
    virtual ~SceneSubAnimationState() = default;
    // Raise Kestrix::FileError on a short write or read; Load refuses a head
    // whose type id is not this record's.
    virtual void Save(Kestrix::FileBinary& file) const;
    virtual void Load(Kestrix::FileBinary& file);

    uint32_t typeId = 13;
    bool untouched = true;
    bool playing = false;
    bool complete = false;
    bool wasPlaying = false;
};

}  // namespace SceneTools
