#pragma once
// Text rules of profile names: the letters a file name is made of, the
// order of the profile list, and the longest name a profile file can hold.

#include <cstddef>
#include <string>

namespace GameFramework {

// The text lower-cased character by character, keeping only "a" to "z".
std::wstring KeepLowercaseLettersWide(const std::wstring& text);
// Lower-cased, unit by unit; a name that is the start of another comes first.
bool ProfileNameLess(const std::wstring& a, const std::wstring& b);
// Lower-cased equality, as the profile list finds names.
bool ProfileNamesEqual(const std::wstring& a, const std::wstring& b);
// At most `units` UTF-16 code units of the text, never half a surrogate pair.
std::wstring CutToUtf16Units(const std::wstring& text, size_t units);

}  // namespace GameFramework
