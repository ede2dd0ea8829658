#pragma once
// A positioned binary file over one of five backings: a memory block, a slice
// of a host file (a pack member), a disk file read in place, a disk file
// created for writing, or a file written into memory. Files up to the caller's threshold are read whole when
// opened. Everything is little-endian.
//
// Strings: one byte L = characters + 1, the characters, a terminating 0;
// narrow ones as bytes, wide ones as UTF-16 little-endian code units.

#include "engine/core/FlushWriteBufferCallbackBase.h"

#include <cstdint>
#include <string>

namespace Kestrix {

class EngineFile;

// Asks for a file written into memory rather than onto the disk (a save
// that goes to the disk in one safe step once it is whole).
struct WriteToMemory {};

// The engine's own order, not the C library's.
enum SeekOrigin : int32_t {
    FromStart = 0,
    FromEnd = 1,  // the offset counts backwards from the end
    FromCurrent = 2,
};

class FileBinary {
public:
    static constexpr uint32_t kWriteBufferSize = 65536;
    // Writes larger than this skip the write buffer.
    static constexpr uint32_t kMaxBufferedWrite = 32768;
    // The length byte of a string counts the terminator.
    static constexpr uint32_t kMaxStringLength = 254;

    // Reading. With `data` (a memory block of `size` bytes, freed with
    // delete[] when `ownsData`) or with `host` (a slice of `size` bytes at
    // `baseOffset` in the host), `path` only names the file in messages;
    // otherwise it is a data path resolved by the file manager and opened
    // from the disk.
    FileBinary(const std::string& path, uint32_t threshold, uint32_t size = 0,
               const uint8_t* data = nullptr, bool ownsData = false, EngineFile* host = nullptr,
               uint32_t baseOffset = 0, bool flushOnClose = false);
    // A disk file by its engine path (absolute or relative to the install
    // folder), created anew when `writing`.
    FileBinary(const std::wstring& path, bool writing, uint32_t threshold, bool flushOnClose = false);
    // A file for writing whose bytes stay in memory; `path` names it in
    // messages and is where its owner means to put it.
    FileBinary(const std::wstring& path, WriteToMemory);
    // Flushes the write buffer; a failure is logged, never thrown.
    virtual ~FileBinary();
    FileBinary(const FileBinary&) = delete;
    FileBinary& operator=(const FileBinary&) = delete;

    // Reads up to count * elementSize bytes. With `got`, a short read is
    // normal and reports the bytes read; without, running past the end raises
    // FileError after copying what was there.
    void Read(uint32_t elementSize, void* destination, uint32_t count, uint32_t* got = nullptr);
    void Write(uint32_t count, const void* source, uint32_t elementSize);
    // Returns false when the position had to be clamped to 0 or the size.
    bool Seek(int32_t offset, SeekOrigin origin);
    void Flush();
    // Gives a file created for writing its 64 KB buffer once; later calls
    // keep the buffer and hook it already has.
    void EnableWriteBuffer(FlushWriteBufferCallbackBase* hook);

    uint32_t GetSize() const { return size_; }
    uint32_t GetPosition() const { return position_; }
    // The whole file when it is held in memory, else null.
    const uint8_t* GetData() const { return data_; }
    bool IsWriting() const { return writing_; }
    const std::wstring& GetPath() const { return path_; }
    bool IsInMemory() const { return inMemory_; }
    // The bytes a memory-written file holds so far (the write buffer not included).
    const std::string& GetWritten() const { return written_; }
    // The handle a streamed file reads through (shared by pack members).
    EngineFile* GetEngineFile() const { return engineFile_; }

    void ReadString(std::string& text);
    // Longer texts are cut to 254 characters (with a warning in the log).
    void WriteString(const std::string& text);
    void ReadWString(std::wstring& text);
    void WriteWString(const std::wstring& text);
    void ReadBool(bool& value);

private:
    void Open(bool writing, uint32_t threshold, uint32_t size, const uint8_t* data, bool ownsData,
              EngineFile* host, uint32_t baseOffset, bool flushOnClose);
    void ReadWhole(EngineFile* file, uint64_t offset, uint32_t size);
    void WriteThrough(const void* source, uint32_t count);
    [[noreturn]] void ThrowWriteError(uint64_t count) const;

    std::wstring path_;
    EngineFile* engineFile_ = nullptr;
    FlushWriteBufferCallbackBase* flushHook_ = nullptr;
    bool writing_ = false;
    uint32_t size_ = 0;
    uint32_t position_ = 0;
    const uint8_t* data_ = nullptr;
    bool ownsData_ = false;
    uint8_t* writeBuffer_ = nullptr;
    uint32_t writeBufferLength_ = 0;
    bool borrowed_ = false;
    uint32_t baseOffset_ = 0;
    bool inMemory_ = false;
    std::string written_;
};

}  // namespace Kestrix
