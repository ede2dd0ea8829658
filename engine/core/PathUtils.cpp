/*
 * Edits and joins path text without touching the file system. One template finds the dot of an
 * extension in narrow and wide strings alike, and the extension functions build on it; another
 * turns "\" into "/" for native and shown paths. The two resolvers join a name to the folder of
 * its base, then fold ".." steps in a loop. DataPathToNative converts an absolute path as it is
 * and hangs a relative one below the root. No state is kept between calls.
 */
#include "engine/core/PathUtils.h"

#include "engine/core/StringUtils.h"

namespace Kestrix {

namespace {

const wchar_t* const kSeparators = L"\\/";

// Index of the last "." of the last component, or npos.
template <class S>
size_t ExtensionDot(const S& path, const typename S::value_type* separators) {
    // The last dot counts only when no separator follows it: in "a.b\c" the dot is at 1 and the
    // separator at 3, so there is no extension.
    size_t dot = path.rfind(static_cast<typename S::value_type>('.'));
    if (dot == S::npos) return S::npos;
    size_t separator = path.find_last_of(separators);
    if (separator != S::npos && separator > dot) return S::npos;
    return dot;
}

template <class S>
void ChangeExtensionIn(const S& extension, S& path, const typename S::value_type* separators) {
    // The extension comes without its dot. For "a.txt" and "dds" the dot is at 1, so "a." is kept
    // and "dds" goes behind it.
    size_t dot = ExtensionDot(path, separators);
    if (dot != S::npos) {
        if (extension.empty()) path.erase(dot);
        else path = path.substr(0, dot + 1) + extension;
    } else if (!extension.empty()) {
        path += static_cast<typename S::value_type>('.');
        path += extension;
    }
}

template <class S>
S WithSlashes(S path) {
    for (auto& c : path) {
        if (c == static_cast<typename S::value_type>('\\')) c = static_cast<typename S::value_type>('/');
    }
    return path;
}

}  // namespace

std::wstring GetExtension(const std::wstring& path) {
    size_t dot = ExtensionDot(path, kSeparators);
    return dot == std::wstring::npos ? std::wstring() : path.substr(dot + 1);
}

void ChangeExtension(const std::string& extension, std::string& path) {
    ChangeExtensionIn(extension, path, "\\/");
}

void ChangeExtensionWide(const std::wstring& extension, std::wstring& path) {
    ChangeExtensionIn(extension, path, kSeparators);
}

bool RemoveExtension(std::wstring& path) {
    size_t dot = ExtensionDot(path, kSeparators);
    // A path that ends in "." has an empty extension and keeps its dot.
    if (dot == std::wstring::npos || dot + 1 == path.size()) return false;
    path.erase(dot);
    return true;
}

std::wstring GetFileName(const std::wstring& path) {
    size_t separator = path.find_last_of(kSeparators);
    return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

std::wstring GetFolder(const std::wstring& path) {
    size_t separator = path.find_last_of(kSeparators);
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

void GetFolderChars(std::string& folder, const std::string& path) {
    size_t separator = path.find_last_of("\\/");
    folder = separator == std::string::npos ? std::string() : path.substr(0, separator);
}

void ResolveRelativePath(const std::string& base, const std::string& relative, std::string& out) {
    // An empty name leaves out as the caller passed it, whereas the wide version clears it.
    if (relative.empty()) return;
    if (relative[0] == '\\') {
        out = relative.substr(1);
    } else {
        std::string folder;
        GetFolderChars(folder, base);
        out = folder + "\\" + relative;
    }
    // Fold each "name\.." pair; a final ".." leaves the parent folder.
    for (;;) {
        // In "a\b\..\d.txt" d is 4. The search back from d - 3 skips the "\" at 3 and finds the
        // one at 1; erasing 5 characters from 2 leaves "a\d.txt".
        size_t d = out.find("..");
        if (d == std::string::npos || d < 2) return;
        // d is unsigned, so d - 3 would wrap round for a smaller d.
        if (d < 3) return;
        size_t separator = out.rfind('\\', d - 3);
        if (separator == std::string::npos) return;
        if (d + 2 >= out.size()) {
            out.erase(separator);
            return;
        }
        out.erase(separator + 1, d + 3 - (separator + 1));
    }
}

void ResolveRelativePathWide(const std::wstring& relative, std::wstring& out, const std::wstring& base) {
    // Cleared before the inputs are read, so out must not be the same string as relative or base.
    out.clear();
    if (!relative.empty() && relative[0] == L'\\') {
        out = relative.substr(1);
    } else {
        out = GetFolder(base) + L"\\" + relative;
    }
    for (;;) {
        size_t a = out.find(L"..");
        if (a == std::wstring::npos || a < 2) return;
        size_t separator = out.rfind(L'\\', a - 2);
        // With no earlier separator the first name goes along with its "..": "a\..\b" has a at 2,
        // and erasing 5 characters leaves "b".
        if (separator == std::wstring::npos) out.erase(0, a + 3);
        else out.erase(separator, a + 2 - separator);
    }
}

bool IsAbsolutePath(const std::wstring& path) {
    if (!path.empty() && path[0] == L'/') return true;
    // A single leading "\" is not absolute, because the resolvers take it as the data root.
    return path.size() >= 2 && ((path[0] == L'\\' && path[1] == L'\\') || path[1] == L':');
}

bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The length of 4 keeps the zero character in the set; without it the literal would end before
    // that character.
    return name.find_first_of(std::string("\\/:\0", 4)) == std::string::npos;
}

// Replacing after the conversion cannot damage a character, since UTF-8 uses only bytes from 0x80
// up in its longer sequences.
std::string ToNativePath(const std::wstring& path) { return WithSlashes(ToUtf8(path)); }

std::wstring ShownPath(const std::wstring& path) { return WithSlashes(path); }

std::wstring ShownPath(const std::string& path) { return WithSlashes(ToWide(path)); }

std::string ShownPathChars(const std::string& path) { return WithSlashes(path); }

std::string DataPathToNative(const std::wstring& root, const std::wstring& path) {
    if (root.empty() || IsAbsolutePath(path)) return ToNativePath(path);
    std::string folder = ToNativePath(root);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::string relative = ToNativePath(path);
    // Leading slashes are dropped so that the join adds exactly one: root "/game/" and path
    // "\tex\a.dds" give "/game/tex/a.dds".
    size_t start = relative.find_first_not_of('/');
    relative = start == std::string::npos ? std::string() : relative.substr(start);
    if (relative.empty()) return folder;
    // The root "/" kept its slash above, so adding another would give "//".
    if (folder == "/") return folder + relative;
    return folder + "/" + relative;
}

std::string DataPathToNative(const std::wstring& root, const std::string& path) {
    return DataPathToNative(root, ToWide(path));
}

}  // namespace Kestrix
