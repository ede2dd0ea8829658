/*
 * Loads the fonts named in the font list when constructed and deletes them again when destroyed.
 * Each entry goes to LoadFont, which reads metrics and a material from the font's folder, creates
 * the font in the GUI's font manager and records its name. If the list file is missing, the font
 * folders found are loaded instead; without a font manager nothing is. fontManager is borrowed and
 * must still exist when the destructor runs.
 */
#include "guitools/GUIFontTool.h"

#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIManager.h"
#include "gametools/xml/XMLParser.h"
#include "guitools/DataName.h"

#include <cstdlib>
#include <memory>

namespace GUITools {

using Kestrix::LogError;

namespace {

const char* const kFontList = "data\\fonts\\fonts.xml";
const char* const kFontsFolder = "data\\fonts\\";

// The fallback covers only a missing node or attribute; a text that is not a number reads as 0
// through atof.
float ReadFloat(GameTools::XMLNode<char>* node, const char* name, float fallback) {
    const char* text = node ? node->GetAttribute(name) : nullptr;
    return text ? static_cast<float>(std::atof(text)) : fallback;
}

}  // namespace

GUIFontTool::GUIFontTool() {
    if (Kestrix::GUIManager* gui = Kestrix::GUIManager::Get()) fontManager = gui->GetFontManager();
    Kestrix::FileManager* files = Kestrix::FileManager::Get();
    if (!fontManager || !files) return;

    if (!files->Exists(kFontList)) {
        Kestrix::LogWarning(L"Font list '" + Kestrix::ShownPath(kFontList) +
                            L"' is missing: every font folder is loaded");
        std::vector<std::string> folders;
        files->ListFontFolders(folders);
        for (const std::string& folder : folders) {
            // Without a backslash rfind gives npos, and npos + 1 is 0, so the whole string is the
            // name. A path ending in a backslash gives an empty name and is skipped.
            std::string name = folder.substr(folder.rfind('\\') + 1);
            if (!name.empty()) LoadFont(name, name);
        }
        return;
    }
    GameTools::XMLNode<char>* parsed = nullptr;
    try {
        GameTools::XMLParser().ParseFile(kFontList, parsed);
    } catch (const Kestrix::FileError& error) {
        LogError(error.GetMessage());
        return;
    }
    std::unique_ptr<GameTools::XMLNode<char>> list(parsed);
    for (size_t i = 0; list && i < list->children.size(); ++i) {
        GameTools::XMLNode<char>* entry = list->GetChildAt(i);
        const char* name = entry->GetAttribute("name");
        const char* folder = entry->GetAttribute("font_folder");
        std::string fontName = name ? name : "";
        // A missing folder becomes an empty one, which LoadFont refuses with a log entry.
        LoadFont(fontName, folder ? folder : "");
        if (const char* colourText = entry->GetAttribute("font_color")) {
            float colour[4];
            Kestrix::ParseVector4(colourText, colour);
            if (Kestrix::GUIFont* font = fontManager->FindFont(fontName)) font->color = {colour[0], colour[1], colour[2], colour[3]};
        }
    }
}

GUIFontTool::~GUIFontTool() {
    if (!fontManager) return;
    // LoadFont records a name only after CreateFont succeeded, so fonts that others created under
    // a clashing name are not deleted here.
    for (const std::string& name : fontNames) fontManager->DeleteFont(name);
}

void GUIFontTool::LoadFont(const std::string& name, const std::string& folder) {
    if (!fontManager) return;
    if (!IsNameInsideFolder(folder)) {
        LogError(L"(GUIFontTool::LoadFont): Font folder '" + Kestrix::ShownPath(Kestrix::FromUtf8(folder)) + L"' of '" +
                 Kestrix::FromUtf8(name) + L"' is outside '" + Kestrix::ShownPath(kFontsFolder) + L"'");
        return;
    }
    const std::string base = kFontsFolder + folder + "\\";

    GameTools::XMLNode<char>* parsed = nullptr;
    try {
        GameTools::XMLParser().ParseFile(base + "font.xml", parsed);
    } catch (const Kestrix::FileError& error) {
        // There is no return here: with a null description each ReadFloat below gives its
        // fallback, so the font still loads, with size 10 and line spacing 1.2.
        LogError(error.GetMessage());
    }
    std::unique_ptr<GameTools::XMLNode<char>> description(parsed);
    const float size = ReadFloat(description.get(), "size", 10.0f);
    const float virtualSize = ReadFloat(description.get(), "virtual_size", 0.0f);
    const float space = ReadFloat(description.get(), "space", 1.0f);
    const float shiftRatio = ReadFloat(description.get(), "shift_ratio", 1.0f);
    const float lineSpacing = ReadFloat(description.get(), "line_spacing", 1.2f);

    std::unique_ptr<Kestrix::ShaderDescriptor> material;
    try {
        material = std::make_unique<Kestrix::ShaderDescriptor>(base + "font.srf");
    } catch (const Kestrix::Error&) {
        // Already logged by the reader; the font still has its glyph metrics.
        material = std::make_unique<Kestrix::ShaderDescriptor>();
    }
    // The empty check must come first, as a material without layers has no layers[0] to ask for
    // its frame count.
    const bool multiFrame = !material->layers.empty() && material->layers[0]->frameCount >= 2;

    // `material` stays owned here and is freed when LoadFont returns.
    Kestrix::GUIFont* font = fontManager->CreateFont(multiFrame, name, base + "font.fnt", material.get());
    // A name taken before keeps its font and metrics, and stays its owner's.
    if (!font) return;
    fontNames.push_back(name);
    font->size = size;
    font->spaceFactor = space;
    font->shiftRatio = shiftRatio;
    font->lineSpacing = lineSpacing;
    // A virtual_size of 20 with a size of 10 gives a scale of 2. The default virtual size of 0
    // leaves virtualScale as the font was created, and the check on `size` keeps the division away
    // from zero.
    if (virtualSize > 0.0001f && size > 0.0001f) font->virtualScale = virtualSize / size;
}

}  // namespace GUITools
