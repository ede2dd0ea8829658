#pragma once
// Text helpers shared by every layer: case, trimming, replacing, number
// formatting, narrow/wide conversion and short number lists.
//
// Narrow text is code page 1252 (the game's data was written on machines with
// that code page); wide text is one character per wchar_t. Classification and
// case follow code page 1252 whatever the process locale is, so results do not
// depend on the machine. Numbers always use "." as the decimal point.

#include <cstdint>
#include <string>
#include <vector>

namespace Kestrix {

struct Point;

// Case and trimming.
void ToLower(std::string& text);
void ToLowerWide(std::wstring& text);
std::string ToLowerCopy(const std::string& text);
std::wstring ToLowerWideCopy(const std::wstring& text);
void ToUpper(std::string& text);
void TrimLeft(std::string& text);
void TrimLeftWide(std::wstring& text);
void TrimLeftChar(std::string& text, char c);
void TrimRight(std::string& text);
void TrimRightWide(std::wstring& text);
void TrimRightChar(std::string& text, char c);
std::wstring TrimLeftWideCopy(const std::wstring& text);
std::wstring TrimRightWideCopy(const std::wstring& text);
std::wstring TrimWideCopy(const std::wstring& text);
// Keeps only visible characters (no blanks, tabs, line breaks or controls).
void StripNonPrintable(std::string& text);

// Single characters, classified as in code page 1252.
char ToLowerChar(char c);
char ToUpperChar(char c);
wchar_t ToLowerWideChar(wchar_t c);
bool IsSpace(char c);
bool IsSpaceWide(wchar_t c);

// Replacing and removing. The search goes on behind each inserted text, so a
// replacement that contains the searched text is not replaced again. An empty
// searched text replaces nothing.
void ReplaceAll(std::string& text, const std::string& search, const std::string& replacement,
                int32_t* count = nullptr);
void ReplaceAllWide(std::wstring& text, const std::wstring& search, const std::wstring& replacement);
void ReplaceAllNoCase(std::string& text, const std::string& search, const std::string& replacement);
void ReplaceAllNoCaseWide(std::wstring& text, const std::wstring& search, const std::wstring& replacement);
void RemoveAll(std::string& text, const std::string& search);
void RemoveAllWide(std::wstring& text, const std::wstring& search);

// Numbers and booleans. A width w prints at least w digits, zero-padded after
// the sign; 0 means no width.
std::string IntToString(int32_t value, int32_t width = 0);
std::wstring IntToWString(int32_t value, int32_t width = 0);
std::string UIntToString(uint32_t value, int32_t width = 0);
std::wstring UIntToWString(uint32_t value, int32_t width = 0);
std::string UShortToString(uint16_t value);
// Always prints `decimals` decimals; 0 prints an integer without a point.
std::string FloatToString(float value, int32_t decimals);
std::wstring FloatToWString(float value, int32_t decimals);
std::string BoolToString(bool value);
std::wstring BoolToWString(bool value);
// True when the text starts with a non-zero integer ("true" is false).
bool StringToBool(const std::string& text);

// Narrow (code page 1252) <-> wide. Both stop at the first zero character; a
// character that code page 1252 cannot hold is dropped, and so is a byte that
// code page 1252 leaves undefined.
std::string ConvertWideToNarrow(const wchar_t* text);
std::wstring ConvertNarrowToWide(const char* text);
std::string WideCharsToNarrow(const wchar_t* text);
std::string ToNarrow(const std::wstring& text);
std::wstring CharsToWide(const char* text);
std::wstring ToWide(const std::string& text);

// UTF-8 <-> wide, for native paths and the system's texts. A bad UTF-8
// sequence becomes U+FFFD; a surrogate pair in the wide text becomes one
// four-byte sequence.
std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);

// UTF-16 little-endian code units <-> wide, for wide text in files. Characters
// outside the basic plane travel as surrogate pairs.
std::string ToUtf16LE(const std::wstring& text);
std::wstring FromUtf16LE(const void* bytes, size_t byteCount);
std::wstring FromUtf16LE(const std::string& bytes);

// Splitting and number lists.
// Leading and trailing separators are dropped first; n separators then give
// n + 1 items. An empty text gives no item.
void SplitString(char separator, const std::string& text, std::vector<std::string>& items);
std::string WithTrailingBackslash(const std::string& text);
// Tokens are runs of letters, digits, '+', '-' and '.'; every token fills the
// next slot (atof/atoi), up to `count`. Slots without a token are untouched.
void ParseFloats(const std::string& text, float* values, int32_t count);
void ParseInts(const std::string& text, int32_t* values, int32_t count);
// Zeroes the four floats, then reads up to four.
void ParseVector4(const std::string& text, float* values);
// Zeroes the point, then reads up to two integers.
void ParsePoint(const std::string& text, Point& point);
void ParseFloatsWide(const wchar_t* text, float* values, int32_t count);

}  // namespace Kestrix
