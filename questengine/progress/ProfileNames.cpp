/*
 * Folds, compares and trims profile names one wchar_t at a time, so the same lower-casing decides
 * both the order and the equality.
 */
#include "questengine/progress/ProfileNames.h"

#include "engine/core/StringUtils.h"

#include <algorithm>
#include <cstdint>

namespace GameFramework {

std::wstring KeepLowercaseLettersWide(const std::wstring& text) {
    std::wstring letters;
    for (wchar_t c : text) {
        const wchar_t lower = Kestrix::ToLowerWideChar(c);
        if (lower >= L'a' && lower <= L'z') letters += lower;
    }
    return letters;
}

bool ProfileNameLess(const std::wstring& a, const std::wstring& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
        return Kestrix::ToLowerWideChar(x) < Kestrix::ToLowerWideChar(y);
    });
}

bool ProfileNamesEqual(const std::wstring& a, const std::wstring& b) {
    // Names are equal when neither sorts before the other; different lengths are settled before
    // any folding.
    return a.size() == b.size() && !ProfileNameLess(a, b) && !ProfileNameLess(b, a);
}

std::wstring CutToUtf16Units(const std::wstring& text, size_t units) {
    std::wstring out;
    size_t used = 0;
    for (wchar_t c : text) {
        // A 32-bit wchar_t above 0xFFFF takes two units, so 3 units hold one such character and
        // not two.
        const size_t size = static_cast<uint32_t>(c) > 0xFFFF ? 2 : 1;
        if (used + size > units) break;
        out += c;
        used += size;
    }
    return out;
}

}  // namespace GameFramework
