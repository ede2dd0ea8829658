#pragma once
// The registry of named console variables and commands, and the configuration
// file that keeps the saved ones between runs.

#include "engine/core/ConfigVariable.h"
#include "engine/core/EngineVariables.h"
#include "engine/core/GlobalPointerHolder.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {

// Results of Config::Execute.
enum ConfigExecuteResult : int32_t {
    ConfigExecuted = 0,      // value stored or command issued
    ConfigMissingValue = 3,  // a variable's name without a value
    ConfigUnknownName = 4,   // unregistered or detached name
    ConfigEmptyLine = 5,
};

class Config : public GlobalPointerHolder<Config> {
public:
    Config(const std::wstring& configFolder, const std::wstring& configName, bool forceDefaultMode,
           const std::string& modeText, bool forceDefaultFullscreen, bool defaultFullscreen,
           bool forceDefaultWidescreen, bool defaultWidescreen);
    virtual ~Config();
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    // Owners register in their constructors with a pointer to their own
    // storage and unregister in their destructors.
    void RegisterVariable(const std::string& defaultText, const std::string& name,
                          ConfigVariableType type, bool saved, void* storage,
                          bool trackChanges = false);
    void UnregisterVariable(const std::string& name);

    // Executes one console line: "name value" sets a variable, "name" issues
    // a command. Returns a ConfigExecuteResult.
    int32_t Execute(const std::string& line, std::string* name = nullptr);

    void SetCommandDone(const std::string& name, bool done);
    bool IsCommandDone(const std::string& name) const;
    bool HasChanged(const std::string& name) const;
    void SetValueText(const std::string& name, const std::string& text);
    std::string GetValueText(const std::string& name) const;
    // Moves on every value the registry stores, in any registry of the
    // program: a reader that keeps a parsed value reads it again only when
    // the stamp moved. Storage its owner writes directly is not seen.
    static uint64_t GetWriteStamp();
    void ResetVariable(const std::string& name);
    void ResetAll();
    std::string GetDefault(const std::string& name) const;
    // The names of all attached entries, in name order.
    void GetVariableNames(std::vector<std::string>& names) const;

    void Load();
    void Save();
    // First step of the frame: a pending reset_config, changed flags.
    void Update();
    // Last step of the frame.
    void ClearChangedFlags();

    const std::wstring& GetIniPath() const { return iniPath_; }
    EngineVariables& GetValues() { return values_; }
    const EngineVariables& GetValues() const { return values_; }

private:
    ConfigVariable* FindAttached(const std::string& lowerName) const;
    ConfigVariable* FindAny(const std::string& lowerName) const;
    void StoreText(ConfigVariable& variable, const std::string& text);
    std::string ValueText(const ConfigVariable& variable) const;
    std::vector<std::string> BuildFileLines() const;

    std::wstring iniPath_;
    std::map<std::string, std::unique_ptr<ConfigVariable>> variables_;
    std::map<std::string, std::string> pendingLines_;
    bool forceDefaultMode_ = false;
    bool forceDefaultFullscreen_ = false;
    bool forceDefaultWidescreen_ = false;
    EngineVariables values_;
};

// Reads "width x height x bits" (any letter case of x); a text without two
// separators gives 640, 480, 16. Each pointer may be null.
void ParseVideoMode(const std::string& mode, uint32_t* width, uint32_t* height,
                    uint32_t* bitsPerPixel);

}  // namespace Kestrix
