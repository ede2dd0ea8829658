#pragma once
// The table every script binder fills: one row per Lua function with its
// argument signature, registered through tolua++ as a class of a module (rows
// with an operation) or as globals (rows without). The table owns what all
// binders share: the argument tests and their error texts, the fallback from
// an overload to the earlier row of the same name, handing text arguments
// back as extra results, and the guarded call that catches a C++ error inside
// the binding and raises it in Lua only after the catch block has ended.

#include "engine/core/Error.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

struct lua_State;

namespace SceneTools {

// Thrown by a row when a script handed it an argument it cannot use: the call
// fails as a script error (logged by whoever called the script, which goes
// on) rather than as an engine error.
class ScriptArgumentError : public Kestrix::Error {
public:
    using Error::Error;
};

// What a row sees of one call: its arguments, counted from 1 after self, its
// object, and the results it pushes. Lua errors jump over the frames that
// hold it, so it has nothing to destroy.
class ScriptCall {
public:
    ScriptCall(lua_State* state, int firstArgument, void* self) : state_(state), first_(firstArgument), self_(self) {}

    std::string Text(int argument) const;
    // The same text in a buffer kept for the purpose, for a name that is only
    // looked up: a script asking for variables every frame costs no
    // allocation however long their names. Each argument has a buffer of its
    // own, so a row may hold two names at once; valid until the next Name of
    // the same argument.
    const std::string& Name(int argument) const;
    // The argument's text where Lua keeps it, valid while the call runs (a
    // number is made text in its slot; null for anything else). Lua keeps
    // one copy of each text, so while a text lives its address names it.
    const char* TextData(int argument, size_t& length) const;
    // A Lua number as a float, clamped to the float range.
    float Number(int argument) const;
    // A Lua number truncated to a 32-bit integer, clamped to its range.
    int32_t Integer(int argument) const;
    // Lua's truth: false for nil and false.
    bool Boolean(int argument) const;
    // The row's object: the class's instance (self) for a class row, the
    // context given at registration for a global one.
    template <class T>
    T* Self() const {
        return static_cast<T*>(self_);
    }

    // Each pushes one result and returns 1, so a row can end with
    // `return call.Push(...)`.
    int Push(bool value) const;
    int Push(float value) const;
    int Push(const std::string& text) const;
    // A pointer would otherwise be taken for a bool.
    int Push(const char* text) const = delete;

    lua_State* State() const { return state_; }

private:
    lua_State* state_;
    int first_;
    void* self_;
};

// One Lua function. `arguments` has a letter per argument after self: 's'
// text, 'n' number, 'i' integer, 'b' boolean (nil taken for false). `operation` names the function in the
// invalid-self error and makes the row a class function; null makes it a
// global without self.
struct ScriptBinding {
    const char* luaName;
    const char* operation;
    const char* arguments;
    // Pushes the function's own results and returns their count; the text
    // arguments are handed back after them by the table.
    int (*run)(ScriptCall& call);
};

// A class's rows in registration order; a later row with the Lua name of an
// earlier one replaces it in the class table and falls back to it when its
// own argument list does not match.
// A table of globals alone has no class: null module, class and usertype.
struct ScriptBindingTable {
    const char* module;
    const char* className;
    const char* userType;
    const ScriptBinding* rows;
    size_t count;
};

// Registers the usertype, the global rows, then the module with the class
// and its rows. Global rows get `context` as their object. The table must
// outlive the state.
void RegisterScriptBindings(lua_State* state, const ScriptBindingTable& table, void* context = nullptr);
void PushScriptObject(lua_State* state, const ScriptBindingTable& table, void* object);
// A C++ error thrown under a binding is kept while Lua unwinds (it must not
// cross Lua's C frames); whoever made the protected call takes it afterwards
// and rethrows it. Null when there is none.
std::exception_ptr TakePendingScriptError(lua_State* state);

}  // namespace SceneTools
