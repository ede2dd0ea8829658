// Scene scripts without a scene: how files are run (text, precompiled
// companions, byte-order marks), what a script may reach, how errors are
// reported, and how the manager keys, finds and calls its scripts.

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "scenetools/script/LuaScript.h"
#include "scenetools/script/ScenePlayerBindings.h"
#include "scenetools/script/SceneScriptManager.h"
#include "scenetools/script/ScriptBinder.h"
#include "tools/testsupport/engine/AbortText.h"
#include "tools/testsupport/scene/SceneTestWorld.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using GameTools::LuaScript;
using SceneTools::SceneScriptManager;

namespace {

// Writes small scripts into a test world's data folder, runs them through LuaScript or
// SceneScriptManager, and reads back what they left behind. Script and Compile produce the text
// and precompiled files, Global reads a result out of the script's own Lua state, and Errors
// returns what was logged as an error. Constructing a LuaScript already runs its chunks, so files
// must be written before it and the log is examined after it. The world, with its files and log,
// lasts for a whole test, so loops clear the log and overwrite or remove files between cases.
class LuaScriptTest : public ::testing::Test {
protected:
    // Messages logged while the world was set up must not count in tests that compare the whole
    // list of errors.
    LuaScriptTest() { world.ClearLog(); }

    // Writes a script below the data folder; returns the engine's name.
    std::string Script(const std::string& name, const std::string& text) { return world.Write("data/scripts/" + name, text); }

    // A global of the script read as text ("nil" when missing).
    static std::string Global(const LuaScript& script, const char* name) {
        lua_State* state = script.GetState();
        lua_getglobal(state, name);
        // lua_tostring gives null for anything but a string or a number, so a table or a boolean
        // reads as its type name. A number reads as its digits: 42 becomes "42".
        const char* text = lua_tostring(state, -1);
        // The text belongs to Lua, so it is copied before the pop lets go of the value.
        std::string value = text ? text : luaL_typename(state, -1);
        lua_pop(state, 1);
        return value;
    }

