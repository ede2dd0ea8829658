/*
 * Checks the path helpers against tables of input and expected text: extensions, file and folder
 * parts, relative paths resolved against a base file, and the step from backslashed data paths to
 * native ones. Narrow and wide forms are both exercised, partly on the same cases. Output strings
 * often start as "stale" or "kept", which shows whether a call replaces them or leaves them alone.
 * The last test works on the running machine instead of plain text, and puts the environment
 * variable it changes back at its end.
 */
#include "engine/core/PathUtils.h"
#include "engine/core/SystemUtils.h"

#include "platform/system/System.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Kestrix;

TEST(PathUtils, Extensions) {
    struct Case {
        const wchar_t* path;
        const wchar_t* extension;
    };
    // A dot counts only behind the last separator of either kind, so "dir.old\file" has no
    // extension. Of several dots the last one wins, which gives "gz" for "a.tar.gz".
    const Case cases[] = {{L"a.b", L"b"}, {L"a", L""}, {L"dir.old\\file", L""}, {L"dir.old/file", L""},
                          {L"x\\a.tar.gz", L"gz"}, {L"a.", L""}};
    for (const Case& c : cases) EXPECT_EQ(GetExtension(c.path), c.extension) << c.path;

    struct Change {
        const char* path;
        const char* extension;
        const char* result;
    };
    // The new extension is passed without its dot. An empty one takes the old dot away too, while
    // a name ending in a bare dot gets no second one: "a." with "tga" is "a.tga".
    const Change changes[] = {{"a.b", "png", "a.png"}, {"a.b", "", "a"},   {"a", "png", "a.png"},
                              {"a", "", "a"},          {"d.x\\f", "png", "d.x\\f.png"}, {"a.", "tga", "a.tga"}};
    for (const Change& c : changes) {
        std::string path = c.path;
        ChangeExtension(c.extension, path);
        EXPECT_EQ(path, c.result) << c.path << " + " << c.extension;
        // Widening char by char is enough because the table is plain ASCII. The wide function then
        // has to give the same text as the narrow one.
        std::wstring wide(path.begin(), path.end());
        std::wstring original(c.path, c.path + std::char_traits<char>::length(c.path));
        std::wstring extension(c.extension, c.extension + std::char_traits<char>::length(c.extension));
        ChangeExtensionWide(extension, original);
        EXPECT_EQ(original, wide);
    }

    std::wstring p = L"data\\a.xml";
    EXPECT_TRUE(RemoveExtension(p));
    EXPECT_EQ(p, L"data\\a");
    EXPECT_FALSE(RemoveExtension(p));
    // A bare trailing dot is not an extension to remove, so the name stays whole and the result is
    // false.
    p = L"name.";
    EXPECT_FALSE(RemoveExtension(p));
    EXPECT_EQ(p, L"name.");
}

TEST(PathUtils, FileAndFolderParts) {
    EXPECT_EQ(GetFileName(L"data\\scenes\\a.xml"), L"a.xml");
    EXPECT_EQ(GetFileName(L"a.xml"), L"a.xml");
    EXPECT_EQ(GetFileName(L"/home/u/x.log"), L"x.log");
    EXPECT_EQ(GetFolder(L"data\\scenes\\a.xml"), L"data\\scenes");
    EXPECT_EQ(GetFolder(L"a.xml"), L"");
    // A path without a folder has to empty the output, or the "data" of the first call would still
    // be there after the second.
    std::string folder = "stale";
    GetFolderChars(folder, "data\\x.png");
    EXPECT_EQ(folder, "data");
    GetFolderChars(folder, "x.png");
    EXPECT_EQ(folder, "");
}

TEST(PathUtils, ResolveRelativePath) {
    struct Case {
        const char* base;
        const char* relative;
        const char* expected;
    };
    // The base names a file, so its last part goes before the steps apply: "data\scenes\intro.xml"
    // with "..\common\panel.xml" starts in "data\scenes", climbs to "data" and ends at
    // "data\common\panel.xml". A leading backslash drops the base and is itself not kept. A base
    // without a folder still puts a separator in front, hence "\b.xml".
    const Case cases[] = {
        {"data\\scenes\\intro.xml", "\\data\\x.xml", "data\\x.xml"},
        {"data\\scenes\\intro.xml", "a\\..\\b.xml", "data\\scenes\\b.xml"},
        {"data\\scenes\\intro.xml", "..\\common\\panel.xml", "data\\common\\panel.xml"},
        // A first-level step stays.
        {"data\\scenes\\intro.xml", "..\\..\\x.xml", "data\\..\\x.xml"},
        {"intro.xml", "b.xml", "\\b.xml"},
        {"x.xml", "a\\..\\b", "\\b"},
        // A final step leaves the parent folder.
        {"data\\scenes\\intro.xml", "a\\..", "data\\scenes"},
    };
    for (const Case& c : cases) {
        std::string out = "stale";
        ResolveRelativePath(c.base, c.relative, out);
        EXPECT_EQ(out, c.expected) << c.base << " + " << c.relative;
    }
    // An empty relative path writes nothing, so a caller that reuses a string keeps its former
    // content.
    std::string out = "kept";
    ResolveRelativePath("data\\a.xml", "", out);
    EXPECT_EQ(out, "kept");

    struct WideCase {
        const wchar_t* base;
        const wchar_t* relative;
        const wchar_t* expected;
    };
    const WideCase wideCases[] = {
        {L"data\\scenes\\intro.xml", L"..\\common\\panel.xml", L"data\\common\\panel.xml"},
        {L"data\\scenes\\intro.xml", L"\\data\\x.xml", L"data\\x.xml"},
        {L"x\\y.xml", L"..\\y", L"y"},
        {L"a\\b\\c.xml", L"..", L"a"},
        {L"intro.xml", L"b.xml", L"\\b.xml"},
    };
    for (const WideCase& c : wideCases) {
        std::wstring wout = L"stale";
        // The wide form takes the relative path first and the base last, the reverse of the narrow
        // one.
        ResolveRelativePathWide(c.relative, wout, c.base);
        EXPECT_EQ(wout, c.expected) << c.relative;
    }
}

