#pragma once
// Path text. Engine paths put "\" between names; native paths (what the
// system services take) are UTF-8 with "/". The text functions treat both "\"
// and "/" as separators, since folders that come from the system use "/".

#include <string>

namespace Kestrix {

// The text after the last "." of the last path component; empty when none.
std::wstring GetExtension(const std::wstring& path);
// Replaces what follows the last "." of the last component (an empty
// extension removes the "." too); without a ".", appends "." + extension.
void ChangeExtension(const std::string& extension, std::string& path);
void ChangeExtensionWide(const std::wstring& extension, std::wstring& path);
// Removes a non-empty extension with its "."; false when there is none.
bool RemoveExtension(std::wstring& path);
// The part after the last separator (the whole path when none).
std::wstring GetFileName(const std::wstring& path);
// The part before the last separator (empty when none).
std::wstring GetFolder(const std::wstring& path);
void GetFolderChars(std::string& folder, const std::string& path);
// A path named inside the file `base`: "\x" is taken from the data root,
// anything else from the base's folder; ".." steps are folded in.
void ResolveRelativePath(const std::string& base, const std::string& relative, std::string& out);
void ResolveRelativePathWide(const std::wstring& relative, std::wstring& out, const std::wstring& base);

// True for "\\server...", "X:..." and native "/..." paths.
bool IsAbsolutePath(const std::wstring& path);
// True for a name that stays inside the folder it is put in: not empty, no
// separator, no drive and neither "." nor "..". Names from data files and
// saves become file names only when they pass.
bool IsPlainFileName(const std::string& name);
// An engine path as a native path: "\" becomes "/", text becomes UTF-8.
std::string ToNativePath(const std::wstring& path);
// A path as the system shows it, for messages: "/" between names.
std::wstring ShownPath(const std::wstring& path);
// The same for a narrow (code page 1252) path.
std::wstring ShownPath(const std::string& path);
// The same for a message built as narrow text.
std::string ShownPathChars(const std::string& path);
// A data path relative to `root` (or absolute) as a native path.
std::string DataPathToNative(const std::wstring& root, const std::wstring& path);
// The same for a narrow (code page 1252) data path.
std::string DataPathToNative(const std::wstring& root, const std::string& path);

}  // namespace Kestrix