    // Compiles `source` with luac5.1 into the data file `name`.
    void Compile(const std::string& name, const std::string& source) {
        // The source is kept outside the scripts folder, so that it does not lie beside the
        // compiled file as its text version.
        world.Write("data/source/compiled.lua", source);
        const std::string root = world.engine.DataPath();
        const std::string command =
            "luac5.1 -o '" + root + "/data/scripts/" + name + "' '" + root + "/data/source/compiled.lua'";
        // Fails when luac5.1 cannot be run or rejects the source. ASSERT needs a function
        // returning void, which is why Compile returns nothing.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    std::vector<std::wstring> Errors() const { return world.Messages(Kestrix::MessageError); }

    std::string ReadData(const std::string& name) const {
        // Binary mode keeps the bytes as they are, which the offsets into precompiled files depend
        // on.
        std::ifstream in(world.engine.DataPath() + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    SceneTests::SceneTestWorld world;
};

TEST_F(LuaScriptTest, ErrorsAreLoggedWithTheScriptFileAndLuasTextCutAtFunctionLineAndAttempt) {
    struct Case {
        const char* include;  // empty: none
        const char* script;
        std::wstring logged;
    };
    const std::string twelve = "function f() return 1 end\n" + std::string(10, '\n') + "missing_global()\n";
    const Case cases[] = {
        // The chunk is named by its own text, so Lua quotes the first line.
        {"", twelve.c_str(),
         L"\nLua script: Error in file \"data/scripts/main.lua\" function function f() return 1 end line 12 attempt "
         L"to call global 'missing_global' (a nil value)!"},
        // Without "attempt" Lua's text follows whole.
        {"", "x = 1\nerror('stopped')\n",
         L"\nLua script: Error in file \"data/scripts/main.lua\" [string \"x = 1...\"]:2: stopped!"},
        // A failing include is reported under the script's own name.
        {"local a = 1\nerror('broken include')\n", "y = 2\n",
         L"\nLua script: Error in file \"data/scripts/main.lua\" [string \"local a = 1...\"]:2: broken include!"},
        {"", "error({})\n", L"\nLua script: Error in file \"data/scripts/main.lua\" (error object is a table value)!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        world.ClearLog();
        std::vector<std::string> includes;
        if (*c.include) includes.push_back(Script("include.lua", c.include));
        // An error while running is logged and the constructor still returns; a script that does
        // not compile is refused with an abort instead.
        LuaScript script(Script("main.lua", c.script), includes, nullptr);
        // Comparing the whole list also shows that the failure was reported once.
        EXPECT_EQ(Errors(), std::vector<std::wstring>{c.logged});
        // The script stays with what it defined, and its stack is empty.
        EXPECT_EQ(lua_gettop(script.GetState()), 0);
    }
}

TEST_F(LuaScriptTest, APrecompiledCompanionRunsInPlaceOfTheTextScript) {
    // Both files set the same global, so its value tells which of the two ran.
    Script("a.lua", "which = 'text'\n");
    Compile("a.luc", "which = 'compiled'\nfunction update() end\n");
    LuaScript script(world.DataName("data/scripts/a.lua"), {}, nullptr);
    EXPECT_EQ(Global(script, "which"), "compiled");
    EXPECT_TRUE(script.HasGlobal("update"));
    // One chunk means that the text was not loaded in addition to the companion.
    ASSERT_EQ(script.GetChunks().size(), 1u);
    EXPECT_TRUE(script.GetChunks()[0]->precompiled);
    EXPECT_TRUE(Errors().empty());

    // The companion's name replaces the file name's extension only.
    EXPECT_EQ(LuaScript::PrecompiledPath("data\\s\\a.lua"), "data\\s\\a.luc");
    // Without an extension "luc" is appended with no dot before it.
    EXPECT_EQ(LuaScript::PrecompiledPath("data\\s\\a"), "data\\s\\aluc");
    // The dot in the folder name "v1.2" is not taken for the start of an extension.
    EXPECT_EQ(LuaScript::PrecompiledPath("data\\v1.2\\a"), "data\\v1.2\\aluc");
}

TEST_F(LuaScriptTest, ACompanionThatDoesNotLoadFallsBackToTheTextWithAWarning) {
    // An empty file, a header cut short, plain text under the compiled name, and a signature
    // followed by rubbish. The second literal ends at its zero byte, which leaves the five bytes
    // up to "Q".
    const std::string bad[] = {std::string(), "\x1bLuaQ\x00\x01", "which = 'text in a luc'", "\x1bLua garbage"};
    for (const std::string& bytes : bad) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        world.ClearLog();
        Script("b.lua", "which = 'text'\n");
        world.Write("data/scripts/b.luc", bytes);
        LuaScript script(world.DataName("data/scripts/b.lua"), {}, nullptr);
        EXPECT_EQ(Global(script, "which"), "text");
        EXPECT_TRUE(world.Logged(Kestrix::MessageWarning, L"precompiled file \"data/scripts/b.luc\" does not load"));
        EXPECT_TRUE(Errors().empty());
    }
}

// A scene whose script does not load runs dead, so when no copy of a script
// or of an include compiles the script is refused with an error (the scene
// ends the program with it), naming the files once.
TEST_F(LuaScriptTest, AScriptNoCopyOfWhichCompilesEndsTheProgramNamingItsFiles) {
    // Null and empty differ here: a null leaves the file out, while the empty string in "both"
    // writes a ".luc" of no bytes.
    const struct {
        const char* label;
        const char* text;  // null: no "broken.lua"
        const char* compiled;  // null: no "broken.luc"
        bool asInclude;
        std::wstring abort;
    } cases[] = {
        {"text alone", "x = = 1\n", nullptr, false,
         L"Lua script: \"data/scripts/broken.lua\" does not compile ([string \"x = = 1...\"]:1: unexpected symbol "
         L"near '=')"},
        {"precompiled alone", nullptr, "\x1bLua garbage", false,
         L"Lua script: precompiled file \"data/scripts/broken.luc\" does not load (not made by this build's Lua)"},
        {"both", "function f(\n", "", false,
         L"Lua script: precompiled file \"data/scripts/broken.luc\" does not load (not made by this build's Lua); "
         L"\"data/scripts/broken.lua\" does not compile ([string \"function f(...\"]:2: <name> or '...' expected "
         L"near '<eof>')"},
        {"an include", "x = = 1\n", nullptr, true,
         L"Lua script: \"data/scripts/broken.lua\" does not compile ([string \"x = = 1...\"]:1: unexpected symbol "
         L"near '=')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        world.ClearLog();
        // The world is shared by the cases, so a file left from the one before could change the
        // message or even run. Removing a file that is not there is no error.
        std::filesystem::remove(world.engine.DataPath() + "/data/scripts/broken.lua");
        std::filesystem::remove(world.engine.DataPath() + "/data/scripts/broken.luc");
        if (c.text) Script("broken.lua", c.text);
        if (c.compiled) world.Write("data/scripts/broken.luc", c.compiled);
        // DataName gives the name without writing anything, so "precompiled alone" can ask for a
        // text that does not exist.
        const std::string broken = world.DataName("data/scripts/broken.lua");
        const std::wstring refused = TestSupport::ErrorText([&] {
            if (c.asInclude)
                LuaScript script(Script("main.lua", "y = 2\n"), {broken}, nullptr);
            else
                LuaScript script(broken, {}, nullptr);
        });
        EXPECT_EQ(refused, c.abort);
        // The refusal itself carries the reasons. No error or warning is logged beside it, not
        // even for the bad companion, because no text took its place.
        EXPECT_TRUE(Errors().empty());
        EXPECT_TRUE(world.Messages(Kestrix::MessageWarning).empty());
    }
}

// Lua does not check precompiled code: a ".luc" is taken only when this
// build's Lua wrote its header, and it loads under the memory limit, so a
// damaged size is refused instead of allocated. Either way the text beside it
// runs, or without one the script is refused.
TEST_F(LuaScriptTest, PrecompiledFilesLoadOnlyWithThisLuasHeaderAndUnderTheMemoryLimit) {
    Script("c.lua", "which = 'text'\n");
    // The second global puts a string of known wording among the chunk's constants, where its
    // bytes can be searched for.
    Compile("c.luc", "which = 'compiled'\nlabel = 'a constant of the chunk'\n");
    const std::string good = ReadData("data/scripts/c.luc");
    // Lua 5.1's header takes 12 bytes: four of signature, then the eight at offsets 4 to 11 that
    // the cases change one by one.
    ASSERT_GT(good.size(), 12u);
    ASSERT_TRUE(LuaScript::HasThisLuaHeader(std::vector<char>(good.begin(), good.end())));
    // In the compiled form a string constant is a type byte, an eight-byte size and then the
    // characters. Counting back from the text, the size fills the bytes from -8 to -1 and the type
    // is at -9.
    const size_t constant = good.find("a constant of the chunk");
    ASSERT_NE(constant, std::string::npos);
    // Works on a copy, so a case differs from the good file in one byte.
    auto changed = [&](size_t at, char value) {
        std::string bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // The first eight cases spoil the header; the others leave it whole, so they must fail while
    // loading. Offset 0x11 is 17, byte 5 of the size that starts at 12, and worth 2^40 there; the
    // flipped bit 0x40 makes that 2^46. The byte at constant - 2 is worth 2^48, so 0x7f asks for
    // more still.
    const std::pair<const char*, std::string> cases[] = {
        {"another version", changed(4, '\x52')},
        {"another format", changed(5, '\x01')},
        {"another byte order", changed(6, '\x00')},
        {"another size of int", changed(7, '\x08')},
        {"another size of size_t", changed(8, '\x04')},
        {"another size of instruction", changed(9, '\x08')},
        {"another size of number", changed(10, '\x04')},
        {"integral numbers", changed(11, '\x01')},
        // The first size of the chunk: 64 TiB asked for its source name.
        {"a bit flipped at 0x11", changed(0x11, static_cast<char>(good[0x11] ^ 0x40))},
        {"a constant's size damaged", changed(constant - 2, '\x7f')},
        {"a constant of no type", changed(constant - 9, '\x09')},
        {"cut in its constants", good.substr(0, constant + 4)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        world.ClearLog();
        world.Write("data/scripts/c.luc", bytes);
        LuaScript withText(world.DataName("data/scripts/c.lua"), {}, nullptr);
        EXPECT_EQ(Global(withText, "which"), "text");
        EXPECT_TRUE(world.Logged(Kestrix::MessageWarning, L"precompiled file \"data/scripts/c.luc\" does not load"));
        EXPECT_TRUE(Errors().empty());

        // No "alone.lua" is written, so there is no text to fall back on and the same bytes lead
        // to a refusal.
        world.Write("data/scripts/alone.luc", bytes);
        const std::wstring refused =
            TestSupport::ErrorText([&] { LuaScript alone(world.DataName("data/scripts/alone.lua"), {}, nullptr); });
        // A result of 0 means that the message starts with this text. The reason in the brackets
        // is left open, since it can differ between the cases.
        EXPECT_EQ(refused.find(L"Lua script: precompiled file \"data/scripts/alone.luc\" does not load ("), 0u)
            << Kestrix::ToNarrow(refused);
    }
    // Whole, it runs in place of the text.
    world.ClearLog();
    // The same bytes undamaged are accepted, so the refusals above came from the changes and not
    // from the file as compiled.
    world.Write("data/scripts/c.luc", good);
    LuaScript script(world.DataName("data/scripts/c.lua"), {}, nullptr);
    EXPECT_EQ(Global(script, "which"), "compiled");
    EXPECT_EQ(Global(script, "label"), "a constant of the chunk");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(LuaScriptTest, TextScriptsAreReadThroughTheirByteOrderMark) {
    // The lengths are given because the text contains zero bytes, at which a plain literal would
    // end. Ten characters of two bytes make the 20.
    const std::string utf16 = std::string("\xff\xfe", 2) + std::string("w\0h\0i\0c\0h\0=\0'\0\xe9\0'\0\n\0", 20);
    const std::pair<std::string, const char*> cases[] = {
        {"which = '\xe9'\n", "ANSI"},
        {"\xef\xbb\xbfwhich = '\xc3\xa9'\n", "UTF-8"},
        {utf16, "UTF-16"},
    };
    for (const auto& [bytes, encoding] : cases) {
        SCOPED_TRACE(encoding);
        LuaScript script(Script("marked.lua", bytes), {}, nullptr);
        // The same letter is E9 in the ANSI file, C3 A9 in UTF-8 and E9 00 in UTF-16; the script
        // sees the single byte E9 in all three cases.
        EXPECT_EQ(Global(script, "which"), "\xe9");
        EXPECT_TRUE(Errors().empty());
    }
}

TEST_F(LuaScriptTest, ScriptsReachNoFilesProcessOrBytecode) {
    // The script can still make bytecode with string.dump, so it tries to load some in both ways:
    // as a string through loadstring and through a reader function given to load. The flag makes
    // that reader hand the chunk over once and then return nil, which marks the end. The pieces
    // table ends the same way, as table.remove gives nil once it is empty.
    LuaScript script(Script("sandbox.lua",
                            "kinds = ''\n"
                            "for _, name in ipairs({'os', 'io', 'package', 'debug', 'dofile', 'loadfile', 'require', 'tolua',\n"
                            "                       'string', 'table', 'math', 'loadstring', 'load'}) do\n"
                            "  kinds = kinds .. name .. '=' .. type(_G[name]) .. ' '\n"
                            "end\n"
                            "local dumped = string.dump(function() return 7 end)\n"
                            "local f, why = loadstring(dumped)\n"
                            "binary = tostring(f) .. ' ' .. why\n"
                            "local given = false\n"
                            "local g, reason = load(function() if given then return nil end given = true "
                            "return dumped end)\n"
                            "reader = tostring(g) .. ' ' .. reason\n"
                            "text = loadstring('return 6 * 7')()\n"
                            "local pieces = {'return ', '40 + 2'}\n"
                            "read = load(function() return table.remove(pieces, 1) end)()\n"),
                     {}, nullptr);
    EXPECT_EQ(Global(script, "kinds"),
              "os=nil io=nil package=nil debug=nil dofile=nil loadfile=nil require=nil tolua=nil string=table table=table "
              "math=table loadstring=function load=function ");
    // Both loaders return nil and a message instead of raising an error, so the script runs on to
    // its end.
    EXPECT_EQ(Global(script, "binary"), "nil binary chunks are not accepted");
    EXPECT_EQ(Global(script, "reader"), "nil binary chunks are not accepted");
    // Text still loads through both functions, whole or in pieces.
    EXPECT_EQ(Global(script, "text"), "42");
    EXPECT_EQ(Global(script, "read"), "42");
    EXPECT_TRUE(Errors().empty());
}

// Registers a global of its own and notes whether the scene player's
// bindings were there before it.
class SevenBinder : public SceneTools::ScriptBinder {
public:
    void Bind(lua_State* state) override {
        // Looked up before anything is registered, and popped again so that the stack is left as
        // it was found.
        lua_getglobal(state, "SceneTools");
        sawBindings = lua_istable(state, -1);
        lua_pop(state, 1);
        // A lambda without captures converts to the plain function pointer Lua wants; the 1 it
        // returns is the number of results on the stack.
        lua_pushcfunction(state, [](lua_State* s) {
            lua_pushinteger(s, 7);
            return 1;
        });
        lua_setglobal(state, "seven");
    }
    bool sawBindings = false;
};

TEST_F(LuaScriptTest, ABinderAddsToTheStateAfterTheSceneBindingsAndBeforeTheScriptRuns) {
    SevenBinder binder;
    // The script calls seven() while it is being run, so the global has to exist by then: 7 * 6
    // gives the 42 below.
    LuaScript script(Script("bound.lua", "answer = seven() * 6\n"), {}, &binder);
    EXPECT_TRUE(binder.sawBindings);
    EXPECT_EQ(Global(script, "answer"), "42");
    EXPECT_TRUE(script.HasGlobal("seven"));
}

TEST_F(LuaScriptTest, GlobalNamesAreTakenOnceAfterTheScriptRan) {
    SceneScriptManager manager(nullptr);
    // The keys cover the awkward cases: the number 5 is found as "5", while a table and a boolean
    // as keys must not upset the listing. Setting _G to nil removes that one name and not the
    // globals, so the names have to be found without it.
    manager.LoadScript({Script("lib.lua", "from_include = 1\n")},
                       Script("globals.lua",
                              "plain = 'not a function'\n"
                              "function later() function defined_later() end end\n"
                              "_G[5] = true\n"
                              "_G[{}] = 1\n"
                              "_G[true] = 1\n"
                              "_G = nil\n"),
                       nullptr);
    // HasFunction answers for a global of whatever type; being callable is not checked until the
    // call.
    EXPECT_TRUE(manager.HasFunction("plain"));
    EXPECT_TRUE(manager.HasFunction("from_include"));
    EXPECT_TRUE(manager.HasFunction("5"));
    EXPECT_TRUE(manager.HasFunction("later"));
    EXPECT_TRUE(manager.HasFunction("SceneTools"));
    manager.CallFunction("later");
    // The call did define the function in the state, but the names had been taken when the script
    // was loaded.
    EXPECT_FALSE(manager.HasFunction("defined_later"));
    // Calling what is not a function is an error like any other.
    manager.CallFunction("plain");
    EXPECT_EQ(Errors().size(), 1u);
}

// The player a function is called with is the binding's own box for that
// address, whichever player the call before had.
TEST_F(LuaScriptTest, EachCallGetsItsPlayersOwnBoxWhateverTheCallBeforeHad) {
    // Storing nil would add no element, and later calls would move up a place. With false in its
    // stead, element i + 1 belongs to call i.
    LuaScript script(Script("players.lua", "seen = {}\nfunction take(scene) seen[#seen + 1] = scene or false end\n"),
                     {}, nullptr);
    // The two numbers serve as distinct addresses and nothing more; the script stores what it is
    // given and uses no member of it.
    int storage[2] = {};
    auto* first = reinterpret_cast<SceneTools::ScenePlayer*>(&storage[0]);
    auto* second = reinterpret_cast<SceneTools::ScenePlayer*>(&storage[1]);
    // Covers the same player twice running, a change of player, a null in between and the return
    // of both earlier players.
    const std::vector<SceneTools::ScenePlayer*> calls = {first, first, second, nullptr, first, second};
    for (SceneTools::ScenePlayer* player : calls) script.CallFunction("take", player);
    EXPECT_TRUE(Errors().empty());

    lua_State* state = script.GetState();
    lua_getglobal(state, "seen");
    ASSERT_EQ(lua_objlen(state, -1), calls.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        lua_rawgeti(state, -1, static_cast<int>(i + 1));
        if (calls[i]) {
            // Pushing the same address again must give the very object the script stored.
            // lua_rawequal compares identity and ignores metamethods, so an equal-looking second
            // box would not pass.
            SceneTools::PushScenePlayer(state, calls[i]);
            EXPECT_TRUE(lua_rawequal(state, -1, -2)) << "call " << i;
            lua_pop(state, 1);
        } else {
            EXPECT_TRUE(lua_isboolean(state, -1) && !lua_toboolean(state, -1)) << "call " << i;
        }
        // Leaves the "seen" table on top again, where the next lua_rawgeti expects it.
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
}

TEST_F(LuaScriptTest, TheManagerKeysScriptsByFileNameAndCallsThemInKeyOrder) {
    EXPECT_EQ(SceneScriptManager::ScriptKey("data\\scenes\\a.lua"), "a.lua");
    // With a forward slash in the name the cut is made there, and a backslash after it stays in
    // the key.
    EXPECT_EQ(SceneScriptManager::ScriptKey("data/scenes\\b.lua"), "scenes\\b.lua");
    EXPECT_EQ(SceneScriptManager::ScriptKey("c.lua"), "c.lua");

    SceneScriptManager manager(nullptr);
    // An empty script name adds no script and raises no error.
    manager.LoadScript({}, "", nullptr);
    EXPECT_TRUE(manager.GetScripts().empty());
    const std::string body = "function hello() Write('%s') end\n";
    auto text = [&](const char* name) {
        std::string out = body;
        return out.replace(out.find("%s"), 2, name);
    };
    manager.LoadScript({}, Script("one/c.lua", text("c")), nullptr);
    // Would log an error if it were called, so the empty error list further down shows that its
    // replacement took over fully.
    manager.LoadScript({}, Script("one/b.lua", "function hello() error('first b') end\n"), nullptr);
    // Same file name in another folder: the later script takes the key.
    manager.LoadScript({}, Script("two/b.lua", text("b")), nullptr);
    // Has no hello function, and must be passed over by that call without an error.
    manager.LoadScript({}, Script("two/d.lua", "function other() end\n"), nullptr);
    // Four scripts were loaded, but the two named "b.lua" share a key, which leaves b, c and d.
    ASSERT_EQ(manager.GetScripts().size(), 3u);
    EXPECT_EQ(manager.GetScripts().at("b.lua")->GetFileName(), world.DataName("data/scripts/two/b.lua"));

    world.ClearLog();
    manager.CallFunction("hello");
    // c was loaded before b, yet b writes first: the order comes from the keys and not from
    // loading.
    EXPECT_EQ(world.Messages(Kestrix::MessagePlain), (std::vector<std::wstring>{L"b", L"c"}));
    // A function that no script defines is no error either.
    manager.CallFunction("nobody");
    EXPECT_TRUE(Errors().empty());

    // Each state counts its whole kilobytes.
    const int32_t used = manager.GetMemoryUsed();
    EXPECT_GT(used, 3 * 1024);
    EXPECT_EQ(used % 1024, 0);
}

TEST_F(LuaScriptTest, AFailingCallIsReportedPoppedAndTheNextScriptStillRuns) {
    SceneScriptManager manager(nullptr);
    // Indexing nil raises an error on each call. The key "a.lua" comes before "b.lua", so the
    // failing script runs ahead of the good one.
    manager.LoadScript({}, Script("a.lua", "function update() local x = nil; return x.field end\n"), nullptr);
    manager.LoadScript({}, Script("b.lua", "count = 0\nfunction update() count = count + 1 end\n"), nullptr);
    lua_State* failing = manager.GetScripts().at("a.lua")->GetState();
    const int before = lua_gettop(failing);
    // Many frames make a leak plain: one value left per failed call would raise the stack by 1000.
    for (int frame = 0; frame < 1000; ++frame) manager.CallFunction("update");
    EXPECT_EQ(lua_gettop(failing), before);
    // Repeated failures are each reported, not just the first.
    EXPECT_EQ(Errors().size(), 1000u);
    EXPECT_EQ(Global(*manager.GetScripts().at("b.lua"), "count"), "1000");
}

TEST_F(LuaScriptTest, AScriptThatCannotBeReadEndsTheProgram) {
    // Neither the text nor a companion exists, so there is nothing to run and the constructor
    // throws.
    EXPECT_THROW(LuaScript(world.DataName("data/scripts/missing.lua"), {}, nullptr), Kestrix::FatalError);
    EXPECT_TRUE(world.Logged(Kestrix::MessageFatal, L"PROGRAM ABORTING: "));
}

}  // namespace
