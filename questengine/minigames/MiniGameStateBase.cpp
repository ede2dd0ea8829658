/*
 * Keeps a mini-game's three flags in a small file inside the game's own folder. GetFolder builds
 * that folder's path from the chapter folder and the game's name, Save writes the record there,
 * and Load reads it back through ReadFlags. Sync is the one description of the layout for both
 * directions. Reading checks the whole file before any flag changes, and the path of a damaged
 * file is kept in refusedFiles.
 */
#include "questengine/minigames/MiniGameStateBase.h"

#include "engine/core/AtomicFile.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileFields.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"

#include <memory>

namespace QuestEngine {

namespace {

constexpr uint32_t kInMemoryThreshold = 2097152;

std::wstring FilePath(const std::wstring& folder) { return folder + L"\\" + MiniGameStateBase::kFileName; }

}  // namespace

// The order here is the file's layout and differs from the order in which the members are
// declared. Swapping two lines would make existing files load with those flags exchanged.
void MiniGameStateBase::Sync(Kestrix::FieldArchive& archive) {
    archive.Field(completed);
    archive.Field(skipAllowed);
    archive.Field(skipped);
}

void MiniGameStateBase::Save(const std::wstring& folder) {
    try {
        Kestrix::WriteRecordAtomically(FilePath(folder),
                                       [this](Kestrix::FileBinary& file) { Kestrix::SaveFields(*this, file); });
    } catch (const Kestrix::Error& error) {
        Kestrix::LogError(L"Saving mini game state failed: " + error.GetMessage());
    }
}

void MiniGameStateBase::Load(const std::wstring& folder) { ReadFlags(folder); }

bool MiniGameStateBase::ReadFlags(const std::wstring& folder) {
    const std::wstring path = FilePath(folder);
    std::unique_ptr<Kestrix::FileBinary> file;
    try {
        // A game never saved has no file: nothing to say beyond a note.
        const Kestrix::FileManager* files = Kestrix::FileManager::Get();
        if (!files) throw Kestrix::FileError(L"Failed to open '" + Kestrix::ShownPath(path) + L"' file");
        file = files->OpenBinary(path, false, kInMemoryThreshold);
    } catch (const Kestrix::FileError& error) {
        Kestrix::LogMessageText(error.GetMessage());
        return false;
    }
    // The file is open by now, so a failure here counts as damage: it is logged as an error and
    // the path is kept, unlike a failed open.
    try {
        if (file->GetSize() != kFileSize)
            throw Kestrix::FileError(L"Incorrect '" + Kestrix::ShownPath(path) + L"' file size (" +
                                     std::to_wstring(file->GetSize()) + L"), expected 3");
        // Only 0 and 1 are ever written: any other byte is damage, and taken
        // as set it would count the puzzle as done.
        for (size_t offset = 0; offset < kFileSize; ++offset) {
            const uint8_t byte = Kestrix::ReadU8(*file);
            if (byte > 1)
                throw Kestrix::FileError(L"Incorrect '" + Kestrix::ShownPath(path) + L"' flag byte " +
                                         std::to_wstring(byte) + L" at offset " + std::to_wstring(offset) +
                                         L", expected 0 or 1");
        }
        // The check left the position at the end, so the load needs this rewind to find its bytes.
        // With bytes 1, 0, 2 the check throws at offset 2 and all three flags stay untouched.
        file->Seek(0, Kestrix::FromStart);
        Kestrix::LoadFields(*this, *file);
        return true;
    } catch (const Kestrix::FileError& error) {
        Kestrix::LogError(L"Loading mini game state failed: " + error.GetMessage());
        refusedFiles.push_back(path);
        return false;
    }
}

bool MiniGameStateBase::GetFolder(const std::wstring& chapterFolder, const std::string& name, std::wstring& folder) {
    if (!Kestrix::IsPlainFileName(name)) {
        Kestrix::LogError(L"Mini game '" + Kestrix::ToWide(name) + L"' cannot be saved: its name is no plain file name");
        return false;
    }
    // Set only for an accepted name; on false the caller's string keeps its old value.
    folder = chapterFolder + L"\\" + Kestrix::ToWide(name);
    return true;
}

}  // namespace QuestEngine
