/*
 * Reads a whole XML file through pugixml and copies the result into XMLNode trees, narrow or wide.
 * The path-based entry points open a file and pass it to Parse, which loads the bytes, turns a
 * parse failure into a FileError and calls Copy. Copy makes each node with MakeNode and links it
 * to its owner at once. Nodes keep their own copies of names and texts, so the finished tree needs
 * neither the file nor the pugixml document.
 */
#include "gametools/xml/XMLParser.h"

#include "engine/core/DataFile.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/FileTextual.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"

#include <memory>
#include <pugixml.hpp>
#include <vector>

namespace GameTools {

namespace {

const uint32_t kDiskThreshold = 1048576;

// pugixml's own texts for its status codes 1 to 14.
const char* Describe(pugi::xml_parse_status status, const pugi::xml_parse_result& result)
{
    const int code = static_cast<int>(status);
    if (code >= 1 && code <= 14) return result.description();
    return "Unknown error";
}

// Gives the first non-empty text or CDATA piece directly under the node; later pieces, such as
// text after a child element, are ignored. The result is never null and points into the pugixml
// document, so it must be copied before that goes.
void NodeText(const pugi::xml_node& node, const char*& text)
{
    text = "";
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if ((c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) && c.value()[0] != 0) {
            text = c.value();
            return;
        }
    }
}

// Sizes the node's lists for the source's attributes and children.
template <typename T>
void ReserveFor(const pugi::xml_node& source, XMLNode<T>* node)
{
    size_t attributeCount = 0;
    for (pugi::xml_attribute a = source.first_attribute(); a; a = a.next_attribute()) ++attributeCount;
    size_t childCount = 0;
    for (pugi::xml_node c = source.first_child(); c; c = c.next_sibling()) ++childCount;
    node->Reserve(attributeCount, childCount);
}

// The second parameter is unused; its type selects the char or wchar_t overload. Attributes are
// appended without a duplicate check, so repeated names are all kept.
XMLNode<char>* MakeNode(const pugi::xml_node& source, XMLNode<char>*)
{
    const char* text = nullptr;
    NodeText(source, text);
    XMLNode<char>* node = new XMLNode<char>(source.name(), text);
    ReserveFor(source, node);
    for (pugi::xml_attribute a = source.first_attribute(); a; a = a.next_attribute())
        XMLNode<char>::SetAttribute(node, a.name(), a.value(), false);
    return node;
}

XMLNode<wchar_t>* MakeNode(const pugi::xml_node& source, XMLNode<wchar_t>*)
{
    const char* text = nullptr;
    NodeText(source, text);
    const std::wstring wide = Kestrix::FromUtf8(text);
    XMLNode<wchar_t>* node = new XMLNode<wchar_t>(source.name(), wide.c_str());
    ReserveFor(source, node);
    // The converted string is a temporary that lives until the end of the call, which is enough
    // because AddAttribute copies it.
    for (pugi::xml_attribute a = source.first_attribute(); a; a = a.next_attribute())
        XMLNode<wchar_t>::AddAttribute(node, a.name(), Kestrix::FromUtf8(a.value()).c_str());
    return node;
}

// Walks the document with a list of open levels rather than recursion, so a
// deeply nested file cannot exhaust the stack.
template <typename T>
void Copy(const pugi::xml_node& source, XMLNode<T>*& current)
{
    struct Level {
        pugi::xml_node next;
        XMLNode<T>* owner;  // null: the level of `current`
    };
    std::vector<Level> levels;
    levels.push_back({source.first_child(), nullptr});
    while (!levels.empty()) {
        Level& level = levels.back();
        if (!level.next) {
            levels.pop_back();
            continue;
        }
        const pugi::xml_node child = level.next;
        // Advanced before the push below, which can reallocate `levels` and leave `level`
        // dangling.
        level.next = child.next_sibling();
        // Once the first top-level node has become `current`, later top-level nodes become its
        // children: with `a` followed by `b` at the top, `b` ends up under `a`.
        XMLNode<T>* owner = level.owner != nullptr ? level.owner : current;
        // Text children get nodes too, with an empty name and empty text, so they take up
        // positions in the owner's children.
        XMLNode<T>* node = MakeNode(child, owner);
        if (owner == nullptr)
            current = node;
        else
            XMLNode<T>::SetParent(node, owner);
        levels.push_back({child.first_child(), node});
    }
}

template <typename T>
void ParseInto(Kestrix::FileTextual& file, XMLNode<T>*& root)
{
    // Cleared before anything can throw; a tree it pointed to is not deleted.
    root = nullptr;
    Kestrix::FileBinary* binary = file.GetFile();
    const uint8_t* data = binary->GetData();
    std::vector<uint8_t> copy;
    if (data == nullptr) {
        // Larger than the in-memory threshold: read it whole from the start.
        copy.resize(binary->GetSize());
        binary->Seek(0, Kestrix::FromStart);
        if (!copy.empty()) binary->Read(1, copy.data(), static_cast<uint32_t>(copy.size()));
        data = copy.data();
    }
    pugi::xml_document document;
    // load_buffer works on its own copy and detects the encoding from the bytes, so the encoding
    // set on the FileTextual plays no part here.
    const pugi::xml_parse_result result = document.load_buffer(data, binary->GetSize());
    // A document without an element is no error: the root stays null.
    if (result.status != pugi::status_ok && result.status != pugi::status_no_document_element) {
        throw Kestrix::FileError(L"XML format error in file '" + Kestrix::ShownPath(binary->GetPath()) + L"' at position " +
                                 std::to_wstring(result.offset) + L": " +
                                 Kestrix::ConvertNarrowToWide(Describe(result.status, result)));
    }
    XMLNode<T>* built = nullptr;
    try {
        Copy(document, built);
    } catch (...) {
        // Copy links each node as it is made, so deleting the root frees the tree built so far.
        delete built;
        throw;
    }
    root = built;
}

template <typename T>
void ParseDataFile(XMLParser& parser, const std::string& path, XMLNode<T>*& root)
{
    root = nullptr;
    std::unique_ptr<Kestrix::FileTextual> file = Kestrix::OpenDataText(path);
    parser.Parse(*file, root);
}

}  // namespace

