#pragma once
// The aliases of one scene load: alias -> another scene file, parsed and
// resolved on first use and kept until the load ends. It also remembers which
// scenes are being resolved right now, so that an include or template that
// leads back into one of them is refused instead of recursing forever.

#include "gametools/xml/XMLNode.h"

#include <map>
#include <string>
#include <vector>

namespace SceneTools {

class IncludeLibrary {
public:
    struct Entry {
        std::string path;
        GameTools::XMLNode<char>* root = nullptr;
    };

    IncludeLibrary() = default;
    virtual ~IncludeLibrary();
    IncludeLibrary(const IncludeLibrary&) = delete;
    IncludeLibrary& operator=(const IncludeLibrary&) = delete;

    // Adds the entries of a library file (its paths relative to it).
    void Load(const std::string& path);
    // The resolved root of the aliased scene (owned by the library), parsed
    // and resolved on first use. An unknown alias aborts with `missingText`
    // when given, else the library's own text.
    GameTools::XMLNode<char>* GetScene(const std::string& alias, const std::string& missingText = std::string());
    // Deletes every entry and its tree.
    void Clear();

    // The chain of scene files being resolved, outermost first. Begin aborts
    // when the file is already in it or the chain is too deep.
    void BeginScene(const std::string& path);
    void EndScene();
    // "a -> b -> c" of the chain with `next` appended.
    std::string DescribeChain(const std::string& next) const;

    const std::map<std::string, Entry>& GetEntries() const { return entries; }

private:
    std::map<std::string, Entry> entries;
    std::vector<std::string> chain;
};

}  // namespace SceneTools
