#include "scenetools/script/ScriptBindingTable.h"

#include <tolua++.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <new>

namespace SceneTools {

namespace {

// The record's key in the registry: the address of this object, which
// Lua finds without making or hashing a text as a named key would cost at
// every script call.
const char kPendingErrorKey = 0;

void PushPendingErrorKey(lua_State* state) {
    lua_pushlightuserdata(state, const_cast<char*>(&kPendingErrorKey));
}

// Kept in the state's registry as a full userdata, so it dies with the state.
struct PendingError {
    std::exception_ptr error;
    char message[256] = {};
};

int FirstArgument(const ScriptBinding& row) { return row.operation ? 2 : 1; }

// The row registered under the same Lua name before this one, if any.
const ScriptBinding* Earlier(const ScriptBindingTable& table, const ScriptBinding& row) {
    const ScriptBinding* found = nullptr;
    for (const ScriptBinding* earlier = table.rows; earlier != &row; ++earlier)
        if (std::strcmp(earlier->luaName, row.luaName) == 0) found = earlier;
    return found;
}

// The object of an operation: the class's own metatable (the closure's second
// upvalue) passes at once, anything else takes tolua++'s test, which looks
// the type up by name and walks the bases.
bool IsSelf(lua_State* state, const ScriptBindingTable& table, tolua_Error* error) {
    if (lua_type(state, 1) == LUA_TUSERDATA && lua_getmetatable(state, 1)) {
        const bool exact = lua_rawequal(state, -1, lua_upvalueindex(2)) != 0;
        lua_pop(state, 1);
        if (exact) return true;
    }
    return tolua_isusertype(state, 1, table.userType, 0, error) != 0;
}

// The plain cases (a text that is a text, no argument beyond the last) are
// told by their type alone; anything else goes through tolua++'s tests,
// which also fill in the error.
bool ArgumentsMatch(lua_State* state, const ScriptBindingTable& table, const ScriptBinding& row, tolua_Error* error) {
    if (row.operation && !IsSelf(state, table, error)) return false;
    int index = FirstArgument(row);
    for (const char* kind = row.arguments; *kind; ++kind, ++index) {
        if (*kind == 's' && lua_type(state, index) == LUA_TSTRING) continue;
        const bool ok = *kind == 's'   ? tolua_iscppstring(state, index, 0, error)
                        : *kind == 'b' ? tolua_isboolean(state, index, 0, error)
                                       : tolua_isnumber(state, index, 0, error);
        if (!ok) return false;
    }
    return lua_gettop(state) < index || tolua_isnoobj(state, index, error) != 0;
}

PendingError* GetPendingError(lua_State* state) {
    PushPendingErrorKey(state);
    lua_rawget(state, LUA_REGISTRYINDEX);
    auto* pending = static_cast<PendingError*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    return pending;
}

int DestroyPendingError(lua_State* state) {
    static_cast<PendingError*>(lua_touserdata(state, 1))->~PendingError();
    return 0;
}

void CreatePendingError(lua_State* state) {
    if (GetPendingError(state)) return;
    new (lua_newuserdata(state, sizeof(PendingError))) PendingError();
    lua_newtable(state);
    lua_pushcfunction(state, DestroyPendingError);
    lua_setfield(state, -2, "__gc");
    lua_setmetatable(state, -2);
    PushPendingErrorKey(state);
    lua_insert(state, -2);
    lua_rawset(state, LUA_REGISTRYINDEX);
}

enum class Outcome { Done, ArgumentError, EngineError };

// Runs the row's C++ side. An argument error's text goes to `message`; any
// other error is kept in `pending` for the caller of the protected call. The
// catch blocks call no Lua function, since a Lua error must never leave one.
Outcome RunGuarded(const ScriptBinding& row, ScriptCall& call, PendingError* pending, char (&message)[256],
                   int* results) {
    try {
        *results = row.run(call);
        return Outcome::Done;
    } catch (const ScriptArgumentError& error) {
        std::snprintf(message, sizeof(message), "error in function '%s': %s", row.luaName, error.what());
        return Outcome::ArgumentError;
    } catch (const std::exception& error) {
        if (pending) {
            pending->error = std::current_exception();
            std::snprintf(pending->message, sizeof(pending->message), "%s", error.what());
        }
    } catch (...) {
        if (pending) {
            pending->error = std::current_exception();
            std::snprintf(pending->message, sizeof(pending->message), "%s", "unknown error");
        }
    }
    return Outcome::EngineError;
}

// What a function's closure needs at every call, in one upvalue: each
// upvalue read is a call through Lua's API.
struct BoundRow {
    const ScriptBindingTable* table;
    const ScriptBinding* row;
    void* context;
    // The state's record, which lives in the registry as long as the state.
    PendingError* pending;
    // The class's own metatable (the closure's second upvalue), by address.
    const void* metatable;
};

// The call scripts nearly always make: self is the class's own box, each
// argument has the Lua type its letter asks for and none follows. It is told
// by the types alone, without tolua++'s tests, and its texts are handed back
// as they are.
bool IsPlainCall(lua_State* state, const BoundRow& bound) {
    const ScriptBinding& row = *bound.row;
    int index = 1;
    if (row.operation) {
        if (lua_type(state, 1) != LUA_TUSERDATA || !lua_getmetatable(state, 1)) return false;
        const bool exact = lua_topointer(state, -1) == bound.metatable;
        lua_settop(state, -2);
        if (!exact) return false;
        index = 2;
    }
    for (const char* kind = row.arguments; *kind; ++kind, ++index) {
        const int type = lua_type(state, index);
        const int wanted = *kind == 's' ? LUA_TSTRING : *kind == 'b' ? LUA_TBOOLEAN : LUA_TNUMBER;
        if (type != wanted) return false;
    }
    return lua_gettop(state) == index - 1;
}

// Lua errors jump over this frame, so it holds nothing with a destructor.
// `pending` is the state's record of an engine error, kept by each function.
int Invoke(lua_State* state, const ScriptBindingTable& table, const ScriptBinding& row, void* context,
           PendingError* pending, bool plain) {
    tolua_Error error;
    if (!plain && !ArgumentsMatch(state, table, row, &error)) {
        if (const ScriptBinding* earlier = Earlier(table, row))
            return Invoke(state, table, *earlier, context, pending, false);
        char message[128];
        std::snprintf(message, sizeof(message), "#ferror in function '%s'.", row.luaName);
        tolua_error(state, message, &error);
        return 0;
    }
    void* self = context;
    if (row.operation) {
        // A userdata that passed the test above is a box holding the
        // pointer, as tolua++ makes it; anything else takes its lookup.
        if (lua_type(state, 1) == LUA_TUSERDATA)
            self = *static_cast<void**>(lua_touserdata(state, 1));
        else
            self = tolua_tousertype(state, 1, nullptr);
        if (!self) {
            char message[128];
            std::snprintf(message, sizeof(message), "invalid 'self' in function '%s'", row.operation);
            tolua_error(state, message, nullptr);
        }
    }
    ScriptCall call(state, FirstArgument(row), self);
    int results = 0;
    char message[256];
    switch (RunGuarded(row, call, pending, message, &results)) {
    case Outcome::Done:
        break;
    case Outcome::ArgumentError:
        lua_pushstring(state, message);
        return lua_error(state);
    case Outcome::EngineError:
        lua_pushstring(state, pending ? pending->message : "error in a script binding");
        return lua_error(state);
    }
    int index = FirstArgument(row);
    for (const char* kind = row.arguments; *kind; ++kind, ++index) {
        if (*kind != 's') continue;
        // A nil passes tolua++'s text test; it went in as an empty text. A
        // number is made text in its slot, so the slot's value is the text
        // handed back, without interning the same text again.
        if (plain || lua_tolstring(state, index, nullptr))
            lua_pushvalue(state, index);
        else
            lua_pushliteral(state, "");
        ++results;
    }
    return results;
}

int Dispatch(lua_State* state) {
    const auto* bound = static_cast<const BoundRow*>(lua_touserdata(state, lua_upvalueindex(1)));
    return Invoke(state, *bound->table, *bound->row, bound->context, bound->pending, IsPlainCall(state, *bound));
}

void RegisterFunction(lua_State* state, const ScriptBindingTable& table, size_t row, void* context) {
    lua_pushstring(state, table.rows[row].luaName);
    auto* bound = new (lua_newuserdata(state, sizeof(BoundRow)))
        BoundRow{&table, &table.rows[row], context, GetPendingError(state), nullptr};
    if (table.className) {
        luaL_getmetatable(state, table.userType);
        bound->metatable = lua_topointer(state, -1);
    } else {
        lua_pushnil(state);
    }
    lua_pushcclosure(state, Dispatch, 2);
    lua_rawset(state, -3);
}

}  // namespace

std::string ScriptCall::Text(int argument) const {
    size_t length = 0;
    const char* text = lua_tolstring(state_, first_ + argument - 1, &length);
    return text ? std::string(text, length) : std::string();
}

const std::string& ScriptCall::Name(int argument) const {
    // A deque: growing it leaves the buffers already handed out where they are.
    static thread_local std::deque<std::string> buffers;
    const size_t index = argument > 1 ? static_cast<size_t>(argument - 1) : 0;
    if (buffers.size() <= index) buffers.resize(index + 1);
    std::string& buffer = buffers[index];
    size_t length = 0;
    const char* text = lua_tolstring(state_, first_ + argument - 1, &length);
    buffer.assign(text ? text : "", text ? length : 0);
    return buffer;
}

const char* ScriptCall::TextData(int argument, size_t& length) const {
    length = 0;
    return lua_tolstring(state_, first_ + argument - 1, &length);
}

// A script's number may be anything Lua holds; out of the target's range it
// is clamped rather than left to an undefined conversion.
float ScriptCall::Number(int argument) const {
    const double value = lua_tonumber(state_, first_ + argument - 1);
    if (std::isnan(value) || std::isinf(value)) return static_cast<float>(value);
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(value);
}

int32_t ScriptCall::Integer(int argument) const {
    const double value = std::trunc(lua_tonumber(state_, first_ + argument - 1));
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

bool ScriptCall::Boolean(int argument) const { return lua_toboolean(state_, first_ + argument - 1) != 0; }

int ScriptCall::Push(bool value) const {
    tolua_pushboolean(state_, value ? 1 : 0);
    return 1;
}

int ScriptCall::Push(float value) const {
    tolua_pushnumber(state_, static_cast<lua_Number>(value));
    return 1;
}

int ScriptCall::Push(const std::string& text) const {
    lua_pushlstring(state_, text.data(), text.size());
    return 1;
}

void RegisterScriptBindings(lua_State* state, const ScriptBindingTable& table, void* context) {
    CreatePendingError(state);
    tolua_open(state);
    if (table.className) tolua_usertype(state, table.userType);
    tolua_module(state, nullptr, 0);
    tolua_beginmodule(state, nullptr);
    for (size_t row = 0; row < table.count; ++row)
        if (!table.rows[row].operation) RegisterFunction(state, table, row, context);
    if (!table.className) {
        tolua_endmodule(state);
        return;
    }
    tolua_module(state, table.module, 0);
    tolua_beginmodule(state, table.module);
    tolua_cclass(state, table.className, table.userType, "", nullptr);
    tolua_beginmodule(state, table.className);
    for (size_t row = 0; row < table.count; ++row)
        if (table.rows[row].operation) RegisterFunction(state, table, row, context);
    tolua_endmodule(state);
    tolua_endmodule(state);
    tolua_endmodule(state);
}

void PushScriptObject(lua_State* state, const ScriptBindingTable& table, void* object) {
    tolua_pushusertype(state, object, table.userType);
}

std::exception_ptr TakePendingScriptError(lua_State* state) {
    PendingError* pending = GetPendingError(state);
    if (!pending) return nullptr;
    std::exception_ptr error = pending->error;
    pending->error = nullptr;
    return error;
}

}  // namespace SceneTools
