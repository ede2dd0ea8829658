/*
 * Builds, searches and frees the XML trees, and supplies the small-block pool they live in. A node
 * makes its own child entry when constructed; SetParent puts that entry in the parent's list, and
 * the node's destructor releases it. Adding attributes or children only appends and, from the
 * second one on, lowers a sorted flag; the next lookup by name sorts before its binary search, so
 * lookups modify the node. Pool blocks carry no size of their own, so a release must pass the size
 * the block was allocated with.
 */
#include "gametools/xml/XMLNode.h"

#include "gametools/xml/XMLBinarySearch.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace GameTools {

namespace {

// Blocks of up to kLargest bytes in classes of kGrain bytes, carved from
// chunks kept for the program's life and reused through a free list per
// class. Trees are made and freed on the main thread only, so the pool
// takes no lock. Larger blocks come from the heap.
constexpr size_t kGrain = 16;
constexpr size_t kLargest = 256;
// The free lists are indexed by block size in grains: 256 / 16 + 1 = 17 slots, so sizes of 1 to
// 256 bytes use indices 1 to 16.
constexpr size_t kKinds = kLargest / kGrain + 1;
constexpr size_t kChunk = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    FreeBlock* free[kKinds] = {};
    unsigned char* chunkNext = nullptr;
    size_t chunkLeft = 0;
    std::vector<std::unique_ptr<unsigned char[]>> chunks;
};

// Never destroyed, so blocks freed by other statics' destructors at exit
// still have their chunk and their lists.
Pool& ThePool()
{
    static Pool* pool = new Pool;
    return *pool;
}

// A freed block's first bytes become its link in the list, so its old contents are gone once it is
// pushed. Even the smallest class, 16 bytes, has room for the pointer.
void Push(FreeBlock*& list, void* memory)
{
    FreeBlock* block = static_cast<FreeBlock*>(memory);
    block->next = list;
    list = block;
}

void* AllocateBlock(size_t bytes)
{
    if (bytes > kLargest) return ::operator new(bytes);
    // Rounds up to whole grains: 40 bytes give (40 + 15) / 16 = 3, a 48-byte block. ReleaseBlock
    // repeats this sum to find the same list.
    const size_t kind = (bytes + kGrain - 1) / kGrain;
    Pool& pool = ThePool();
    if (FreeBlock* block = pool.free[kind]) {
        pool.free[kind] = block->next;
        return block;
    }
    const size_t size = kind * kGrain;
    if (pool.chunkLeft < size) {
        // The old chunk's rest, cut into the largest blocks that fit, stays
        // usable for smaller classes.
        while (pool.chunkLeft >= kGrain) {
            // With 80 bytes left and 128 asked for, this takes min(256, 80) = 80 and puts the
            // block on list 5. The chunk and the blocks cut from it are multiples of 16, so
            // nothing is left over.
            const size_t rest = std::min(kLargest, pool.chunkLeft / kGrain * kGrain);
            Push(pool.free[rest / kGrain], pool.chunkNext);
            pool.chunkNext += rest;
            pool.chunkLeft -= rest;
        }
        pool.chunks.push_back(std::make_unique<unsigned char[]>(kChunk));
        pool.chunkNext = pool.chunks.back().get();
        pool.chunkLeft = kChunk;
    }
    void* block = pool.chunkNext;
    pool.chunkNext += size;
    pool.chunkLeft -= size;
    return block;
}

void ReleaseBlock(void* memory, size_t bytes)
{
    if (memory == nullptr) return;
    if (bytes > kLargest) {
        ::operator delete(memory);
        return;
    }
    Push(ThePool().free[(bytes + kGrain - 1) / kGrain], memory);
}

}  // namespace

void* AllocateXMLBlock(size_t bytes) { return AllocateBlock(bytes); }

void ReleaseXMLBlock(void* memory, size_t bytes) { ReleaseBlock(memory, bytes); }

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

// Every node with an empty text shares this one; it is never written to.
template <typename T>
T* EmptyText()
{
    static T empty[1] = {0};
    return empty;
}

// An attribute record with a copy of `value` (null stays null) after its
// name in the same block.
template <typename T>
XMLNamedRecord<T>* CreateAttribute(const char* name, const T* value)
{
    if (name == nullptr) name = "";
    const size_t n = std::strlen(name);
    const size_t valueLength = value != nullptr ? Length(value) + 1 : 0;
    // The value starts at the first place after the name aligned for T.
    const size_t valueOffset = (sizeof(XMLNamedRecord<T>) + n + 1 + alignof(T) - 1) / alignof(T) * alignof(T);
    // `valueLength` counts the terminator and is zero for a null value. With a 24-byte record and
    // the name "size", the name ends at byte 29; a T aligned to 2 then starts at 30, one aligned
    // to 1 at 29.
    const size_t bytes = valueOffset + valueLength * sizeof(T);
    void* memory = AllocateBlock(bytes);
    auto* record = static_cast<XMLNamedRecord<T>*>(memory);
    record->bytes = static_cast<uint32_t>(bytes);
    char* chars = static_cast<char*>(memory) + sizeof(XMLNamedRecord<T>);
    std::memcpy(chars, name, n + 1);
    record->name = chars;
    record->pointer = nullptr;
    record->ownsPointer = false;
    if (value != nullptr) {
        T* stored = reinterpret_cast<T*>(static_cast<char*>(memory) + valueOffset);
        std::copy(value, value + valueLength, stored);
        record->pointer = stored;
    }
    return record;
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
    const size_t bytes = sizeof(XMLNamedRecord) + n + 1;
    void* memory = AllocateBlock(bytes);
    XMLNamedRecord* record = static_cast<XMLNamedRecord*>(memory);
    record->bytes = static_cast<uint32_t>(bytes);
    char* chars = static_cast<char*>(memory) + sizeof(XMLNamedRecord);
    std::memcpy(chars, name, n + 1);
    record->name = chars;
    record->pointer = pointer;
    record->ownsPointer = false;
    return record;
}