TEST(PathUtils, NativePaths) {
    EXPECT_TRUE(IsAbsolutePath(L"\\\\server\\x"));
    EXPECT_TRUE(IsAbsolutePath(L"C:\\x"));
    EXPECT_TRUE(IsAbsolutePath(L"/home/u"));
    // A single leading backslash means the data root, and DataPathToNative below still puts such a
    // path under its root folder.
    EXPECT_FALSE(IsAbsolutePath(L"\\data\\x"));
    EXPECT_FALSE(IsAbsolutePath(L"data"));
    EXPECT_FALSE(IsAbsolutePath(L""));

    EXPECT_EQ(ToNativePath(L"data\\caf\u00E9\\a.xml"), "data/caf\xC3\xA9/a.xml");
    // Shown paths keep the text as it is but for the separators; a narrow
    // path is code page 1252, as everywhere else in data.
    EXPECT_EQ(ShownPath(L"data\\caf\u00E9/a.xml"), L"data/caf\u00E9/a.xml");
    EXPECT_EQ(ShownPath(std::string("data\\caf\xE9\\a.xml")), L"data/caf\u00E9/a.xml");
    // The narrow form changes separators only: the byte E9 stays one byte and is not turned into
    // UTF-8.
    EXPECT_EQ(ShownPathChars("\\data\\caf\xE9\\"), "/data/caf\xE9/");
    struct Case {
        const wchar_t* root;
        const wchar_t* path;
        const char* expected;
    };
    // Root and path are joined by exactly one slash, whichever side brings its own. An absolute
    // path replaces the root, and an empty path gives the root without a slash behind it.
    const Case cases[] = {
        {L"/opt/game", L"data\\a.xml", "/opt/game/data/a.xml"},
        {L"/opt/game/", L"\\data\\a.xml", "/opt/game/data/a.xml"},
        {L"/opt/game", L"/tmp/x", "/tmp/x"},
        {L"", L"data\\a.xml", "data/a.xml"},
        {L"/", L"data", "/data"},
        {L"/opt/game", L"", "/opt/game"},
    };
    for (const Case& c : cases) EXPECT_EQ(DataPathToNative(c.root, c.path), c.expected) << c.path;
    EXPECT_EQ(DataPathToNative(L"/r", std::string("d\\\xE9.png")), "/r/d/\xC3\xA9.png");
}

TEST(PathUtils, PlainFileNamesStayInsideTheirFolder) {
    // Dots are refused when they are the whole name, as "." and "..", but "a..b" is an ordinary
    // name.
    for (const char* plain : {"room", "ho_kitchen.v2", "a..b", "x y"}) EXPECT_TRUE(IsPlainFileName(plain)) << plain;
    // The last entry needs its explicit length of 3; without it the string would end at the zero
    // and test only "a".
    for (const std::string& escaping : {std::string(), std::string("."), std::string(".."), std::string("a\\b"),
                                        std::string("../x"), std::string("C:x"), std::string("/etc"),
                                        std::string("a\0b", 3)})
        EXPECT_FALSE(IsPlainFileName(escaping)) << escaping;
}

TEST(SystemUtils, MachineFolders) {
    TestSupport::TempDir dir;
    const std::string exe = Platform::ExecutablePath();
    std::wstring exeFolder = GetExecutableFolder();
    EXPECT_FALSE(exeFolder.empty());
    EXPECT_EQ(ToNativePath(exeFolder), exe.substr(0, exe.rfind('/')));

    // The application-data folder is created when missing.
    const char* old = std::getenv("XDG_DATA_HOME");
    // The text is copied because setenv may invalidate what getenv returned; afterwards `old` only
    // tells whether the variable was set.
    std::string saved = old ? old : "";
    // Neither "new" nor "data" exists yet, so the call has to create two levels.
    setenv("XDG_DATA_HOME", (dir.Path() + "/new/data").c_str(), 1);
    EXPECT_EQ(ToNativePath(GetAppDataFolder()), dir.Path() + "/new/data");
    EXPECT_TRUE(Platform::FolderExists(dir.Path() + "/new/data"));
    // A variable that was unset is removed again, since an empty one is not the same state for
    // later tests.
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}
