/*
 * Fills the ExtrasDesktop callbacks with the engine's and the platform's own calls, so that the
 * extras reach the desktop through one replaceable struct.
 */
#include "game/shell/handlers/ExtrasDesktop.h"

#include "engine/core/PathUtils.h"
#include "engine/core/SystemUtils.h"
#include "engine/core/Window.h"
#include "platform/system/Desktop.h"

namespace TheGame {

ExtrasDesktop ExtrasDesktop::System(const std::wstring& gameFolder) {
    ExtrasDesktop desktop;
    // The folder is captured by value because the callback can outlive the reference passed in.
    desktop.executableFolder = [gameFolder] { return gameFolder; };
    desktop.documentsFolder = &Kestrix::GetDocumentsFolder;
    desktop.desktopFolder = &Kestrix::GetDesktopFolder;
    desktop.open = [](const std::wstring& path) { return Platform::OpenWithDesktop(Kestrix::ToNativePath(path)); };
    // Neither is done here: the engine logs the request, the window tells
    // the player.
    desktop.installScreenSaver = [](const std::wstring& path) {
        Kestrix::InstallScreenSaver(path);
        return false;
    };
    desktop.setWallpaper = [](const std::wstring& path) {
        // Without a window the request is dropped; the answer is false either way.
        if (Kestrix::Window* window = Kestrix::Window::Get()) window->SetWallpaper(path);
        return false;
    };
    return desktop;
}

}  // namespace TheGame
