/*
 * Replaces a file by writing the new bytes beside it, checking them on the disk and renaming them
 * over the target, and clears up temporaries that interrupted saves left. WriteRecordAtomically
 * builds its bytes in memory and hands them to WriteFileAtomically, which does the disk work
 * through WriteTemporary. The two removal functions find leftovers by the same suffix the writer
 * adds, so both sides depend on kTemporarySuffix. Test hooks are looked up through their global
 * pointer while a save runs.
 */
#include "engine/core/AtomicFile.h"

#include "engine/core/DiskPath.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "platform/system/System.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace Kestrix {

namespace {

constexpr size_t kChunk = 65536;
// The temporary file is the target's name with this after it.
constexpr const char* kTemporarySuffix = ".tmp";

// The name must be longer than the suffix: 'a.tmp' matches, a file called just '.tmp' does not.
bool IsTemporaryName(const std::string& name) {
    const size_t suffix = std::strlen(kTemporarySuffix);
    return name.size() > suffix && name.compare(name.size() - suffix, suffix, kTemporarySuffix) == 0;
}

bool RemoveLeftover(const std::string& native) {
    if (!Platform::RemoveFile(native)) {
        LogWarning(L"Failed to remove '" + FromUtf8(native) + L"', left by a save that did not finish: " +
                   FromUtf8(Platform::LastErrorText()));
        return false;
    }
    LogMessageText(L"Removed '" + FromUtf8(native) + L"', left by a save that did not finish");
    return true;
}

std::string NativeFullPath(const std::wstring& path) {
    const FileManager* files = FileManager::Get();
    return FindNativePath(files ? files->GetFullPath(path) : path);
}

// Walks the folders recursively and returns how many files were really removed. `keep` is compared
// as whole strings with folder paths built here as parent, slash and name, so its entries must
// have that same native form; a match skips the whole subtree.
size_t RemoveIn(const std::string& native, const std::vector<std::string>& keep) {
    size_t removed = 0;
    for (const Platform::FolderEntry& entry : Platform::ListFolder(native)) {
        if (entry.isLink) continue;
        const std::string path = native + "/" + entry.name;
        if (entry.isFolder) {
            if (std::find(keep.begin(), keep.end(), path) == keep.end()) removed += RemoveIn(path, keep);
        } else if (IsTemporaryName(entry.name)) {
            removed += RemoveLeftover(path) ? 1 : 0;
        }
    }
    return removed;
}

bool WriteChunk(Platform::File& file, uint64_t offset, const char* data, size_t count) {
    if (const AtomicFileHooks* hooks = AtomicFileHooks::Get()) {
        // With diskSpace 100000 and 131072 bytes to save, the first chunk ends at 65536 and
        // passes; the second would end at 131072 and fails with none of it written.
        if (offset + count > hooks->diskSpace) {
            // What a full disk answers, so the reason reads as the system's.
            errno = ENOSPC;
            return false;
        }
    }
    return file.WriteAt(offset, data, count);
}

// Writes, flushes and reads back the temporary file; raises on any failure.
void WriteTemporary(const std::string& nativeTemp, const std::wstring& shownTemp, const std::string& bytes) {
    Platform::File file;
    if (!file.Open(nativeTemp, Platform::File::Mode::Write))
        throw FileError(L"Failed to open '" + shownTemp + L"' file: " + FromUtf8(Platform::LastErrorText()));
    const AtomicFileHooks* hooks = AtomicFileHooks::Get();
    // 150000 bytes go out as 65536, 65536 and 18928. Empty input skips both loops but still
    // creates, flushes and size-checks the file.
    for (size_t done = 0; done < bytes.size();) {
        const size_t count = std::min(kChunk, bytes.size() - done);
        if (!WriteChunk(file, done, bytes.data() + done, count))
            throw FileError(L"Failed to write " + std::to_wstring(count) + L" bytes to '" + shownTemp +
                            L"' file: " + FromUtf8(Platform::LastErrorText()));
        done += count;
        if (hooks && hooks->afterWrite) hooks->afterWrite(done);
    }
    if (!file.Sync())
        throw FileError(L"Failed to flush '" + shownTemp + L"' file: " + FromUtf8(Platform::LastErrorText()));
    // What the disk gives back is what replaces the old file.
    if (file.Size() != static_cast<int64_t>(bytes.size()) || !file.Open(nativeTemp, Platform::File::Mode::Read))
        throw FileError(L"Failed to read back '" + shownTemp + L"' file");
    std::vector<char> check(std::min(kChunk, bytes.size()));
    for (size_t done = 0; done < bytes.size();) {
        const size_t count = std::min(kChunk, bytes.size() - done);
        if (file.ReadAt(done, check.data(), count) != static_cast<int64_t>(count) ||
            std::memcmp(check.data(), bytes.data() + done, count) != 0)
            throw FileError(L"Failed to read back '" + shownTemp + L"' file");
        done += count;
    }
}

}  // namespace

