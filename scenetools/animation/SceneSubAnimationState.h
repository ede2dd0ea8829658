#pragma once
// The saved head of every sub-animation: its type id and four flags. Kinds
// without data of their own (window, button, check box, slider, scroll area)
// save just this; the others derive and append their data. A kind's data is
// always written in full, with defaults while the kind is untouched.

#include "engine/core/FileFields.h"
#include "engine/core/TypeName.h"

#include <cstdint>
#include <string>

namespace Kestrix {
class FileBinary;
}

namespace SceneTools {

// The four flags every kind keeps and saves.
struct SceneSubAnimationFlags {
    bool wasPlaying = false;
    bool playing = false;
    bool complete = false;
    bool untouched = true;
};

class SceneSubAnimationState : public SceneSubAnimationFlags {
public:
    explicit SceneSubAnimationState(uint32_t type = 13) : typeId(type) {}
    virtual ~SceneSubAnimationState() = default;
    // Raise Kestrix::FileError on a short write or read; Load refuses a head
    // whose type id is not this record's.
    void Save(Kestrix::FileBinary& file) const { Kestrix::SaveFields(*this, file); }
    void Load(Kestrix::FileBinary& file) { Kestrix::LoadFields(*this, file); }
    // The record's one field list: the head, then a kind's data.
    virtual void Sync(Kestrix::FieldArchive& archive);

    // This record as the record type a kind keeps; any other type is a
    // logged abort naming both types and `caller`.
    template <typename Record>
    Record& As(const wchar_t* caller) {
        if (auto* record = dynamic_cast<Record*>(this)) return *record;
        AbortWrongType(caller, typeid(Record));
    }
    template <typename Record>
    const Record& As(const wchar_t* caller) const {
        return const_cast<SceneSubAnimationState*>(this)->As<Record>(caller);
    }

    uint32_t typeId = 13;

private:
    [[noreturn]] void AbortWrongType(const wchar_t* caller, const std::type_info& wanted) const;
};

}  // namespace SceneTools
