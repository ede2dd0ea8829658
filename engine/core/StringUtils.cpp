/*
 * Converts, trims, replaces, formats and parses text, deciding case, blanks and letters by its own
 * ranges and tables instead of the process locale. Narrow and wide versions of replacing share
 * templates, and the wide number formatters print narrow text and widen it. Narrow conversion goes
 * through one code page 1252 table in both directions, while UTF-8 and UTF-16 are coded by whole
 * code points. The number list parsers cut text into tokens by the same character test, so a word
 * uses up a slot just as a number does. No state is kept between calls.
 */
#include "engine/core/StringUtils.h"

#include "engine/core/math/Point.h"

#include <cstdio>
#include <cstdlib>

namespace Kestrix {

namespace {

// Code page 1252 bytes 0x80..0x9F; 0 marks the five bytes it leaves undefined.
const wchar_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// 0 when the byte has no character.
wchar_t Cp1252ToWide(unsigned char b) {
    if (b >= 0x80 && b < 0xA0) return kCp1252High[b - 0x80];
    return static_cast<wchar_t>(b);
}

// -1 when code page 1252 cannot hold the character.
int WideToCp1252(wchar_t c) {
    // Outside 0x80..0x9F the code page and Unicode agree, so the value is the byte. Other
    // characters need the table searched backwards: 0x20AC sits at index 0 and gives 0x80.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] != 0 && kCp1252High[i] == c) return 0x80 + i;
    }
    return -1;
}

// Takes an unsigned rather than a char so that a wide character can be tested without being cut to
// its low byte; 0x131 would otherwise pass as "1".
bool IsTokenChar(unsigned c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '+' ||
           c == '-' || c == '.';
}

// Letters of code page 1252 beyond ASCII count as letters for number tokens.
bool IsTokenByte(char c) {
    unsigned char b = static_cast<unsigned char>(c);
    if (IsTokenChar(b)) return true;
    // A byte that changes under either case function is a letter. The four listed values are
    // letters without a case partner in this code page, so that test misses them.
    return ToLowerChar(c) != c || ToUpperChar(c) != c || b == 0xDF || b == 0xAA || b == 0xBA || b == 0x83;
}

// search and replacement are read again after each change, so neither may be the same string as
// text. Replacing "a" by "aa" in "aba" gives "aabaa" and a count of 2.
template <class S>
void ReplaceIn(S& text, const S& search, const S& replacement, int32_t* count) {
    // Reset before the empty search returns, so the caller's counter is set in every case.
    if (count) *count = 0;
    if (search.empty()) return;
    size_t at = 0;
    while ((at = text.find(search, at)) != S::npos) {
        text.replace(at, search.size(), replacement);
        at += replacement.size();
        if (count) ++*count;
    }
}

template <class S, class Lower>
void ReplaceNoCaseIn(S& text, const S& search, const S& replacement, Lower lower) {
    if (search.empty()) return;
    // Matches are found in a lowered copy and applied to both strings at the same position. This
    // needs a lower function that keeps the length, and the copy must receive a replacement of
    // equal length, or later positions would drift apart.
    S copy = lower(text);
    const S needle = lower(search);
    const S loweredReplacement = lower(replacement);
    size_t at = 0;
    while ((at = copy.find(needle, at)) != S::npos) {
        text.replace(at, search.size(), replacement);
        copy.replace(at, needle.size(), loweredReplacement);
        at += replacement.size();
    }
}

// Formats into a buffer as large as the result needs.
template <class... Args>
std::string Format(const char* format, Args... args) {
    char buffer[64];
    // snprintf returns the full length without the final zero, even when the buffer is too small.
    // A result of 63 characters still fits; one of 64 is printed again into a string with room for
    // the zero, which is then cut off.
    int n = std::snprintf(buffer, sizeof buffer, format, args...);
    if (n < 0) return {};
    if (static_cast<size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<size_t>(n));
    std::string result(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(&result[0], result.size(), format, args...);
    result.resize(static_cast<size_t>(n));
    return result;
}

template <class T, class Convert>
void ParseNumbers(const std::string& text, T* values, int32_t count, Convert convert) {
    int32_t filled = 0;
    std::string token;
    for (size_t i = 0; i < text.size() && filled < count; ++i) {
        if (IsTokenByte(text[i])) token += text[i];
        // The last character also closes a token, since no separator follows it. "10,,-5 x7" fills
        // three slots with 10, -5 and 0: empty gaps use no slot, but a word does.
        if ((!IsTokenByte(text[i]) || i + 1 == text.size()) && !token.empty()) {
            values[filled++] = convert(token.c_str());
            token.clear();
        }
    }
}

}  // namespace

char ToLowerChar(char c) {
    unsigned char b = static_cast<unsigned char>(c);
    // Capitals lie 32 below their small letters in both ranges. 0xD7 is the multiplication sign
    // and must stay; the pairs in the switch do not follow the distance of 32.
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7)) return static_cast<char>(b + 32);
    switch (b) {
        case 0x8A: return static_cast<char>(0x9A);
        case 0x8C: return static_cast<char>(0x9C);
        case 0x8E: return static_cast<char>(0x9E);
        case 0x9F: return static_cast<char>(0xFF);
        default: return c;
    }
}

