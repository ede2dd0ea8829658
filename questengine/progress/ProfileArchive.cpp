/*
 * Moves profile fields between memory and an open binary file in one fixed little-endian layout.
 * Writer and reader answer the same calls, so a single field listing drives both directions, and a
 * change to one side's layout has to be made on the other. Lists, sets and floats are built on I32
 * and the length-prefixed texts. The reader checks the bytes left before each read and leaves by
 * FileError when they are too few.
 */
#include "questengine/progress/ProfileArchive.h"

#include "engine/core/PathUtils.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/StringUtils.h"

#include <cstring>

namespace GameFramework {

void ProfileWriter::I32(int32_t& value) {
    // Shifting instead of copying memory keeps the file independent of the machine's byte order:
    // 0x01020304 is written as 04 03 02 01.
    const uint32_t v = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    file_.Write(4, bytes, 1);
}

void ProfileWriter::F32(float& value) {
    int32_t bits = 0;
    // The bit pattern is copied, not converted, so a value comes back exactly: 1.0f travels as the
    // integer 0x3F800000.
    std::memcpy(&bits, &value, sizeof bits);
    I32(bits);
}

void ProfileWriter::Bool(bool& value) {
    const uint8_t byte = value ? 1 : 0;
    file_.Write(1, &byte, 1);
}

void ProfileWriter::Bytes(uint8_t* bytes, uint32_t count) { file_.Write(count, bytes, 1); }

void ProfileWriter::WString(std::wstring& text) { file_.WriteWString(text); }

void ProfileWriter::String(std::string& text) { file_.WriteString(text); }

void ProfileWriter::Count(uint32_t& count, uint32_t) {
    int32_t value = static_cast<int32_t>(count);
    I32(value);
}

void ProfileWriter::StringList(std::vector<std::string>& texts) {
    SyncList(*this, texts, 1, [this](std::string& text) { String(text); });
}

void ProfileWriter::StringSet(std::set<std::string>& texts) {
    // SyncList needs a vector with elements it can pass by non-const reference, which a set does
    // not give.
    std::vector<std::string> list(texts.begin(), texts.end());
    StringList(list);
}

void ProfileReader::Need(uint32_t bytes, const wchar_t* what) {
    if (file_.GetSize() - file_.GetPosition() < bytes)
        throw Kestrix::FileError(L"The file '" + Kestrix::ShownPath(file_.GetPath()) + L"' ends inside its " + what);
}

void ProfileReader::I32(int32_t& value) {
    Need(4, L"numbers");
    uint8_t bytes[4] = {};
    file_.Read(1, bytes, 4);
    value = static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                                 uint32_t(bytes[3]) << 24);
}

void ProfileReader::F32(float& value) {
    int32_t bits = 0;
    I32(bits);
    std::memcpy(&value, &bits, sizeof value);
}

void ProfileReader::Bool(bool& value) {
    Need(1, L"flags");
    uint8_t byte = 0;
    file_.Read(1, &byte, 1);
    value = byte != 0;
}

void ProfileReader::Bytes(uint8_t* bytes, uint32_t count) {
    Need(count, L"fields");
    file_.Read(1, bytes, count);
}

void ProfileReader::WString(std::wstring& text) {
    Need(1, L"texts");
    uint8_t length = 0;
    file_.Read(1, &length, 1);
    Need(2u * length, L"texts");
    std::string units(2u * length, '\0');
    if (length > 0) file_.Read(2, units.data(), length);
    // The text ends at the first unit with both bytes zero; one zero byte is no end, since "A" is
    // 41 00. All declared units are already read, so the next field starts in the right place even
    // when the text is cut.
    size_t count = 0;
    while (count < length && (units[2 * count] != 0 || units[2 * count + 1] != 0)) ++count;
    text = Kestrix::FromUtf16LE(units.data(), 2 * count);
}

}  // namespace GameFramework

namespace GameFramework {

void ProfileReader::String(std::string& text) {
    Need(1, L"texts");
    uint8_t length = 0;
    file_.Read(1, &length, 1);
    Need(length, L"texts");
    std::string bytes(length, '\0');
    if (length > 0) file_.Read(1, bytes.data(), length);
    text.assign(bytes.c_str());
}

void ProfileReader::Count(uint32_t& count, uint32_t recordSize) {
    int32_t value = 0;
    I32(value);
    count = static_cast<uint32_t>(value);
    // The product is taken in 64 bits: 0x20000000 records of 8 bytes would wrap to 0 in 32 bits
    // and pass. The check comes before SyncList sizes its list by the count.
    if (value < 0 || uint64_t(count) * recordSize > uint64_t(file_.GetSize() - file_.GetPosition()))
        throw Kestrix::FileError(L"The file '" + Kestrix::ShownPath(file_.GetPath()) + L"' counts " + std::to_wstring(value) +
                                 L" records, more than it holds");
}

void ProfileReader::StringList(std::vector<std::string>& texts) {
    // Even an empty text takes its length byte, so 1 is the smallest record size.
    SyncList(*this, texts, 1, [this](std::string& text) { String(text); });
}

void ProfileReader::StringSet(std::set<std::string>& texts) {
    std::vector<std::string> list;
    StringList(list);
    // Replaced only once the whole list is read; duplicates in the file fall together.
    texts = std::set<std::string>(list.begin(), list.end());
}

}  // namespace GameFramework
