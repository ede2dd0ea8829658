/*
 * Turns a numbered PNG among the game's data into top-down ARGB pixels for the window.
 * LoadWindowIcon builds the path, checks that the file exists, decodes it through Image, refuses
 * unusable sizes and repacks the pixels. The caller's icon is written only after every check has
 * passed, so a false result leaves it untouched.
 */
#include "engine/WindowIcon.h"

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/images/Image.h"

namespace Kestrix {

std::string WindowIconPath(uint32_t iconResourceId) {
    return "data\\icons\\" + std::to_string(iconResourceId) + ".png";
}

bool LoadWindowIcon(uint32_t iconResourceId, WindowIcon& icon) {
    const std::string path = WindowIconPath(iconResourceId);
    // Without a file manager the existence check is skipped and the load itself decides.
    const FileManager* files = FileManager::Get();
    if (files && !files->Exists(path)) {
        // A game without the picture simply keeps the system's icon.
        LogMessageText(L"No window icon '" + ShownPath(path) + L"': the system's icon stays");
        return false;
    }
    Image image;
    // The reader logs why a picture could not be read.
    if (!image.Load(path, true) || image.pixels == nullptr) return false;
    if (image.width == 0 || image.height == 0 || image.width > WindowIcon::kMaxSide ||
        image.height > WindowIcon::kMaxSide) {
        LogError(L"The window icon '" + ShownPath(path) + L"' is " + std::to_wstring(image.width) + L" x " +
                 std::to_wstring(image.height) + L": at most " + std::to_wstring(WindowIcon::kMaxSide) +
                 L" a side is used");
        return false;
    }
    const bool bgra = image.layout == LayoutBGRA;
    // The loop below steps four bytes per pixel, so the picture has to be 32-bit first.
    image.ConvertBitsPerPixel(32);
    icon.width = image.width;
    icon.height = image.height;
    icon.pixels.assign(size_t(image.width) * image.height, 0);
    for (uint32_t y = 0; y < image.height; ++y) {
        // Image rows run bottom-up; the icon's top-down.
        const uint8_t* row = image.GetRow(image.height - 1 - y);
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint8_t* p = row + size_t(x) * 4;
            const uint32_t r = bgra ? p[2] : p[0], g = p[1], b = bgra ? p[0] : p[2], a = p[3];
            // Blue-first bytes 10 20 30 FF (hex) give r = 30, g = 20, b = 10 and pack to FF302010.
            icon.pixels[size_t(y) * image.width + x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    return true;
}

}  // namespace Kestrix
