#pragma once
// Turns full engine paths into native ones for the system services. Data is
// often named with other letter case than the files on the disk carry, so a
// name that does not exist exactly is looked up ignoring case.

#include <cstdint>
#include <memory>
#include <string>

namespace Platform {
class FolderWatch;
}

namespace Kestrix {

// The native form of an existing file or folder, matched ignoring case when
// the exact name is missing; the plain native form when nothing matches.
std::string FindNativePath(const std::wstring& path);
// The native form for a file or folder about to be made: the existing part
// of the path is matched ignoring case, the rest kept as given.
std::string NativePathForWriting(const std::wstring& path);

// Tells whether entries of a folder may have come or gone since the last
// question. The system's watch on the folder answers without looking at the
// disk; where it gives none, one look at the folder's change time does: yes
// when that time moved, and also while it is recent enough that a file made
// within the same tick of the file system's clock would not have moved it.
// A missing folder has no changes.
class FolderChanges {
public:
    explicit FolderChanges(std::wstring folder);
    ~FolderChanges();
    bool MayHaveChanged();

private:
    bool ChangeTimeMoved();

    std::wstring folder_;
    std::string native_;
    std::unique_ptr<Platform::FolderWatch> watch_;
    int64_t seen_ = 0;
    bool known_ = false;
};

}  // namespace Kestrix
