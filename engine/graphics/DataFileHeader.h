#pragma once
// The header that opens the engine's own data files (materials, the texture
// table, models, particle systems): total length, a five-letter tag, version.

#include <cstdint>
#include <string>

namespace Kestrix {

class FileBinary;

// Reads the header and returns its version. A tag other than `tag` or a total
// length other than the file's size throws FileError "Incorrect '<name>' file format".
uint32_t ReadDataFileHeader(FileBinary& file, const char* tag, const std::wstring& name);

// "Incorrect '<name>' format version, current is <current>".
[[noreturn]] void ThrowVersionError(const std::wstring& name, uint32_t current);

}  // namespace Kestrix
