#pragma once
// Reads a scene file and resolves it into one plain tree: sections of other
// scenes named through an include library are appended, and nodes that name
// a template receive its attributes, text and children. What comes back reads
// as if the whole scene had been written by hand in one file.

#include "gametools/xml/XMLNode.h"

#include <string>
#include <vector>

namespace SceneTools {

class IncludeLibrary;

class SceneLoader {
public:
    // Includes and templates deeper than this are refused: real scenes nest a
    // handful of levels, so a deeper chain is a mistake in the data.
    static constexpr size_t MaxNesting = 32;
    // Elements nested deeper than this are refused before anything walks the
    // tree by recursion; real scenes stay within a few dozen levels.
    static constexpr size_t MaxTreeDepth = 256;

    // Parses and resolves the scene file; the caller owns the root. Every
    // failure ends in the log's abort.
    static GameTools::XMLNode<char>* Load(const std::string& path);

    // Resolves a parsed root whose relative paths are taken against `path`
    // (the same steps serve the main scene and every aliased one).
    static void Resolve(GameTools::XMLNode<char>* root, const std::string& path, IncludeLibrary& library);

    // Parses a file; an unreadable or malformed one aborts with the file
    // error's text, and so does one without an element when it is required.
    // The caller owns the root (null only when no element is required).
    static GameTools::XMLNode<char>* Parse(const std::string& path, bool requireElement);

    // The number of element levels below and including the node.
    static size_t TreeDepth(GameTools::XMLNode<char>* node);

    // The top-level section ("layers", "animations" or "maps") of a scene.
    static GameTools::XMLNode<char>* FindSection(GameTools::XMLNode<char>* root, const char* section);

    // A deep copy of a node and its subtree, without a parent.
    static GameTools::XMLNode<char>* CopyTree(GameTools::XMLNode<char>* node);

    // Writes a tree as indented XML text (attributes by name, character-data
    // children left out), so a resolved scene can be compared or shown.
    static std::string Serialise(GameTools::XMLNode<char>* node);

    // Splits a list attribute ("a;b", "x|y"): non-printable characters,
    // blanks included, are removed first; separators at either end dropped.
    static void SplitList(const char* text, char separator, std::vector<std::string>& items);

private:
    static void MergeIncludes(GameTools::XMLNode<char>* section, const char* sectionName, IncludeLibrary& library);
    static void ResolveTemplates(GameTools::XMLNode<char>* node, const char* sectionName, const std::string& path,
                                 IncludeLibrary& library, size_t depth);
    static void MergeTemplate(GameTools::XMLNode<char>* node, GameTools::XMLNode<char>* source,
                              const char* sectionName, const std::string& path, IncludeLibrary& library,
                              size_t depth);
};

}  // namespace SceneTools
