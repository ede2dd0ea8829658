#include "scenetools/script/LuaScript.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "scenetools/script/ScenePlayerBindings.h"
#include "scenetools/script/ScriptBindingTable.h"
#include "scenetools/script/ScriptBinder.h"
#include "scenetools/script/ScriptLibraries.h"

#include <lua.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace GameTools {

namespace {

// M's part from `start`, `length` long; a negative length takes the rest.
std::string Part(const std::string& text, size_t start, std::ptrdiff_t length) {
    if (start > text.size()) return std::string();
    return length < 0 ? text.substr(start) : text.substr(start, static_cast<size_t>(length));
}

// Lua's own text of a number (its "%.14g"), made here: converting it in the
// state would allocate outside any protected call.
std::string NumberText(lua_State* state, int index) {
    char text[64];
    std::snprintf(text, sizeof(text), LUA_NUMBER_FMT, static_cast<double>(lua_tonumber(state, index)));
    return text;
}

std::string ErrorValueText(lua_State* state) {
    if (lua_type(state, -1) == LUA_TNUMBER) return NumberText(state, -1);
    size_t length = 0;
    if (lua_type(state, -1) == LUA_TSTRING) {
        const char* text = lua_tolstring(state, -1, &length);
        return std::string(text, length);
    }
    return std::string("(error object is a ") + luaL_typename(state, -1) + " value)";
}

// Every allocation of a script's state passes here: growth past the limit is
// refused, which Lua raises as a memory error in the script. Shrinking and
// freeing always succeed, as Lua expects.
void* Allocate(void* budgetPointer, void* block, size_t oldSize, size_t newSize) {
    auto* budget = static_cast<LuaScript::Budget*>(budgetPointer);
    if (newSize == 0) {
        std::free(block);
        budget->used -= oldSize;
        return nullptr;
    }
    if (newSize > oldSize) {
        const size_t room = budget->limits.memoryBytes - std::min(budget->used, budget->limits.memoryBytes);
        if (newSize - oldSize > room) {
            budget->memoryRefused = true;
            return nullptr;
        }
    }
    void* grown = std::realloc(block, newSize);
    if (!grown) return nullptr;
    budget->used = budget->used - oldSize + newSize;
    return grown;
}

// How many instructions run between two looks at the budget.
constexpr int kInstructionStep = 1000;

// Counts the instructions of every coroutine of the state against the one
// budget of the call. Once past it, every further instruction raises the
// error again, so a script's own pcall cannot swallow it and go on.
void CountInstructions(lua_State* state, lua_Debug*) {
    void* budgetPointer = nullptr;
    lua_getallocf(state, &budgetPointer);
    auto* budget = static_cast<LuaScript::Budget*>(budgetPointer);
    const int count = lua_gethookcount(state);
    if (!budget->instructionsPassed) {
        budget->executed += static_cast<uint64_t>(count);
        if (budget->executed < budget->limits.instructions) {
            // A coroutine left at every instruction by an earlier call counts
            // in steps again.
            if (count != kInstructionStep) lua_sethook(state, CountInstructions, LUA_MASKCOUNT, kInstructionStep);
            return;
        }
        budget->instructionsPassed = true;
    }
    lua_sethook(state, CountInstructions, LUA_MASKCOUNT, 1);
    luaL_error(state, "instruction limit of %d per call passed", static_cast<int>(budget->limits.instructions));
}

int WriteDump(lua_State*, const void* bytes, size_t size, void* out) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), size);
    return 0;
}

// The header this build's Lua writes in front of a dumped chunk.
std::string DumpHeader() {
    std::string dumped;
    lua_State* state = luaL_newstate();
    if (state && luaL_loadstring(state, "") == 0) lua_dump(state, WriteDump, &dumped);
    if (state) lua_close(state);
    // Signature, version, format, byte order, four sizes and the number kind.
    return dumped.substr(0, std::min<size_t>(dumped.size(), 12));
}

// Lua collects nothing when an allocation fails: what the failed call left
// behind is collected at once, so the script's next call has its room back.
// Protected, since finalizers run script code.
int CollectGarbage(lua_State* state) {
    lua_gc(state, LUA_GCCOLLECT, 0);
    return 0;
}

struct EntryCall {
    const char* name;
    SceneTools::ScenePlayer* player;
    LuaScript::PlayerBox* box;
};

static_assert(LUA_NOREF == -2, "PlayerBox starts with no reference");

// The player's box as the binding makes it (one box for each address), kept
// in the registry for the next call with the same player: nearly every call
// of a script is for the scene that owns it.
void PushPlayer(lua_State* state, SceneTools::ScenePlayer* player, LuaScript::PlayerBox& box) {
    if (player && player == box.player && box.ref != LUA_NOREF) {
        lua_rawgeti(state, LUA_REGISTRYINDEX, box.ref);
        return;
    }
    SceneTools::PushScenePlayer(state, player);
    if (!player) return;
    const int previous = box.ref;
    box.ref = LUA_NOREF;
    box.player = nullptr;
    if (previous != LUA_NOREF) luaL_unref(state, LUA_REGISTRYINDEX, previous);
    lua_pushvalue(state, -1);
    box.ref = luaL_ref(state, LUA_REGISTRYINDEX);
    box.player = player;
}

