/*
 * Turns the guide's XML into chapters and pages that the caller owns, and turns screenshot names
 * into data paths. Read parses the file into a tree, walks it once and copies titles, lines and
 * names into strings, so nothing returned refers to the tree, which is freed on return. Screenshot
 * names are kept as the book writes them; they are checked later, when ScreenshotPath is asked for
 * one.
 */
#include "game/shell/handlers/StrategyGuide.h"

#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "gametools/xml/XMLNode.h"
#include "gametools/xml/XMLParser.h"

#include <cstring>

namespace TheGame {

namespace {


// A missing node and a node without text both give an empty string, so callers can pass the result
// of GetChild without testing it.
std::wstring TextOf(const GameTools::XMLNode<wchar_t>* node) {
    const wchar_t* text = node ? node->GetText() : nullptr;
    return text ? std::wstring(text) : std::wstring();
}

std::unique_ptr<StrategyPage> ReadPage(const GameTools::XMLNode<wchar_t>& element, uint32_t number) {
    auto page = std::make_unique<StrategyPage>();
    page->number = number;
    for (size_t i = 0; i < element.children.size(); ++i) {
        GameTools::XMLNode<wchar_t>* child = element.GetChildAt(i);
        if (std::strcmp(child->name, "img") == 0) {
            // An img with no attributes adds nothing, while one that has attributes but no src
            // adds an empty name, which ScreenshotPath answers with an empty path.
            if (child->attributes.empty()) continue;
            const wchar_t* source = child->GetAttribute("src");
            page->screenshots.push_back(source ? Kestrix::ToUtf8(source) : std::string());
        } else if (std::strcmp(child->name, "ul") == 0) {
            // Each child of the list becomes a line whatever its element name, and a child without
            // text still takes up an empty line.
            for (size_t j = 0; j < child->children.size(); ++j) page->lines.push_back(TextOf(child->GetChildAt(j)));
        }
    }
    return page;
}

}  // namespace

std::vector<std::unique_ptr<StrategyChapter>> StrategyGuide::Read() {
    std::vector<std::unique_ptr<StrategyChapter>> chapters;
    Kestrix::FileManager* files = Kestrix::FileManager::Get();
    if (!files->Exists(kFileName)) return chapters;
    GameTools::XMLNode<wchar_t>* parsed = nullptr;
    try {
        GameTools::XMLParser().ParseFile(kFileName, parsed);
    } catch (const Kestrix::FileError& error) {
        Kestrix::LogAbort(error.GetMessage());
    }
    // ParseFile hands the tree back through a raw pointer; from here on the unique_ptr frees it on
    // each way out.
    std::unique_ptr<GameTools::XMLNode<wchar_t>> root(parsed);
    GameTools::XMLNode<wchar_t>* guide = root ? root->GetChild("guide") : nullptr;
    if (!guide) return chapters;
    // Counts on across chapters: with two pages in the first chapter and three in the second, the
    // second holds pages 3, 4 and 5.
    uint32_t number = 0;
    for (size_t i = 0; i < guide->children.size(); ++i) {
        GameTools::XMLNode<wchar_t>* element = guide->GetChildAt(i);
        if (std::strcmp(element->name, "chapter") != 0) continue;
        auto chapter = std::make_unique<StrategyChapter>();
        chapter->title = TextOf(element->GetChild("h2"));
        for (size_t j = 0; j < element->children.size(); ++j) {
            GameTools::XMLNode<wchar_t>* child = element->GetChildAt(j);
            if (std::strcmp(child->name, "page") == 0) chapter->pages.push_back(ReadPage(*child, ++number));
        }
        chapters.push_back(std::move(chapter));
    }
    return chapters;
}

std::string StrategyGuide::ScreenshotPath(const std::string& name) {
    // The name comes from the guide; it may only name a file of the folder.
    if (name.empty() || !Kestrix::IsPlainFileName(name)) return std::string();
    const std::string path = kScreensFolder + name;
    return Kestrix::FileManager::Get()->Exists(path) ? path : std::string();
}

}  // namespace TheGame
