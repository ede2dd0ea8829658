/*
 * Exercises the XML tree from its parts up: the search by name in a sorted list, the node with its
 * attributes, text and children, and the readers that turn attribute values into C++ values.
 * Attributes are appended in call order and sorted by the first lookup that needs it, while
 * children stay in the order they were attached. Null and empty text or values are different
 * states throughout. A node attached with SetParent belongs to its parent, so deleting the root
 * frees the whole tree.
 */
#include "gametools/xml/XMLAttributeReaders.h"
#include "gametools/xml/XMLBinarySearch.h"
#include "gametools/xml/XMLNode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace GameTools;

namespace {

// Reads the list as it is stored and does no lookup, so it cannot itself cause the sort that a
// test wants to see.
std::vector<std::string> AttributeNames(const XMLNode<char>& node)
{
    std::vector<std::string> names;
    for (const auto* a : node.attributes) names.push_back(a->name);
    return names;
}

std::vector<XMLNode<char>*> Children(const XMLNode<char>& node)
{
    std::vector<XMLNode<char>*> out;
    for (const auto* entry : node.children) out.push_back(entry->pointer);
    return out;
}

// The search asks only for pointers to something with a name member, so this small type is enough
// to test it without nodes.
struct Named {
    const char* name;
};

}  // namespace

TEST(XMLBinarySearch, LowerBoundByBytes)
{
    // The list must already be in byte order. The last name starts with byte 0xC3, which is
    // negative as a signed char and would then sort before "a"; compared as unsigned it comes
    // last.
    Named a{"a"}, b1{"b"}, b2{"b"}, c{"c"}, high{"\xC3\xA9"};
    const std::vector<Named*> list = {&a, &b1, &b2, &c, &high};
    // Of equal names the first is reported: "b" stands at 1 and 2 and gives 1. The misses fall in
    // a gap ("bb"), before the list ("") and among its last entries ("z"), and end with the index
    // at -1.
    struct { const char* name; bool found; int32_t index; } cases[] = {
        {"a", true, 0}, {"b", true, 1}, {"c", true, 3}, {"\xC3\xA9", true, 4}, {"bb", false, -1}, {"", false, -1}, {"z", false, -1}};
    for (const auto& c : cases) {
        int32_t index = -1;
        EXPECT_EQ(BinarySearchByName(list, c.name, &index), c.found) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
    }
    // The index argument may be left out, and an empty list is a plain miss.
    EXPECT_FALSE(BinarySearchByName(std::vector<Named*>(), "a"));
}

