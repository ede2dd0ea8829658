#pragma once
// The program's own XML trees. Texts and attribute values are of T (char:
// UTF-8, wchar_t: wide); element and attribute names are narrow in both.
// Lookups sort lazily: attributes in place, children through a separate copy
// so that the children list keeps document order for callers that walk it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace GameTools {

// Child entries and attributes share one shape so one search serves both:
// the name pointer, the payload pointer, then the name's characters in the
// same allocation.
template <typename P>
struct XMLNamedRecord {
    const char* name;
    P* pointer;

    static XMLNamedRecord* Create(const char* name, P* pointer);
    static void Destroy(XMLNamedRecord* record);
};

template <typename T>
class XMLNode {
public:
    using Attribute = XMLNamedRecord<T>;
    using ChildEntry = XMLNamedRecord<XMLNode<T>>;

    // The name is copied (null counts as empty); a null text stays null.
    XMLNode(const char* name, const T* text);
    // Detaches from the parent and deletes the whole subtree.
    virtual ~XMLNode();
    XMLNode(const XMLNode&) = delete;
    XMLNode& operator=(const XMLNode&) = delete;

    static void SetParent(XMLNode* node, XMLNode* parent);
    static void RemoveChild(XMLNode* parent, XMLNode* child);
    // With replace, an attribute of that name gets the new value; otherwise a
    // new attribute is appended without a duplicate check.
    static void SetAttribute(XMLNode* node, const char* name, const T* value, bool replace);
    static void AddAttribute(XMLNode* node, const char* name, const T* value);
    // The node's own storage, or null when there is no such attribute.
    static const T* GetAttribute(XMLNode* node, const char* name);
    static bool HasAttribute(XMLNode* node, const char* name);
    static XMLNode* GetChild(XMLNode* node, const char* name);

    void SetParent(XMLNode* newParent) { SetParent(this, newParent); }
    void RemoveChild(XMLNode* child) { RemoveChild(this, child); }
    void SetAttribute(const char* attributeName, const T* value, bool replace) { SetAttribute(this, attributeName, value, replace); }
    void AddAttribute(const char* attributeName, const T* value) { AddAttribute(this, attributeName, value); }
    const T* GetAttribute(const char* attributeName) { return GetAttribute(this, attributeName); }
    bool HasAttribute(const char* attributeName) { return HasAttribute(this, attributeName); }
    XMLNode* GetChild(const char* childName) { return GetChild(this, childName); }

    // The child's node by position in document order.
    XMLNode* GetChildAt(size_t i) const { return children[i]->pointer; }

    // The node's own text, or null when it has none.
    const T* GetText() const { return text.get(); }
    // The node keeps a copy of `value` (null: no text) in place of its text.
    void SetText(const T* value);

    const char* name;
    ChildEntry* childEntry = nullptr;
    bool attributesSorted = true;
    std::vector<Attribute*> attributes;
    bool childrenSorted = true;
    std::vector<ChildEntry*> children;
    std::vector<ChildEntry*> sortedChildren;
    XMLNode* parent = nullptr;

private:
    void SortAttributes();

    std::unique_ptr<T[]> text;
};

using XMLNodeNarrow = XMLNode<char>;
using XMLNodeWide = XMLNode<wchar_t>;

}  // namespace GameTools
