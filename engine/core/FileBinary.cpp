/*
 * Gives one positioned view over memory blocks, pack slices and disk files, with Open choosing the
 * backing for all constructors. Reads copy from data_ when it is set and otherwise go to
 * engineFile_ at baseOffset_ plus position_. Writes pass through the optional buffer and the hook
 * to WriteThrough, which alone appends to the disk file or to written_ and moves the position.
 * Bytes still in the buffer are therefore not counted in position_ or size_ until Flush runs.
 */
#include "engine/core/FileBinary.h"

#include "engine/core/EngineFile.h"
#include "engine/core/Error.h"
#include "engine/core/PathUtils.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace Kestrix {

namespace {

// Without a file manager the path is used as given.
std::wstring FullPath(const std::wstring& path) {
    const FileManager* files = FileManager::Get();
    return files ? files->GetFullPath(path) : path;
}

std::wstring Decimal(uint64_t value) { return std::to_wstring(value); }

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

}  // namespace

FileBinary::FileBinary(const std::string& path, uint32_t threshold, uint32_t size, const uint8_t* data,
                       bool ownsData, EngineFile* host, uint32_t baseOffset, bool flushOnClose) {
    // A memory block or a pack member is named by the data path it was asked
    // for; an empty member has no size but still a host.
    if (data || host) path_ = ToWide(path);
    else path_ = FullPath(ToWide(path));
    Open(false, threshold, size, data, ownsData, host, baseOffset, flushOnClose);
}

FileBinary::FileBinary(const std::wstring& path, bool writing, uint32_t threshold, bool flushOnClose)
    : path_(FullPath(path)) {
    Open(writing, threshold, 0, nullptr, false, nullptr, 0, flushOnClose);
}

// inMemory_ has to be set before Open runs, because Open uses it to decide against creating a disk
// file.
FileBinary::FileBinary(const std::wstring& path, WriteToMemory) : path_(FullPath(path)), inMemory_(true) {
    Open(true, 0, 0, nullptr, false, nullptr, 0, false);
}

FileBinary::~FileBinary() {
    if (ownsData_) delete[] data_;
    data_ = nullptr;
    if (writeBuffer_) {
        // Taken before Flush, which sets the length to 0 before it writes.
        const uint32_t pending = writeBufferLength_;
        // A destructor must not throw; the loss is reported instead.
        try {
            Flush();
        } catch (const Error& e) {
            LogError(e.GetMessage());
        } catch (...) {
            LogError(L"Failed to write " + Decimal(pending) + L" bytes from '" + ShownPath(path_) + L"' file");
        }
        delete[] writeBuffer_;
    }
    // Deleted only after the flush, which writes through this handle. A borrowed host belongs to
    // someone else and is left open.
    if (!borrowed_) delete engineFile_;
}

void FileBinary::Open(bool writing, uint32_t threshold, uint32_t size, const uint8_t* data, bool ownsData,
                      EngineFile* host, uint32_t baseOffset, bool flushOnClose) {
    engineFile_ = nullptr;
    data_ = nullptr;
    flushHook_ = nullptr;
    borrowed_ = false;
    ownsData_ = true;
    writing_ = writing;
    baseOffset_ = 0;
    // A memory file has neither data_ nor engineFile_; its bytes go to written_.
    if (writing && inMemory_) {
        size_ = 0;
    } else if (writing) {
        engineFile_ = new EngineFile(path_, EngineFileWrite, flushOnClose);
        size_ = 0;
    } else if (data) {
        borrowed_ = true;
        size_ = size;
        data_ = data;
        ownsData_ = ownsData;
    } else if (host) {
        borrowed_ = true;
        engineFile_ = host;
        size_ = size;
        baseOffset_ = baseOffset;
        // With a threshold of 4096, a member of 4000 bytes is copied out and one of 5000 is
        // streamed. After copying, the host is let go and the offset returns to 0, because
        // position_ now indexes the copy.
        if (size <= threshold) {
            ReadWhole(host, baseOffset, size);
            engineFile_ = nullptr;
            baseOffset_ = 0;
        }
    } else {
        // The smart pointer closes the file once it has been read whole, and also when that read
        // throws. Only a streamed file is handed on to engineFile_.
        auto file = std::make_unique<EngineFile>(path_, EngineFileRead, flushOnClose);
        size_ = file->GetSize();
        if (size_ <= threshold) {
            ReadWhole(file.get(), 0, size_);
        } else {
            engineFile_ = file.release();
        }
    }
    position_ = 0;
    writeBuffer_ = nullptr;
    writeBufferLength_ = 0;
}

