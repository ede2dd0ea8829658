#pragma once
// Reads XML data files with pugixml and copies them into the program's own
// node trees. Holds no state: make one on the stack, parse, and own the tree
// (deleting the root deletes it all).

#include "gametools/xml/XMLNode.h"

#include <string>

namespace pugi {
class xml_node;
}

namespace Kestrix {
class FileTextual;
}

namespace GameTools {

class XMLParser {
public:
    XMLParser() = default;
    virtual ~XMLParser() = default;

    // A data path, loose file first, then the packs. Root is null afterwards
    // when the document has no element. FileError passes on unchanged (root
    // null): missing file, read failure, malformed XML.
    void ParseFile(const std::string& path, XMLNode<char>*& root);
    void ParseFile(const std::string& path, XMLNode<wchar_t>*& root);
    // A file straight from the disk, never from a pack.
    void ParseDiskFile(const std::wstring& path, XMLNode<char>*& root);

    void Parse(Kestrix::FileTextual& file, XMLNode<char>*& root);
    void Parse(Kestrix::FileTextual& file, XMLNode<wchar_t>*& root);

    // Copies every child of source below current (or, with current null,
    // makes the first one the root).
    static void CopyNodes(const pugi::xml_node& source, XMLNode<char>*& current);
    static void CopyNodes(const pugi::xml_node& source, XMLNode<wchar_t>*& current);
};

}  // namespace GameTools
