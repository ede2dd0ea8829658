#pragma once
// One pack file "KXPAK": a tree of folders and members with its directory at
// the front and the members' bytes behind it, stored as they are. The pack
// may fill a file of its own or sit at an offset inside another (the one
// appended to the executable). The directory is loaded once and checked in
// full when the pack opens; lookups then search it by halving.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {

class EngineFile;
class FileBinary;

struct PackEntry {
    const char* name = nullptr;  // inside the directory block
    const uint8_t* location = nullptr;  // the entry's offset and size words
    uint32_t GetOffset() const;
    uint32_t GetSize() const;
};

struct PackFolder {
    const char* name = nullptr;  // null for the root
    std::vector<std::unique_ptr<PackFolder>> folders;
    std::vector<std::unique_ptr<PackEntry>> files;
};

class PackFile {
public:
    static constexpr uint32_t kVersion = 201;
    static constexpr uint32_t kHeaderSize = 17;

    // Opens and checks the pack at `baseOffset` in the host file;
    // `expectedLength` 0 means the pack runs to the end of the host. A pack
    // that fails is logged and refused with Error ("Unknown error").
    PackFile(uint32_t baseOffset, const std::wstring& hostPath, uint32_t expectedLength);
    virtual ~PackFile();
    PackFile(const PackFile&) = delete;
    PackFile& operator=(const PackFile&) = delete;

    // Finds a member by its path inside the pack ("a\b.txt"). When the host
    // is held in memory, `data` points at the member's bytes; otherwise
    // `host` is the shared handle and `offset` the member's absolute position
    // in it. Every out pointer may be null.
    bool Locate(const std::string& path, uint32_t* size, const uint8_t** data, bool* ownsData,
                EngineFile** host, uint32_t* offset) const;
    const PackFolder* FindFolder(const std::string& path) const;
    const PackEntry* FindFile(const std::string& path) const;
    // The sub-folders of a folder, each as path + "\" + name.
    void ListFolders(const std::string& path, std::vector<std::string>& out) const;

    uint32_t GetFileCount() const { return fileCount_; }

private:
    void Load(uint32_t expectedLength);
    void ParseFolder(PackFolder& folder, uint32_t depth);
    uint32_t ReadDirectoryUInt32();
    const char* ReadDirectoryName();

    uint32_t baseOffset_ = 0;
    std::unique_ptr<FileBinary> host_;
    std::unique_ptr<uint8_t[]> directory_;
    uint32_t directoryLength_ = 0;
    const uint8_t* cursor_ = nullptr;
    PackFolder root_;
    uint32_t fileCount_ = 0;
    uint32_t packLength_ = 0;
};

}  // namespace Kestrix
