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

// The pool that a tree's nodes, records and lists are made from (see
// XMLNode::operator new): blocks of up to 256 bytes are reused, larger ones
// come from the heap.
void* AllocateXMLBlock(size_t bytes);
void ReleaseXMLBlock(void* memory, size_t bytes);

template <typename T>
struct XMLPoolAllocator {
    using value_type = T;
    XMLPoolAllocator() = default;
    template <typename U>
    XMLPoolAllocator(const XMLPoolAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(AllocateXMLBlock(n * sizeof(T))); }
    void deallocate(T* memory, size_t n) { ReleaseXMLBlock(memory, n * sizeof(T)); }
    template <typename U>
    bool operator==(const XMLPoolAllocator<U>&) const { return true; }
    template <typename U>
    bool operator!=(const XMLPoolAllocator<U>&) const { return false; }
};

// Child entries and attributes share one shape so one search serves both:
// the name pointer, the payload pointer, then the name's characters in the
// same allocation. An attribute's value usually follows its name in that
// allocation too (one allocation an attribute); a value set anew later is
// a separate array the record owns.
template <typename P>
struct XMLNamedRecord {
    const char* name;
    P* pointer;
    bool ownsPointer;
    uint32_t bytes;  // the block's size, for its release

    static XMLNamedRecord* Create(const char* name, P* pointer);
    static void Destroy(XMLNamedRecord* record);
};

template <typename T>
class XMLNode {
public:
    using Attribute = XMLNamedRecord<T>;
    using ChildEntry = XMLNamedRecord<XMLNode<T>>;
    template <typename E>
    using List = std::vector<E, XMLPoolAllocator<E>>;

    // The name is copied (null counts as empty); a null text stays null.
    XMLNode(const char* name, const T* text);
    // Detaches from the parent and deletes the whole subtree.
    virtual ~XMLNode();
    // Nodes, their records and their lists come from a pool of small blocks
    // that are reused rather than handed back to the heap: a parsed document
    // makes and frees them by the hundred, and the heap's slow paths for
    // that many small blocks cost more than building the tree.
    static void* operator new(size_t bytes);
    static void operator delete(void* memory, size_t bytes);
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

    // Room for this many attributes and children, so a tree built from a
    // parsed document grows each list once.
    void Reserve(size_t attributeCount, size_t childCount);

    // The child's node by position in document order.
    XMLNode* GetChildAt(size_t i) const { return children[i]->pointer; }

    // The node's own text, or null when it has none.
    const T* GetText() const { return text; }
    // The node keeps a copy of `value` (null: no text) in place of its text.
    void SetText(const T* value);

    const char* name;
    ChildEntry* childEntry = nullptr;
    bool attributesSorted = true;
    List<Attribute*> attributes;
    bool childrenSorted = true;
    List<ChildEntry*> children;
    List<ChildEntry*> sortedChildren;
    XMLNode* parent = nullptr;

private:
    void SortAttributes();
    void FreeText();

    // Null (no text), the shared empty text, or an array the node owns.
    T* text = nullptr;
};

}  // namespace GameTools
