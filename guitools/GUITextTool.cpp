/*
 * Builds a map from slash-joined element paths to wide strings, which GetText and GetChildIds then
 * search. The constructor picks the files and passes each to LoadTexts, which parses it, applies
 * its settings and lets AddNodeTexts walk the tree. Texts and settings merge differently: a stored
 * text is kept, while input letters, locale and line-break rule are replaced by a later file that
 * gives valid ones. Files that fail to parse are logged and skipped. The GUI manager has to exist
 * before loading, or the letters and the labels' rule are not passed on.
 */
#include "guitools/GUITextTool.h"

#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "gametools/xml/XMLParser.h"
#include "guitools/DataName.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace GUITools {

using Kestrix::LogError;

namespace {

const char* const kConfigPath = "data\\texts\\texts_config.xml";
const char* const kTextsFolder = "data\\texts\\";

// The languages a texts file may name, with the system locale each selects.
// A texts file is data from outside: a name we do not know never reaches
// setlocale.
struct KnownLanguage {
    const char* name;
    const char* locale;
};
const KnownLanguage kLanguages[] = {
    {"english", "C.UTF-8"},      {"german", "de_DE.UTF-8"},     {"french", "fr_FR.UTF-8"},
    {"spanish", "es_ES.UTF-8"},  {"italian", "it_IT.UTF-8"},    {"dutch", "nl_NL.UTF-8"},
    {"portuguese", "pt_PT.UTF-8"}, {"polish", "pl_PL.UTF-8"},   {"czech", "cs_CZ.UTF-8"},
    {"russian", "ru_RU.UTF-8"},
};

}  // namespace

GUITextTool::GUITextTool() {
    Kestrix::FileManager* files = Kestrix::FileManager::Get();
    if (files && files->Exists(kConfigPath)) {
        sourceFile = kConfigPath;
        // Null until the parser sets it; the loop below tests for that, so a list without a root
        // loads nothing.
        GameTools::XMLNode<char>* root = nullptr;
        try {
            GameTools::XMLParser().ParseFile(kConfigPath, root);
        } catch (const Kestrix::FileError& error) {
            LogError(error.GetMessage());
        }
        std::unique_ptr<GameTools::XMLNode<char>> config(root);
        for (size_t i = 0; config && i < config->children.size(); ++i) {
            const char* fileName = config->GetChildAt(i)->GetAttribute("file_name");
            // The element's own name is not looked at, and an entry without a file name is passed
            // over silently.
            if (!fileName || !*fileName) continue;
            // Checked before the path is put together: "sub\ok.xml" is loaded, "..\secret.xml" is
            // logged and the loop goes on with the next entry.
            if (!IsNameInsideFolder(fileName)) {
                LogError(L"(GUITextTool::GUITextTool): Texts file '" + Kestrix::ShownPath(Kestrix::FromUtf8(fileName)) +
                         L"' is outside '" + Kestrix::ShownPath(kTextsFolder) + L"'");
                continue;
            }
            LoadTexts(kTextsFolder + std::string(fileName));
        }
    } else {
        sourceFile = std::string(kTextsFolder) + "texts.xml";
        LoadTexts(sourceFile);
    }
    emptyText.clear();
    // GetText returns references to these two strings, so they are members and not temporaries.
    missingText = L"***";
}

GUITextTool::~GUITextTool() = default;

void GUITextTool::LoadTexts(const std::string& path) {
    GameTools::XMLNode<wchar_t>* parsed = nullptr;
    try {
        GameTools::XMLParser().ParseFile(path, parsed);
    } catch (const Kestrix::FileError& error) {
        LogError(error.GetMessage());
        return;
    }
    // The parser hands over a raw tree; owning it here frees it on each way out.
    std::unique_ptr<GameTools::XMLNode<wchar_t>> root(parsed);
    if (!root) {
        LogError(L"Root node not found in '" + Kestrix::ShownPath(path) + L"' format");
        return;
    }
    Kestrix::GUIManager* gui = Kestrix::GUIManager::Get();

    if (GameTools::XMLNode<wchar_t>* input = root->GetChild("input_letters")) {
        const wchar_t* letters = input->GetAttribute("letters");
        if (!letters)
            LogError(L"(GUITextTool::GUITextTool): Letters for input not found");
        else if (gui)
            gui->SetInputLetters(letters);
    } else {
        LogError(L"(GUITextTool::GUITextTool): Input letters node not found");
    }
    // Unlike the input letters, this node is optional: without it nothing is logged and letters
    // set by an earlier file stay.
    if (GameTools::XMLNode<wchar_t>* noBreak = root->GetChild("no_break_lines_letters")) {
        const wchar_t* letters = noBreak->GetAttribute("letters");
        if (!letters)
            LogError(L"(GUITextTool::GUITextTool): No break lines letters not found");
        else if (gui)
            gui->SetNoBreakLinesLetters(letters);
    }

    ApplyLanguage(root->GetAttribute("language"));

    // A file without the attribute keeps the earlier rule. "1" turns it on; "0" or a value that
    // does not start with a number gives 0 and turns it off.
    if (const wchar_t* hard = root->GetAttribute("hard_line_break")) {
        hardLineBreak = std::wcstol(hard, nullptr, 10) != 0;
        if (gui) {
            // Only labels that exist now are reached here. The cast relies on this list holding
            // nothing but text labels.
            for (Kestrix::GUIWindow* window : gui->GetList(Kestrix::GUIManager::ListTextLabels))
                static_cast<Kestrix::GUITextLabel*>(window)->hardLineBreak = hardLineBreak;
        }
    }

    // The empty path keeps the root's name out of the ids and its attributes, such as the
    // language, out of the texts.
    AddNodeTexts(root.get(), "");
}

