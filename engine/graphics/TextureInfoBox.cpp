/*
 * Reads the texture table into one byte block and answers lookups from it by binary search, or by
 * trying file extensions on disk when a name has no entry. Entries hold pointers into the block
 * rather than copies, so the block must not be resized or cleared while entries are in use.
 * Reading happens once, in the constructor, and a FileError on the way leaves the table empty,
 * which sends later lookups to the disk.
 */
#include "engine/graphics/TextureInfoBox.h"
#include "engine/graphics/DataFileHeader.h"

#include "engine/core/DataFile.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"

#include <algorithm>
#include <cstring>

namespace Kestrix {

namespace {

const char kTableFile[] = "data\\textures.tsf";
constexpr uint32_t kReadThreshold = 16777216;

// Builds a little-endian value byte by byte, because the info fields follow strings of varying
// length and may not be aligned. The bytes 0, 1, 0, 0 give 256.
uint32_t Read32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace

uint32_t TextureInfoEntry::GetWidth() const { return Read32(info); }
uint32_t TextureInfoEntry::GetHeight() const { return Read32(info + 4); }
uint32_t TextureInfoEntry::GetBitsPerPixel() const { return Read32(info + 8); }
uint32_t TextureInfoEntry::GetFormat() const { return Read32(info + 12); }
bool TextureInfoEntry::GetFlag() const { return info[16] != 0; }

TextureInfoBox::TextureInfoBox() { Read(); }

TextureInfoBox::~TextureInfoBox() = default;

void TextureInfoBox::Read() {
    const std::wstring file = ToWide(kTableFile);
    try {
        std::unique_ptr<FileBinary> in = OpenDataFile(kTableFile, kReadThreshold);
        uint32_t count = 0;
        if (ReadDataFileHeader(*in, "KXTSF", file) != Version) ThrowVersionError(file, Version);
        in->Read(4, &count, 1);
        // The rest of the file is sized and read in one go before any entry is parsed, so the
        // pointers taken into the block stay valid.
        block.resize(in->GetSize() - in->GetPosition());
        in->Read(1, block.data(), uint32_t(block.size()));
        ParseEntries(count, file);
    } catch (const FileError& error) {
        // A damaged table is dropped whole: every name is then probed on disk.
        entries.clear();
        block.clear();
        if (MessageManager* log = MessageManager::Get()) log->Error(error.GetMessage());
    }
}

void TextureInfoBox::ParseEntries(uint32_t count, const std::wstring& file) {
    parsePosition = 0;
    // Each string must lie inside the block and end with its zero, or the
    // entry's pointers would run into the next entry or past the block.
    auto takeString = [&]() -> const char* {
        if (parsePosition >= block.size()) throw FileError(L"Incorrect '" + ShownPath(file) + L"' file format");
        const size_t length = block[parsePosition];
        const size_t start = parsePosition + 1;
        // The length byte counts the closing zero: ".dds" is stored as 5, four characters and 0,
        // and an empty string as 1, 0. A length of 0 is therefore rejected. The subtraction cannot
        // wrap, since start is at most the block size.
        if (length == 0 || length > block.size() - start || block[start + length - 1] != 0)
            throw FileError(L"Incorrect '" + ShownPath(file) + L"' file format");
        parsePosition = start + length;
        return reinterpret_cast<const char*>(block.data() + start);
    };
    // Every entry takes at least 20 bytes, which bounds a lying count.
    if (count > block.size() / 20) throw FileError(L"Incorrect '" + ShownPath(file) + L"' file format");
    entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        auto entry = std::make_unique<TextureInfoEntry>();
        entry->name = takeString();
        entry->suffix = takeString();
        entry->alphaSuffix = takeString();
        if (InfoBytes > block.size() - parsePosition)
            throw FileError(L"Incorrect '" + ShownPath(file) + L"' file format");
        entry->info = block.data() + parsePosition;
        parsePosition += InfoBytes;
        entries.push_back(std::move(entry));
    }
}

const TextureInfoEntry* TextureInfoBox::Find(const std::string& name, std::string* fileName,
                                             std::string* alphaFileName) const {
    // The search needs the entries in ascending strcmp order. They keep the order of the file, so
    // the table itself has to be sorted that way, and names match case-sensitively.
    auto it = std::lower_bound(entries.begin(), entries.end(), name,
                               [](const std::unique_ptr<TextureInfoEntry>& entry, const std::string& key) {
                                   return std::strcmp(entry->name, key.c_str()) < 0;
                               });
    if (it != entries.end() && std::strcmp((*it)->name, name.c_str()) == 0) {
        const TextureInfoEntry* entry = it->get();
        if (fileName) *fileName = name + entry->suffix;
        // An empty alpha suffix means no companion, and the result must then be empty rather than
        // the bare texture name.
        if (alphaFileName) *alphaFileName = entry->alphaSuffix[0] == 0 ? std::string() : name + entry->alphaSuffix;
        return entry;
    }
    Probe(name, fileName, alphaFileName);
    return nullptr;
}

// Tries the extensions in a fixed order, so "rock.dds" wins over "rock.jpg" when both exist.
// Without a file manager nothing counts as existing.
void TextureInfoBox::Probe(const std::string& name, std::string* fileName, std::string* alphaFileName) {
    const FileManager* files = FileManager::Get();
    auto exists = [&](const std::string& path) { return files != nullptr && files->Exists(path); };
    static const char* extensions[] = {".dds", ".jpg", ".tga", ".png", ".bmp"};
    std::string found;
    for (const char* extension : extensions) {
        if (exists(name + extension)) {
            found = extension;
            break;
        }
    }
    // A name found nowhere still gets a file name ending in .bmp, while found stays empty, so no
    // alpha companion is searched for it.
    if (fileName) *fileName = name + (found.empty() ? ".bmp" : found);
    if (alphaFileName) {
        alphaFileName->clear();
        // Only .jpg and .bmp images get a separate alpha file: "leaf.jpg" pairs with
        // "leaf_alpha.tga" if that exists, then with the .jpg or .bmp variant.
        if (found == ".jpg" || found == ".bmp") {
            static const char* alphaExtensions[] = {".tga", ".jpg", ".bmp"};
            for (const char* extension : alphaExtensions) {
                const std::string candidate = name + "_alpha" + extension;
                if (exists(candidate)) {
                    *alphaFileName = candidate;
                    break;
                }
            }
        }
    }
}

}  // namespace Kestrix
