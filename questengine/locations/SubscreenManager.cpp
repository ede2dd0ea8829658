/*
 * Builds the close-ups of a place from nested XML and tracks which one the player is in. The
 * constructor walks the tree once into a flat list where parents precede their children, and
 * LoadNextScene then starts the scenes in that order. Opening or closing by name or click sets the
 * close-up's open flag first and calls its script second, while `current` moves to the opened one
 * and back out to the parent on closing. Saving keeps only names, which loading looks up again in
 * the list.
 */
#include "questengine/locations/SubscreenManager.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "gametools/xml/XMLNode.h"
#include "questengine/locations/Subscreen.h"
#include "questengine/locations/SubscreenManagerState.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/ScenePlayersGroup.h"
#include "scenetools/script/SceneScriptManager.h"

namespace QuestEngine {

SubscreenManager::SubscreenManager(GameTools::XMLNode<char>* subscreensNode, const std::string& folder,
                                   SceneTools::ScenePlayersGroup& scenes, Kestrix::GUIWindow* window)
    : baseFolder(folder), group(&scenes), parentWindow(window) {
    if (!subscreensNode) return;
    for (const auto* entry : subscreensNode->children) Load(entry->pointer, nullptr);
}

SubscreenManager::~SubscreenManager() = default;

void SubscreenManager::Load(GameTools::XMLNode<char>* element, Subscreen* parent) {
    const char* folder = element->GetAttribute("scene_folder");
    const char* file = element->GetAttribute("scene_file");
    // Both values must be present before the path is built, since appending a null char pointer to
    // a std::string is undefined.
    for (const auto& [attribute, value] : {std::make_pair("scene_folder", folder), std::make_pair("scene_file", file)}) {
        if (!value)
            Kestrix::LogAbort(L"Subscreen '" + Kestrix::ToWide(element->name) + L"' has no '" +
                              Kestrix::ToWide(attribute) + L"' attribute in levels.xml!");
    }
    // No separator is put after baseFolder, so it has to bring its own: "a\\", "b" and "c.xml"
    // give a\b\c.xml.
    const std::string path = baseFolder + folder + "\\" + file;
    // Raised before use, so a first close-up with two children gets depths 500, 1000 and 1500.
    depthCounter += kDepthStep;
    subscreens.push_back(
        std::make_unique<Subscreen>(*group, parentWindow, element->name, path, parent, depthCounter));
    // The raw pointer outlives growth of the vector, because only the unique_ptrs move and not the
    // objects they own.
    Subscreen* added = subscreens.back().get();
    for (const auto* entry : element->children) Load(entry->pointer, added);
}

// With three close-ups the calls return false, false, true; with none the first call returns true.
bool SubscreenManager::LoadNextScene() {
    if (startIndex < subscreens.size()) subscreens[startIndex++]->GetScene()->Start();
    return startIndex >= subscreens.size();
}

void SubscreenManager::Update(bool inputBlocked, bool modalBlocked, const Kestrix::FrameInput& input) {
    for (const auto& subscreen : subscreens) {
        // Fades advance even while input is blocked; only the close click is held back.
        subscreen->UpdateFade(input.timeStep);
        if (!inputBlocked && !modalBlocked && subscreen->IsCloseClicked()) CloseSubscreen(subscreen.get());
    }
    if (current) current->SetCloseControlsEnabled(closeControlsEnabled);
}

void SubscreenManager::OpenSubscreen(const std::string& name) {
    Subscreen* subscreen = FindSubscreen(name);
    if (!subscreen)
        Kestrix::LogAbort(L"Cannot open subscreen '" + Kestrix::ToWide(name) +
                          L"'. Subscreen does not exist in levels.xml!");
    // Set before the script call, so the close-up is already current and open when its function
    // runs.
    current = subscreen;
    subscreen->SetOpen(true);
    CallFunction(*subscreen, kOpenFunction);
}

void SubscreenManager::CloseSubscreen(Subscreen* subscreen) {
    // Skipping closed ones keeps the close function to one call per opening.
    if (!subscreen || !subscreen->IsOpen()) return;
    subscreen->SetOpen(false);
    CallFunction(*subscreen, kCloseFunction);
    // Closing a close-up that is not the current one leaves `current` where it is.
    if (current == subscreen) current = subscreen->GetParent();
}

// Walks outward itself instead of using CloseSubscreen, which returns without moving `current`
// when a close-up is already closed, so the loop would not end.
void SubscreenManager::CloseAll() {
    while (current) {
        if (current->IsOpen()) {
            current->SetOpen(false);
            CallFunction(*current, kCloseFunction);
        }
        current = current->GetParent();
    }
}

void SubscreenManager::FireEvent(const std::string& function) {
    for (const auto& subscreen : subscreens) CallFunction(*subscreen, function);
}

Subscreen* SubscreenManager::FindSubscreen(const std::string& name) const {
    for (const auto& subscreen : subscreens)
        if (subscreen->GetName() == name) return subscreen.get();
    return nullptr;
}

std::string SubscreenManager::GetSubscreenNameOfScene(const SceneTools::ScenePlayer* scene) const {
    for (const auto& subscreen : subscreens)
        if (subscreen->GetScene() == scene) return subscreen->GetName();
    return "";
}

void SubscreenManager::SaveState(SubscreenManagerState& state) const {
    // A current close-up that is no longer open is saved as two empty names.
    const bool open = current && current->IsOpen();
    state.current = open ? current->GetName() : "";
    state.parent = open && current->GetParent() ? current->GetParent()->GetName() : "";
}

void SubscreenManager::LoadState(const SubscreenManagerState& state) {
    if (Subscreen* saved = OpenSaved(state.current, L"")) current = saved;
    // The parent is open already when the current one was found; alone, it
    // is where the player was, so it becomes current.
    if (Subscreen* parent = OpenSaved(state.parent, L" (parent)"); parent && !current) current = parent;
}

Subscreen* SubscreenManager::OpenSaved(const std::string& name, const wchar_t* what) {
    // An empty name means nothing was open, so it is not logged as an error.
    if (name.empty()) return nullptr;
    Subscreen* subscreen = FindSubscreen(name);
    if (!subscreen) {
        Kestrix::LogError(L"SubscreenManager::LoadState: Current scene does not contain subscreen" +
                          std::wstring(what) + L" '" + Kestrix::ToWide(name) + L"'");
        return nullptr;
    }
    // Outermost first, so each opening finds its parent open.
    std::vector<Subscreen*> chain;
    // Collected innermost first and walked backwards: for a drawer in a desk the chain is drawer,
    // desk, and the desk opens first.
    for (Subscreen* step = subscreen; step; step = step->GetParent()) chain.push_back(step);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->SetOpen(true);
    return subscreen;
}

void SubscreenManager::CallFunction(const Subscreen& subscreen, const std::string& function) {
    SceneTools::SceneScriptManager* scripts = subscreen.GetScene()->GetScriptManager();
    // A scene without the function is passed over silently, so scripts define only the functions
    // they need.
    if (scripts && scripts->HasFunction(function)) scripts->CallFunction(function);
}

}  // namespace QuestEngine

