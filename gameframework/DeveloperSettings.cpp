/*
 * Starts from the struct's built-in defaults and overwrites each one whose value can be read below
 * the given key. The profile name is taken as it stands, while the cheat phrase is checked and
 * folded to lower case first.
 */
#include "gameframework/DeveloperSettings.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "gametools/RegistryString.h"

namespace GameFramework {

DeveloperSettings ReadDeveloperSettings(const std::wstring& registryKey) {
    DeveloperSettings settings;
    std::wstring value;
    if (GameTools::ReadRegistryString(GameTools::RegistryLocalMachine, value, DeveloperSettings::kProfileNameValue,
                                      registryKey))
        settings.profileName = value;
    value.clear();
    if (GameTools::ReadRegistryString(GameTools::RegistryLocalMachine, value, DeveloperSettings::kCheatPhraseValue,
                                      registryKey)) {
        std::string phrase;
        bool typeable = true;
        // "Go 7" becomes "go 7". A single other character, such as the hyphen in "go-7", rejects
        // the whole phrase.
        for (wchar_t c : value) {
            const wchar_t lower = (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
            if ((lower >= L'a' && lower <= L'z') || (lower >= L'0' && lower <= L'9') || lower == L' ')
                phrase += static_cast<char>(lower);
            else
                typeable = false;
        }
        if (!typeable) {
            Kestrix::LogWarning(L"The cheat phrase can only hold letters, digits and blanks; cheat mode stays off");
            phrase.clear();
        }
        // A rejected phrase arrives here empty, so it replaces the default and does not fall back
        // to it.
        settings.cheatPhrase = phrase;
    }
    return settings;
}

}  // namespace GameFramework
