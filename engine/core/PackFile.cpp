/*
 * Opens a pack that lies at an offset in a host file, checks its header, and reads the directory
 * into memory as a tree of folders and files. Loading happens wholly in the constructor, so
 * lookups only walk the finished tree. Names and locations in the tree point into the directory
 * bytes, which must live as long as the tree. Locate hands out file contents without reading them:
 * as a pointer into the host's image if it has one, else as the host file and an offset.
 */
#include "engine/core/PackFile.h"

#include "engine/core/EngineFile.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"

#include <algorithm>
#include <cstring>

namespace Kestrix {

namespace {

const wchar_t kFormatError[] = L"Incorrect pack file format";
// Real packs are a few folders deep; the limit keeps a hostile directory
// from exhausting the stack.
constexpr uint32_t kMaxDepth = 64;
// The smallest file entry (a one-byte name) and the smallest sub-folder (a
// one-byte name and two empty counts) both take ten bytes.
constexpr uint32_t kMinRecordSize = 10;
constexpr size_t kMaxComponent = 255;

// Assembles little-endian bytes one by one, since names of varying length leave the numbers
// unaligned: 10 01 00 00 gives 272.
uint32_t LoadUInt32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool NameLess(const char* a, const char* b) { return std::strcmp(a, b) < 0; }

// Lower bound by byte order, then an exact comparison.
template <class T>
T* SearchByName(const std::vector<std::unique_ptr<T>>& items, const char* name) {
    // The binary search relies on the directory listing its names in strcmp order, which is
    // case-sensitive; ParseFolder keeps them in the order they come.
    auto it = std::lower_bound(items.begin(), items.end(), name, [](const std::unique_ptr<T>& item, const char* key) {
        return NameLess(item->name, key);
    });
    if (it != items.end() && std::strcmp((*it)->name, name) == 0) return it->get();
    return nullptr;
}

}  // namespace

uint32_t PackEntry::GetOffset() const { return LoadUInt32(location); }
uint32_t PackEntry::GetSize() const { return LoadUInt32(location + 4); }

PackFile::PackFile(uint32_t baseOffset, const std::wstring& hostPath, uint32_t expectedLength)
    : baseOffset_(baseOffset) {
    LogMessageText(L"...Pack file " + ShownPath(hostPath) + L" found...");
    try {
        host_ = std::make_unique<FileBinary>(hostPath, false, 0);
        Load(expectedLength);
    } catch (const FileError& e) {
        LogError(e.GetMessage());
        throw Error();
    }
    LogMessageText(L"......It contains " + std::to_wstring(fileCount_) + L" files...");
}

PackFile::~PackFile() = default;

void PackFile::Load(uint32_t expectedLength) {
    const uint32_t hostSize = host_->GetSize();
    // This also keeps the subtractions of the base from the host size below from wrapping.
    if (baseOffset_ > hostSize) throw FileError(kFormatError);
    // Seek takes a signed offset; a base beyond 2 GB is reached in steps.
    host_->Seek(0, FromStart);
    // A base of 3,000,000,000 takes two steps, 2,147,483,647 and then 852,516,353.
    for (uint32_t left = baseOffset_; left > 0;) {
        const uint32_t step = std::min<uint32_t>(left, INT32_MAX);
        host_->Seek(static_cast<int32_t>(step), FromCurrent);
        left -= step;
    }
    uint32_t length = 0;
    char tag[5] = {};
    uint32_t version = 0;
    host_->Read(4, &length, 1);
    host_->Read(1, tag, 5);
    host_->Read(4, &version, 1);
    // Zero means that the caller knows no length; the pack must then fill the host from the base
    // to its end.
    if (expectedLength == 0) expectedLength = hostSize - baseOffset_;
    if (std::memcmp(tag, "KXPAK", 5) != 0 || length != expectedLength || length > hostSize - baseOffset_ ||
        length < kHeaderSize)
        throw FileError(kFormatError);
    if (version != kVersion)
        throw FileError(L"Incorrect pack file version, current is " + std::to_wstring(kVersion));
    uint32_t directoryLength = 0;
    host_->Read(4, &directoryLength, 1);
    // Checked before the allocation, so a false length cannot ask for more memory than the pack
    // has bytes.
    if (directoryLength > length - kHeaderSize) throw FileError(kFormatError);
    directory_ = std::make_unique<uint8_t[]>(directoryLength);
    host_->Read(1, directory_.get(), directoryLength);
    directoryLength_ = directoryLength;
    packLength_ = length;
    // ParseFolder reads through the cursor and checks against both lengths, so all three must be
    // set before it runs.
    cursor_ = directory_.get();
    ParseFolder(root_, 0);
}

uint32_t PackFile::ReadDirectoryUInt32() {
    const uint8_t* end = directory_.get() + directoryLength_;
    if (end - cursor_ < 4) throw FileError(kFormatError);
    const uint32_t value = LoadUInt32(cursor_);
    cursor_ += 4;
    return value;
}

const char* PackFile::ReadDirectoryName() {
    const uint8_t* end = directory_.get() + directoryLength_;
    if (end - cursor_ < 1) throw FileError(kFormatError);
    const uint8_t length = *cursor_++;
    // The length byte counts the terminating zero: "ab" is stored as 3, 'a', 'b', 0. That zero
    // lets the name be used in place as a C string.
    if (length == 0 || end - cursor_ < length || cursor_[length - 1] != 0) throw FileError(kFormatError);
    const char* name = reinterpret_cast<const char*>(cursor_);
    cursor_ += length;
    return name;
}

void PackFile::ParseFolder(PackFolder& folder, uint32_t depth) {
    if (depth > kMaxDepth) throw FileError(kFormatError);
    const uint8_t* end = directory_.get() + directoryLength_;

    const uint32_t files = ReadDirectoryUInt32();
    // Bounds the count before memory is reserved for it: with 95 bytes left, at most 9 records are
    // accepted.
    if (files > static_cast<uint32_t>(end - cursor_) / kMinRecordSize) throw FileError(kFormatError);
    fileCount_ += files;
    folder.files.reserve(files);
    for (uint32_t i = 0; i < files; ++i) {
        auto entry = std::make_unique<PackEntry>();
        entry->name = ReadDirectoryName();
        if (end - cursor_ < 8) throw FileError(kFormatError);
        entry->location = cursor_;
        cursor_ += 8;
        // Added in 64 bits, because a large offset and size could wrap in 32 and pass the test.
        // Offsets count from the start of the pack, not of the host.
        if (static_cast<uint64_t>(entry->GetOffset()) + entry->GetSize() > packLength_) throw FileError(kFormatError);
        folder.files.push_back(std::move(entry));
    }

    const uint32_t folders = ReadDirectoryUInt32();
    if (folders > static_cast<uint32_t>(end - cursor_) / kMinRecordSize) throw FileError(kFormatError);
    folder.folders.reserve(folders);
    for (uint32_t i = 0; i < folders; ++i) {
        auto sub = std::make_unique<PackFolder>();
        sub->name = ReadDirectoryName();
        // Taken before the move empties sub; the folder itself stays where it is on the heap.
        PackFolder& child = *sub;
        folder.folders.push_back(std::move(sub));
        ParseFolder(child, depth + 1);
    }
}

const PackFolder* PackFile::FindFolder(const std::string& path) const {
    const PackFolder* folder = &root_;
    size_t start = 0;
    while (folder && start <= path.size()) {
        size_t stop = path.find('\\', start);
        if (stop == std::string::npos) stop = path.size();
        // Empty components are skipped, so doubled or trailing backslashes do no harm and an empty
        // path gives the root.
        if (stop > start) {
            if (stop - start > kMaxComponent) return nullptr;
            const std::string name = path.substr(start, stop - start);
            folder = SearchByName(folder->folders, name.c_str());
        }
        start = stop + 1;
    }
    return folder;
}

const PackEntry* PackFile::FindFile(const std::string& path) const {
    const size_t cut = path.rfind('\\');
    const PackFolder* folder = &root_;
    std::string name = path;
    // "a\b.txt" is cut into folder "a" and name "b.txt"; a path without a backslash is looked up
    // in the root.
    if (cut != std::string::npos && cut > 0) {
        if (cut > kMaxComponent) return nullptr;
        folder = FindFolder(path.substr(0, cut));
        name = path.substr(cut + 1);
    }
    if (!folder || name.empty()) return nullptr;
    return SearchByName(folder->files, name.c_str());
}

// Each output pointer may be null, and none is written when the file is not found. The data stays
// with the pack, and offset is set only when the host has no image in memory.
bool PackFile::Locate(const std::string& path, uint32_t* size, const uint8_t** data, bool* ownsData,
                      EngineFile** host, uint32_t* offset) const {
    const PackEntry* entry = FindFile(path);
    if (!entry) return false;
    if (size) *size = entry->GetSize();
    if (ownsData) *ownsData = false;
    if (const uint8_t* image = host_->GetData()) {
        if (data) *data = image + baseOffset_ + entry->GetOffset();
        if (host) *host = nullptr;
    } else {
        if (data) *data = nullptr;
        if (host) *host = host_->GetEngineFile();
        if (offset) *offset = baseOffset_ + entry->GetOffset();
    }
    return true;
}

// Appends the full paths of the direct sub-folders only; an unknown path adds nothing.
void PackFile::ListFolders(const std::string& path, std::vector<std::string>& out) const {
    const PackFolder* folder = FindFolder(path);
    if (!folder) return;
    std::string prefix = path;
    if (!prefix.empty() && prefix.back() != '\\') prefix += '\\';
    for (const auto& sub : folder->folders) out.push_back(prefix + sub->name);
}

}  // namespace Kestrix
