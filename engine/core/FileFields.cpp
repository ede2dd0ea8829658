/*
 * Stores numbers, strings and vectors as little-endian fields of a FileBinary and reads them back,
 * whatever the machine's own byte order. The free functions each work in one direction, and
 * FieldArchive picks between them by loading_, so one list of fields can serve both loading and
 * saving. Counts read here are checked against the bytes left before they size a buffer. The reads
 * ask for no byte count back, so a file that ends early raises FileError.
 */
#include "engine/core/FileFields.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/core/math/Vector2.h"

#include <cstring>

namespace Kestrix {

void WriteU8(FileBinary& file, uint8_t value) { file.Write(1, &value, 1); }

void WriteU32(FileBinary& file, uint32_t value) {
    // 0x12345678 is stored as 78 56 34 12.
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    // Write takes the count first and the element size last, while Read takes them the other way
    // round.
    file.Write(4, bytes, 1);
}

void WriteI32(FileBinary& file, int32_t value) { WriteU32(file, static_cast<uint32_t>(value)); }

void WriteF32(FileBinary& file, float value) {
    uint32_t bits = 0;
    // Copies the bit pattern rather than converting the number, so 1.0f is stored as 3F800000 and
    // comes back exactly.
    std::memcpy(&bits, &value, sizeof bits);
    WriteU32(file, bits);
}

void WriteF64(FileBinary& file, double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // The low half goes first, which makes the eight bytes one little-endian run, as ReadF64
    // expects.
    WriteU32(file, static_cast<uint32_t>(bits));
    WriteU32(file, static_cast<uint32_t>(bits >> 32));
}

void WriteBool(FileBinary& file, bool value) { WriteU8(file, value ? 1 : 0); }

uint8_t ReadU8(FileBinary& file) {
    uint8_t value = 0;
    file.Read(1, &value, 1);
    return value;
}

uint32_t ReadU32(FileBinary& file) {
    uint8_t bytes[4] = {};
    file.Read(1, bytes, 4);
    // Each byte is widened to unsigned before shifting; as a plain int, a top byte of 0x80 or more
    // would be shifted into the sign bit.
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

int32_t ReadI32(FileBinary& file) { return static_cast<int32_t>(ReadU32(file)); }

float ReadF32(FileBinary& file) {
    const uint32_t bits = ReadU32(file);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double ReadF64(FileBinary& file) {
    uint8_t bytes[8] = {};
    file.Read(1, bytes, 8);
    uint64_t bits = 0;
    // Starts at the last byte, the most significant one, and moves each down into place.
    for (int i = 7; i >= 0; --i) bits = bits << 8 | bytes[i];
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool ReadBool(FileBinary& file) { return ReadU8(file) != 0; }

void WriteVector2(FileBinary& file, const Vector2& value) {
    WriteF32(file, value.x);
    WriteF32(file, value.y);
}

void ReadVector2(FileBinary& file, Vector2& value) {
    // Two separate statements fix the order in which x and y are read; it must match WriteVector2.
    value.x = ReadF32(file);
    value.y = ReadF32(file);
}

// The 32-bit count leaves out the terminator, unlike the length byte of FileBinary::WriteString.
// "abc" takes 8 bytes: the count 3, the three letters and a zero.
void WriteCountedString(FileBinary& file, const std::string& text) {
    const std::string characters(text.c_str());
    WriteU32(file, static_cast<uint32_t>(characters.size()));
    file.Write(static_cast<uint32_t>(characters.size() + 1), characters.c_str(), 1);
}

void ReadCountedString(FileBinary& file, std::string& text) {
    const uint32_t length = ReadU32(file);
    // Widened before adding 1, because a stored count of 0xFFFFFFFF would wrap to 0 and pass. Once
    // the check holds, the 32-bit sums below cannot wrap either.
    CheckCount(file, uint64_t{length} + 1, 1, L"text");
    std::string bytes(length + 1u, '\0');
    file.Read(1, bytes.data(), length + 1u);
    text.assign(bytes.c_str());
}

void WriteWideString(FileBinary& file, const std::wstring& text) {
    const std::string units = ToUtf16LE(std::wstring(text.c_str()));
    // Counts UTF-16 units, not bytes or characters, again without the terminator.
    WriteU32(file, static_cast<uint32_t>(units.size() / 2));
    file.Write(static_cast<uint32_t>(units.size()), units.data(), 1);
    const uint8_t terminator[2] = {0, 0};
    file.Write(2, terminator, 1);
}

void ReadWideString(FileBinary& file, std::wstring& text) {
    const uint32_t count = ReadU32(file);
    // The check covers the terminator and two bytes for each unit, so doubling the count below
    // stays within 32 bits.
    CheckCount(file, uint64_t{count} + 1, 2, L"text");
    std::string units((count + 1u) * 2u, '\0');
    file.Read(1, units.data(), static_cast<uint32_t>(units.size()));
    const std::wstring decoded = FromUtf16LE(units);
    // The decoded text still includes the terminator; copying from the C string ends it at the
    // first zero.
    text.assign(decoded.c_str());
}

uint64_t BytesLeft(const FileBinary& file) {
    return file.GetSize() > file.GetPosition() ? file.GetSize() - file.GetPosition() : 0;
}

bool CountFits(const FileBinary& file, uint64_t count, uint64_t recordSize) {
    // Dividing avoids a product of count and record size that could wrap. With 100 bytes left and
    // records of 12, up to 8 fit. A record size of 0 turns the check off.
    return recordSize == 0 || count <= BytesLeft(file) / recordSize;
}

void CheckCount(const FileBinary& file, uint64_t count, uint64_t recordSize, const wchar_t* what) {
    if (!CountFits(file, count, recordSize)) {
        throw FileError(std::wstring(L"Too many ") + what + L" in '" + ShownPath(file.GetPath()) + L"': the " +
                        what + L" count " + std::to_wstring(count) + L" exceeds the " +
                        std::to_wstring(BytesLeft(file)) + L" bytes left");
    }
}

// The record size should be the least a record can take in the file, since a larger figure would
// refuse valid files. The bytes left are measured after the count itself has been read.
uint32_t ReadCount(FileBinary& file, uint64_t recordSize, const wchar_t* what) {
    const uint32_t count = ReadU32(file);
    CheckCount(file, count, recordSize, what);
    return count;
}

namespace {

// One field either way: read into `value` or written from it.
template <typename T, typename Read, typename Write>
void Either(bool loading, FileBinary& file, T& value, Read read, Write write) {
    if (loading)
        read(file, value);
    else
        write(file, value);
}

// Gives the readers that return a value the form Either calls, which fills a reference. The vector
// and string readers have that form already.
template <typename T, T (*Reader)(FileBinary&)>
void ReadInto(FileBinary& file, T& value) {
    value = Reader(file);
}

}  // namespace

// The overload chosen by the member's type fixes the field's width in the file, so changing that
// type changes the format. A bool takes one byte.
void FieldArchive::Field(uint8_t& value) { Either(loading_, file_, value, ReadInto<uint8_t, ReadU8>, WriteU8); }
void FieldArchive::Field(uint32_t& value) { Either(loading_, file_, value, ReadInto<uint32_t, ReadU32>, WriteU32); }
void FieldArchive::Field(int32_t& value) { Either(loading_, file_, value, ReadInto<int32_t, ReadI32>, WriteI32); }
void FieldArchive::Field(float& value) { Either(loading_, file_, value, ReadInto<float, ReadF32>, WriteF32); }
void FieldArchive::Field(double& value) { Either(loading_, file_, value, ReadInto<double, ReadF64>, WriteF64); }
void FieldArchive::Field(bool& value) { Either(loading_, file_, value, ReadInto<bool, ReadBool>, WriteBool); }
void FieldArchive::Field(Vector2& value) { Either(loading_, file_, value, ReadVector2, WriteVector2); }
void FieldArchive::CountedString(std::string& text) {
    Either(loading_, file_, text, ReadCountedString, WriteCountedString);
}
void FieldArchive::WideString(std::wstring& text) { Either(loading_, file_, text, ReadWideString, WriteWideString); }

// Uses the format with the one-byte length, cut at 254 characters on saving. It cannot be
// exchanged with CountedString, whose count takes four bytes.
void FieldArchive::ShortString(std::string& text) {
    if (loading_)
        file_.ReadString(text);
    else
        file_.WriteString(text);
}

void FieldArchive::ShortWideString(std::wstring& text) {
    if (loading_)
        file_.ReadWString(text);
    else
        file_.WriteWString(text);
}

// No count is stored, so loading must ask for the same number of bytes as saving wrote.
void FieldArchive::Bytes(uint8_t* bytes, uint32_t count) {
    if (loading_)
        file_.Read(1, bytes, count);
    else
        file_.Write(count, bytes, 1);
}

void FieldArchive::ShortStringList(std::vector<std::string>& texts, const wchar_t* what) {
    // The shortest text is its length byte alone.
    List(texts, 1, what, [this](std::string& text) { ShortString(text); });
}

void FieldArchive::ShortStringSet(std::set<std::string>& texts, const wchar_t* what) {
    // The copy is in the set's sorted order. When loading, whatever the set held before is
    // replaced below.
    std::vector<std::string> list(texts.begin(), texts.end());
    ShortStringList(list, what);
    // Texts stored twice merge here, so the set can end up smaller than the stored list. Saving
    // leaves the set untouched.
    if (loading_) texts = std::set<std::string>(list.begin(), list.end());
}

uint32_t FieldArchive::Count(size_t size, uint64_t recordSize, const wchar_t* what) {
    // Loading ignores the given size and returns the checked count from the file; saving writes
    // the size and returns it. Either way the caller can loop over the result.
    if (loading_) return ReadCount(file_, recordSize, what);
    const auto count = static_cast<uint32_t>(size);
    WriteU32(file_, count);
    return count;
}

}  // namespace Kestrix
