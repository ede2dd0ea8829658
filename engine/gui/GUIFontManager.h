#pragma once
// The fonts by name. A glyph file is read once however many names use it;
// the font goes when its last name does.

#include <map>
#include <string>

namespace Kestrix {

class Camera;
class GUIFont;
class ShaderDescriptor;

class GUIFontManager {
public:
    explicit GUIFontManager(Camera* camera);
    virtual ~GUIFontManager();
    GUIFontManager(const GUIFontManager&) = delete;
    GUIFontManager& operator=(const GUIFontManager&) = delete;

    // Null when the name is taken. The descriptor stays the caller's.
    GUIFont* CreateFont(bool multiFrame, const std::string& name, const std::string& path,
                        const ShaderDescriptor* descriptor);
    void DeleteFont(const std::string& name);
    // The font registered under the name, or null.
    GUIFont* FindFont(const std::string& name) const;

    Camera* camera = nullptr;
    std::map<std::string, GUIFont*> fontsByName;
    std::map<std::string, GUIFont*> fontsByFile;
};

}  // namespace Kestrix
