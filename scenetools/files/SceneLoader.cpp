/*
 * Builds one self-contained tree from a scene file and the scenes it refers to. Load parses the
 * main file, and Resolve first fills the include library, then takes each section in turn,
 * appending included sections before it merges templates. Asking the library for an alias leads
 * back into Parse and Resolve for that scene, so sources arrive already resolved. Nodes are copied
 * out of the library's trees rather than moved, because those trees are shared between uses and
 * deleted when the load ends.
 */
#include "scenetools/files/SceneLoader.h"

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "gametools/xml/XMLParser.h"
#include "scenetools/files/IncludeLibrary.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace SceneTools {

using GameTools::XMLNode;
using Kestrix::ToWide;

namespace {

// Sections in the order their includes and templates are resolved.
const char* const kSections[] = {"animations", "layers", "maps"};

// Each source character is looked at once, so the ampersand of an escape just written is not
// escaped again. Apostrophes pass unchanged, as attribute values stand between double quotes.
void AppendEscaped(std::string& out, const char* text) {
    for (const char* c = text; *c; ++c) {
        switch (*c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += *c;
        }
    }
}

// The parser keeps character data as nameless children beside the node's
// text; they are no elements and are not written.
bool IsElement(XMLNode<char>* node) { return node->name && node->name[0]; }

void SerialiseNode(XMLNode<char>* node, size_t indent, std::string& out) {
    if (!IsElement(node)) return;
    out.append(indent * 2, ' ');
    out += "<";
    out += node->name;
    // Lookups sort a node's attributes in place, so they are written by name
    // to give one text for one tree.
    std::vector<XMLNode<char>::Attribute*> attributes(node->attributes.begin(), node->attributes.end());
    // Stable, so attributes of equal name keep their order in the node.
    std::stable_sort(attributes.begin(), attributes.end(),
                     [](const auto* a, const auto* b) { return std::strcmp(a->name, b->name) < 0; });
    for (const auto* attribute : attributes) {
        out += " ";
        out += attribute->name;
        out += "=\"";
        AppendEscaped(out, attribute->pointer ? attribute->pointer : "");
        out += "\"";
    }
    // Three shapes follow from this: an empty node closes itself, a node with text alone stays on
    // one line so that no line break joins its text, and element children go on lines of their
    // own, two blanks deeper.
    const bool hasText = node->GetText() && node->GetText()[0];
    bool hasChildren = false;
    for (size_t i = 0; i < node->children.size(); ++i) hasChildren = hasChildren || IsElement(node->GetChildAt(i));
    if (!hasText && !hasChildren) {
        out += "/>\n";
        return;
    }
    out += ">";
    if (hasText) AppendEscaped(out, node->GetText());
    if (hasChildren) {
        out += "\n";
        for (size_t i = 0; i < node->children.size(); ++i) SerialiseNode(node->GetChildAt(i), indent + 1, out);
        out.append(indent * 2, ' ');
    }
    out += "</";
    out += node->name;
    out += ">\n";
}

}  // namespace

// Callers get either a tree within the depth limit or, if they did not require an element,
// possibly null. A tree of 256 levels passes, one of 257 is deleted and refused.
XMLNode<char>* SceneLoader::Parse(const std::string& path, bool requireElement) {
    XMLNode<char>* parsed = nullptr;
    try {
        GameTools::XMLParser().ParseFile(path, parsed);
    } catch (const Kestrix::Error& error) {
        Kestrix::LogAbort(error.GetMessage());
    }
    if (!parsed && requireElement)
        Kestrix::LogAbort(L"Scene file '" + Kestrix::ShownPath(path) + L"' holds no element!");
    if (parsed && TreeDepth(parsed) > MaxTreeDepth) {
        delete parsed;
        Kestrix::LogAbort(L"Scene file '" + Kestrix::ShownPath(path) + L"' nests its elements deeper than " +
                          std::to_wstring(MaxTreeDepth) + L" levels!");
    }
    return parsed;
}

