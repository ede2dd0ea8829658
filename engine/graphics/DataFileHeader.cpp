/*
 * Checks the 13 bytes that open an engine data file and leaves the judgement of the version to the
 * caller, who reports a bad one through ThrowVersionError.
 */
#include "engine/graphics/DataFileHeader.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"

#include <cstring>

namespace Kestrix {

uint32_t ReadDataFileHeader(FileBinary& file, const char* tag, const std::wstring& name) {
    uint32_t totalLength = 0, version = 0;
    char read[5];
    file.Read(4, &totalLength, 1);
    file.Read(1, read, 5);
    file.Read(4, &version, 1);
    // The tag is compared as five raw bytes without a terminator. The stored length counts the
    // whole file, header included.
    if (std::memcmp(read, tag, 5) != 0 || totalLength != file.GetSize())
        throw FileError(L"Incorrect '" + ShownPath(name) + L"' file format");
    return version;
}

void ThrowVersionError(const std::wstring& name, uint32_t current) {
    throw FileError(L"Incorrect '" + ShownPath(name) + L"' format version, current is " + UIntToWString(current));
}

}  // namespace Kestrix
