#include "gametools/xml/XMLNode.h"

#include "gametools/xml/XMLBinarySearch.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace GameTools {

namespace {

template <typename T>
size_t Length(const T* text)
{
    size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

template <typename T>
T* CopyText(const T* text)
{
    if (text == nullptr) return nullptr;
    const size_t n = Length(text);
    T* copy = new T[n + 1];
    std::copy(text, text + n + 1, copy);
    return copy;
}

template <typename Record>
bool NameLess(const Record* a, const Record* b)
{
    return std::strcmp(a->name, b->name) < 0;
}

}  // namespace

template <typename P>
XMLNamedRecord<P>* XMLNamedRecord<P>::Create(const char* name, P* pointer)
{
    if (name == nullptr) name = "";
    const size_t n = std::strlen(name);
    void* memory = ::operator new(sizeof(XMLNamedRecord) + n + 1);
    XMLNamedRecord* record = static_cast<XMLNamedRecord*>(memory);
    char* chars = static_cast<char*>(memory) + sizeof(XMLNamedRecord);
    std::memcpy(chars, name, n + 1);
    record->name = chars;
    record->pointer = pointer;
    return record;
}

template <typename P>
void XMLNamedRecord<P>::Destroy(XMLNamedRecord* record)
{
    ::operator delete(static_cast<void*>(record));
}

template <typename T>
XMLNode<T>::XMLNode(const char* nodeName, const T* nodeText)
{
    childEntry = ChildEntry::Create(nodeName, this);
    name = childEntry->name;
    SetText(nodeText);
}

template <typename T>
void XMLNode<T>::SetText(const T* value)
{
    text.reset(CopyText(value));
}

template <typename T>
XMLNode<T>::~XMLNode()
{
    if (parent != nullptr) RemoveChild(parent, this);
    // Deep trees are taken apart with a list instead of recursion, so that
    // no nesting depth can exhaust the stack: every node is emptied of its
    // children before it is deleted.
    std::vector<XMLNode*> pending;
    for (ChildEntry* entry : children) pending.push_back(entry->pointer);
    children.clear();
    sortedChildren.clear();
    while (!pending.empty()) {
        XMLNode* node = pending.back();
        pending.pop_back();
        node->parent = nullptr;
        for (ChildEntry* entry : node->children) pending.push_back(entry->pointer);
        node->children.clear();
        node->sortedChildren.clear();
        delete node;
    }
    for (Attribute* attribute : attributes) {
        delete[] attribute->pointer;
        Attribute::Destroy(attribute);
    }
    attributes.clear();
    ChildEntry::Destroy(childEntry);
}

template <typename T>
void XMLNode<T>::SetParent(XMLNode* node, XMLNode* newParent)
{
    if (node->parent != nullptr) RemoveChild(node->parent, node);
    newParent->children.push_back(node->childEntry);
    if (newParent->children.size() >= 2) newParent->childrenSorted = false;
    node->parent = newParent;
}

template <typename T>
void XMLNode<T>::RemoveChild(XMLNode* owner, XMLNode* child)
{
    if (child == nullptr) return;
    auto found = std::find_if(owner->children.begin(), owner->children.end(),
                              [child](const ChildEntry* entry) { return entry->pointer == child; });
    if (found == owner->children.end()) return;
    if (child->parent == owner) child->parent = nullptr;
    owner->children.erase(found);
    owner->childrenSorted = false;
}

template <typename T>
void XMLNode<T>::SortAttributes()
{
    if (attributesSorted) return;
    std::sort(attributes.begin(), attributes.end(), NameLess<Attribute>);
    attributesSorted = true;
}

template <typename T>
void XMLNode<T>::SetAttribute(XMLNode* node, const char* attributeName, const T* value, bool replace)
{
    if (replace) {
        node->SortAttributes();
        int32_t index = 0;
        if (BinarySearchByName(node->attributes, attributeName, &index)) {
            Attribute* attribute = node->attributes[index];
            delete[] attribute->pointer;
            attribute->pointer = CopyText(value);
            return;
        }
    }
    AddAttribute(node, attributeName, value);
}

template <typename T>
void XMLNode<T>::AddAttribute(XMLNode* node, const char* attributeName, const T* value)
{
    node->attributes.push_back(Attribute::Create(attributeName, CopyText(value)));
    if (node->attributes.size() >= 2) node->attributesSorted = false;
}

template <typename T>
const T* XMLNode<T>::GetAttribute(XMLNode* node, const char* attributeName)
{
    node->SortAttributes();
    int32_t index = 0;
    if (!BinarySearchByName(node->attributes, attributeName, &index)) return nullptr;
    return node->attributes[index]->pointer;
}

template <typename T>
bool XMLNode<T>::HasAttribute(XMLNode* node, const char* attributeName)
{
    node->SortAttributes();
    return BinarySearchByName(node->attributes, attributeName);
}

template <typename T>
XMLNode<T>* XMLNode<T>::GetChild(XMLNode* node, const char* childName)
{
    if (!node->childrenSorted || node->sortedChildren.size() != node->children.size()) {
        node->sortedChildren = node->children;
        std::sort(node->sortedChildren.begin(), node->sortedChildren.end(), NameLess<ChildEntry>);
        node->childrenSorted = true;
    }
    int32_t index = 0;
    if (!BinarySearchByName(node->sortedChildren, childName, &index)) return nullptr;
    return node->sortedChildren[index]->pointer;
}

template struct XMLNamedRecord<char>;
template struct XMLNamedRecord<wchar_t>;
template struct XMLNamedRecord<XMLNode<char>>;
template struct XMLNamedRecord<XMLNode<wchar_t>>;
template class XMLNode<char>;
template class XMLNode<wchar_t>;

}  // namespace GameTools