void FileBinary::ReadWhole(EngineFile* file, uint64_t offset, uint32_t size) {
    auto block = std::make_unique<uint8_t[]>(size);
    uint32_t got = file->ReadAt(offset, block.get(), size);
    // data_ is not set yet, so a short read frees the block and leaves no half-filled data behind.
    if (got != size) throw FileError(L"Failed to read " + Decimal(size) + L" bytes from '" + ShownPath(path_) + L"' file");
    data_ = block.release();
    ownsData_ = true;
}

void FileBinary::Read(uint32_t elementSize, void* destination, uint32_t count, uint32_t* got) {
    if (count == 0 || elementSize == 0) {
        if (got) *got = 0;
        return;
    }
    // Widened first, since 65536 elements of 65536 bytes would wrap to 0 in 32 bits.
    const uint64_t requested = static_cast<uint64_t>(count) * elementSize;
    // The subtraction relies on position_ never passing size_, which Seek keeps by clamping and
    // WriteThrough by raising the size. With size 10 and position 8, a request for 4 bytes gives
    // 2. The result counts bytes, so it may end inside an element.
    uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(requested, size_ - position_));
    if (n > 0) {
        if (data_) std::memcpy(destination, data_ + position_, n);
        else if (engineFile_) n = engineFile_->ReadAt(static_cast<uint64_t>(baseOffset_) + position_, destination, n);
        else n = 0;
    }
    // Moves on even when the short read is about to throw, so a caller that catches the error
    // finds the position after the copied bytes.
    position_ += n;
    if (got) {
        *got = n;
        return;
    }
    if (n < requested)
        throw FileError(L"Failed to read " + Decimal(requested) + L" bytes from '" + ShownPath(path_) + L"' file");
}

void FileBinary::Write(uint32_t count, const void* source, uint32_t elementSize) {
    if (count == 0 || elementSize == 0) return;
    const uint64_t n = static_cast<uint64_t>(count) * elementSize;
    // Only a file created for writing takes bytes, and never past 4 GB.
    if (!writing_ || (!engineFile_ && !inMemory_) || n > UINT32_MAX - size_) ThrowWriteError(n);
    if (writeBuffer_ && n <= kMaxBufferedWrite) {
        // With 60000 bytes waiting, a write of 10000 would pass 65536, so the buffer is emptied
        // first. A write let in here is at most 32768 bytes and so fits an empty buffer.
        if (writeBufferLength_ + n > kWriteBufferSize) Flush();
        std::memcpy(writeBuffer_ + writeBufferLength_, source, n);
        writeBufferLength_ += static_cast<uint32_t>(n);
        return;
    }
    // Bytes that bypass the buffer must come after those waiting in it, both in the file and for
    // the hook.
    Flush();
    if (flushHook_ && flushHook_->enabled) flushHook_->OnFlush(static_cast<const uint8_t*>(source), static_cast<uint32_t>(n));
    WriteThrough(source, static_cast<uint32_t>(n));
}

void FileBinary::WriteThrough(const void* source, uint32_t count) {
    if (inMemory_) {
        // Grows only when the write ends past the present bytes; after a seek back, the old ones
        // are overwritten in place.
        if (written_.size() < static_cast<size_t>(position_) + count) written_.resize(static_cast<size_t>(position_) + count);
        std::memcpy(&written_[position_], source, count);
    } else if (!engineFile_ || !engineFile_->WriteAt(position_, source, count)) {
        ThrowWriteError(count);
    }
    position_ += count;
    // Writing 50 bytes at position 100 of a 1000-byte file moves the position to 150 and leaves
    // the size at 1000.
    size_ = std::max(size_, position_);
}

void FileBinary::ThrowWriteError(uint64_t count) const {
    throw FileError(L"Failed to write " + Decimal(count) + L" bytes from '" + ShownPath(path_) + L"' file");
}

