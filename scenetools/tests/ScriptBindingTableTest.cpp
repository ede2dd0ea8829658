// The binding table as a game's binder uses it, apart from the scene
// player's rows: a class of its own beside globals with a context, overloads
// that fall back, texts handed back, and which errors a script may catch.

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "scenetools/script/LuaScript.h"
#include "scenetools/script/ScriptBinder.h"
#include "scenetools/script/ScriptBindingTable.h"
#include "tools/testsupport/scene/SceneTestWorld.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

using GameTools::LuaScript;
using SceneTools::ScriptBinding;
using SceneTools::ScriptBindingTable;
using SceneTools::ScriptCall;

namespace {

struct Counter {
    int value = 0;
};

struct Journal {
    std::vector<std::string> lines;
};

const ScriptBinding kCounterRows[] = {
    {"note", nullptr, "s",
     [](ScriptCall& c) {
         c.Self<Journal>()->lines.push_back(c.Text(1));
         return 0;
     }},
    // Two names held at once, as a row comparing two variables does.
    {"note_names", nullptr, "ss",
     [](ScriptCall& c) {
         const std::string& first = c.Name(1);
         const std::string& second = c.Name(2);
         c.Self<Journal>()->lines.push_back(first + " " + second);
         return 0;
     }},
    // Adds the number a text names. A number would pass as a text too, so
    // the number's row comes after it and falls back to it for a text.
    {"add", "AddNamed", "s",
     [](ScriptCall& c) -> int {
         if (c.Text(1) != "two")
             throw SceneTools::ScriptArgumentError(L"no number is called '" + Kestrix::FromUtf8(c.Text(1)) + L"'");
         c.Self<Counter>()->value += 2;
         return c.Push(true);
     }},
    {"add", "Add", "i",
     [](ScriptCall& c) {
         c.Self<Counter>()->value += c.Integer(1);
         return c.Push(static_cast<float>(c.Self<Counter>()->value));
     }},
    {"fail", "Fail", "", [](ScriptCall&) -> int { throw Kestrix::Error(L"the counter broke"); }},
};

const ScriptBindingTable kCounterTable = {"Tests", "Counter", "Tests::Counter", kCounterRows,
                                          sizeof(kCounterRows) / sizeof(kCounterRows[0])};

class CounterBinder : public SceneTools::ScriptBinder {
public:
    void Bind(lua_State* state) override {
        SceneTools::RegisterScriptBindings(state, kCounterTable, &journal);
        SceneTools::PushScriptObject(state, kCounterTable, &counter);
        lua_setglobal(state, "counter");
    }

    Counter counter;
    Journal journal;
};

class ScriptBindingTableTest : public ::testing::Test {
protected:
    ScriptBindingTableTest() { world.ClearLog(); }

    std::unique_ptr<LuaScript> Run(const std::string& text) {
        return std::make_unique<LuaScript>(world.Write("data/scripts/main.lua", text), std::vector<std::string>{},
                                           &binder);
    }

    CounterBinder binder;
    SceneTests::SceneTestWorld world;
};

TEST_F(ScriptBindingTableTest, ABindersClassAndGlobalsReachTheirObjectsAndOverloadsFallBack) {
    auto script = Run(
        "a, b = counter:add(3)\n"
        "c, d = counter:add('two')\n"
        "note('seen ' .. tostring(a) .. ' ' .. tostring(b) .. ' ' .. tostring(c) .. ' ' .. d)\n");
    EXPECT_EQ(world.Messages(Kestrix::MessageError), std::vector<std::wstring>{});
    EXPECT_EQ(binder.counter.value, 5);
    EXPECT_EQ(binder.journal.lines, std::vector<std::string>{"seen 3 nil true two"});
}

TEST_F(ScriptBindingTableTest, ARowHoldsTwoNamesAtOnce) {
    auto script = Run("note_names('first_variable', 'second')\n");
    EXPECT_EQ(world.Messages(Kestrix::MessageError), std::vector<std::wstring>{});
    EXPECT_EQ(binder.journal.lines, std::vector<std::string>{"first_variable second"});
}

TEST_F(ScriptBindingTableTest, AnArgumentErrorIsAScriptErrorAndAnEngineErrorEndsTheCall) {
    // A script may catch the argument error; uncaught, it is logged like any
    // other script error and the script goes on.
    auto script = Run(
        "ok, text = pcall(counter.add, counter, 'seven')\n"
        "note(tostring(ok) .. ': ' .. text)\n"
        "function go() counter:add('nine') end\n"
        "function broken() pcall(counter.fail, counter) end\n");
    EXPECT_EQ(binder.journal.lines,
              std::vector<std::string>{"false: error in function 'add': no number is called 'seven'"});
    script->CallFunction("go", nullptr);
    const std::vector<std::wstring> errors = world.Messages(Kestrix::MessageError);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(L"error in function 'add': no number is called 'nine'"), std::wstring::npos);
    // An engine error is not the script's to catch.
    EXPECT_THROW(script->CallFunction("broken", nullptr), Kestrix::Error);
    EXPECT_EQ(lua_gettop(script->GetState()), 0);
}

TEST_F(ScriptBindingTableTest, AMethodTakesOnlyAnObjectOfItsClassAsSelf) {
    // A table, a number, nil and a userdata of another kind each fail the
    // call as the script's own error; the counter itself passes.
    auto script = Run(
        "local results = {}\n"
        "for _, self in ipairs({ {}, 7, false, newproxy(true), counter }) do\n"
        "  results[#results + 1] = tostring((pcall(counter.add, self, 1)))\n"
        "end\n"
        "note(table.concat(results, ' '))\n"
        "note(tostring((pcall(counter.add))))\n");
    EXPECT_EQ(world.Messages(Kestrix::MessageError), std::vector<std::wstring>{});
    EXPECT_EQ(binder.journal.lines, (std::vector<std::string>{"false false false false true", "false"}));
    EXPECT_EQ(binder.counter.value, 1);
}

}  // namespace

TEST_F(ScriptBindingTableTest, TextsAreHandedBackHoweverTheyCame) {
    // A text as it is, a number as its text, nil as the empty text; an
    // argument beyond the row's fails the call before it runs.
    auto script = Run(
        "a = note('plain')\n"
        "b = note(12)\n"
        "c = note(nil)\n"
        "ok = pcall(note, 'x', 'extra')\n"
        "d, e = counter:add(2)\n"
        "note(a .. '|' .. b .. '|' .. c .. '|' .. tostring(ok) .. '|' .. tostring(d) .. '|' .. tostring(e))\n");
    EXPECT_EQ(world.Messages(Kestrix::MessageError), std::vector<std::wstring>{});
    EXPECT_EQ(binder.journal.lines, (std::vector<std::string>{"plain", "12", "", "plain|12||false|2|nil"}));
}
