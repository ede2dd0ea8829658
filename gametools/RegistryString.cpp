/*
 * Finds one named value in a text file whose path is derived from a registry key.
 * RegistrySettingsPath turns the key into folders, and ReadRegistryString loads that file whole
 * and scans its lines until the first one with the wanted name. Nothing is cached, so a call sees
 * the file as it is at that moment. Engine errors raised on the way to the file's bytes become a
 * plain false.
 */
#include "gametools/RegistryString.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/StringUtils.h"
#include "engine/core/SystemUtils.h"

#include <cwctype>
#include <memory>

namespace GameTools {

namespace {

constexpr uint32_t kBufferBytes = 8192;
// A settings file is a few lines; anything bigger is not ours.
constexpr uint32_t kMaxSettingsFile = 1u << 20;

// Characters from 128 up are compared as they are, so "Ä" and "ä" differ while "A" and "a" match.
bool SameName(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const wchar_t x = a[i] < 128 ? static_cast<wchar_t>(std::towlower(a[i])) : a[i];
        const wchar_t y = b[i] < 128 ? static_cast<wchar_t>(std::towlower(b[i])) : b[i];
        if (x != y) return false;
    }
    return true;
}

}  // namespace

std::wstring RegistrySettingsPath(const std::wstring& subKey) {
    std::wstring path = Kestrix::GetConfigFolder();
    size_t start = 0;
    bool first = true;
    // Each round takes one name between separators; `SOFTWARE\Foo\..\Bar` yields "/Foo/Bar" below
    // the configuration folder. The `<=` lets an empty key or a trailing separator through as an
    // empty name, which is skipped.
    while (start <= subKey.size()) {
        size_t end = subKey.find_first_of(L"\\/", start);
        if (end == std::wstring::npos) end = subKey.size();
        const std::wstring name = subKey.substr(start, end - start);
        // Only real folder names: nothing may lead the file out of the folder.
        const bool skipped = name.empty() || name == L"." || name == L".." || (first && SameName(name, L"SOFTWARE"));
        // Empty names do not count as the first, so `\SOFTWARE\Foo` loses its "SOFTWARE" too,
        // while one further down the path is kept.
        if (!name.empty()) first = false;
        if (!skipped) path += L"/" + name;
        start = end + 1;
    }
    return path + L"/settings.ini";
}

bool ReadRegistryString(int32_t /*root*/, std::wstring& value, const std::wstring& valueName,
                        const std::wstring& subKey) {
    std::string bytes;
    try {
        Kestrix::FileBinary file(RegistrySettingsPath(subKey), false, kMaxSettingsFile);
        if (!file.GetData()) return false;
        bytes.assign(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
    } catch (const Kestrix::Error&) {
        return false;
    }
    const std::wstring text = Kestrix::FromUtf8(bytes);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring line = Kestrix::TrimWideCopy(text.substr(start, end - start));
        // Moved on before the checks below, since their `continue` would otherwise read the same
        // line forever.
        start = end + 1;
        const size_t equals = line.find(L'=');
        if (line.empty() || line[0] == L'#' || line[0] == L';' || equals == std::wstring::npos) continue;
        if (!SameName(Kestrix::TrimWideCopy(line.substr(0, equals)), valueName)) continue;
        // The split is at the first "=", so "Path=a=b" gives the value "a=b".
        std::wstring found = Kestrix::TrimWideCopy(line.substr(equals + 1));
        found = found.substr(0, found.find(L'\0'));
        // The 2 extra bytes are the terminator: 4,095 units make 8,190 + 2 = 8,192 and fit, 4,096
        // make 8,194 and do not. A value that is too long ends the search, even if the name occurs
        // again below.
        if (Kestrix::ToUtf16LE(found).size() + 2 > kBufferBytes) return false;
        value = found;
        return true;
    }
    return false;
}

}  // namespace GameTools
