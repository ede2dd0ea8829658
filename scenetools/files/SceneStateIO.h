#pragma once
// The fields of scene state files: little-endian numbers, the counted string
// forms, and the checks that keep a damaged file from asking for more than it
// holds. Every reader raises Kestrix::FileError on a short read.

#include <cstdint>
#include <string>

namespace Kestrix {
class FileBinary;
struct Vector2;
}

namespace SceneTools {

void WriteU32(Kestrix::FileBinary& file, uint32_t value);
void WriteI32(Kestrix::FileBinary& file, int32_t value);
void WriteF32(Kestrix::FileBinary& file, float value);
void WriteBool(Kestrix::FileBinary& file, bool value);
uint32_t ReadU32(Kestrix::FileBinary& file);
int32_t ReadI32(Kestrix::FileBinary& file);
float ReadF32(Kestrix::FileBinary& file);
// Any non-zero byte is true.
bool ReadBool(Kestrix::FileBinary& file);
// x, then y.
void WriteVector2(Kestrix::FileBinary& file, const Kestrix::Vector2& value);
void ReadVector2(Kestrix::FileBinary& file, Kestrix::Vector2& value);

// u32 length L, then L + 1 bytes ending in a zero (the variables block).
void WriteCountedString(Kestrix::FileBinary& file, const std::string& text);
// The text ends at its first zero byte.
void ReadCountedString(Kestrix::FileBinary& file, std::string& text);
// u32 character count N, then N + 1 UTF-16 units ending in a zero (label texts).
void WriteWideString(Kestrix::FileBinary& file, const std::wstring& text);
void ReadWideString(Kestrix::FileBinary& file, std::wstring& text);

// The bytes between the read position and the end of the file.
uint64_t BytesLeft(const Kestrix::FileBinary& file);
// Raises Kestrix::FileError naming the file and `what` when `count` records of
// at least `recordSize` bytes each cannot fit in the bytes left.
void CheckCount(const Kestrix::FileBinary& file, uint64_t count, uint64_t recordSize, const wchar_t* what);

}  // namespace SceneTools
