/*
 * Owns the fonts and lets several names share one font when they give the same file path. One map
 * finds fonts by name and the other by path, and a font lives until its last name is deleted or
 * the manager ends.
 */
#include "engine/gui/GUIFontManager.h"

#include "engine/gui/GUIFont.h"

#include <set>

namespace Kestrix {

GUIFontManager::GUIFontManager(Camera* camera_) : camera(camera_) {}

GUIFontManager::~GUIFontManager() {
    // The set leaves each shared font once, so none is deleted twice.
    std::set<GUIFont*> fonts;
    for (auto& entry : fontsByName) fonts.insert(entry.second);
    for (auto& entry : fontsByFile) fonts.insert(entry.second);
    for (GUIFont* font : fonts) delete font;
    fontsByName.clear();
    fontsByFile.clear();
}

GUIFont* GUIFontManager::CreateFont(bool multiFrame, const std::string& name, const std::string& path,
                                    const ShaderDescriptor* descriptor) {
    if (fontsByName.count(name)) return nullptr;
    GUIFont*& font = fontsByFile[path];
    // For a path already loaded, the descriptor and multiFrame are ignored.
    if (!font) font = new GUIFont(descriptor, multiFrame, camera, path);
    fontsByName[name] = font;
    return font;
}

void GUIFontManager::DeleteFont(const std::string& name) {
    auto it = fontsByName.find(name);
    if (it == fontsByName.end()) return;
    GUIFont* font = it->second;
    fontsByName.erase(it);
    // Another name still using the font keeps it alive.
    for (auto& entry : fontsByName)
        if (entry.second == font) return;
    for (auto file = fontsByFile.begin(); file != fontsByFile.end();) {
        if (file->second == font)
            file = fontsByFile.erase(file);
        else
            ++file;
    }
    delete font;
}

GUIFont* GUIFontManager::FindFont(const std::string& name) const {
    auto it = fontsByName.find(name);
    return it == fontsByName.end() ? nullptr : it->second;
}

}  // namespace Kestrix
