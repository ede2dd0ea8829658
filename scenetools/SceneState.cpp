/*
 * Saves and restores a scene's state through one field list, Sync, which SaveFields and LoadFields
 * each run over a file. The order of the calls in Sync is therefore the file layout, and a change
 * to it affects both directions at once. Load lets Sync overwrite the members in place, so it
 * first writes the current values to a memory file from which they can be put back.
 */
#include "scenetools/SceneState.h"

#include "engine/core/Error.h"
#include "engine/core/FileFields.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"

namespace SceneTools {

SceneState::SceneState()
    : format("SCSTF", kVersion, false),
      layerContainer(std::make_unique<SceneLayerContainerState>()),
      timers(std::make_unique<SceneTimerManagerState>()),
      sounds(std::make_unique<SceneSoundManagerState>()) {}

bool SceneState::Save(const std::wstring& path) {
    try {
        auto file = GameTools::FileFormat::Open(path, true, format);
        Kestrix::SaveFields(*this, *file);
        GameTools::FileFormat::Close(format, file.get());
        return true;
    } catch (const Kestrix::Error& e) {
        Kestrix::LogError(L"Saving scene state to file '" + Kestrix::ShownPath(path) + L"' failed: " + e.GetMessage());
        return false;
    }
}

bool SceneState::Load(const std::wstring& path) {
    try {
        // Opened before the snapshot is taken: a missing file or a wrong header leaves for the
        // outer handler while there is still nothing to restore.
        auto file = OpenFile(path);
        // What the state holds now, to be put back if the file turns out
        // damaged half-way: a state is applied whole or not at all.
        Kestrix::FileBinary snapshot(path, Kestrix::WriteToMemory{});
        Kestrix::SaveFields(*this, snapshot);
        snapshot.Flush();
        const std::string before = snapshot.GetWritten();
        try {
            Kestrix::LoadFields(*this, *file);
            // The file carries no counts, so bytes left over after the last field are a sign that
            // it does not match this state's shape.
            if (Kestrix::BytesLeft(*file) != 0) {
                throw Kestrix::FileError(L"Incorrect '" + Kestrix::ShownPath(path) + L"' file format");
            }
        } catch (const Kestrix::FileError&) {
            Kestrix::FileBinary previous(Kestrix::ToNarrow(path), 0, static_cast<uint32_t>(before.size()),
                                         reinterpret_cast<const uint8_t*>(before.data()));
            // The snapshot passes the name check in Sync, because loading never assigns the name
            // member.
            Kestrix::LoadFields(*this, previous);
            throw;
        }
        return true;
    } catch (const Kestrix::Error& e) {
        Kestrix::LogError(e.GetMessage());
        return false;
    }
}

std::unique_ptr<Kestrix::FileBinary> SceneState::OpenFile(const std::wstring& path) {
    return GameTools::FileFormat::Open(path, false, format);
}

void SceneState::Sync(Kestrix::FieldArchive& archive) {
    // Goes through a local copy, so a foreign file cannot rename this state. When saving, the copy
    // comes back equal and the test below passes.
    std::string saved = name;
    archive.ShortString(saved);
    if (saved != name) {
        throw Kestrix::FileError(L"Loading scene state from file '" + Kestrix::ShownPath(archive.GetFile().GetPath()) +
                                 L"' filed: wrong scene name'" + Kestrix::ToWide(saved) + L"', expected - '" +
                                 Kestrix::ToWide(name) + L"'");
    }
    layerContainer->Sync(archive);
    timers->Sync(archive);
    // No marker tells whether this block is present, so the state that loads must have variables
    // exactly when the one that saved did.
    if (variables) variables->Sync(archive);
    sounds->Sync(archive);
    archive.Field(sceneTime);
    archive.Field(playState);
}

}  // namespace SceneTools