// Each node enters the list with its own level: a root with a child and a grandchild gives 3, a
// null node gives 0.
size_t SceneLoader::TreeDepth(XMLNode<char>* node) {
    // By a list of open nodes rather than recursion: the tree is not yet
    // known to be shallow.
    size_t deepest = 0;
    std::vector<std::pair<XMLNode<char>*, size_t>> open;
    if (node) open.emplace_back(node, 1);
    while (!open.empty()) {
        // Taken by value, because the next line removes the element it comes from.
        const auto [current, depth] = open.back();
        open.pop_back();
        deepest = std::max(deepest, depth);
        for (size_t i = 0; i < current->children.size(); ++i) open.emplace_back(current->GetChildAt(i), depth + 1);
    }
    return deepest;
}

XMLNode<char>* SceneLoader::Load(const std::string& path) {
    std::unique_ptr<XMLNode<char>> root(Parse(path, true));
    IncludeLibrary library;
    // The main scene opens the chain, so an alias that leads back to this file is refused as a
    // cycle.
    library.BeginScene(path);
    Resolve(root.get(), path, library);
    library.EndScene();
    // The aliased scenes go with the library; what was taken from them
    // lives on as copies.
    library.Clear();
    return root.release();
}

// Needs a root. Both Load and the library get theirs from Parse with an element required.
void SceneLoader::Resolve(XMLNode<char>* root, const std::string& path, IncludeLibrary& library) {
    // On the root this attribute names one library file, while on a section it lists aliases. The
    // file has to be loaded first, since both the section lists and the templates look their
    // aliases up in it.
    if (const char* include = root->GetAttribute("include")) {
        std::string libraryPath;
        Kestrix::ResolveRelativePath(path, include, libraryPath);
        library.Load(libraryPath);
    }
    for (const char* section : kSections) {
        XMLNode<char>* node = FindSection(root, section);
        if (!node) continue;
        // Comes before the templates, so that the walk below covers the appended nodes as well.
        MergeIncludes(node, section, library);
        for (size_t i = 0; i < node->children.size(); ++i)
            ResolveTemplates(node->GetChildAt(i), section, path, library, 0);
    }
}

// Accepts a null root, and gives null for a section the scene does not have.
XMLNode<char>* SceneLoader::FindSection(XMLNode<char>* root, const char* section) {
    return root ? root->GetChild(section) : nullptr;
}

// Children are copied first and then attached to the new node, so the source tree stays as it was.
XMLNode<char>* SceneLoader::CopyTree(XMLNode<char>* node) {
    auto copy = std::make_unique<XMLNode<char>>(node->name, node->GetText());
    for (const auto* attribute : node->attributes) copy->AddAttribute(attribute->name, attribute->pointer);
    for (size_t i = 0; i < node->children.size(); ++i) CopyTree(node->GetChildAt(i))->SetParent(copy.get());
    return copy.release();
}

std::string SceneLoader::Serialise(XMLNode<char>* node) {
    std::string out;
    if (node) SerialiseNode(node, 0, out);
    return out;
}

// Blanks inside an item vanish too: "my scene; b" gives "myscene" and "b". Null text is treated as
// empty.
void SceneLoader::SplitList(const char* text, char separator, std::vector<std::string>& items) {
    std::string value = text ? text : "";
    Kestrix::StripNonPrintable(value);
    Kestrix::SplitString(separator, value, items);
}

// Included nodes go behind the section's own, in the order of the list: a section with node a and
// the include "x;y" ends up with a, then the nodes of x, then those of y. An alias listed twice is
// appended twice.
void SceneLoader::MergeIncludes(XMLNode<char>* section, const char* sectionName, IncludeLibrary& library) {
    std::vector<std::string> aliases;
    SplitList(section->GetAttribute("include"), ';', aliases);
    for (const std::string& alias : aliases) {
        XMLNode<char>* source = FindSection(library.GetScene(alias), sectionName);
        // An aliased scene without this section has nothing to give.
        if (!source) continue;
        // Counted first: the section may be the one being appended to.
        const size_t count = source->children.size();
        for (size_t i = 0; i < count; ++i) CopyTree(source->GetChildAt(i))->SetParent(section);
    }
}