// Pushing the function and the player allocates, so it runs inside the
// protected call too.
int CallEntry(lua_State* state) {
    const auto* call = static_cast<const EntryCall*>(lua_touserdata(state, 1));
    lua_settop(state, 0);
    lua_getglobal(state, call->name);
    PushPlayer(state, call->player, *call->box);
    lua_call(state, 1, 0);
    return 0;
}

// Keeps the entry function in the registry; protected, since it allocates.
int StoreEntry(lua_State* state) {
    int* ref = static_cast<int*>(lua_touserdata(state, 1));
    lua_pushcfunction(state, CallEntry);
    *ref = luaL_ref(state, LUA_REGISTRYINDEX);
    return 0;
}

Kestrix::FileManager& Files() {
    Kestrix::FileManager* files = Kestrix::FileManager::Get();
    if (!files) Kestrix::LogAbort(L"Lua script: there is no file manager to read scripts with");
    return *files;
}

}  // namespace

int LuaScript::running_ = 0;

LuaScript::LuaScript(const std::string& fileName, const std::vector<std::string>& includeFiles,
                     SceneTools::ScriptBinder* binder, const LuaScriptLimits& limits)
    : fileName_(fileName), includeFiles_(includeFiles), binder_(binder) {
    budget_.limits = limits;
    Init();
}

void LuaScript::StateCloser::operator()(lua_State* state) const { lua_close(state); }

std::string LuaScript::PrecompiledPath(const std::string& path) {
    // Only a dot inside the file name starts an extension; one in a folder
    // name does not.
    const size_t separator = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return path + "luc";
    return path.substr(0, dot + 1) + "luc";
}

bool LuaScript::HasThisLuaHeader(const std::vector<char>& bytes) {
    static const std::string header = DumpHeader();
    return header.size() == 12 && bytes.size() >= header.size() && std::equal(header.begin(), header.end(), bytes.begin());
}

void LuaScript::Init() {
    ownedState_.reset(lua_newstate(Allocate, &budget_));
    state_ = ownedState_.get();
    if (!state_ || !SceneTools::OpenScriptLibraries(state_) ||
        lua_cpcall(state_, SceneTools::OpenScenePlayerBindings, nullptr) != 0 ||
        lua_cpcall(state_, StoreEntry, &entryRef_) != 0)
        Kestrix::LogAbort(L"Error open virtual machine lua");
    if (binder_) binder_->Bind(state_);
    for (const std::string& include : includeFiles_) RunFile(include);
    RunFile(fileName_);
    CollectGlobals();
}

void LuaScript::RunFile(const std::string& path) {
    chunks_.push_back(std::make_unique<LuaChunk>());
    try {
        ReadAndLoad(path, *chunks_.back());
    } catch (const Kestrix::FileError& fileError) {
        Kestrix::LogAbort(fileError.GetMessage());
    }
    const int base = lua_gettop(state_) - 1;
    RunLimited([this] { return lua_pcall(state_, 0, LUA_MULTRET, 0); });
    // Nothing reads what a file returns.
    lua_settop(state_, base);
}

void LuaScript::ReadAndLoad(const std::string& path, LuaChunk& chunk) {
    const std::string compiled = PrecompiledPath(path);
    std::string compiledRefused;
    if (Files().Exists(compiled)) {
        std::unique_ptr<Kestrix::FileBinary> file = Files().OpenRead(compiled, Kestrix::FileManager::kTextReadThreshold);
        chunk.bytes.resize(file->GetSize());
        uint32_t got = 0;
        if (!chunk.bytes.empty()) file->Read(1, chunk.bytes.data(), static_cast<uint32_t>(chunk.bytes.size()), &got);
        chunk.bytes.resize(got);
        chunk.precompiled = true;
        // Lua does not check precompiled code: only chunks with the header
        // this build's Lua writes are handed to it, and they load under the
        // memory limit, so a damaged size is refused rather than allocated.
        std::string why = "not made by this build's Lua";
        if (HasThisLuaHeader(chunk.bytes) && LoadChunk(chunk, why)) return;
        compiledRefused = "precompiled file \"" + Kestrix::ShownPathChars(compiled) + "\" does not load (" + why + ")";
        // A damaged or foreign ".luc" need not cost the scene its script
        // while the text it was made from is there.
        if (!Files().Exists(path)) RefuseUnloaded(compiledRefused);
        chunk.bytes.clear();
        chunk.precompiled = false;
    }
    Files().OpenTextRead(path)->ReadAll(chunk.source);
    std::string error;
    const bool loaded = LoadChunk(chunk, error);
    // A scene without its script runs dead (buttons that do nothing), so a
    // script that no copy of loads is an error the scene ends the program
    // with, naming its files once.
    const std::string textRefused = "\"" + Kestrix::ShownPathChars(path) + "\" does not compile (" + error + ")";
    if (!loaded) RefuseUnloaded(compiledRefused.empty() ? textRefused : compiledRefused + "; " + textRefused);
    if (!compiledRefused.empty())
        Kestrix::LogWarning(L"Lua script: " + Kestrix::ToWide(compiledRefused) + L"; running \"" +
                            Kestrix::ShownPath(path) + L"\" instead");
}

