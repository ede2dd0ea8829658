/*
 * Turns numbers, vectors and strings into the bytes of a FileBinary and back. The wider values are
 * built on WriteU32 and ReadU32, so the byte order of numbers is decided in those two functions
 * alone. Each reader takes its fields in the order the matching writer puts them down, and the two
 * must change together. The string readers pass the stored length through CheckCount before they
 * allocate anything from it.
 */
#include "scenetools/files/SceneStateIO.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/core/math/Vector2.h"

#include <cstring>

namespace SceneTools {

using Kestrix::FileBinary;

// Shifting fixes the byte order whatever the host's own is: 0x01020304 is written as 04 03 02 01.
void WriteU32(FileBinary& file, uint32_t value) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    file.Write(4, bytes, 1);
}

void WriteI32(FileBinary& file, int32_t value) { WriteU32(file, static_cast<uint32_t>(value)); }

void WriteF32(FileBinary& file, float value) {
    uint32_t bits = 0;
    // Copies the bit pattern, because reading a float through an integer pointer is undefined.
    // 1.0f becomes 0x3F800000 and is written as 00 00 80 3F.
    std::memcpy(&bits, &value, sizeof bits);
    WriteU32(file, bits);
}

void WriteBool(FileBinary& file, bool value) {
    const uint8_t byte = value ? 1 : 0;
    file.Write(1, &byte, 1);
}

uint32_t ReadU32(FileBinary& file) {
    uint8_t bytes[4] = {};
    file.Read(1, bytes, 4);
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

bool ReadBool(FileBinary& file) {
    bool value = false;
    file.ReadBool(value);
    return value;
}

void WriteVector2(FileBinary& file, const Kestrix::Vector2& value) {
    WriteF32(file, value.x);
    WriteF32(file, value.y);
}

void ReadVector2(FileBinary& file, Kestrix::Vector2& value) {
    value.x = ReadF32(file);
    value.y = ReadF32(file);
}

void WriteCountedString(FileBinary& file, const std::string& text) {
    // Cuts the text at its first zero, so the stored length agrees with what ReadCountedString
    // returns. A five-character "ab", zero, "cd" is stored as length 2 and three bytes.
    const std::string characters(text.c_str());
    WriteU32(file, static_cast<uint32_t>(characters.size()));
    file.Write(static_cast<uint32_t>(characters.size() + 1), characters.c_str(), 1);
}

void ReadCountedString(FileBinary& file, std::string& text) {
    const uint32_t length = ReadU32(file);
    // The sum is made in 64 bits: a stored length of 0xFFFFFFFF checks as 2^32 instead of wrapping
    // to 0.
    CheckCount(file, uint64_t{length} + 1, 1, L"text");
    std::string bytes(length + 1u, '\0');
    file.Read(1, bytes.data(), length + 1u);
    text.assign(bytes.c_str());
}

void WriteWideString(FileBinary& file, const std::wstring& text) {
    const std::string units = Kestrix::ToUtf16LE(std::wstring(text.c_str()));
    // Counts 16-bit units, not characters: a character outside the basic plane takes a surrogate
    // pair and counts as 2.
    WriteU32(file, static_cast<uint32_t>(units.size() / 2));
    file.Write(static_cast<uint32_t>(units.size()), units.data(), 1);
    const uint8_t terminator[2] = {0, 0};
    file.Write(2, terminator, 1);
}

void ReadWideString(FileBinary& file, std::wstring& text) {
    const uint32_t count = ReadU32(file);
    CheckCount(file, uint64_t{count} + 1, 2, L"text");
    std::string units((count + 1u) * 2u, '\0');
    // The terminator is read along with the text, which leaves the position on the next field.
    file.Read(1, units.data(), static_cast<uint32_t>(units.size()));
    const std::wstring decoded = Kestrix::FromUtf16LE(units);
    text.assign(decoded.c_str());
}

uint64_t BytesLeft(const FileBinary& file) {
    // Comparing first gives 0 at or past the end, where a plain subtraction could wrap to a huge
    // count.
    return file.GetSize() > file.GetPosition() ? file.GetSize() - file.GetPosition() : 0;
}

// An exact fit passes. Five records of 4 bytes need 20 bytes, so 20 left is accepted and 19 raises
// the error.
void CheckCount(const FileBinary& file, uint64_t count, uint64_t recordSize, const wchar_t* what) {
    // Both factors stay below 2^33, so the product cannot wrap.
    if (count * recordSize > BytesLeft(file)) {
        throw Kestrix::FileError(L"Damaged file '" + Kestrix::ShownPath(file.GetPath()) + L"': " + what +
                                 L" count " + std::to_wstring(count) + L" exceeds the " +
                                 std::to_wstring(BytesLeft(file)) + L" bytes left");
    }
}

}  // namespace SceneTools
