#pragma once
// The developer's two keys to the console, kept in the game's settings file
// beside the install folder and version, out of the console's reach: the
// profile name that may always use the console, and the typed phrase that
// switches cheat mode on. An empty value turns its feature off.

#include <string>

namespace GameFramework {

struct DeveloperSettings {
    static constexpr const wchar_t* kProfileNameValue = L"DeveloperProfile";
    static constexpr const wchar_t* kCheatPhraseValue = L"CheatPhrase";

    std::wstring profileName = L"quillomarsh";
    // Lower-case letters, digits and blanks; anything else cannot be typed
    // through the watched keys.
    std::string cheatPhrase = "u go slumber";
};

// Reads both values below the game's key; a missing value keeps its default.
DeveloperSettings ReadDeveloperSettings(const std::wstring& registryKey);

}  // namespace GameFramework