char ToUpperChar(char c) {
    unsigned char b = static_cast<unsigned char>(c);
    // Mirrors ToLowerChar, with the division sign 0xF7 left out. 0xDF has no single capital in
    // this code page and comes back unchanged.
    if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7)) return static_cast<char>(b - 32);
    switch (b) {
        case 0x9A: return static_cast<char>(0x8A);
        case 0x9C: return static_cast<char>(0x8C);
        case 0x9E: return static_cast<char>(0x8E);
        case 0xFF: return static_cast<char>(0x9F);
        default: return c;
    }
}

wchar_t ToLowerWideChar(wchar_t c) {
    if ((c >= L'A' && c <= L'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    // Must come before the parity tests below, which would otherwise turn a blank, 0x20, into
    // 0x21.
    if (c < 0x100) return c;
    // Here capitals and small letters alternate, and the parity of the capital changes between
    // blocks: 0x100 goes to 0x101, but 0x139 goes to 0x13A.
    if (c <= 0x137) return (c % 2 == 0) ? c + 1 : c;
    if (c >= 0x139 && c <= 0x148) return (c % 2 == 1) ? c + 1 : c;
    if (c >= 0x14A && c <= 0x177) return (c % 2 == 0) ? c + 1 : c;
    if (c == 0x178) return 0xFF;
    if (c >= 0x179 && c <= 0x17E) return (c % 2 == 1) ? c + 1 : c;
    // The accented Greek capitals have irregular distances to their small letters, so they are
    // handled apart from the regular block at 0x391.
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 37;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 63;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    return c;
}

bool IsSpace(char c) {
    unsigned char b = static_cast<unsigned char>(c);
    // 0xA0 is the no-break space. 0x85 is a blank only in the wide version, because in code page
    // 1252 that byte is the ellipsis.
    return b == ' ' || (b >= 0x09 && b <= 0x0D) || b == 0xA0;
}

bool IsSpaceWide(wchar_t c) {
    return c == L' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

void ToLower(std::string& text) {
    for (char& c : text) c = ToLowerChar(c);
}

void ToLowerWide(std::wstring& text) {
    for (wchar_t& c : text) c = ToLowerWideChar(c);
}

std::string ToLowerCopy(const std::string& text) {
    std::string copy = text;
    ToLower(copy);
    return copy;
}

std::wstring ToLowerWideCopy(const std::wstring& text) {
    std::wstring copy = text;
    ToLowerWide(copy);
    return copy;
}

void ToUpper(std::string& text) {
    for (char& c : text) c = ToUpperChar(c);
}

void TrimLeft(std::string& text) {
    size_t n = 0;
    while (n < text.size() && IsSpace(text[n])) ++n;
    text.erase(0, n);
}

void TrimLeftWide(std::wstring& text) {
    size_t n = 0;
    while (n < text.size() && IsSpaceWide(text[n])) ++n;
    text.erase(0, n);
}

void TrimLeftChar(std::string& text, char c) {
    size_t n = 0;
    while (n < text.size() && text[n] == c) ++n;
    text.erase(0, n);
}

void TrimRight(std::string& text) {
    while (!text.empty() && IsSpace(text.back())) text.pop_back();
}

void TrimRightWide(std::wstring& text) {
    while (!text.empty() && IsSpaceWide(text.back())) text.pop_back();
}

void TrimRightChar(std::string& text, char c) {
    while (!text.empty() && text.back() == c) text.pop_back();
}

std::wstring TrimLeftWideCopy(const std::wstring& text) {
    std::wstring copy = text;
    TrimLeftWide(copy);
    return copy;
}

std::wstring TrimRightWideCopy(const std::wstring& text) {
    std::wstring copy = text;
    TrimRightWide(copy);
    return copy;
}

std::wstring TrimWideCopy(const std::wstring& text) {
    std::wstring copy = text;
    // Trimming the right end first leaves fewer characters to move when the left end is erased.
    TrimRightWide(copy);
    TrimLeftWide(copy);
    return copy;
}

void StripNonPrintable(std::string& text) {
    std::string kept;
    for (char c : text) {
        unsigned char b = static_cast<unsigned char>(c);
        // Bytes from 0x80 up stay unless they are the no-break space or have no character in the
        // table.
        bool graph = (b > 0x20 && b < 0x7F) || (b >= 0x80 && b != 0xA0 && Cp1252ToWide(b) != 0);
        if (graph) kept += c;
    }
    text.swap(kept);
}

void ReplaceAll(std::string& text, const std::string& search, const std::string& replacement, int32_t* count) {
    ReplaceIn(text, search, replacement, count);
}

void ReplaceAllWide(std::wstring& text, const std::wstring& search, const std::wstring& replacement) {
    ReplaceIn(text, search, replacement, nullptr);
}

void ReplaceAllNoCase(std::string& text, const std::string& search, const std::string& replacement) {
    ReplaceNoCaseIn(text, search, replacement, [](const std::string& s) { return ToLowerCopy(s); });
}

void ReplaceAllNoCaseWide(std::wstring& text, const std::wstring& search, const std::wstring& replacement) {
    ReplaceNoCaseIn(text, search, replacement, [](const std::wstring& s) { return ToLowerWideCopy(s); });
}

void RemoveAll(std::string& text, const std::string& search) { ReplaceAll(text, search, std::string()); }

void RemoveAllWide(std::wstring& text, const std::wstring& search) {
    ReplaceAllWide(text, search, std::wstring());
}

std::string IntToString(int32_t value, int32_t width) {
    // Kept apart because a precision of 0 prints the value 0 as empty text.
    if (width <= 0) return Format("%i", static_cast<int>(value));
    // A precision counts digits without the sign, so -5 with width 3 gives "-005"; a zero-padded
    // field width would give "-05".
    return Format("%.*i", static_cast<int>(width), static_cast<int>(value));
}

std::wstring IntToWString(int32_t value, int32_t width) { return ToWide(IntToString(value, width)); }

std::string UIntToString(uint32_t value, int32_t width) {
    if (width <= 0) return Format("%u", static_cast<unsigned>(value));
    return Format("%.*u", static_cast<int>(width), static_cast<unsigned>(value));
}

std::wstring UIntToWString(uint32_t value, int32_t width) { return ToWide(UIntToString(value, width)); }

std::string UShortToString(uint16_t value) { return UIntToString(value, 0); }

std::string FloatToString(float value, int32_t decimals) {
    // printf treats a negative precision as missing and would print six decimals.
    if (decimals < 0) decimals = 0;
    return Format("%.*f", static_cast<int>(decimals), static_cast<double>(value));
}

std::wstring FloatToWString(float value, int32_t decimals) { return ToWide(FloatToString(value, decimals)); }

std::string BoolToString(bool value) { return value ? "1" : "0"; }

std::wstring BoolToWString(bool value) { return value ? L"1" : L"0"; }

bool StringToBool(const std::string& text) {
    // strtol rather than atoi: a huge number saturates instead of being undefined.
    return std::strtol(text.c_str(), nullptr, 10) != 0;
}

std::string ConvertWideToNarrow(const wchar_t* text) {
    std::string result;
    // Null gives an empty string, as in ConvertNarrowToWide.
    if (!text) return result;
    for (; *text; ++text) {
        int b = WideToCp1252(*text);
        if (b >= 0) result += static_cast<char>(b);
    }
    return result;
}

std::wstring ConvertNarrowToWide(const char* text) {
    std::wstring result;
    if (!text) return result;
    for (; *text; ++text) {
        wchar_t c = Cp1252ToWide(static_cast<unsigned char>(*text));
        if (c != 0) result += c;
    }
    return result;
}

std::string WideCharsToNarrow(const wchar_t* text) { return ConvertWideToNarrow(text); }

std::string ToNarrow(const std::wstring& text) { return ConvertWideToNarrow(text.c_str()); }

std::wstring CharsToWide(const char* text) { return ConvertNarrowToWide(text); }

std::wstring ToWide(const std::string& text) { return ConvertNarrowToWide(text.c_str()); }

std::string ToUtf8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = static_cast<uint32_t>(text[i]);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
            uint32_t low = static_cast<uint32_t>(text[i + 1]);
            if (low >= 0xDC00 && low < 0xE000) {
                // Joins a surrogate pair into one code point: 0xD83D and 0xDE00 give 0x10000 +
                // 0xF400 + 0x200 = 0x1F600. The extra increment skips the second half.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // Also catches negative values where wchar_t is signed, as the cast makes them huge.
        if (c > 0x10FFFF) c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::wstring FromUtf8(const std::string& text) {
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        uint32_t c = 0;
        uint32_t minimum = 0;
        if (b < 0x80) {
            length = 1, c = b;
        } else if (b >= 0xC2 && b < 0xE0) {
            length = 2, c = b & 0x1F, minimum = 0x80;
        } else if (b >= 0xE0 && b < 0xF0) {
            length = 3, c = b & 0x0F, minimum = 0x800;
        } else if (b >= 0xF0 && b < 0xF5) {
            length = 4, c = b & 0x07, minimum = 0x10000;
        }
        bool valid = length != 0 && i + length <= text.size();
        // Each further byte adds six bits: E2 82 AC starts with 2, then gives 0x82 and finally
        // 0x20AC.
        for (size_t k = 1; valid && k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            else c = (c << 6) | (next & 0x3F);
        }
        // The minimum refuses characters written with more bytes than they need, such as E0 80 80
        // for zero.
        if (valid && (c < minimum || c > 0x10FFFF)) valid = false;
        if (!valid) {
            out += static_cast<wchar_t>(0xFFFD);
            // Only one byte is skipped, so decoding can pick up again at the next valid start. A
            // cut-off E2 82 therefore gives two replacement characters.
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(c);
        i += length;
    }
    return out;
}

std::string ToUtf16LE(const std::wstring& text) {
    std::string out;
    out.reserve(text.size() * 2);
    auto unit = [&out](uint32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>((u >> 8) & 0xFF);
    };
    for (wchar_t ch : text) {
        uint32_t c = static_cast<uint32_t>(ch);
        if (c > 0x10FFFF) c = 0xFFFD;
        if (c >= 0x10000) {
            // The 20 bits left after the subtraction are split in halves: 0x1F600 becomes 0xF600,
            // giving 0xD83D and 0xDE00.
            c -= 0x10000;
            unit(0xD800 + (c >> 10));
            unit(0xDC00 + (c & 0x3FF));
        } else {
            unit(c);
        }
    }
    return out;
}

std::wstring FromUtf16LE(const void* bytes, size_t byteCount) {
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    // An odd last byte is ignored. Reading byte by byte makes the result independent of the
    // alignment of the data and the byte order of the machine.
    size_t units = byteCount / 2;
    std::wstring out;
    out.reserve(units);
    for (size_t i = 0; i < units; ++i) {
        uint32_t c = p[2 * i] | (static_cast<uint32_t>(p[2 * i + 1]) << 8);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units) {
            uint32_t low = p[2 * i + 2] | (static_cast<uint32_t>(p[2 * i + 3]) << 8);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        out += static_cast<wchar_t>(c);
    }
    return out;
}

std::wstring FromUtf16LE(const std::string& bytes) { return FromUtf16LE(bytes.data(), bytes.size()); }

void SplitString(char separator, const std::string& text, std::vector<std::string>& items) {
    // Cleared before text is read, so text must not be an element of items.
    items.clear();
    if (text.empty()) return;
    std::string copy = text;
    // With ";" as the separator, ";a;;b;" is cut to "a;;b" and gives "a", an empty item and "b". A
    // text of separators alone gives one empty item.
    TrimLeftChar(copy, separator);
    TrimRightChar(copy, separator);
    size_t start = 0;
    for (;;) {
        size_t at = copy.find(separator, start);
        if (at == std::string::npos) {
            items.push_back(copy.substr(start));
            return;
        }
        items.push_back(copy.substr(start, at - start));
        start = at + 1;
    }
}

std::string WithTrailingBackslash(const std::string& text) {
    if (!text.empty() && text.back() == '\\') return text;
    return text + "\\";
}

void ParseFloats(const std::string& text, float* values, int32_t count) {
    ParseNumbers(text, values, count, [](const char* t) { return static_cast<float>(std::atof(t)); });
}

void ParseInts(const std::string& text, int32_t* values, int32_t count) {
    // strtol with saturation rather than atoi, whose overflow is undefined.
    ParseNumbers(text, values, count, [](const char* t) {
        // Where long has 64 bits strtol does not stop at the 32-bit range, so the limits are
        // applied here. Reading ends at the first character that is not part of an integer: "1.5"
        // gives 1.
        long v = std::strtol(t, nullptr, 10);
        if (v > INT32_MAX) v = INT32_MAX;
        if (v < INT32_MIN) v = INT32_MIN;
        return static_cast<int32_t>(v);
    });
}

void ParseVector4(const std::string& text, float* values) {
    for (int i = 0; i < 4; ++i) values[i] = 0.0f;
    ParseFloats(text, values, 4);
}

void ParsePoint(const std::string& text, Point& point) {
    // ParseInts leaves slots without a token alone, so these zeroes are what a short text keeps:
    // "7" gives (7, 0).
    int32_t values[2] = {0, 0};
    ParseInts(text, values, 2);
    point.x = values[0];
    point.y = values[1];
}

void ParseFloatsWide(const wchar_t* text, float* values, int32_t count) {
    if (!text) return;
    int32_t filled = 0;
    std::string token;
    // The loop has no end test because the final zero must run through the body once, acting as
    // the separator that closes the last token.
    for (const wchar_t* p = text;; ++p) {
        wchar_t c = *p;
        bool tokenChar = c != 0 && (IsTokenChar(static_cast<unsigned>(c)) ||
                                    (c < 0x100 && IsTokenByte(static_cast<char>(c))) || ToLowerWideChar(c) != c);
        if (tokenChar) {
            // Letters beyond ASCII become "x", which keeps the token in one piece and makes atof
            // stop there.
            token += static_cast<char>(c < 0x80 ? c : L'x');
        } else if (!token.empty()) {
            if (filled >= count) return;
            values[filled++] = static_cast<float>(std::atof(token.c_str()));
            token.clear();
        }
        // Ends the scan once the slots are full; a count of 0 returns after the first character
        // with nothing written.
        if (c == 0 || filled >= count) return;
    }
}

}  // namespace Kestrix
