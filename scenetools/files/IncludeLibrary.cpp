/*
 * Maps aliases to scene files and hands out their resolved trees. Load records paths without
 * opening the scenes; GetScene parses one on first request, has SceneLoader resolve it, and keeps
 * the root for later requests. Resolving may call back into Load and GetScene on the same library,
 * so aliases from every library file share one set of names, and the chain of open scenes guards
 * that recursion.
 */
#include "scenetools/files/IncludeLibrary.h"

#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "scenetools/files/SceneLoader.h"

#include <memory>

namespace SceneTools {

using GameTools::XMLNode;
using Kestrix::ToWide;

namespace {

// Paths name the same file whatever their letter case.
std::string PathKey(const std::string& path) { return Kestrix::ToLowerCopy(path); }

}  // namespace

IncludeLibrary::~IncludeLibrary() { Clear(); }

// A library file without a root element adds nothing.
void IncludeLibrary::Load(const std::string& path) {
    std::unique_ptr<XMLNode<char>> root(SceneLoader::Parse(path, false));
    if (!root) return;
    for (size_t i = 0; i < root->children.size(); ++i) {
        XMLNode<char>* child = root->GetChildAt(i);
        const char* fileName = child->GetAttribute("file_name");
        std::string resolved;
        Kestrix::ResolveRelativePath(path, fileName ? fileName : "", resolved);
        const auto found = entries.find(child->name);
        // The same alias may turn up again, for instance when two scenes name the same library
        // file, as long as it leads to the same path.
        if (found == entries.end()) {
            entries[child->name].path = resolved;
        } else if (PathKey(found->second.path) != PathKey(resolved)) {
            Kestrix::LogAbort(L"Trying to add different include file to library with the same alias '" +
                              ToWide(child->name) + L"' !");
        }
    }
}

XMLNode<char>* IncludeLibrary::GetScene(const std::string& alias, const std::string& missingText) {
    const auto found = entries.find(alias);
    if (found == entries.end())
        Kestrix::LogAbort(ToWide(missingText.empty() ? "Can't find include scene with alias '" + alias + "'!"
                                                     : missingText));
    // This reference outlives the nested resolving below, which may add entries: inserting into a
    // std::map leaves references to its elements valid.
    Entry& entry = found->second;
    // The chain is asked first: a scene still being resolved has no root
    // yet, and one that leads back into itself must not be parsed again.
    BeginScene(entry.path);
    if (!entry.root) {
        std::unique_ptr<XMLNode<char>> root(SceneLoader::Parse(entry.path, true));
        SceneLoader::Resolve(root.get(), entry.path, *this);
        // Stored after resolving has finished, so a root found here is complete.
        entry.root = root.release();
    }
    EndScene();
    return entry.root;
}

// Roots handed out by GetScene die here; whatever must outlast the library has to be copied first.
void IncludeLibrary::Clear() {
    for (auto& [alias, entry] : entries) delete entry.root;
    entries.clear();
}

void IncludeLibrary::BeginScene(const std::string& path) {
    for (const std::string& open : chain)
        if (PathKey(open) == PathKey(path))
            Kestrix::LogAbort(L"Scene include cycle: " + ToWide(DescribeChain(path)) + L"!");
    // The main scene takes a place too: with 32 scenes open, the next one is refused.
    if (chain.size() >= SceneLoader::MaxNesting)
        Kestrix::LogAbort(L"Scene includes nested too deeply: " + ToWide(DescribeChain(path)) + L"!");
    chain.push_back(path);
}

void IncludeLibrary::EndScene() {
    if (!chain.empty()) chain.pop_back();
}

// For a cycle the text starts and ends alike, such as 'a' -> 'b' -> 'a' when a is the outermost
// scene.
std::string IncludeLibrary::DescribeChain(const std::string& next) const {
    std::string text;
    for (const std::string& open : chain) text += "'" + Kestrix::ShownPathChars(open) + "' -> ";
    return text + "'" + Kestrix::ShownPathChars(next) + "'";
}

}  // namespace SceneTools
