#include "engine/core/DiskPath.h"

#include "engine/core/PathUtils.h"
#include "platform/system/System.h"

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

}  // namespace Kestrix
