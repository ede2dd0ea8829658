#pragma once
// One registered console variable or command, owned by the registry.

#include <cstdint>
#include <string>

namespace Kestrix {

enum ConfigVariableType : int32_t {
    ConfigInteger = 0,  // int32_t storage
    ConfigFloat = 1,    // float storage
    ConfigBool = 2,     // bool storage
    ConfigString = 3,   // std::string storage (narrow)
    ConfigCommand = 4,  // no storage
};

struct ConfigVariable {
    ConfigVariableType type = ConfigInteger;
    bool saved = false;
    // The owner's int32_t, float, bool or std::string; null for commands.
    void* storage = nullptr;
    std::string defaultText;
    // Commands: true at rest, false while issued.
    bool done = false;
    bool trackChanges = false;
    int32_t lastInt = 0;
    float lastFloat = 0.0f;
    bool lastBool = false;
    std::string lastString;
    bool changed = false;
    // The owner has gone; the value lives on as detachedText until the owner
    // (or a new one) registers the name again.
    bool detached = false;
    std::string detachedText;
};

}  // namespace Kestrix
