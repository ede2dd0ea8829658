#pragma once
// Loads every font of the data folder into the GUI manager's font manager:
// the ones "data\fonts\fonts.xml" lists, or without that list every folder
// under "data\fonts", and gives each the metrics of its "font.xml".

#include <string>
#include <vector>

namespace Kestrix {
class GUIFontManager;
}

namespace GUITools {

class GUIFontTool {
public:
    GUIFontTool();
    // Deletes every font this tool registered.
    virtual ~GUIFontTool();
    GUIFontTool(const GUIFontTool&) = delete;
    GUIFontTool& operator=(const GUIFontTool&) = delete;

    // The font of "data\fonts\<folder>" under `name`.
    void LoadFont(const std::string& name, const std::string& folder);

    const std::vector<std::string>& GetFontNames() const { return fontNames; }

private:
    Kestrix::GUIFontManager* fontManager = nullptr;
    std::vector<std::string> fontNames;
};

}  // namespace GUITools