TEST(XMLNode, AttributesSortOnLookup)
{
    XMLNode<char> node("a", nullptr);
    EXPECT_STREQ(node.name, "a");
    EXPECT_EQ(node.GetText(), nullptr);
    XMLNode<char>::SetAttribute(&node, "y", "2", false);
    XMLNode<char>::SetAttribute(&node, "x", "1", false);
    // Appending does not sort, so y still stands before x here. The lookup on the next line is
    // what puts them in order.
    EXPECT_FALSE(node.attributesSorted);
    EXPECT_STREQ(XMLNode<char>::GetAttribute(&node, "y"), "2");
    EXPECT_EQ(AttributeNames(node), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(XMLNode<char>::GetAttribute(&node, "z"), nullptr);
    EXPECT_FALSE(XMLNode<char>::HasAttribute(&node, "z"));

    // Appended after a lookup: still found.
    XMLNode<char>::SetAttribute(&node, "w", "0", false);
    // The list was sorted as x, y and now ends in w. If the append did not mark it unsorted, a
    // binary search for w would stop at x and miss it.
    EXPECT_STREQ(node.GetAttribute("w"), "0");

    // A present attribute without a value.
    XMLNode<char>::SetAttribute(&node, "empty", nullptr, false);
    EXPECT_TRUE(XMLNode<char>::HasAttribute(&node, "empty"));
    // A null result alone cannot tell an attribute without a value from a missing one;
    // HasAttribute makes the difference.
    EXPECT_EQ(XMLNode<char>::GetAttribute(&node, "empty"), nullptr);
}

TEST(XMLNode, SetAttributeReplaceOrAppend)
{
    XMLNode<char> node("a", nullptr);
    XMLNode<char>::SetAttribute(&node, "k", "old", false);
    // The last argument chooses the mode: true overwrites an attribute of that name, false appends
    // without looking for one.
    XMLNode<char>::SetAttribute(&node, "k", "new", true);
    ASSERT_EQ(node.attributes.size(), 1u);
    EXPECT_STREQ(XMLNode<char>::GetAttribute(&node, "k"), "new");

    // Replacing with null drops the value but keeps the attribute, so this is no way to remove it.
    XMLNode<char>::SetAttribute(&node, "k", nullptr, true);
    ASSERT_EQ(node.attributes.size(), 1u);
    EXPECT_TRUE(XMLNode<char>::HasAttribute(&node, "k"));
    EXPECT_EQ(XMLNode<char>::GetAttribute(&node, "k"), nullptr);

    // Appending allows duplicates: the list now holds "k" twice.
    XMLNode<char>::SetAttribute(&node, "k", "second", false);
    EXPECT_EQ(node.attributes.size(), 2u);

    // Replace with nothing to replace appends.
    XMLNode<char>::SetAttribute(&node, "other", "v", true);
    EXPECT_EQ(node.attributes.size(), 3u);
    EXPECT_STREQ(XMLNode<char>::GetAttribute(&node, "other"), "v");
}

// Values are kept beside their names, wide ones aligned after names of any
// length; a replaced value and texts, empty or not, come and go cleanly.
TEST(XMLNode, ValuesAndTextsSurviveEveryNameLengthAndReplacement)
{
    XMLNode<wchar_t> wide("w", L"");
    ASSERT_NE(wide.GetText(), nullptr);
    EXPECT_STREQ(wide.GetText(), L"");
    // With their terminators the names take 2, 3, 4, 5, 6 and 17 bytes. That covers every
    // remainder of a division by four, so a wide value placed right after its name would be
    // misaligned for some of them.
    const char* const names[] = {"a", "bb", "ccc", "dddd", "eeeee", "ffffffffffffffff"};
    // The value grows with the name, "dddd" giving six characters, so values mixed up between
    // attributes would show.
    auto value = [](const char* name) { return std::wstring(L"v\u00e9") + std::wstring(std::strlen(name), L'x'); };
    for (const char* name : names) wide.AddAttribute(name, value(name).c_str());
    for (const char* name : names) EXPECT_EQ(std::wstring(wide.GetAttribute(name)), value(name)) << name;
    wide.SetAttribute("ccc", L"replaced", true);
    // The second call replaces a value that was itself a replacement, which must be released
    // differently from nothing at all: once, and without touching the name.
    wide.SetAttribute("ccc", L"again", true);
    EXPECT_STREQ(wide.GetAttribute("ccc"), L"again");
    EXPECT_STREQ(wide.GetAttribute("dddd"), L"v\u00e9xxxx");

    XMLNode<char> narrow("n", "");
    EXPECT_STREQ(narrow.GetText(), "");
    narrow.SetText("text");
    EXPECT_STREQ(narrow.GetText(), "text");
    narrow.SetText("");
    EXPECT_STREQ(narrow.GetText(), "");
    // Null takes the text away, while "" above left an empty one.
    narrow.SetText(nullptr);
    EXPECT_EQ(narrow.GetText(), nullptr);
    // Another node's empty text is its own too: setting one leaves the other.
    XMLNode<char> other("o", "");
    narrow.SetText("x");
    EXPECT_STREQ(other.GetText(), "");
}

TEST(XMLNode, ChildrenKeepDocumentOrder)
{
    // Nodes that get a parent are made with new, because the parent deletes them.
    XMLNode<char>* root = new XMLNode<char>("root", "t");
    XMLNode<char>* c1 = new XMLNode<char>("c", "first");
    XMLNode<char>* b = new XMLNode<char>("b", nullptr);
    XMLNode<char>* c2 = new XMLNode<char>("c", "second");
    for (XMLNode<char>* n : {c1, b, c2}) XMLNode<char>::SetParent(n, root);
    EXPECT_EQ(c1->parent, root);

    XMLNode<char>* found = XMLNode<char>::GetChild(root, "c");
    // Two children share the name, and a lookup by name promises either of them, not the first.
    EXPECT_TRUE(found == c1 || found == c2);
    EXPECT_EQ(root->GetChild("b"), b);
    EXPECT_EQ(root->GetChild("zz"), nullptr);
    // Unlike attributes, children keep their order after lookups by name.
    EXPECT_EQ(Children(*root), (std::vector<XMLNode<char>*>{c1, b, c2}));

    // Moving a node to another parent takes it out of the first.
    XMLNode<char>* other = new XMLNode<char>("other", nullptr);
    XMLNode<char>::SetParent(other, root);
    XMLNode<char>::SetParent(b, other);
    // The moved node leaves its old list without disturbing the others, and the newcomer goes to
    // the end.
    EXPECT_EQ(Children(*root), (std::vector<XMLNode<char>*>{c1, c2, other}));
    // Lookups on root were made before the move, so anything remembered from them must not bring b
    // back.
    EXPECT_EQ(root->GetChild("b"), nullptr);
    EXPECT_EQ(other->GetChild("b"), b);
    EXPECT_EQ(b->parent, other);

    // Deleting a child removes it from its parent.
    delete c1;
    delete c2;
    EXPECT_EQ(root->GetChild("c"), nullptr);
    EXPECT_EQ(Children(*root), (std::vector<XMLNode<char>*>{other}));

    // Also when it was the only child and a lookup had been made before.
    delete other;
    // Deleting other took its child b along, so b needs no delete of its own.
    EXPECT_EQ(root->GetChild("other"), nullptr);
    EXPECT_TRUE(root->children.empty());

    // Removing a stranger does nothing.
    XMLNode<char> stranger("s", nullptr);
    // The stranger has no parent and lives on the stack; root must neither unlink nor delete it.
    XMLNode<char>::RemoveChild(root, &stranger);
    XMLNode<char>::RemoveChild(root, nullptr);
    delete root;
}

TEST(XMLNode, DeepTreeDeletesWithoutRecursion)
{
    XMLNode<char>* root = new XMLNode<char>("n", nullptr);
    XMLNode<char>* tip = root;
    for (int i = 0; i < 200000; ++i) {
        XMLNode<char>* next = new XMLNode<char>("n", nullptr);
        // Each node hangs under the one before, giving a chain 200000 deep. A destructor that
        // called itself for each level would need as many stack frames.
        XMLNode<char>::SetParent(next, tip);
        XMLNode<char>::SetAttribute(next, "i", "1", false);
        tip = next;
    }
    delete root;  // leaks or a stack overflow would show under the sanitizers
}

TEST(XMLNode, WideTreeValues)
{
    XMLNode<wchar_t> node("label", L"H\u00e9llo");
    XMLNode<wchar_t>::AddAttribute(&node, "b", L"\u20ac2");
    XMLNode<wchar_t>::AddAttribute(&node, "a", nullptr);
    EXPECT_STREQ(node.GetText(), L"H\u00e9llo");
    EXPECT_STREQ(XMLNode<wchar_t>::GetAttribute(&node, "b"), L"\u20ac2");
    EXPECT_TRUE(XMLNode<wchar_t>::HasAttribute(&node, "a"));

    wchar_t* copy = nullptr;
    CopyWideString(L"abc", copy);
    EXPECT_STREQ(copy, L"abc");
    delete[] copy;
    // The old pointer was freed just above and still holds its address. The call must overwrite it
    // with null and not free it again.
    CopyWideString(nullptr, copy);
    EXPECT_EQ(copy, nullptr);
}

TEST(XMLAttributeReaders, DefaultsStayWhenMissing)
{
    XMLNode<char> node("a", nullptr);
    // The value counts as a number, true when not zero. The word "true" has no digits and gives
    // false, and a number too large for 32 bits still gives true.
    struct { const char* value; bool want; } bools[] = {{"1", true}, {"0", false}, {"true", false}, {"-3", true}, {"", false}, {"99999999999", true}};
    for (const auto& c : bools) {
        XMLNode<char>::SetAttribute(&node, "flag", c.value, true);
        // Starting from the opposite value proves that the reader wrote the result.
        bool flag = !c.want;
        ReadBoolAttribute(&node, "flag", flag);
        EXPECT_EQ(flag, c.want) << c.value;
    }
    bool untouched = true;
    ReadBoolAttribute(&node, "missing", untouched);
    EXPECT_TRUE(untouched);

    // A present value sets both parts, with zero for what it lacks: "3.5" gives (3.5, 0), not
    // (3.5, 9). Comma and space both separate, and a third number is ignored.
    struct { const char* value; float x, y; } vectors[] = {{"3.5", 3.5f, 0}, {"", 0, 0}, {"1.5, -2", 1.5f, -2}, {"4 5 6", 4, 5}};
    for (const auto& c : vectors) {
        XMLNode<char>::SetAttribute(&node, "v", c.value, true);
        Kestrix::Vector2 v(9, 9);
        ReadVector2Attribute(&node, "v", v);
        EXPECT_EQ(v.x, c.x) << c.value;
        EXPECT_EQ(v.y, c.y) << c.value;
    }
    Kestrix::Vector2 keep(9, 9);
    ReadVector2Attribute(&node, "missing", keep);
    EXPECT_EQ(keep.x, 9.0f);

    XMLNode<char>::SetAttribute(&node, "p", "12,-7", false);
    Kestrix::Point p(1, 1);
    ReadPointAttribute(&node, "p", p);
    EXPECT_EQ(p, Kestrix::Point(12, -7));
    // The point still holds (12, -7) here, so the expected zero shows that the old y is not kept.
    XMLNode<char>::SetAttribute(&node, "p1", "5", false);
    ReadPointAttribute(&node, "p1", p);
    EXPECT_EQ(p, Kestrix::Point(5, 0));
    ReadPointAttribute(&node, "missing", p);
    EXPECT_EQ(p, Kestrix::Point(5, 0));

    std::string s = "default";
    ReadStringAttribute(&node, "missing", s);
    EXPECT_EQ(s, "default");
    XMLNode<char>::SetAttribute(&node, "s", "", false);
    ReadStringAttribute(&node, "s", s);
    EXPECT_EQ(s, "");
    // For a string, null counts as missing and keeps the default, while the empty value above
    // replaced it.
    XMLNode<char>::SetAttribute(&node, "none", nullptr, false);
    s = "kept";
    ReadStringAttribute(&node, "none", s);
    EXPECT_EQ(s, "kept");

    Kestrix::Vector2 parsed(7, 7);
    ParseVector2("0.25 8", parsed);
    EXPECT_EQ(parsed.x, 0.25f);
    EXPECT_EQ(parsed.y, 8.0f);
}

// The node keeps its own copy of a text it is given, replaces it whole and
// gives it back (the sanitizer sees a copy that leaks or is freed twice).
TEST(XMLNode, TheNodeOwnsItsTextThroughTheSetter) {
    char given[] = "first";
    XMLNode<char> node("n", given);
    // Changing the caller's buffer after construction must not reach the node.
    given[0] = 'X';
    EXPECT_STREQ(node.GetText(), "first");
    node.SetText("second, longer");
    EXPECT_STREQ(node.GetText(), "second, longer");
    // "second, " is eight characters, so the pointer lands on "longer" inside the text about to be
    // replaced. The setter must copy it before it frees the old text.
    node.SetText(node.GetText() + 8);  // a part of its own text
    EXPECT_STREQ(node.GetText(), "longer");
    node.SetText(nullptr);
    EXPECT_EQ(node.GetText(), nullptr);
}
