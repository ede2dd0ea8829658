/*
 * Runs XML text from memory and from disk through the parser and checks the resulting tree or
 * error. Text in memory is wrapped in a binary file and then a textual one for Parse; ParseFile
 * finds its path through the published file manager, and ParseDiskFile takes a full path. The root
 * comes back through a reference and the caller must delete it. When parsing fails, a FileError is
 * thrown and the root is null.
 */
#include "gametools/xml/XMLParser.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/FileTextual.h"
#include "engine/core/StringUtils.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace GameTools;

namespace {

// Parses text held in memory under the given name.
template <typename T>
XMLNode<T>* ParseText(const std::string& text, const std::string& name = "data\\test.xml")
{
    // The size leaves out the terminator, so the parser must stop at the end of the file and not
    // at a zero character.
    auto binary = std::make_unique<Kestrix::FileBinary>(name, 2097152, static_cast<uint32_t>(text.size()),
                                                        reinterpret_cast<const uint8_t*>(text.data()), false);
    Kestrix::FileTextual file(std::move(binary), Kestrix::TextRead, Kestrix::EncodingAnsi);
    // The pointer starts as a non-null dummy that must never be used. A null result therefore
    // proves that the parser set it.
    XMLNode<T>* root = reinterpret_cast<XMLNode<T>*>(1);
    XMLParser parser;
    parser.Parse(file, root);
    return root;
}

// Pieces of text count as children too and appear here as empty names.
std::vector<std::string> ChildNames(const XMLNode<char>* node)
{
    std::vector<std::string> names;
    for (const auto* entry : node->children) names.push_back(entry->name);
    return names;
}

// Sets the file manager for one test and restores the previous one after.
class ScopedFiles {
public:
    explicit ScopedFiles(const TestSupport::TempDir& dir)
        : files_(Kestrix::ConvertNarrowToWide(dir.Path().c_str()), false)
    {
    }

private:
    // Must stay declared before published_: members are destroyed in reverse, so the pointer is
    // withdrawn while the manager still exists.
    Kestrix::FileManager files_;
    TestSupport::ScopedGlobal<Kestrix::FileManager> published_{&files_};
};

}  // namespace

TEST(XMLParser, BuildsTheTree)
{
    std::unique_ptr<XMLNode<char>> root(ParseText<char>(
        "<?xml version=\"1.0\"?>\n<!-- levels -->\n<a y='2' x='1'>Hello<b k='v'/><![CDATA[<raw>]]><c><d/></c></a>"));
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->name, "a");
    // An element takes its first piece of text as its own. The later CDATA section does not add to
    // it.
    EXPECT_STREQ(root->GetText(), "Hello");
    // Text and CDATA sections stay as nameless children in their places.
    EXPECT_EQ(ChildNames(root.get()), (std::vector<std::string>{"", "b", "", "c"}));
    // The nameless children only mark where text stood: neither "Hello" nor "<raw>" can be read
    // from them.
    EXPECT_STREQ(root->GetChildAt(0)->GetText(), "");
    EXPECT_STREQ(root->GetChildAt(2)->GetText(), "");
    EXPECT_EQ(root->GetChildAt(0)->parent, root.get());

    EXPECT_STREQ(XMLNode<char>::GetAttribute(root.get(), "y"), "2");
    // Written as y, x in the file; the lookup on the line before has sorted them.
    EXPECT_STREQ(root->attributes[0]->name, "x");
    XMLNode<char>* b = XMLNode<char>::GetChild(root.get(), "b");
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->GetAttribute("k"), "v");
    // An element without text gives an empty string after parsing, not null.
    EXPECT_STREQ(b->GetText(), "");
    XMLNode<char>* c = root->GetChild("c");
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->GetChild("d"), nullptr);

    // Here the CDATA section comes first, so it becomes the element's text, with its tags as plain
    // characters.
    std::unique_ptr<XMLNode<char>> cdata(ParseText<char>("<s><![CDATA[<i>x</i>]]></s>"));
    EXPECT_STREQ(cdata->GetText(), "<i>x</i>");
}