void WriteFileAtomically(const std::wstring& path, const std::string& bytes) {
    FileManager* files = FileManager::Get();
    const std::wstring full = files ? files->GetFullPath(path) : path;
    // The temporary goes into the target's own folder, so that folder has to exist before anything
    // is opened.
    CreateFolderPath(full);
    const std::string target = NativePathForWriting(full);
    const std::string temp = target + kTemporarySuffix;
    const std::wstring shownTemp = FromUtf8(temp);
    try {
        WriteTemporary(temp, shownTemp, bytes);
        if (const AtomicFileHooks* hooks = AtomicFileHooks::Get()) {
            if (hooks->beforeRename) hooks->beforeRename();
        }
        if (!Platform::RenameFile(temp, target))
            throw FileError(L"Failed to replace '" + FromUtf8(target) + L"' file: " +
                            FromUtf8(Platform::LastErrorText()));
    } catch (const Error& error) {
        // The message was built when the error was thrown, so removing the temporary cannot change
        // the reason that is noted and passed on.
        Platform::RemoveFile(temp);
        if (files) files->NoteSaveFailure(full, error.GetMessage());
        throw;
    } catch (...) {
        Platform::RemoveFile(temp);
        throw;
    }
    // The new file is in place; a folder that cannot be flushed only makes
    // the rename less certain to survive a power cut.
    const size_t slash = target.find_last_of('/');
    // The slash stays in the folder name, so '/a.ini' gives '/' and not an empty string.
    if (!Platform::SyncFolder(slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1)))
        LogWarning(L"Failed to flush the folder of '" + FromUtf8(target) + L"' file");
}

// Nothing reaches the target's folder until `write` and the flush have both returned, so a record
// that fails halfway leaves the old file alone.
void WriteRecordAtomically(const std::wstring& path, const std::function<void(FileBinary&)>& write) {
    FileBinary file(path, WriteToMemory{});
    write(file);
    file.Flush();
    WriteFileAtomically(path, file.GetWritten());
}

size_t RemoveLeftoverTemporary(const std::wstring& target) {
    const std::string native = NativeFullPath(target);
    const size_t slash = native.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : native.substr(0, slash);
    const std::string name = native.substr(slash == std::string::npos ? 0 : slash + 1) + kTemporarySuffix;
    // The folder is listed because its entries tell whether the name is a link or a folder. For
    // 'saves/slot.dat' this looks in 'saves' for 'slot.dat.tmp'.
    for (const Platform::FolderEntry& entry : Platform::ListFolder(folder))
        if (entry.name == name && !entry.isLink && !entry.isFolder) return RemoveLeftover(folder + "/" + name) ? 1 : 0;
    return 0;
}

size_t RemoveLeftoverTemporaries(const std::wstring& folder, const std::vector<std::wstring>& keep) {
    std::vector<std::string> kept;
    for (const std::wstring& path : keep) kept.push_back(NativeFullPath(path));
    const std::string start = NativeFullPath(folder);
    // A start folder that does not exist counts as nothing to remove. The start folder itself is
    // not compared with `keep`; only folders below it are.
    return Platform::FolderExists(start) ? RemoveIn(start, kept) : 0;
}

}  // namespace Kestrix
