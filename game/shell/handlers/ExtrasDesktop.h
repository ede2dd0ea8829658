#pragma once
// The desktop the extras hand their files to: the folders they copy into and
// read from, opening a folder for the player, the screen-saver installer and
// the wallpaper. System() is the machine's own; tests record instead.

#include <functional>
#include <string>

namespace TheGame {

struct ExtrasDesktop {
    // The folder the extras files lie in: the game's own, where its data is.
    std::function<std::wstring()> executableFolder;
    std::function<std::wstring()> documentsFolder;
    // Empty when the desktop has none.
    std::function<std::wstring()> desktopFolder;
    // Shows a folder or a file to the player; false when nothing opened it.
    std::function<bool(const std::wstring& path)> open;
    // False when this system cannot do it; the window then says so.
    std::function<bool(const std::wstring& path)> installScreenSaver;
    std::function<bool(const std::wstring& path)> setWallpaper;

    // Over the game's folder (the executable's, or the one it was started
    // over), which the file manager reads the data from.
    static ExtrasDesktop System(const std::wstring& gameFolder);
};

}  // namespace TheGame