TEST(XMLParser, SecondTopLevelElementJoinsTheFirst)
{
    std::unique_ptr<XMLNode<char>> root(ParseText<char>("<first><inner/></first><second/>"));
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->name, "first");
    // There is one root only, so a later top-level element is appended after the children the
    // first already has.
    EXPECT_EQ(ChildNames(root.get()), (std::vector<std::string>{"inner", "second"}));
}

TEST(XMLParser, NoElementGivesNoRoot)
{
    // A file without elements is not an error: the caller gets null and must check for it.
    for (const char* text : {"", "<?xml version=\"1.0\"?>", "<!-- only a comment -->", "   \n"}) {
        XMLNode<char>* root = nullptr;
        EXPECT_NO_THROW(root = ParseText<char>(text)) << text;
        EXPECT_EQ(root, nullptr) << text;
    }
}

TEST(XMLParser, MalformedFilesThrowTheFormatError)
{
    try {
        ParseText<char>("<a><b></b>", "data\\broken.xml");
        ADD_FAILURE() << "no error";
    } catch (const Kestrix::FileError& e) {
        const std::wstring& m = e.GetMessage();
        // A match at position 0 means the message starts this way. The name was given with a
        // backslash and is reported with a slash.
        EXPECT_EQ(m.rfind(L"XML format error in file 'data/broken.xml' at position ", 0), 0u) << Kestrix::ToNarrow(m);
        EXPECT_NE(m.find(L": Start-end tags mismatch"), std::wstring::npos) << Kestrix::ToNarrow(m);
    }
    // A file read from the disk is named by its whole path, in one form.
    {
        TestSupport::TempDir dir;
        ScopedFiles files(dir);
        dir.Write("data/broken.xml", "<a><b></b>");
        XMLNode<char>* root = nullptr;
        try {
            XMLParser().ParseFile("data\\broken.xml", root);
            ADD_FAILURE() << "no error";
        } catch (const Kestrix::FileError& e) {
            const std::wstring& m = e.GetMessage();
            EXPECT_NE(m.find(Kestrix::ConvertNarrowToWide(dir.Path().c_str()) + L"/data/broken.xml' at position "),
                      std::wstring::npos)
                << Kestrix::ToNarrow(m);
            EXPECT_EQ(m.find(L'\\'), std::wstring::npos) << Kestrix::ToNarrow(m);
        }
    }

    // The cases cover tags left open or mismatched, bad quoting, an open comment, stray brackets
    // before and after a complete element, and input that ends inside a tag, once behind a
    // byte-order mark.
    const char* broken[] = {"<a>", "<a></b>", "<a x='1></a>", "<a x=1/>", "<a><!-- x</a>", "<<a/>", "<a/><",
                            "<a>&unknown</a", "\xEF\xBB\xBF<a><b"};
    for (const char* text : broken) {
        XMLNode<char>* root = reinterpret_cast<XMLNode<char>*>(1);
        try {
            // Built by hand and not through ParseText, since a throw there would lose the root
            // that is checked below.
            auto binary = std::make_unique<Kestrix::FileBinary>("x.xml", 2097152, static_cast<uint32_t>(strlen(text)),
                                                                reinterpret_cast<const uint8_t*>(text), false);
            Kestrix::FileTextual file(std::move(binary), Kestrix::TextRead, Kestrix::EncodingAnsi);
            XMLParser().Parse(file, root);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const Kestrix::FileError& e) {
            EXPECT_EQ(e.GetMessage().rfind(L"XML format error in file 'x.xml' at position ", 0), 0u) << text;
        }
        // Also for "<a/><", where a whole element was read before the error: the partial tree is
        // not handed out.
        EXPECT_EQ(root, nullptr) << text;
    }
}

