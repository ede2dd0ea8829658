#pragma once
// The header of the tagged binary files (saves, texture packs): total size,
// five tag letters, a version and, for files that must survive the player's
// machine unharmed, three checksum words. 13 bytes without a checksum, 25
// with one; the file does not say which, so writer and reader must agree.
//
// Saves are built in memory and reach the disk only in Close, through the
// atomic writer: a save that fails half-way, or is abandoned without Close,
// leaves the previous file whole.

#include "engine/core/FileBinary.h"
#include "engine/core/FlushFileFormatWriteBufferCallback.h"

#include <cstdint>
#include <memory>
#include <string>

namespace GameTools {

class FileFormat {
public:
    static constexpr uint32_t kPlainHeaderSize = 13;
    static constexpr uint32_t kChecksumHeaderSize = 25;
    // Files up to this size are read whole when opened.
    static constexpr uint32_t kInMemoryLimit = 4194304;

    FileFormat() = default;
    // The first five letters of `tag` are used.
    FileFormat(const std::string& tag, int32_t version, bool withChecksum);
    FileFormat(const FileFormat&) = delete;
    FileFormat& operator=(const FileFormat&) = delete;

    // Opens a file by its engine path: for writing a new file in memory with
    // the header written; for reading, with the header checked against this
    // exact version. The file stands after the header. Raises FileError.
    static std::unique_ptr<Kestrix::FileBinary> Open(const std::wstring& path, bool write, FileFormat& format);
    // Opens a data file (loose or packed) for reading, accepting any version;
    // the version read goes to `versionOut` when given.
    static std::unique_ptr<Kestrix::FileBinary> OpenRead(const std::string& name, FileFormat& format,
                                                         int32_t* versionOut);
    // Finishes a file opened for writing: the header gets the real size and
    // checksum, and the whole file replaces the one on the disk. Nothing for
    // a file opened for reading or a null file.
    static void Close(FileFormat& format, Kestrix::FileBinary* file);

    uint32_t HeaderSize() const { return checksum ? kChecksumHeaderSize : kPlainHeaderSize; }

    char tag[5] = {0, 0, 0, 0, 0};
    int32_t version = 0;
    std::unique_ptr<Kestrix::FlushFileFormatWriteBufferCallback> checksum;

private:
    static void ProcessHeader(FileFormat& format, Kestrix::FileBinary& file, const std::wstring& path, bool write,
                              bool anyVersion, int32_t* versionOut);
    static void WriteHeaderFields(const FileFormat& format, Kestrix::FileBinary& file, uint32_t size);
    static void VerifyChecksum(FileFormat& format, Kestrix::FileBinary& file, const std::wstring& path);
};

}  // namespace GameTools
