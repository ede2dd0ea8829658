/*
 * Keeps one platform file handle open and passes reads and writes to it at explicit offsets, so no
 * current position is held here. The constructor either leaves an open handle behind or throws.
 * The stored mode then decides whether WriteAt accepts bytes and whether the destructor syncs
 * before closing.
 */
#include "engine/core/EngineFile.h"

#include "engine/core/DiskPath.h"
#include "engine/core/Error.h"
#include "engine/core/PathUtils.h"
#include "platform/system/System.h"

#include <cstdint>

namespace Kestrix {

EngineFile::EngineFile(const std::wstring& path, int32_t mode, bool flushOnClose)
    : path_(path), mode_(mode), flushOnClose_(flushOnClose), handle_(std::make_unique<Platform::File>()) {
    bool opened = false;
    if (mode == EngineFileWrite) {
        opened = handle_->Open(NativePathForWriting(path), Platform::File::Mode::Write);
    } else {
        opened = handle_->Open(FindNativePath(path), Platform::File::Mode::Read);
        if (opened) {
            // The size is taken once at opening, so GetSize does not follow a file that changes
            // later.
            int64_t size = handle_->Size();
            // Offsets and sizes are 32-bit throughout; a larger file cannot be
            // addressed and is refused rather than read in part.
            if (size < 0 || size > static_cast<int64_t>(UINT32_MAX)) {
                handle_->Close();
                opened = false;
            } else {
                size_ = static_cast<uint32_t>(size);
            }
        }
    }
    if (!opened) throw FileError(L"Failed to open '" + ShownPath(path) + L"' file");
}

EngineFile::~EngineFile() {
    if (mode_ == EngineFileWrite && flushOnClose_) handle_->Sync();
    handle_->Close();
}

uint32_t EngineFile::ReadAt(uint64_t offset, void* destination, uint32_t count) const {
    if (count == 0) return 0;
    int64_t got = handle_->ReadAt(offset, destination, count);
    // A failed read looks the same as one at the end of the file, so callers have to compare the
    // count with what they asked for.
    return got > 0 ? static_cast<uint32_t>(got) : 0;
}

bool EngineFile::WriteAt(uint64_t offset, const void* source, uint32_t count) {
    if (mode_ != EngineFileWrite) return false;
    return count == 0 || handle_->WriteAt(offset, source, count);
}

}  // namespace Kestrix