// Frees the record and its name only. A payload with ownsPointer set must be deleted before this
// call, as the destructor of XMLNode does.
template <typename P>
void XMLNamedRecord<P>::Destroy(XMLNamedRecord* record)
{
    ReleaseBlock(record, record->bytes);
}

template <typename T>
void* XMLNode<T>::operator new(size_t bytes)
{
    return AllocateBlock(bytes);
}

template <typename T>
void XMLNode<T>::operator delete(void* memory, size_t bytes)
{
    ReleaseBlock(memory, bytes);
}

template <typename T>
XMLNode<T>::XMLNode(const char* nodeName, const T* nodeText)
{
    // The entry's block holds the node's copy of its name, so `name` stays valid just as long as
    // childEntry does.
    childEntry = ChildEntry::Create(nodeName, this);
    name = childEntry->name;
    SetText(nodeText);
}

template <typename T>
void XMLNode<T>::SetText(const T* value)
{
    // Copied before the old text goes: `value` may point into it.
    T* kept = value == nullptr ? nullptr : value[0] == 0 ? EmptyText<T>() : CopyText(value);
    FreeText();
    text = kept;
}

template <typename T>
void XMLNode<T>::FreeText()
{
    // The shared empty text is static and must not reach delete[]; a null text may.
    if (text != EmptyText<T>()) delete[] text;
    text = nullptr;
}

template <typename T>
void XMLNode<T>::Reserve(size_t attributeCount, size_t childCount)
{
    attributes.reserve(attributeCount);
    children.reserve(childCount);
}

template <typename T>
XMLNode<T>::~XMLNode()
{
    if (parent != nullptr) RemoveChild(parent, this);
    // Deep trees are taken apart with a list instead of recursion, so that
    // no nesting depth can exhaust the stack: every node is emptied of its
    // children before it is deleted.
    List<XMLNode*> pending;
    for (ChildEntry* entry : children) pending.push_back(entry->pointer);
    children.clear();
    sortedChildren.clear();
    while (!pending.empty()) {
        XMLNode* node = pending.back();
        pending.pop_back();
        // The old parent may already be deleted by now. Without this the node's destructor would
        // call RemoveChild on it.
        node->parent = nullptr;
        for (ChildEntry* entry : node->children) pending.push_back(entry->pointer);
        node->children.clear();
        node->sortedChildren.clear();
        // The node's child list is empty, so this nested destructor goes no deeper.
        delete node;
    }
    for (Attribute* attribute : attributes) {
        if (attribute->ownsPointer) delete[] attribute->pointer;
        Attribute::Destroy(attribute);
    }
    attributes.clear();
    ChildEntry::Destroy(childEntry);
    FreeText();
}

// Moves the node to the end of the new parent's children, leaving any old parent first;
// `newParent` must not be null. A first child leaves childrenSorted as it is, since GetChild also
// compares the sizes of its two lists.
template <typename T>
void XMLNode<T>::SetParent(XMLNode* node, XMLNode* newParent)
{
    if (node->parent != nullptr) RemoveChild(node->parent, node);
    newParent->children.push_back(node->childEntry);
    if (newParent->children.size() >= 2) newParent->childrenSorted = false;
    node->parent = newParent;
}

// Only unlinks: the child is not deleted, and freeing it is then up to the caller. sortedChildren
// keeps the removed entry until GetChild rebuilds it, so it must not be read without GetChild's
// check.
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
    // Only record pointers move, so values handed out earlier stay valid, but document order is
    // lost and equal names may end up in any order.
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
            if (attribute->ownsPointer) delete[] attribute->pointer;
            // A null value keeps the attribute with a null pointer: HasAttribute stays true while
            // GetAttribute returns null. A value stored inside the record's block stays there
            // unused until Destroy.
            attribute->pointer = CopyText(value);
            attribute->ownsPointer = true;
            return;
        }
    }
    AddAttribute(node, attributeName, value);
}

template <typename T>
void XMLNode<T>::AddAttribute(XMLNode* node, const char* attributeName, const T* value)
{
    node->attributes.push_back(CreateAttribute(attributeName, value));
    if (node->attributes.size() >= 2) node->attributesSorted = false;
}

// A null result means either missing or stored as null; HasAttribute tells the two apart. The
// returned pointer is lost when the value is replaced or the node deleted.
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
        // Among children of equal name the one found is not fixed, because std::sort does not keep
        // their order.
        std::sort(node->sortedChildren.begin(), node->sortedChildren.end(), NameLess<ChildEntry>);
        node->childrenSorted = true;
    }
    int32_t index = 0;
    if (!BinarySearchByName(node->sortedChildren, childName, &index)) return nullptr;
    return node->sortedChildren[index]->pointer;
}

// The member templates are defined in this file, so other files can link only against the types
// listed here. A new T needs its own lines, for the node and both records.
template struct XMLNamedRecord<char>;
template struct XMLNamedRecord<wchar_t>;
template struct XMLNamedRecord<XMLNode<char>>;
template struct XMLNamedRecord<XMLNode<wchar_t>>;
template class XMLNode<char>;
template class XMLNode<wchar_t>;

}  // namespace GameTools