TEST(XMLParser, NarrowAndWideTreesOfOneFile)
{
    TestSupport::TempDir dir;
    ScopedFiles files(dir);
    // In UTF-8 the accented letter takes two bytes and the euro sign three, so a wrong conversion
    // in either direction changes the strings compared below.
    const std::string utf8 = "<texts><t id='caf\xC3\xA9'>\xE2\x82\xAC 5</t></texts>";
    dir.Write("data/texts.xml", utf8);
    // The same document in UTF-16 with its byte-order mark.
    dir.Write("data/texts16.xml", "\xFF\xFE" + Kestrix::ToUtf16LE(Kestrix::FromUtf8(utf8)));

    for (const char* path : {"data\\texts.xml", "data\\texts16.xml"}) {
        XMLNode<char>* narrow = nullptr;
        XMLParser().ParseFile(path, narrow);
        // Takes ownership before the assertions, which leave the test at once when they fail.
        std::unique_ptr<XMLNode<char>> narrowOwner(narrow);
        ASSERT_NE(narrow, nullptr) << path;
        XMLNode<char>* t = narrow->GetChild("t");
        ASSERT_NE(t, nullptr);
        // A narrow tree holds UTF-8 whichever encoding the file had.
        EXPECT_STREQ(t->GetText(), "\xE2\x82\xAC 5") << path;
        EXPECT_STREQ(t->GetAttribute("id"), "caf\xC3\xA9") << path;

        XMLNode<wchar_t>* wide = nullptr;
        XMLParser().ParseFile(path, wide);
        std::unique_ptr<XMLNode<wchar_t>> wideOwner(wide);
        ASSERT_NE(wide, nullptr) << path;
        XMLNode<wchar_t>* wt = wide->GetChild("t");
        ASSERT_NE(wt, nullptr);
        EXPECT_STREQ(wt->GetText(), L"\u20ac 5") << path;
        EXPECT_STREQ(wt->GetAttribute("id"), L"caf\u00e9") << path;
        // Names stay narrow in the wide tree; only texts and attribute values are wide.
        EXPECT_STREQ(wt->name, "t");
    }
}

TEST(XMLParser, FileErrorsPassThrough)
{
    TestSupport::TempDir dir;
    ScopedFiles files(dir);
    dir.Write("data/bad.xml", "<a><b></a>");

    XMLNode<char>* root = reinterpret_cast<XMLNode<char>*>(1);
    // A file that cannot be found and one that cannot be parsed throw the same type, and both
    // clear the root.
    EXPECT_THROW(XMLParser().ParseFile("data\\missing.xml", root), Kestrix::FileError);
    EXPECT_EQ(root, nullptr);
    root = reinterpret_cast<XMLNode<char>*>(1);
    EXPECT_THROW(XMLParser().ParseFile("data\\bad.xml", root), Kestrix::FileError);
    EXPECT_EQ(root, nullptr);
}

TEST(XMLParser, DiskFileByFullPath)
{
    TestSupport::TempDir dir;
    // No file manager is set in this test, so the file is reached by its full path alone.
    dir.Write("settings.xml", "<settings lang='en'/>");
    XMLNode<char>* root = nullptr;
    XMLParser().ParseDiskFile(Kestrix::ConvertNarrowToWide(dir.File("settings.xml").c_str()), root);
    std::unique_ptr<XMLNode<char>> owner(root);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->GetAttribute("lang"), "en");
}

TEST(XMLParser, DeepNestingDoesNotExhaustTheStack)
{
    const int depth = 200000;
    std::string text;
    // Each level adds seven characters, three to open and four to close, so eight per level leaves
    // room for the text in the middle and avoids regrowing.
    text.reserve(depth * 8);
    for (int i = 0; i < depth; ++i) text += "<n>";
    text += "deep";
    for (int i = 0; i < depth; ++i) text += "</n>";
    XMLNode<char>* root = ParseText<char>(text);
    ASSERT_NE(root, nullptr);
    const XMLNode<char>* tip = root;
    int levels = 1;
    // The innermost element has a nameless child for its text. Stopping at an empty name keeps
    // that child out of the count, which starts at one for the root.
    while (!tip->children.empty() && tip->GetChildAt(0)->name[0] != 0) {
        tip = tip->GetChildAt(0);
        ++levels;
    }
    EXPECT_EQ(levels, depth);
    EXPECT_STREQ(tip->GetText(), "deep");
    delete root;

    // The wide tree is built and deleted at the same depth, so neither step may recurse there
    // either.
    XMLNode<wchar_t>* wide = ParseText<wchar_t>(text);
    ASSERT_NE(wide, nullptr);
    delete wide;
}