void XMLParser::ParseFile(const std::string& path, XMLNode<char>*& root) { ParseDataFile(*this, path, root); }

void XMLParser::ParseFile(const std::string& path, XMLNode<wchar_t>*& root) { ParseDataFile(*this, path, root); }

void XMLParser::ParseDiskFile(const std::wstring& path, XMLNode<char>*& root)
{
    root = nullptr;
    Kestrix::FileManager* files = Kestrix::FileManager::Get();
    // Without a FileManager the file is opened directly, with the same arguments.
    std::unique_ptr<Kestrix::FileBinary> binary =
        files != nullptr ? files->OpenBinary(path, false, kDiskThreshold)
                         : std::make_unique<Kestrix::FileBinary>(path, false, kDiskThreshold);
    Kestrix::FileTextual file(std::move(binary), Kestrix::TextRead, Kestrix::EncodingAnsi);
    Parse(file, root);
}

void XMLParser::Parse(Kestrix::FileTextual& file, XMLNode<char>*& root) { ParseInto(file, root); }

void XMLParser::Parse(Kestrix::FileTextual& file, XMLNode<wchar_t>*& root) { ParseInto(file, root); }

// If copying throws, what was built so far stays in `current` for the caller to free.
void XMLParser::CopyNodes(const pugi::xml_node& source, XMLNode<char>*& current) { Copy(source, current); }

void XMLParser::CopyNodes(const pugi::xml_node& source, XMLNode<wchar_t>*& current) { Copy(source, current); }

}  // namespace GameTools