void GUITextTool::ApplyLanguage(const wchar_t* language) {
    std::string name = language ? Kestrix::WideCharsToNarrow(language) : std::string();
    if (name.empty()) {
        LogError(L"(GUITextTool::GUITextTool): Unknown language");
        return;
    }
    const char* locale = FindLocale(name);
    if (!locale) {
        LogError(L"(GUITextTool::GUITextTool): Unknown language '" + Kestrix::ToWide(name) + L"'");
        return;
    }
    // Both categories or neither: a half-switched process would classify by
    // one language and sort by another.
    std::string previous = std::setlocale(LC_CTYPE, nullptr);
    // The locale belongs to the whole process. The old name was copied into a string because a
    // later setlocale call may overwrite the buffer it came from.
    if (!std::setlocale(LC_CTYPE, locale)) {
        LogError(L"(GUITextTool::GUITextTool): Language '" + Kestrix::ToWide(name) + L"' is not installed");
        return;
    }
    if (!std::setlocale(LC_COLLATE, locale)) {
        std::setlocale(LC_CTYPE, previous.c_str());
        LogError(L"(GUITextTool::GUITextTool): Language '" + Kestrix::ToWide(name) + L"' is not installed");
    }
}

const char* GUITextTool::FindLocale(const std::string& language) {
    // The comparison is exact, so "English" with a capital is not found.
    for (const KnownLanguage& known : kLanguages)
        if (language == known.name) return known.locale;
    return nullptr;
}

// For <menu><start text="Begin"/></menu> below the root, the first call visits "menu", which has
// no attributes and stores nothing, then "menu/start", which stores "Begin".
void GUITextTool::AddNodeTexts(GameTools::XMLNode<wchar_t>* node, const std::string& path) {
    if (!path.empty() && !node->attributes.empty()) {
        const wchar_t* value = node->attributes[0]->pointer;
        // emplace leaves an id that is already there untouched, also for two siblings of the same
        // name. A null value becomes an empty text, as a wstring cannot be built from null.
        texts.emplace(path, value ? value : L"");
    }
    for (size_t i = 0; i < node->children.size(); ++i) {
        GameTools::XMLNode<wchar_t>* child = node->GetChildAt(i);
        AddNodeTexts(child, path.empty() ? std::string(child->name) : path + "/" + child->name);
    }
}

const std::wstring& GUITextTool::GetText(const std::string& id) {
    if (id.empty()) return emptyText;
    auto found = texts.find(id);
    if (found != texts.end()) return found->second;
    // insert reports true only when the id is new, which limits the log to one line per id.
    if (reportedMissing.insert(id).second)
        LogError(L"(GUITextTool::GetText): There is no '" + Kestrix::FromUtf8(id) + L"' text");
    return missingText;
}

void GUITextTool::GetChildIds(const std::string& path, std::vector<std::string>& out) const {
    if (path.empty()) return;
    // The closing "/" keeps out "menu" itself and neighbours such as "menux/a".
    std::string prefix = path.back() == '/' ? path : path + "/";
    // Ids with the same prefix are adjacent in the sorted map, so the walk starts at the first and
    // stops at the first mismatch. Deeper ids come too, as "a/b", and out is added to, not
    // cleared.
    for (auto it = texts.lower_bound(prefix); it != texts.end(); ++it) {
        if (it->first.compare(0, prefix.size(), prefix) != 0) break;
        out.push_back(it->first.substr(prefix.size()));
    }
}

}  // namespace GUITools