void FileBinary::Flush() {
    if (!writeBuffer_ || writeBufferLength_ == 0) return;
    const uint32_t length = writeBufferLength_;
    // Emptied first, so a refused write is neither hooked nor retried twice.
    writeBufferLength_ = 0;
    if (flushHook_ && flushHook_->enabled) flushHook_->OnFlush(writeBuffer_, length);
    WriteThrough(writeBuffer_, length);
}

bool FileBinary::Seek(int32_t offset, SeekOrigin origin) {
    // Waiting bytes belong at the old position, and writing them also brings size_ up to date for
    // the clamping below.
    Flush();
    int64_t target = position_;
    switch (origin) {
        case FromStart: target = offset; break;
        // With size 100, an offset of 10 lands on 90. A negative offset points past the end and is
        // clamped to 100.
        case FromEnd: target = static_cast<int64_t>(size_) - offset; break;
        case FromCurrent: target = static_cast<int64_t>(position_) + offset; break;
    }
    bool exact = true;
    if (target < 0) {
        target = 0;
        exact = false;
    } else if (target > static_cast<int64_t>(size_)) {
        target = size_;
        exact = false;
    }
    position_ = static_cast<uint32_t>(target);
    return exact;
}

void FileBinary::EnableWriteBuffer(FlushWriteBufferCallbackBase* hook) {
    if (!writing_ || writeBuffer_) return;
    writeBuffer_ = new uint8_t[kWriteBufferSize];
    writeBufferLength_ = 0;
    flushHook_ = hook;
}

void FileBinary::ReadString(std::string& text) {
    uint8_t length = 0;
    Read(1, &length, 1);
    std::string bytes(length, '\0');
    if (length > 0) Read(1, bytes.data(), length);
    // The text ends at the first zero byte, even when the stored length goes further. A length of
    // 0 gives an empty text.
    text.assign(bytes.c_str());
}

void FileBinary::WriteString(const std::string& text) {
    // Drops whatever follows a zero inside the text, as the reader would stop there anyway.
    std::string bytes(text.c_str());
    if (bytes.size() > kMaxStringLength) {
        LogWarning(L"String '" + ToWide(bytes.substr(0, 32)) + L"...' cut to " + Decimal(kMaxStringLength) +
                   L" characters in '" + ShownPath(path_) + L"'");
        bytes.resize(kMaxStringLength);
    }
    // "abc" is stored as 4, the three letters and a zero. The cut to 254 keeps this sum within one
    // byte.
    const uint8_t length = static_cast<uint8_t>(bytes.size() + 1);
    Write(1, &length, 1);
    Write(length, bytes.c_str(), 1);
}

void FileBinary::ReadWString(std::wstring& text) {
    uint8_t length = 0;
    Read(1, &length, 1);
    std::string units(2u * length, '\0');
    if (length > 0) Read(2, units.data(), length);
    // A unit ends the text only when both its bytes are zero, since a character such as U+0100 has
    // one zero byte.
    size_t count = 0;
    while (count < length && (units[2 * count] != 0 || units[2 * count + 1] != 0)) ++count;
    text = FromUtf16LE(units.data(), 2 * count);
}

void FileBinary::WriteWString(const std::wstring& text) {
    std::string units = ToUtf16LE(std::wstring(text.c_str()));
    // The limit counts UTF-16 units, so a character that needs a surrogate pair uses two of them.
    size_t count = units.size() / 2;
    if (count > kMaxStringLength) {
        LogWarning(L"String '" + text.substr(0, 32) + L"...' cut to " + Decimal(kMaxStringLength) +
                   L" characters in '" + ShownPath(path_) + L"'");
        count = kMaxStringLength;
        // Never keep half of a surrogate pair.
        uint32_t last = static_cast<uint8_t>(units[2 * count - 2]) | static_cast<uint8_t>(units[2 * count - 1]) << 8;
        // If unit 254 is the first half of a pair, 253 units are kept and the length byte becomes
        // 254.
        if (IsHighSurrogate(last)) --count;
        units.resize(2 * count);
    }
    units.append(2, '\0');
    const uint8_t length = static_cast<uint8_t>(count + 1);
    Write(1, &length, 1);
    Write(length, units.data(), 2);
}

void FileBinary::ReadBool(bool& value) {
    uint8_t byte = 0;
    Read(1, &byte, 1);
    value = byte != 0;
}

}  // namespace Kestrix
