#include "engine/core/FileManager.h"

#include "engine/core/DiskPath.h"
#include "engine/core/EngineFile.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PackFile.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/core/SystemUtils.h"
#include "platform/system/System.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace Kestrix {

namespace {

const char kAppendedPackPrefix[] = "data\\";
const char kFontsFolder[] = "data\\fonts\\";

bool EndsWith(const std::wstring& text, const std::wstring& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool StartsWith(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

std::string WithBackslashes(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::wstring FolderPrefix(const std::wstring& folder) {
    if (folder.empty() || folder.back() == L'\\' || folder.back() == L'/') return folder;
    return folder + L'\\';
}

// Entries in the order of their lower-cased names: the system lists folders in
// no fixed order, and the order of mounting decides which pack wins.
// The entries of a native folder but hidden ones, sorted by their names
// ignoring case.
std::vector<Platform::FolderEntry> ListVisibleNative(const std::string& native) {
    std::vector<Platform::FolderEntry> entries = Platform::ListFolder(native);
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const Platform::FolderEntry& e) { return e.name.empty() || e.name[0] == '.'; }),
                  entries.end());
    std::vector<std::pair<std::string, size_t>> keys;
    keys.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) keys.emplace_back(ToLowerCopy(entries[i].name), i);
    std::sort(keys.begin(), keys.end());
    std::vector<Platform::FolderEntry> sorted;
    sorted.reserve(entries.size());
    for (const auto& key : keys) sorted.push_back(std::move(entries[key.second]));
    return sorted;
}

std::string NativeFolder(const std::wstring& folder) {
    return folder.empty() ? std::string(".") : FindNativePath(folder);
}

// "\\server\...", "X:..." and native "/..." paths need no root.
bool IsCompletePath(const std::wstring& path) {
    if (path.size() >= 2 && ((path[0] == L'\\' && path[1] == L'\\') || path[1] == L':')) return true;
    return !path.empty() && path[0] == L'/';
}

}  // namespace

FileManager::FileManager(const std::wstring& root, bool usePacks, const std::wstring& executablePath) {
    LogMessageText(L"Initialization of File Manager...");
    root_ = root.empty() ? GetExecutableFolder() : root;
    while (root_.size() > 1 && (root_.back() == L'\\' || root_.back() == L'/')) root_.pop_back();
    // An absolute root keeps full paths full: resolving one again leaves it as it is.
    if (!IsCompletePath(root_)) root_ = FromUtf8(Platform::CurrentFolder()) + L"/" + root_;
    if (!usePacks) return;
    MountAppendedPack(executablePath.empty() ? FromUtf8(Platform::ExecutablePath()) : executablePath);
    MountPackFiles();
}

FileManager::~FileManager() = default;

void FileManager::MountAppendedPack(const std::wstring& executablePath) {
    try {
        FileBinary program(executablePath, false, 0);
        const uint32_t size = program.GetSize();
        if (size < 7) return;
        char mark[3] = {};
        program.Seek(3, FromEnd);
        program.Read(1, mark, 3);
        if (std::memcmp(mark, "APC", 3) != 0) return;
        uint32_t length = 0;
        program.Seek(7, FromEnd);
        program.Read(4, &length, 1);
        // The pack must lie inside the program, in front of the trailer.
        if (length == 0 || length > size - 7) return;
        auto pack = std::make_unique<PackFile>(size - 7 - length, executablePath, length);
        packs_.push_back(std::move(pack));
        prefixes_.push_back(kAppendedPackPrefix);
    } catch (const Error&) {
        // No readable program file or a damaged pack: run from loose files.
    }
}

void FileManager::MountPackFiles() {
    const std::wstring base = GetFullPath(L"");
    std::vector<std::wstring> found;
    ListFiles(base, L".pak", true, found);
    for (const std::wstring& path : found) {
        // Names like "x.pak.bak" are left alone: only real packs are mounted.
        if (!EndsWith(path, L".pak")) continue;
        // The pack serves the data paths of its folder; one lying in the
        // install folder itself serves every path.
        std::wstring folder = GetFolder(path.substr(base.size()));
        std::string prefix = folder.empty() ? std::string() : ToNarrow(folder) + "\\";
        try {
            auto pack = std::make_unique<PackFile>(0, path, 0);
            packs_.push_back(std::move(pack));
            prefixes_.push_back(prefix);
        } catch (const Error&) {
            // The pack reader has logged why; the other packs still count.
        }
    }
}

