#pragma once
// Values the game once kept in the system registry (its install folder and
// version) live in a small settings file in the user's configuration folder:
// $XDG_CONFIG_HOME (or ~/.config), then the key's path without its leading
// "SOFTWARE", then "settings.ini". One "Name=Value" per line, UTF-8; blank
// lines and lines starting with "#" or ";" are skipped. Machine-wide and
// per-user roots read the same file. A missing file, name or value reads as
// missing, as on a machine without the key.

#include <cstdint>
#include <string>

namespace GameTools {

// Roots: 0 classes root, 1 current config, 2 current user, 3 local machine,
// 4 users; any other value is the current user.
enum RegistryRoot : int32_t {
    RegistryClassesRoot = 0,
    RegistryCurrentConfig = 1,
    RegistryCurrentUser = 2,
    RegistryLocalMachine = 3,
    RegistryUsers = 4,
};

// The settings file that stands for `subKey`.
std::wstring RegistrySettingsPath(const std::wstring& subKey);

// True with the text in `value` (up to its first NUL) when the name is there
// and its text fits the 8,192-byte buffer of the old registry read (4,095
// UTF-16 units and the terminator); false with `value` untouched otherwise.
// Names are matched ignoring ASCII letter case, as the registry did.
bool ReadRegistryString(int32_t root, std::wstring& value, const std::wstring& valueName, const std::wstring& subKey);

}  // namespace GameTools
