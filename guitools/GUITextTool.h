#pragma once
// Every text shown to the player, by id: the element names of a texts file
// from below its root down to the text's element, joined with "/". Texts
// files are listed in "data\texts\texts_config.xml" (or "data\texts\texts.xml"
// alone); when two files hold an id, the first one listed wins.

#include <map>
#include <set>
#include <string>
#include <vector>

namespace GameTools {
template <typename T>
class XMLNode;
}

namespace GUITools {

class GUITextTool {
public:
    GUITextTool();
    virtual ~GUITextTool();
    GUITextTool(const GUITextTool&) = delete;
    GUITextTool& operator=(const GUITextTool&) = delete;

    void LoadTexts(const std::string& path);
    // The empty text for an empty id, "***" for an unknown one (logged the
    // first time it is asked for). Valid while the tool lives.
    const std::wstring& GetText(const std::string& id);
    // The ids below `path`, in id order, without the path and its "/".
    void GetChildIds(const std::string& path, std::vector<std::string>& out) const;
    void AddNodeTexts(GameTools::XMLNode<wchar_t>* node, const std::string& path);

    // The locale a texts file's "language" selects, or null when the name is
    // not one we know.
    static const char* FindLocale(const std::string& language);

    const std::map<std::string, std::wstring>& GetTexts() const { return texts; }
    // The file the texts were read by: the texts list, or the one texts file
    // without it. A data error about the texts names it.
    const std::string& GetSourceFile() const { return sourceFile; }
    bool GetHardLineBreak() const { return hardLineBreak; }

private:
    void ApplyLanguage(const wchar_t* language);

    std::map<std::string, std::wstring> texts;
    std::string sourceFile;
    std::wstring emptyText;
    std::wstring missingText;
    bool hardLineBreak = false;
    // Ids already reported missing, so a label asked every frame logs once.
    std::set<std::string> reportedMissing;
};

}  // namespace GUITools