std::wstring FileManager::GetFullPath(const std::wstring& path) const {
    return IsCompletePath(path) ? path : root_ + L"\\" + path;
}

bool FileManager::ExistsOnDisk(const std::wstring& fullPath) const {
    return Platform::FindPathIgnoringCase(ToNativePath(fullPath)).has_value();
}

std::unique_ptr<FileBinary> FileManager::OpenRead(const std::string& path, uint32_t threshold,
                                                  bool flushOnClose) const {
    const std::wstring full = GetFullPath(ToWide(path));
    if (!ExistsOnDisk(full)) {
        uint32_t size = 0;
        uint32_t offset = 0;
        const uint8_t* data = nullptr;
        bool ownsData = false;
        EngineFile* host = nullptr;
        if (FindInPacks(path, &size, &data, &ownsData, &host, &offset))
            return std::make_unique<FileBinary>(path, threshold, size, data, ownsData, host, offset, flushOnClose);
    }
    return std::make_unique<FileBinary>(full, false, threshold, flushOnClose);
}

bool FileManager::Exists(const std::string& path) const {
    return ExistsOnDisk(GetFullPath(ToWide(path))) || FindInPacks(path, nullptr, nullptr, nullptr, nullptr, nullptr);
}

bool FileManager::FindInPacks(const std::string& path, uint32_t* size, const uint8_t** data, bool* ownsData,
                              EngineFile** host, uint32_t* offset) const {
    const std::string key = WithBackslashes(path);
    for (size_t i = 0; i < packs_.size(); ++i) {
        if (!StartsWith(key, prefixes_[i])) continue;
        if (packs_[i]->Locate(key.substr(prefixes_[i].size()), size, data, ownsData, host, offset)) return true;
    }
    return false;
}

std::unique_ptr<FileBinary> FileManager::OpenBinary(const std::wstring& path, bool writing, uint32_t threshold,
                                                    bool flushOnClose) const {
    const std::wstring full = GetFullPath(path);
    if (writing) CreateFolderPath(full);
    return std::make_unique<FileBinary>(full, writing, threshold, flushOnClose);
}

std::unique_ptr<FileTextual> FileManager::OpenTextRead(const std::string& path) const {
    return std::make_unique<FileTextual>(OpenRead(path, kTextReadThreshold), TextRead, EncodingAnsi);
}

std::unique_ptr<FileTextual> FileManager::OpenText(const std::wstring& path, int32_t mode, TextEncoding encoding,
                                                   bool flushOnClose) const {
    return std::make_unique<FileTextual>(OpenBinary(path, mode != TextRead, kTextThreshold, flushOnClose), mode,
                                         encoding);
}

