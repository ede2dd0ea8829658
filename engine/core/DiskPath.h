#pragma once
// Turns full engine paths into native ones for the system services. Data is
// often named with other letter case than the files on the disk carry, so a
// name that does not exist exactly is looked up ignoring case.

#include <string>

namespace Kestrix {

// The native form of an existing file or folder, matched ignoring case when
// the exact name is missing; the plain native form when nothing matches.
std::string FindNativePath(const std::wstring& path);
// The native form for a file or folder about to be made: the existing part
// of the path is matched ignoring case, the rest kept as given.
std::string NativePathForWriting(const std::wstring& path);

}  // namespace Kestrix
