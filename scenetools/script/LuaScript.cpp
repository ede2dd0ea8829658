#include "scenetools/script/LuaScript.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "scenetools/script/ScenePlayerBindings.h"
#include "scenetools/script/ScriptBindingTable.h"
#include "scenetools/script/ScriptBinder.h"
#include "scenetools/script/ScriptLibraries.h"

#include <lua.hpp>

#include <algorithm>
#include <cstddef>

namespace GameTools {

namespace {

// M's part from `start`, `length` long; a negative length takes the rest.
std::string Part(const std::string& text, size_t start, std::ptrdiff_t length) {
    if (start > text.size()) return std::string();
    return length < 0 ? text.substr(start) : text.substr(start, static_cast<size_t>(length));
}

std::string ErrorValueText(lua_State* state) {
    size_t length = 0;
    if (const char* text = lua_tolstring(state, -1, &length)) return std::string(text, length);
    return std::string("(error object is a ") + luaL_typename(state, -1) + " value)";
}

Kestrix::FileManager& Files() {
    Kestrix::FileManager* files = Kestrix::FileManager::Get();
    if (!files) Kestrix::LogAbort(L"Lua script: there is no file manager to read scripts with");
    return *files;
}

bool IsPrecompiled(const std::vector<char>& bytes) {
    const size_t signature = sizeof(LUA_SIGNATURE) - 1;
    return bytes.size() >= signature && std::equal(bytes.begin(), bytes.begin() + signature, LUA_SIGNATURE);
}

}  // namespace

LuaScript::LuaScript(const std::string& fileName, const std::vector<std::string>& includeFiles,
                     SceneTools::ScriptBinder* binder)
    : fileName_(fileName), includeFiles_(includeFiles), binder_(binder) {
    try {
        Init();
    } catch (...) {
        Close();
        throw;
    }
}

LuaScript::~LuaScript() { Close(); }

std::string LuaScript::PrecompiledPath(const std::string& path) {
    // Only a dot inside the file name starts an extension; one in a folder
    // name does not.
    const size_t separator = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return path + "luc";
    return path.substr(0, dot + 1) + "luc";
}

void LuaScript::Init() {
    state_ = luaL_newstate();
    if (!state_ || !SceneTools::OpenScriptLibraries(state_) ||
        lua_cpcall(state_, SceneTools::OpenScenePlayerBindings, nullptr) != 0)
        Kestrix::LogAbort(L"Error open virtual machine lua");
    if (binder_) binder_->Bind(state_);
    for (const std::string& include : includeFiles_) RunFile(include);
    RunFile(fileName_);
    CollectGlobals();
}

void LuaScript::RunFile(const std::string& path) {
    chunks_.push_back(std::make_unique<LuaChunk>());
    bool loaded = false;
    try {
        loaded = ReadAndLoad(path, *chunks_.back());
    } catch (const Kestrix::FileError& error) {
        Kestrix::LogAbort(error.GetMessage());
    }
    if (!loaded) {
        ReportError();
        lua_pop(state_, 1);
        return;
    }
    RunLoaded();
}

bool LuaScript::ReadAndLoad(const std::string& path, LuaChunk& chunk) {
    const std::string compiled = PrecompiledPath(path);
    if (Files().Exists(compiled)) {
        std::unique_ptr<Kestrix::FileBinary> file = Files().OpenRead(compiled, Kestrix::FileManager::kTextReadThreshold);
        chunk.bytes.resize(file->GetSize());
        uint32_t got = 0;
        if (!chunk.bytes.empty()) file->Read(1, chunk.bytes.data(), static_cast<uint32_t>(chunk.bytes.size()), &got);
        chunk.bytes.resize(got);
        chunk.precompiled = true;
        // A damaged or foreign ".luc" need not cost the scene its script
        // while the text it was made from is there.
        if (LoadChunk(chunk)) return true;
        if (!Files().Exists(path)) return false;
        Kestrix::LogWarning(L"Lua script: precompiled file \"" + Kestrix::ToWide(compiled) + L"\" does not load (" +
                            Kestrix::ToWide(ErrorValueText(state_)) + L"); running \"" + Kestrix::ToWide(path) +
                            L"\" instead");
        lua_pop(state_, 1);
        chunk.bytes.clear();
        chunk.precompiled = false;
    }
    Files().OpenTextRead(path)->ReadAll(chunk.source);
    return LoadChunk(chunk);
}

bool LuaScript::LoadChunk(const LuaChunk& chunk) {
    if (chunk.precompiled) {
        if (!IsPrecompiled(chunk.bytes)) {
            lua_pushliteral(state_, "not a precompiled chunk");
            return false;
        }
        return luaL_loadbuffer(state_, chunk.bytes.data(), chunk.bytes.size(), nullptr) == 0;
    }
    // The text names itself, so Lua's messages quote its first line.
    return luaL_loadbuffer(state_, chunk.source.data(), chunk.source.size(), chunk.source.c_str()) == 0;
}

void LuaScript::RunLoaded() {
    const int base = lua_gettop(state_) - 1;
    const int status = lua_pcall(state_, 0, LUA_MULTRET, 0);
    RethrowPendingError(base);
    if (status != 0) ReportError();
    // Nothing reads what a file returns.
    lua_settop(state_, base);
}

void LuaScript::CallFunction(const std::string& name, SceneTools::ScenePlayer* player) {
    const int base = lua_gettop(state_);
    lua_getglobal(state_, name.c_str());
    SceneTools::PushScenePlayer(state_, player);
    const int status = lua_pcall(state_, 1, 0, 0);
    RethrowPendingError(base);
    if (status != 0) {
        ReportError();
        lua_pop(state_, 1);
    }
}

void LuaScript::RethrowPendingError(int base) {
    // Also after a call that succeeded: a script may have caught the error
    // with pcall, but what the engine meant to end must still end it.
    if (std::exception_ptr error = SceneTools::TakePendingScriptError(state_)) {
        lua_settop(state_, base);
        std::rethrow_exception(error);
    }
}

void LuaScript::ReportError() {
    const std::string message = ErrorValueText(state_);
    std::string text = "Lua script: Error in file \"" + fileName_ + "\"";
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
        // A copy of the key is read as text: converting the key itself would
        // break the walk.
        lua_pushvalue(state_, -2);
        const int type = lua_type(state_, -1);
        if (type == LUA_TSTRING || type == LUA_TNUMBER) {
            size_t length = 0;
            const char* key = lua_tolstring(state_, -1, &length);
            globalNames_.insert(std::string(key, length));
        }
        lua_pop(state_, 2);
    }
    lua_pop(state_, 1);
}

void LuaScript::Close() {
    if (state_) lua_close(state_);
    state_ = nullptr;
    chunks_.clear();
    globalNames_.clear();
}

}  // namespace GameTools