void FileManager::ListFontFolders(std::vector<std::string>& out) const {
    std::vector<std::string> names;
    std::vector<std::wstring> disk;
    ListFolders(GetFullPath(L"data\\fonts"), disk);
    const size_t cut = GetFullPath(L"").size();
    for (const std::wstring& folder : disk) names.push_back(ToNarrow(folder.substr(cut)));
    const std::string fonts = kFontsFolder;
    for (size_t i = 0; i < packs_.size(); ++i) {
        if (!StartsWith(fonts, prefixes_[i])) continue;
        std::vector<std::string> packed;
        packs_[i]->ListFolders(fonts.substr(prefixes_[i].size()), packed);
        for (const std::string& folder : packed) names.push_back(prefixes_[i] + folder);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    out.insert(out.end(), names.begin(), names.end());
}

void FileManager::Delete(const std::wstring& path) const {
    if (path.empty()) return;
    // Removed as a tree that never follows links, so a link inside a
    // profile folder cannot take files elsewhere with it. Hidden entries are
    // never listed to the player, so they are not deleted unseen either.
    Platform::DeleteTree(FindNativePath(GetFullPath(path)), true);
}

void FileManager::CopyFile(const std::wstring& from, const std::wstring& to) const {
    if (!Platform::CopyFile(FindNativePath(GetFullPath(from)), NativePathForWriting(GetFullPath(to))))
        throw Error(L"Error copying file '" + ShownPath(from) + L"' to '" + ShownPath(to) + L"'!");
}

void FileManager::CopyFolder(const std::wstring& from, const std::wstring& to) const {
    // Full paths from here on, so that the listed names are not resolved
    // against the root a second time.
    const std::wstring source = GetFullPath(from);
    const std::wstring target = GetFullPath(to);
    if (!IsFolder(target)) CreateFolder(target);
    std::vector<std::wstring> folders;
    ListFolders(source, folders);
    for (const std::wstring& folder : folders) CopyFolder(folder, target + L"\\" + GetFileName(folder));
    std::vector<std::wstring> files;
    ListFiles(source, L"*.*", false, files);
    for (const std::wstring& file : files) CopyFile(file, target + L"\\" + GetFileName(file));
}

void FileManager::CreateFolder(const std::wstring& path) const {
    const std::string native = NativePathForWriting(GetFullPath(path));
    const size_t slash = native.find_last_of('/');
    const std::string parent = slash == std::string::npos ? std::string(".") : native.substr(0, slash == 0 ? 1 : slash);
    // One folder only: it must not exist yet and its parent must.
    if (Platform::FindPathIgnoringCase(native) || !Platform::FolderExists(parent) || !Platform::CreateFolders(native))
        throw Error(L"Error creating folder '" + ShownPath(path) + L"'!");
}

void FileManager::Move(const std::wstring& from, const std::wstring& to) const {
    const std::string source = FindNativePath(GetFullPath(from));
    const std::wstring target = GetFullPath(to);
    CreateFolderPath(target);
    const std::string native = NativePathForWriting(target);
    // Never over something that is there: a rename would replace it.
    const bool taken = Platform::FindPathIgnoringCase(native).has_value();
    if (taken || !(Platform::FileExists(source) || Platform::FolderExists(source)) ||
        !Platform::RenameFile(source, native))
        throw Error(L"Error moving '" + ShownPath(from) + L"' to '" + ShownPath(to) + L"'!");
}

void FileManager::NoteSaveFailure(const std::wstring& path, const std::wstring& reason) {
    if (saveFailed_) return;
    saveFailed_ = true;
    failedSavePath_ = path;
    saveFailureReason_ = reason;
}

bool FileManager::TakeFirstSaveFailure(std::wstring& path, std::wstring& reason) {
    if (!saveFailed_ || saveFailureTaken_) return false;
    saveFailureTaken_ = true;
    path = failedSavePath_;
    reason = saveFailureReason_;
    return true;
}

bool IsFolder(const std::wstring& path) { return Platform::FolderExists(FindNativePath(path)); }

bool IsFile(const std::wstring& path) { return Platform::FileExists(FindNativePath(path)); }

void CreateFolderPath(const std::wstring& path) {
    const std::string native = NativePathForWriting(path);
    const size_t slash = native.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return;
    Platform::CreateFolders(native.substr(0, slash));
}

namespace {

// A folder reached twice (a link back to one of its parents) is listed once,
// so a recursive listing always ends.
void ListFilesOnce(const std::wstring& folder, const std::string& native, const std::wstring& wanted, bool recursive,
                   std::set<std::string>& visited, std::vector<std::wstring>& out) {
    if (recursive) {
        const std::string real = Platform::CanonicalPath(native);
        if (!real.empty() && !visited.insert(real).second) return;
    }
    const std::wstring prefix = FolderPrefix(folder);
    for (const Platform::FolderEntry& entry : ListVisibleNative(native)) {
        const std::wstring name = ToLowerWideCopy(FromUtf8(entry.name));
        if (entry.isFolder) {
            // The folder's native name goes on down, so no level is looked
            // up again ignoring case.
            if (recursive) ListFilesOnce(prefix + name, native + "/" + entry.name, wanted, true, visited, out);
        } else if (wanted.empty() || name.find(wanted) != std::wstring::npos) {
            out.push_back(prefix + name);
        }
    }
}

}  // namespace

void ListFiles(const std::wstring& folder, const std::wstring& filter, bool recursive,
               std::vector<std::wstring>& out) {
    std::wstring wanted = ToLowerWideCopy(filter);
    if (wanted == L"*.*") wanted.clear();
    std::set<std::string> visited;
    ListFilesOnce(folder, NativeFolder(folder), wanted, recursive, visited, out);
}

void ListFolders(const std::wstring& folder, std::vector<std::wstring>& out) {
    const std::wstring prefix = FolderPrefix(folder);
    for (const Platform::FolderEntry& entry : ListVisibleNative(NativeFolder(folder))) {
        if (entry.isFolder) out.push_back(prefix + ToLowerWideCopy(FromUtf8(entry.name)));
    }
}

}  // namespace Kestrix
