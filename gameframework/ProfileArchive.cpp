/*
 * Stores a record's fields one after another in a fixed byte layout and reads them back in the
 * same order. Nothing in the stream marks a field's type, so writer and reader must make matching
 * calls in matching sequence. The reader checks through Need that enough bytes remain before it
 * takes them, and leaves by exception otherwise.
 */
#include "gameframework/ProfileArchive.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/StringUtils.h"

namespace GameFramework {

void ProfileWriter::I32(int32_t& value) {
    // Shifting puts the low byte first whatever the processor's own order: 258 is stored as 02 01
    // 00 00.
    const uint32_t v = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    file_.Write(4, bytes, 1);
}

void ProfileWriter::Bool(bool& value) {
    const uint8_t byte = value ? 1 : 0;
    file_.Write(1, &byte, 1);
}

void ProfileWriter::Bytes(uint8_t* bytes, uint32_t count) { file_.Write(count, bytes, 1); }

void ProfileWriter::WString(std::wstring& text) { file_.WriteWString(text); }

void ProfileReader::Need(uint32_t bytes, const wchar_t* what) {
    if (file_.GetSize() - file_.GetPosition() < bytes)
        throw Kestrix::FileError(L"The file '" + file_.GetPath() + L"' ends inside its " + what);
}

void ProfileReader::I32(int32_t& value) {
    Need(4, L"numbers");
    uint8_t bytes[4] = {};
    file_.Read(1, bytes, 4);
    value = static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                                 uint32_t(bytes[3]) << 24);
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
    // The text ends at its first zero unit, but the full stored length was already consumed, so
    // the next field still starts in place.
    size_t count = 0;
    while (count < length && (units[2 * count] != 0 || units[2 * count + 1] != 0)) ++count;
    text = Kestrix::FromUtf16LE(units.data(), 2 * count);
}

}  // namespace GameFramework
