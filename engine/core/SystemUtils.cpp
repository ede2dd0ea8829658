/*
 * Wraps the platform layer's system folders and error box in wide text. The application-data,
 * documents and desktop folders pass through UserFolder, which creates them and reports failure as
 * an empty string. The first two then fall back to the executable's folder, while the desktop
 * stays empty.
 */
#include "engine/core/SystemUtils.h"

#include "engine/core/ErrorBoxLayout.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "platform/system/System.h"
#include "platform/window/Window.h"

#include <vector>

namespace Kestrix {

namespace {

// A user folder, created when missing; empty when it cannot be had.
std::wstring UserFolder(const std::string& native) {
    // A missing name and a failed creation give the same empty result, so callers test for one
    // value only.
    if (native.empty() || !Platform::CreateFolders(native)) return std::wstring();
    // Trailing slashes are cut, "/home/a/" becoming "/home/a"; the size test keeps a bare "/"
    // whole.
    std::string folder = native;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return FromUtf8(folder);
}

}  // namespace

std::wstring GetExecutableFolder() {
    std::wstring path = FromUtf8(Platform::ExecutablePath());
    size_t separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos) return std::wstring();
    // For "/game" the separator is at 0 and the cut below would give an empty string, so the root
    // is returned by itself.
    if (separator == 0) return L"/";
    return path.substr(0, separator);
}

std::wstring GetAppDataFolder() {
    std::wstring folder = UserFolder(Platform::UserDataFolder());
    return folder.empty() ? GetExecutableFolder() : folder;
}

std::wstring GetConfigFolder() { return FromUtf8(Platform::UserConfigFolder()); }

std::wstring GetDocumentsFolder() {
    std::wstring folder = UserFolder(Platform::DocumentsFolder());
    return folder.empty() ? GetExecutableFolder() : folder;
}

std::wstring GetDesktopFolder() { return UserFolder(Platform::DesktopFolder()); }

void InstallScreenSaver(const std::wstring& path) {
    LogMessageText(L"Screen savers cannot be installed on this system: " + ShownPath(path));
}

void ShowErrorMessage(const std::wstring& text, const std::wstring& caption) {
    int32_t width = 0, height = 0;
    Platform::GetDesktopSize(width, height);
    const std::vector<std::wstring> lines = LayOutErrorBox(text, width, height);
    std::wstring shown;
    // The break goes before each line but the first, so the text never ends in an empty line.
    for (size_t i = 0; i < lines.size(); ++i) shown += (i == 0 ? L"" : L"\n") + lines[i];
    Platform::ShowErrorBox(ToUtf8(caption), ToUtf8(shown));
}

}  // namespace Kestrix
