/*
 * Writes and checks the header at the start of a tagged binary file. Both opening functions create
 * the file object and hand it to ProcessHeader, which either writes a provisional header or
 * compares the stored one with the caller's format and raises FileError on a mismatch. A file
 * being written must end with Close, which rewrites the header with the final size and sums. The
 * running sums live in the format object, so a format with a checksum can serve only one file at a
 * time.
 */
#include "gametools/FileFormat.h"

#include "engine/core/AtomicFile.h"
#include "engine/core/DataFile.h"
#include "engine/core/Error.h"
#include "engine/core/FileFields.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace GameTools {

using Kestrix::FileBinary;
using Kestrix::FileError;

using Kestrix::ReadI32;
using Kestrix::ReadU32;
using Kestrix::WriteU32;

FileFormat::FileFormat(const std::string& tagText, int32_t versionNumber, bool withChecksum)
    : version(versionNumber) {
    // Shorter text leaves the other bytes zero, so "AB" becomes A, B and three zeros. Five letters
    // leave no room for a terminator, so the tag must be compared by length.
    std::memcpy(tag, tagText.data(), std::min<size_t>(tagText.size(), sizeof tag));
    if (withChecksum) checksum = std::make_unique<Kestrix::FlushFileFormatWriteBufferCallback>();
}

std::unique_ptr<FileBinary> FileFormat::Open(const std::wstring& path, bool write, FileFormat& format) {
    std::unique_ptr<FileBinary> file = write ? std::make_unique<FileBinary>(path, Kestrix::WriteToMemory{})
                                             : std::make_unique<FileBinary>(path, false, kInMemoryLimit);
    ProcessHeader(format, *file, path, write, false, nullptr);
    return file;
}

std::unique_ptr<FileBinary> FileFormat::OpenRead(const std::string& name, FileFormat& format, int32_t* versionOut) {
    std::unique_ptr<FileBinary> file = Kestrix::OpenDataFile(name, kInMemoryLimit);
    ProcessHeader(format, *file, Kestrix::ToWide(name), false, true, versionOut);
    return file;
}

void FileFormat::WriteHeaderFields(const FileFormat& format, FileBinary& file, uint32_t size) {
    WriteU32(file, size);
    file.Write(1, format.tag, sizeof format.tag);
    WriteU32(file, static_cast<uint32_t>(format.version));
    if (const auto* sums = format.checksum.get()) {
        WriteU32(file, sums->sum);
        WriteU32(file, sums->odd_sum);
        WriteU32(file, sums->even_sum);
    }
}

void FileFormat::ProcessHeader(FileFormat& format, FileBinary& file, const std::wstring& path, bool write,
                               bool anyVersion, int32_t* versionOut) {
    // Sums left over from an earlier file would otherwise carry into this one.
    if (format.checksum) format.checksum->Reset();

    if (write) {
        file.EnableWriteBuffer(format.checksum.get());
        file.Flush();
        // These values only reserve the header's bytes: 4 + 5 + 4, plus 12 with a checksum. Close
        // writes the same number of bytes over them, so the body stays in place.
        WriteHeaderFields(format, file, file.GetPosition());
        return;
    }

    const uint32_t size = ReadU32(file);
    char tag[5] = {};
    file.Read(1, tag, sizeof tag);
    const int32_t version = ReadI32(file);
    uint32_t stored[3] = {};
    if (format.checksum) {
        for (uint32_t& word : stored) word = ReadU32(file);
    }
    // The stored size must equal the real length, so a file cut short or extended is refused here.
    if (std::memcmp(tag, format.tag, sizeof tag) != 0 || size != file.GetSize())
        throw FileError(L"Incorrect '" + Kestrix::ShownPath(path) + L"' file format");
    if (anyVersion) {
        if (versionOut) *versionOut = version;
    } else if (version != format.version) {
        throw FileError(L"Incorrect '" + Kestrix::ShownPath(path) + L"' format version (" + std::to_wstring(version) +
                        L"), current is " + std::to_wstring(format.version));
    }
    if (!format.checksum) return;
    VerifyChecksum(format, file, path);
    const auto& sums = *format.checksum;
    // The words are stored as total, odd, even, so index 1 holds the odd sum and index 2 the even
    // one.
    if (sums.sum != stored[0] || sums.even_sum != stored[2] || sums.odd_sum != stored[1])
        throw FileError(L"Incorrect file '" + Kestrix::ShownPath(path) + L"' format (wrong checksum)!");
}

void FileFormat::VerifyChecksum(FileFormat& format, FileBinary& file, const std::wstring& path) {
    auto& sums = *format.checksum;
    if (const uint8_t* image = file.GetData()) {
        sums.OnFlush(image, file.GetSize());
        return;
    }
    // A file too large to hold is summed block by block, then read on from
    // where the header ends.
    const uint32_t bodyStart = file.GetPosition();
    std::vector<uint8_t> block(FileBinary::kWriteBufferSize);
    file.Seek(0, Kestrix::FromStart);
    for (uint32_t done = 0; done < file.GetSize();) {
        uint32_t got = 0;
        file.Read(1, block.data(), static_cast<uint32_t>(block.size()), &got);
        // A read that returns nothing leaves `done` unchanged, and the loop would never end.
        if (got == 0) throw FileError(L"Incorrect file '" + Kestrix::ShownPath(path) + L"' format (wrong checksum)!");
        sums.OnFlush(block.data(), got);
        done += got;
    }
    file.Seek(static_cast<int32_t>(bodyStart), Kestrix::FromStart);
}

void FileFormat::Close(FileFormat& format, FileBinary* file) {
    if (!file || !file->IsWriting()) return;
    // Bytes still in the buffer must reach the sums before summing is switched off below.
    file->Flush();
    // The length, not the position: a writer that went back to patch a
    // field still gets the size of everything it wrote.
    const uint32_t size = file->GetSize();
    file->Seek(0, Kestrix::FromStart);
    // The rewritten header must not change the sums it is about to store.
    if (format.checksum) format.checksum->enabled = false;
    WriteHeaderFields(format, *file, size);
    file->Flush();
    if (file->IsInMemory()) Kestrix::WriteFileAtomically(file->GetPath(), file->GetWritten());
}

}  // namespace GameTools
