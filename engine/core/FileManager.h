#pragma once
// The engine's file system. Data paths are narrow, relative to the install
// folder, with "\" between names ("data\textures\bark.png"); full paths are
// wide, and one that starts with two backslashes, "X:" or "/" is taken as it
// is. A data file comes from the disk when it is there (loose files override
// packed ones), otherwise from the first mounted pack that holds it. Names
// that differ only in letter case are found on the disk, never in packs.

#include "engine/core/FileTextual.h"
#include "engine/core/GlobalPointerHolder.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kestrix {

class EngineFile;
class FileBinary;
class PackFile;

class FileManager : public GlobalPointerHolder<FileManager> {
public:
    static constexpr uint32_t kTextReadThreshold = 2097152;
    static constexpr uint32_t kTextThreshold = 1048576;

    // `root` empty means the executable's folder. With `usePacks`, mounts the
    // pack appended to the executable (`executablePath`, empty meaning the
    // running program) and then every "*.pak" below the root.
    FileManager(const std::wstring& root, bool usePacks, const std::wstring& executablePath = L"");
    virtual ~FileManager();
    FileManager(const FileManager&) = delete;
    FileManager& operator=(const FileManager&) = delete;

    std::wstring GetFullPath(const std::wstring& path) const;
    const std::wstring& GetRoot() const { return root_; }

    // Raises FileError "Failed to open '<full path>' file" when neither the
    // disk nor a pack has the file.
    std::unique_ptr<FileBinary> OpenRead(const std::string& path, uint32_t threshold,
                                         bool flushOnClose = false) const;
    bool Exists(const std::string& path) const;
    bool FindInPacks(const std::string& path, uint32_t* size, const uint8_t** data, bool* ownsData,
                     EngineFile** host, uint32_t* offset) const;
    // The disk only; writing creates the folders along the path.
    std::unique_ptr<FileBinary> OpenBinary(const std::wstring& path, bool writing, uint32_t threshold,
                                           bool flushOnClose = false) const;
    std::unique_ptr<FileTextual> OpenTextRead(const std::string& path) const;
    std::unique_ptr<FileTextual> OpenText(const std::wstring& path, int32_t mode, TextEncoding encoding,
                                          bool flushOnClose = false) const;
    // "data\fonts\<name>" for every font folder on the disk and in the packs,
    // sorted, each once.
    void ListFontFolders(std::vector<std::string>& out) const;

    // Removes a file or a folder with everything in it; fails silently.
    void Delete(const std::wstring& path) const;
    // Raises Error "Error copying file '<from>' to '<to>'!".
    void CopyFile(const std::wstring& from, const std::wstring& to) const;
    // Copies a tree; the copies get lower-case names.
    void CopyFolder(const std::wstring& from, const std::wstring& to) const;
    // Raises Error "Error creating folder '<path>'!".
    void CreateFolder(const std::wstring& path) const;
    // Moves a file or a folder with everything in it, creating the folders
    // along the new path; `to` must not exist. Raises Error
    // "Error moving '<from>' to '<to>'!".
    void Move(const std::wstring& from, const std::wstring& to) const;

    size_t GetPackCount() const { return packs_.size(); }
    const std::string& GetPackPrefix(size_t index) const { return prefixes_[index]; }

    // Every save that fails is noted here by the atomic writer. The first
    // one since the manager was made is handed out once, so that the player
    // is told once; later ones are only logged by their callers.
    void NoteSaveFailure(const std::wstring& path, const std::wstring& reason);
    // True, with the path of the file and the reason, only at the first call
    // after the first failure.
    bool TakeFirstSaveFailure(std::wstring& path, std::wstring& reason);

    // A data file the game goes on without, however often it is looked for,
    // is logged once a run: true only at the first call for the path.
    bool FirstReportOf(const std::string& path) const { return reported_.insert(path).second; }

private:
    void MountAppendedPack(const std::wstring& executablePath);
    void MountPackFiles();
    bool ExistsOnDisk(const std::wstring& fullPath) const;

    std::wstring root_;
    std::vector<std::string> prefixes_;
    std::vector<std::unique_ptr<PackFile>> packs_;
    bool saveFailed_ = false;
    bool saveFailureTaken_ = false;
    std::wstring failedSavePath_;
    std::wstring saveFailureReason_;
    mutable std::set<std::string> reported_;
};

// Folder functions beside the file manager. Paths are full engine paths; the
// names found in listings are lower-cased, the folder given keeps its case.
bool IsFolder(const std::wstring& path);
bool IsFile(const std::wstring& path);
// Creates every folder along the path, up to its last "\" (the file name is
// not created); failures are ignored.
void CreateFolderPath(const std::wstring& path);
// Appends folder + "\" + name for every file whose lower-cased name contains
// `filter` ("" or "*.*" for all); hidden entries are skipped.
void ListFiles(const std::wstring& folder, const std::wstring& filter, bool recursive,
               std::vector<std::wstring>& out);
void ListFolders(const std::wstring& folder, std::vector<std::wstring>& out);

}  // namespace Kestrix