void LuaScript::RefuseUnloaded(const std::string& why) { throw Kestrix::Error(L"Lua script: " + Kestrix::ToWide(why)); }

bool LuaScript::LoadChunk(const LuaChunk& chunk, std::string& error) {
    budget_.memoryRefused = false;
    // The text names itself, so Lua's messages quote its first line.
    const int status = chunk.precompiled
                           ? luaL_loadbuffer(state_, chunk.bytes.data(), chunk.bytes.size(), nullptr)
                           : luaL_loadbuffer(state_, chunk.source.data(), chunk.source.size(), chunk.source.c_str());
    if (status == 0) return true;
    error = status == LUA_ERRMEM && budget_.memoryRefused ? "memory limit passed while loading" : ErrorValueText(state_);
    lua_pop(state_, 1);
    return false;
}

template <typename Call>
void LuaScript::RunLimited(Call call) {
    const int base = lua_gettop(state_);
    budget_.memoryRefused = false;
    budget_.executed = 0;
    budget_.instructionsPassed = false;
    lua_sethook(state_, CountInstructions, LUA_MASKCOUNT,
                static_cast<int>(std::min<uint32_t>(budget_.limits.instructions, kInstructionStep)));
    ++running_;
    const int status = call();
    --running_;
    RethrowPendingError(base);
    if (status == 0) return;
    if (budget_.instructionsPassed) {
        if (!budget_.instructionsReported) ReportError();
        budget_.instructionsReported = true;
    } else if (status == LUA_ERRMEM && budget_.memoryRefused) {
        if (!budget_.memoryReported)
            ReportErrorText("memory limit of " + std::to_string(budget_.limits.memoryBytes >> 20) + " MB passed");
        budget_.memoryReported = true;
        lua_settop(state_, base);
        if (lua_cpcall(state_, CollectGarbage, nullptr) != 0) lua_settop(state_, base);
    } else {
        ReportError();
    }
}

void LuaScript::CallFunction(const std::string& name, SceneTools::ScenePlayer* player) {
    const int base = lua_gettop(state_);
    EntryCall call{name.c_str(), player, &playerBox_};
    // The kept function and a light pointer take no allocation, and the
    // state keeps room for a few values on its stack outside any call.
    RunLimited([&] {
        lua_rawgeti(state_, LUA_REGISTRYINDEX, entryRef_);
        lua_pushlightuserdata(state_, &call);
        return lua_pcall(state_, 1, 0, 0);
    });
    lua_settop(state_, base);
}

void LuaScript::RethrowPendingError(int base) {
    // Also after a call that succeeded: a script may have caught the error
    // with pcall, but what the engine meant to end must still end it.
    if (std::exception_ptr error = SceneTools::TakePendingScriptError(state_)) {
        lua_settop(state_, base);
        std::rethrow_exception(error);
    }
}

void LuaScript::ReportError() { ReportErrorText(ErrorValueText(state_)); }

void LuaScript::ReportErrorText(const std::string& message) {
    std::string text = "Lua script: Error in file \"" + Kestrix::ShownPathChars(fileName_) + "\"";
    const size_t function = message.find("function");
    const size_t bracket = message.find("]:");
    const size_t attempt = message.find("attempt");
    if (function != std::string::npos && bracket != std::string::npos && attempt != std::string::npos) {
        const auto f = static_cast<std::ptrdiff_t>(function);
        const auto b = static_cast<std::ptrdiff_t>(bracket);
        const auto a = static_cast<std::ptrdiff_t>(attempt);
        text += " function " + Part(message, function, b - f - 4) + " line " + Part(message, bracket + 2, a - b - 4) +
                " " + message.substr(attempt);
    } else {
        text += " " + message;
    }
    Kestrix::LogError(Kestrix::ToWide(text));
}

uint32_t LuaScript::GetMemoryUsed() const { return static_cast<uint32_t>(lua_gc(state_, LUA_GCCOUNT, 0)) * 1024u; }

void LuaScript::CollectGlobals() {
    globalNames_.clear();
    // The globals table itself rather than the global "_G", which a script
    // may have reassigned.
    lua_pushvalue(state_, LUA_GLOBALSINDEX);
    lua_pushnil(state_);
    while (lua_next(state_, -2) != 0) {
        // A number key is written as text here: converting it in place would
        // break the walk, and a copy would allocate in the state.
        const int type = lua_type(state_, -2);
        if (type == LUA_TSTRING) {
            size_t length = 0;
            const char* key = lua_tolstring(state_, -2, &length);
            globalNames_.insert(std::string(key, length));
        } else if (type == LUA_TNUMBER) {
            globalNames_.insert(NumberText(state_, -2));
        }
        lua_pop(state_, 1);
    }
    lua_pop(state_, 1);
}

}  // namespace GameTools
