#pragma once
// The operating-system file under every FileBinary: one open handle with the
// path it was opened by. Reads and writes name their offset, so the members of
// a pack can share their host's handle without moving it for each other.

#include <cstdint>
#include <memory>
#include <string>

namespace Platform {
class File;
}

namespace Kestrix {

enum EngineFileMode : int32_t {
    EngineFileRead = 0,
    EngineFileWrite = 2,
};

class EngineFile {
public:
    // Opens an existing file for reading (shared) or creates one anew for
    // writing (an existing file is truncated). `path` is a full engine path;
    // a read that fails exactly is retried ignoring letter case. Raises
    // FileError "Failed to open '<path>' file" when the system refuses.
    EngineFile(const std::wstring& path, int32_t mode, bool flushOnClose);
    // A written file with flushOnClose asks the system to put its bytes on the
    // disk before the handle closes.
    virtual ~EngineFile();
    EngineFile(const EngineFile&) = delete;
    EngineFile& operator=(const EngineFile&) = delete;

    // Bytes read at the offset: fewer at the end of the file, 0 on failure.
    uint32_t ReadAt(uint64_t offset, void* destination, uint32_t count) const;
    // True when every byte was written at the offset.
    bool WriteAt(uint64_t offset, const void* source, uint32_t count);

    const std::wstring& GetPath() const { return path_; }
    int32_t GetMode() const { return mode_; }
    // Taken at opening for a read handle; 0 for a write handle.
    uint32_t GetSize() const { return size_; }

private:
    std::wstring path_;
    int32_t mode_ = EngineFileRead;
    bool flushOnClose_ = false;
    uint32_t size_ = 0;
    std::unique_ptr<Platform::File> handle_;
};

}  // namespace Kestrix