// Handles the node's own template before its children, so children gained from the template are
// walked too. The path serves the error texts alone; aliases are looked up in the library shared
// by the whole load.
void SceneLoader::ResolveTemplates(XMLNode<char>* node, const char* sectionName, const std::string& path,
                                   IncludeLibrary& library, size_t depth) {
    if (depth > MaxNesting)
        Kestrix::LogAbort(L"Templates nested too deeply at node '" + ToWide(node->name) + L"' in scene '" +
                          Kestrix::ShownPath(path) + L"'!");
    const char* value = node->GetAttribute("template");
    if (value && value[0]) {
        const std::string text = value;
        // The first colon divides the value: "common:button" means the node button in the same
        // section of the scene common. With nothing after the colon, the whole section becomes the
        // source.
        const size_t colon = text.find(':');
        if (colon == std::string::npos)
            Kestrix::LogAbort(L"Wrong template attribute value '" + ToWide(text) + L"' in node '" +
                              ToWide(node->name) + L"'");
        const std::string alias = text.substr(0, colon);
        const std::string name = text.substr(colon + 1);
        XMLNode<char>* scene = library.GetScene(
            alias, "Loading scene '" + Kestrix::ShownPathChars(path) + "': Cannot find include scene with alias '" +
                       alias + "'!");
        XMLNode<char>* source = FindSection(scene, sectionName);
        if (source && !name.empty()) source = source->GetChild(name.c_str());
        if (!source)
            Kestrix::LogAbort(L"Can't find src template node by path: '" + ToWide(name) + L"' in scene '" +
                              ToWide(alias) + L"'!");
        // A node that is its own template, or sits inside it, would copy
        // itself into itself for ever.
        for (XMLNode<char>* up = node; up; up = up->parent)
            if (up == source)
                Kestrix::LogAbort(L"Template '" + ToWide(text) + L"' of node '" + ToWide(node->name) +
                                  L"' contains the node itself!");
        // Emptied so that a later visit to this node skips the merge; the test above treats an
        // empty value as no template.
        XMLNode<char>::SetAttribute(node, "template", "", true);
        // From here on the source's nodes are handled, so errors about them must name the aliased
        // file and not the one being resolved.
        const std::string sourcePath = library.GetEntries().at(alias).path;
        ResolveTemplates(source, sectionName, sourcePath, library, depth);
        MergeTemplate(node, source, sectionName, sourcePath, library, depth);
    }
    // Only templates deepen the nesting; a deep layer tree is no fault.
    for (size_t i = 0; i < node->children.size(); ++i)
        ResolveTemplates(node->GetChildAt(i), sectionName, path, library, depth);
}

// The node's own attributes win and the source fills the gaps: width 10 on the node against width
// 20 and height 5 on the source gives width 10 and height 5. The text is taken from the source
// whatever the node held.
void SceneLoader::MergeTemplate(XMLNode<char>* node, XMLNode<char>* source, const char* sectionName,
                                const std::string& path, IncludeLibrary& library, size_t depth) {
    for (const auto* attribute : source->attributes)
        if (!node->HasAttribute(attribute->name)) node->AddAttribute(attribute->name, attribute->pointer);
    node->SetText(source->GetText());
    const size_t count = source->children.size();
    for (size_t i = 0; i < count; ++i) {
        XMLNode<char>* child = source->GetChildAt(i);
        ResolveTemplates(child, sectionName, path, library, depth);
        // A child of the same name is merged by these same rules, so a node can override a single
        // attribute deep inside its template by repeating the element names down to it. A child
        // the node lacks is copied whole.
        if (XMLNode<char>* target = node->GetChild(child->name))
            MergeTemplate(target, child, sectionName, path, library, depth);
        else
            CopyTree(child)->SetParent(node);
    }
}

}  // namespace SceneTools
