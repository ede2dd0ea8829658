#pragma once
// Vectors of plain records in binary files: a uint32 count, then the records'
// bytes. Records are written and read as they lie in memory (little-endian).

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/PathUtils.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace GameTools {

template <class T>
void WritePodVector(const std::vector<T>& vector, Kestrix::FileBinary& file) {
    static_assert(std::is_trivially_copyable<T>::value, "records are written as raw bytes");
    const uint32_t count = static_cast<uint32_t>(vector.size());
    file.Write(4, &count, 1);
    if (count > 0) file.Write(count, vector.data(), sizeof(T));
}

// Records of two 4-byte values (a Vector2, a pair of int32). A count of 0
// reads nothing more and leaves the vector as it was. A count larger than
// the bytes left is refused before anything is allocated.
template <class T>
void ReadPodVector(std::vector<T>& vector, Kestrix::FileBinary& file) {
    static_assert(std::is_trivially_copyable<T>::value && sizeof(T) == 8, "records of two 4-byte values");
    uint32_t count = 0;
    file.Read(4, &count, 1);
    if (count == 0) return;
    const uint64_t bytes = static_cast<uint64_t>(count) * sizeof(T);
    if (bytes > file.GetSize() - file.GetPosition())
        throw Kestrix::FileError(L"Failed to read " + std::to_wstring(bytes) + L" bytes from '" +
                                 Kestrix::ShownPath(file.GetPath()) + L"' file");
    vector.resize(count);
    for (T& element : vector) file.Read(4, &element, 2);
}

}  // namespace GameTools
