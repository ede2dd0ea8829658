/*
 * Keeps named settings and commands whose values live in their owners' memory, and moves them
 * between that memory, text lines and an ini file. RegisterVariable ties a lower-case name to a
 * storage pointer; Execute parses a line and StoreText writes through the pointer, while ValueText
 * reads back for queries and saving. Load runs the file's lines through Execute and holds those
 * with unknown names until an owner registers. Commands carry no value, just a done flag that
 * Execute clears and the handler sets again. Update compares tracked values with the last seen
 * ones, and ClearChangedFlags ends that round.
 */
#include "engine/core/Config.h"

#include "engine/core/AtomicFile.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/FileTextual.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace Kestrix {

namespace {

const char* const kResetConfig = "reset_config";
const uint32_t kFileThreshold = 1048576;

// One counter for all Config objects, raised by StoreText even when the new value equals the old.
// Values that an owner changes directly in its own storage do not raise it.
std::atomic<uint64_t> writeStamp{0};

// atoi, but a number beyond the int32 range is held at its end instead of
// being undefined: the text may come from a hand-edited file.
int32_t TextToInt(const std::string& text) {
    // Text that does not start with a number gives 0, and '3000000000' is held at 2147483647.
    // strtoll stops at the ends of its own range, so even longer numbers still reach the right
    // clamp.
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

float TextToFloat(const std::string& text) {
    return static_cast<float>(std::atof(text.c_str()));
}

// A backslash ends a name too, so a remark may follow it with no blank between.
bool IsNameEnd(char c) { return c == '\\' || IsSpace(c); }

const char* TypeName(ConfigVariableType type) {
    switch (type) {
    case ConfigInteger:
        return "integer";
    case ConfigFloat:
        return "float";
    case ConfigBool:
        return "bool";
    case ConfigString:
        return "string";
    case ConfigCommand:
        return "command";
    }
    return "unknown";
}

}  // namespace

// Registers the engine's own variables with their defaults; the file is not read until Load. A
// forced mode counts only when a mode text was given, so with an empty text the file's v_mode
// stands.
Config::Config(const std::wstring& configFolder, const std::wstring& configName, bool forceDefaultMode,
               const std::string& modeText, bool forceDefaultFullscreen, bool defaultFullscreen,
               bool forceDefaultWidescreen, bool defaultWidescreen)
    : forceDefaultMode_(forceDefaultMode && !modeText.empty()),
      forceDefaultFullscreen_(forceDefaultFullscreen),
      forceDefaultWidescreen_(forceDefaultWidescreen) {
    std::wstring name = configName.empty() ? std::wstring(L"Kestrix") : configName;
    iniPath_ = configFolder.empty() ? name + L".ini" : configFolder + L"\\" + name + L".ini";

    EngineVariables& v = values_;
    RegisterVariable("", kResetConfig, ConfigCommand, false, nullptr);
    RegisterVariable(modeText.empty() ? std::string("800x600x32") : modeText, "v_mode", ConfigString, true,
                     &v.mode);
    RegisterVariable(BoolToString(defaultFullscreen), "v_fullscreen", ConfigBool, true, &v.fullscreen);
    RegisterVariable(BoolToString(defaultWidescreen), "v_widescreen", ConfigBool, true, &v.widescreen);
    RegisterVariable("1", "v_vsync", ConfigBool, true, &v.vsync);
    RegisterVariable("1.0", "v_brightness", ConfigFloat, true, &v.brightness);
    RegisterVariable("1.0", "v_contrast", ConfigFloat, true, &v.contrast);
    RegisterVariable("1.0", "v_gamma", ConfigFloat, true, &v.gamma);
    RegisterVariable("", "v_window_change_mode", ConfigCommand, false, nullptr);
    RegisterVariable("1", "r_use_mip_mapping", ConfigBool, true, &v.useMipMapping);
    RegisterVariable("0", "r_show_octree_nodes", ConfigBool, true, &v.showOctreeNodes);
    RegisterVariable("0", "r_show_faces_edges", ConfigBool, true, &v.showFacesEdges);
    RegisterVariable("0", "r_show_faces_normals", ConfigBool, true, &v.showFacesNormals);
    RegisterVariable("0", "r_show_mip_maps", ConfigBool, true, &v.showMipMaps);
    RegisterVariable("1", "r_texture_anisotropy", ConfigInteger, true, &v.textureAnisotropy);
    RegisterVariable("0", "c_invert_mouse", ConfigBool, true, &v.invertMouse);
    RegisterVariable("", "sc_take_screenshot", ConfigCommand, false, nullptr);
    RegisterVariable("", "sc_take_screenshot_tga", ConfigCommand, false, nullptr);
    RegisterVariable("", "sc_take_screenshot_jpg", ConfigCommand, false, nullptr);
    RegisterVariable("0", "sc_take_screenshot_format", ConfigInteger, true, &v.screenshotFormat);
    RegisterVariable("", "sc_start_movie_record", ConfigCommand, false, nullptr);
    RegisterVariable("", "sc_stop_movie_record", ConfigCommand, false, nullptr);
    RegisterVariable("", "exit", ConfigCommand, false, nullptr);
}

Config::~Config() = default;

// The name must be in lower case already, as the keys are. Also finds detached variables, whose
// owner has gone but whose text is kept; FindAttached leaves those out.
ConfigVariable* Config::FindAny(const std::string& lowerName) const {
    auto found = variables_.find(lowerName);
    return found == variables_.end() ? nullptr : found->second.get();
}

ConfigVariable* Config::FindAttached(const std::string& lowerName) const {
    ConfigVariable* variable = FindAny(lowerName);
    return variable && !variable->detached ? variable : nullptr;
}

// `storage` must point to an object of the kind `type` names and stay valid until
// UnregisterVariable, since StoreText, ValueText and Update cast it by that type. When a detached
// name comes back, only the storage is taken from the new call: the first default, saved flag and
// tracking flag remain.
void Config::RegisterVariable(const std::string& defaultText, const std::string& name, ConfigVariableType type,
                              bool saved, void* storage, bool trackChanges) {
    std::string key = ToLowerCopy(name);
    ConfigVariable* existing = FindAny(key);
    if (existing) {
        // Writing a value of one type through storage of another would
        // corrupt the owner's memory.
        if (existing->type != type) {
            LogError(L"Console variable '" + ToWide(key) + L"' is already registered as " +
                     ToWide(TypeName(existing->type)) + L", not as " + ToWide(TypeName(type)));
            return;
        }
        if (!existing->detached) {
            return;
        }
        // An owner that comes back gets the value it had, not the default.
        existing->storage = type == ConfigCommand ? nullptr : storage;
        existing->detached = false;
        existing->changed = existing->trackChanges;
        StoreText(*existing, existing->detachedText);
        return;
    }

    auto variable = std::make_unique<ConfigVariable>();
    variable->type = type;
    variable->saved = saved && type != ConfigCommand;
    variable->storage = type == ConfigCommand ? nullptr : storage;
    variable->defaultText = defaultText;
    // Done is the resting state of a command; starting at false would make it look issued.
    variable->done = type == ConfigCommand;
    variable->trackChanges = trackChanges;
    variable->changed = trackChanges;
    variables_[key] = std::move(variable);
    // The entry has to be in the map first, because the reset looks it up by name. The default
    // goes in before the pending line, so that the file's value wins.
    ResetVariable(key);

    auto pending = pendingLines_.find(key);
    if (pending != pendingLines_.end()) {
        // Copied out before the erase, which destroys the stored line.
        std::string line = pending->second;
        pendingLines_.erase(pending);
        Execute(line);
    }
}

void Config::UnregisterVariable(const std::string& name) {
    ConfigVariable* variable = FindAttached(ToLowerCopy(name));
    if (!variable) {
        return;
    }
    // The text is taken while the storage is still linked; once `detached` is set, ValueText
    // returns detachedText instead of reading the value. Owners must call this before their
    // storage goes away.
    variable->detachedText = ValueText(*variable);
    variable->detached = true;
    variable->storage = nullptr;
}

int32_t Config::Execute(const std::string& line, std::string* name) {
    std::string text = line;
    TrimLeft(text);
    TrimRight(text);
    TrimLeftChar(text, '\\');
    if (text.empty()) {
        return ConfigEmptyLine;
    }

    size_t nameEnd = 0;
    while (nameEnd < text.size() && !IsNameEnd(text[nameEnd])) {
        ++nameEnd;
    }
    std::string key = ToLowerCopy(text.substr(0, nameEnd));
    if (name) {
        *name = key;
    }

    ConfigVariable* variable = FindAttached(key);
    if (!variable) {
        return ConfigUnknownName;
    }
    if (variable->type == ConfigCommand) {
        // Issues the command: its handler sees the flag down, acts and sets it again. Text after
        // the name is ignored.
        variable->done = false;
        return ConfigExecuted;
    }

    // Any run of blanks separates the name from the value; a pair of
    // backslashes starts a remark.
    std::string value = text.substr(nameEnd);
    size_t remark = value.find("\\\\");
    if (remark != std::string::npos) {
        value.erase(remark);
    }
    TrimLeft(value);
    TrimRight(value);
    if (value.empty()) {
        return ConfigMissingValue;
    }
    StoreText(*variable, value);
    return ConfigExecuted;
}

// The one place where Config writes through `storage`. Commands and detached variables have none
// and are skipped without raising the stamp.
void Config::StoreText(ConfigVariable& variable, const std::string& text) {
    if (!variable.storage) {
        return;
    }
    writeStamp.fetch_add(1, std::memory_order_relaxed);
    switch (variable.type) {
    case ConfigInteger:
        *static_cast<int32_t*>(variable.storage) = TextToInt(text);
        break;
    case ConfigFloat:
        *static_cast<float*>(variable.storage) = TextToFloat(text);
        break;
    // Bools are read as numbers: any whole number but 0 is true, and a word reads as 0.
    case ConfigBool:
        *static_cast<bool*>(variable.storage) = TextToInt(text) != 0;
        break;
    case ConfigString:
        *static_cast<std::string*>(variable.storage) = text;
        break;
    case ConfigCommand:
        break;
    }
}

std::string Config::ValueText(const ConfigVariable& variable) const {
    if (variable.detached) {
        return variable.detachedText;
    }
    if (!variable.storage) {
        return std::string();
    }
    switch (variable.type) {
    case ConfigInteger:
        return IntToString(*static_cast<const int32_t*>(variable.storage));
    case ConfigFloat:
        return FloatToString(*static_cast<const float*>(variable.storage), 6);
    case ConfigBool:
        return BoolToString(*static_cast<const bool*>(variable.storage));
    case ConfigString:
        return *static_cast<const std::string*>(variable.storage);
    case ConfigCommand:
        break;
    }
    return std::string();
}

void Config::SetCommandDone(const std::string& name, bool done) {
    if (ConfigVariable* variable = FindAttached(ToLowerCopy(name))) {
        variable->done = done;
    }
}

// False for an issued command and also for a name that is not registered, so the command has to be
// registered before the answer means anything.
bool Config::IsCommandDone(const std::string& name) const {
    ConfigVariable* variable = FindAttached(ToLowerCopy(name));
    return variable && variable->done;
}

bool Config::HasChanged(const std::string& name) const {
    ConfigVariable* variable = FindAny(ToLowerCopy(name));
    return variable && variable->changed;
}

// Bypasses Execute's parsing: the text is stored as it stands, with outer blanks and double
// backslashes. An unknown or detached name is ignored.
void Config::SetValueText(const std::string& name, const std::string& text) {
    if (ConfigVariable* variable = FindAttached(ToLowerCopy(name))) {
        StoreText(*variable, text);
    }
}

uint64_t Config::GetWriteStamp() { return writeStamp.load(std::memory_order_relaxed); }

std::string Config::GetValueText(const std::string& name) const {
    // Read every frame by some; most names come in lower case already.
    const bool lower = std::all_of(name.begin(), name.end(), [](char c) { return ToLowerChar(c) == c; });
    ConfigVariable* variable = lower ? FindAny(name) : FindAny(ToLowerCopy(name));
    return variable ? ValueText(*variable) : std::string();
}

void Config::ResetVariable(const std::string& name) {
    ConfigVariable* variable = FindAttached(ToLowerCopy(name));
    if (!variable) {
        return;
    }
    StoreText(*variable, variable->defaultText);
    // A command has nothing to store, so its reset is this flag: one issued but not yet handled is
    // withdrawn.
    variable->done = variable->type == ConfigCommand;
}

void Config::ResetAll() {
    for (auto& entry : variables_) {
        ResetVariable(entry.first);
    }
}

std::string Config::GetDefault(const std::string& name) const {
    ConfigVariable* variable = FindAny(ToLowerCopy(name));
    return variable ? variable->defaultText : std::string();
}

void Config::GetVariableNames(std::vector<std::string>& names) const {
    names.clear();
    for (const auto& entry : variables_) {
        if (!entry.second->detached) {
            names.push_back(entry.first);
        }
    }
}

// The order matters. Resetting first gives defaults to names the file lacks, clearing drops held
// lines of an earlier load, and the forced defaults come last so that they override the file.
void Config::Load() {
    ResetAll();
    pendingLines_.clear();

    if (FileManager* files = FileManager::Get()) {
        // A missing file leaves the defaults; a file that breaks off keeps
        // the lines read so far. Neither is worth a message.
        try {
            FileTextual text(files->OpenBinary(iniPath_, false, kFileThreshold), TextRead, EncodingAnsi);
            std::string line;
            while (text.ReadLine(line)) {
                std::string name;
                if (Execute(line, &name) == ConfigUnknownName) {
                    // Its owner may register later in the run.
                    pendingLines_.emplace(name, line);
                }
                line.clear();
            }
        } catch (const FileError&) {
        }
    }

    if (forceDefaultMode_) {
        ResetVariable("v_mode");
    }
    if (forceDefaultFullscreen_) {
        ResetVariable("v_fullscreen");
    }
    if (forceDefaultWidescreen_) {
        ResetVariable("v_widescreen");
    }
}

std::vector<std::string> Config::BuildFileLines() const {
    // Lines whose owner did not register in this run go back as they were
    // read, so a setting is not lost because its owner was not created.
    std::map<std::string, std::string> lines;
    // Detached variables are written as well, with their kept text. Lines are rebuilt from name
    // and value, such as 'r_texture_anisotropy 4', so remarks on them are not kept; pending lines
    // go back whole.
    for (const auto& entry : variables_) {
        const ConfigVariable& variable = *entry.second;
        if (variable.saved && variable.type != ConfigCommand) {
            lines[entry.first] = entry.first + " " + ValueText(variable);
        }
    }
    for (const auto& pending : pendingLines_) {
        if (variables_.find(pending.first) == variables_.end()) {
            lines[pending.first] = pending.second;
        }
    }
    std::vector<std::string> result;
    for (auto& line : lines) {
        // A text line ends at a zero byte; cut it here so the check after
        // writing compares what the file can hold.
        std::string& text = line.second;
        size_t zero = text.find('\0');
        if (zero != std::string::npos) {
            text.erase(zero);
        }
        result.push_back(std::move(text));
    }
    return result;
}

void Config::Save() {
    if (!FileManager::Get()) {
        return;
    }
    std::string text;
    // The full text is built before the disk is touched, one line per setting, ordered by name
    // through the map in BuildFileLines.
    for (const std::string& line : BuildFileLines()) {
        text += line + "\r\n";
    }
    // A failed save keeps the last settings on the disk; the game goes on.
    try {
        WriteFileAtomically(iniPath_, text);
    } catch (const FileError& error) {
        LogError(error.GetMessage());
    }
}

// The reset runs before the comparison, so tracked values it changes are flagged in the same call.
// Comparing with the last seen value also catches owners that write their storage directly. A flag
// once raised stays up until ClearChangedFlags.
void Config::Update() {
    if (!IsCommandDone(kResetConfig)) {
        SetCommandDone(kResetConfig, true);
        ResetAll();
    }
    for (auto& entry : variables_) {
        ConfigVariable& v = *entry.second;
        if (v.detached || !v.trackChanges || !v.storage) {
            continue;
        }
        switch (v.type) {
        case ConfigInteger: {
            int32_t now = *static_cast<const int32_t*>(v.storage);
            if (now != v.lastInt) {
                v.changed = true;
                v.lastInt = now;
            }
            break;
        }
        case ConfigFloat: {
            float now = *static_cast<const float*>(v.storage);
            // lastFloat moves only when a change is flagged, so slow drift adds up: two steps of
            // 0.00006 make 0.00012 and pass the threshold on the second.
            if (std::fabs(now - v.lastFloat) > 0.0001f) {
                v.changed = true;
                v.lastFloat = now;
            }
            break;
        }
        case ConfigBool: {
            bool now = *static_cast<const bool*>(v.storage);
            if (now != v.lastBool) {
                v.changed = true;
                v.lastBool = now;
            }
            break;
        }
        case ConfigString: {
            const std::string& now = *static_cast<const std::string*>(v.storage);
            if (now != v.lastString) {
                v.changed = true;
                v.lastString = now;
            }
            break;
        }
        case ConfigCommand:
            break;
        }
    }
}

// The last seen values stay, so the next Update flags only what differs from them.
void Config::ClearChangedFlags() {
    for (auto& entry : variables_) {
        entry.second->changed = false;
    }
}

// '1024x768x32' gives 1024, 768 and 32. Both separators are needed: '1024x768' falls back to 640,
// 480 and 16 as a whole, with no part of it used. A part without digits becomes 0. Each output
// pointer may be null.
void ParseVideoMode(const std::string& mode, uint32_t* width, uint32_t* height, uint32_t* bitsPerPixel) {
    auto toNumber = [](const std::string& text) {
        unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
        return value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
    };
    uint32_t w = 640;
    uint32_t h = 480;
    uint32_t bits = 16;
    size_t first = mode.find_first_of("xX");
    size_t second = first == std::string::npos ? std::string::npos : mode.find_first_of("xX", first + 1);
    if (second != std::string::npos) {
        w = toNumber(mode.substr(0, first));
        h = toNumber(mode.substr(first + 1, second - first - 1));
        bits = toNumber(mode.substr(second + 1));
    }
    if (width) {
        *width = w;
    }
    if (height) {
        *height = h;
    }
    if (bitsPerPixel) {
        *bitsPerPixel = bits;
    }
}

}  // namespace Kestrix
