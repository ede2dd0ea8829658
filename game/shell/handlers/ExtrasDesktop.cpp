#include "game/shell/handlers/ExtrasDesktop.h"

#include "engine/core/PathUtils.h"
#include "engine/core/SystemUtils.h"
#include "engine/core/Window.h"
#include "platform/system/Desktop.h"

namespace TheGame {

ExtrasDesktop ExtrasDesktop::System() {
    ExtrasDesktop desktop;
    desktop.executableFolder = &Kestrix::GetExecutableFolder;
    desktop.documentsFolder = &Kestrix::GetDocumentsFolder;
    desktop.desktopFolder = &Kestrix::GetDesktopFolder;
    desktop.open = [](const std::wstring& path) { return Platform::OpenWithDesktop(Kestrix::ToNativePath(path)); };
    desktop.installScreenSaver = &Kestrix::InstallScreenSaver;
    desktop.setWallpaper = [](const std::wstring& path) {
        if (Kestrix::Window* window = Kestrix::Window::Get()) window->SetWallpaper(path);
    };
    return desktop;
}

}  // namespace TheGame
