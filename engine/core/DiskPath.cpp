#include "engine/core/DiskPath.h"

#include "engine/core/PathUtils.h"
#include "platform/system/System.h"

#include <utility>

namespace Kestrix {

std::string FindNativePath(const std::wstring& path) {
    std::string native = ToNativePath(path);
    if (std::optional<std::string> found = Platform::FindPathIgnoringCase(native)) return *found;
    return native;
}

std::string NativePathForWriting(const std::wstring& path) {
    std::string native = ToNativePath(path);
    if (std::optional<std::string> found = Platform::FindPathIgnoringCase(native)) return *found;
    // Find the longest leading part that exists in some letter case and keep
    // the missing names behind it as they are.
    for (size_t cut = native.rfind('/'); cut != std::string::npos && cut > 0; cut = native.rfind('/', cut - 1)) {
        if (std::optional<std::string> head = Platform::FindPathIgnoringCase(native.substr(0, cut)))
            return *head + native.substr(cut);
    }
    return native;
}

namespace {

// Longer than any file system's stamp tick.
constexpr int64_t kRecentNanoseconds = 2000000000ll;

}  // namespace

FolderChanges::FolderChanges(std::wstring folder) : folder_(std::move(folder)), native_(FindNativePath(folder_)) {}

FolderChanges::~FolderChanges() = default;

bool FolderChanges::MayHaveChanged() {
    if (watch_) {
        const bool changed = watch_->TakeChanges();
        if (watch_->IsWatching()) return changed;
        watch_.reset();
    }
    // Looked at on the disk until the folder is watched: at the first
    // question, and after the folder went away with its watch.
    if (!ChangeTimeMoved()) return false;
    auto made = std::make_unique<Platform::FolderWatch>(native_);
    if (made->IsWatching()) watch_ = std::move(made);
    return true;
}

bool FolderChanges::ChangeTimeMoved() {
    std::optional<int64_t> changed = Platform::FolderChangeTime(native_);
    if (!changed) {
        // Missing, or named in other letter case than it now has.
        native_ = FindNativePath(folder_);
        changed = Platform::FolderChangeTime(native_);
    }
    if (!changed) {
        known_ = false;
        return false;
    }
    const bool moved = !known_ || *changed != seen_;
    seen_ = *changed;
    known_ = true;
    return moved || Platform::WallClockNanoseconds() - *changed < kRecentNanoseconds;
}

}  // namespace Kestrix
