/*
 * Builds a scene's layers from XML and finds them by path, by point or by hover. The constructor
 * fixes paths and depths, CreateLayerObjects then gives the layers their sprites, windows and
 * animations, and SubscribeLayers ties them to events. The layers vector holds a parent before its
 * children, and creation, teardown, picking and saved states lean on that order. The path index
 * and the hovered list hold plain pointers into it, so a layer must not be removed on its own.
 */
#include "scenetools/layers/SceneLayerContainer.h"

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Require.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUISlider.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/Sprite2D.h"
#include "gametools/Sprite2DDescription.h"
#include "gametools/xml/XMLAttributeReaders.h"
#include "scenetools/animation/SceneAnimation.h"
#include "scenetools/animation/SceneAnimationContainer.h"
#include "scenetools/files/SceneLoader.h"
#include "scenetools/layers/SceneEvent.h"
#include "scenetools/layers/SceneEventManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainerState.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace SceneTools {

using GameTools::XMLNode;
using Kestrix::ToWide;

namespace {

// Limit for extra_height in either direction.
const long long kMaxExtraHeight = 1000000;

}  // namespace

SceneLayerContainer::SceneLayerContainer(XMLNode<char>* root, GameTools::DataKeeper* dataKeeper,
                                         GUITools::GUITextTool* tool, SceneVariableManager* variableManager,
                                         Kestrix::GUIWindow* parentWindow)
    : keeper(dataKeeper), textTool(tool), variables(variableManager) {
    Kestrix::GUIManager& gui = Kestrix::Require<Kestrix::GUIManager>(L"SceneLayerContainer::SceneLayerContainer");
    // Both windows must exist before LoadLayers, which hands the root to every layer and places
    // the overlay. The overlay is a child of the root and moves with it.
    rootWindow.reset(gui.CreateEmptyWindow(parentWindow));
    overlayWindow.reset(gui.CreateEmptyWindow(rootWindow.get()));
    LoadLayers(root);
}

SceneLayerContainer::~SceneLayerContainer() {
    // Events that outlive the scene (shared ones) must not keep its layers.
    if (subscribedEvents) {
        std::set<const SceneLayer*> gone;
        for (const auto& layer : layers) gone.insert(layer.get());
        subscribedEvents->Unsubscribe(gone);
    }
    // Children first, so no window outlives the layer it hangs under; the
    // overlay and root windows go after them.
    while (!layers.empty()) layers.pop_back();
}

void SceneLayerContainer::LoadLayers(XMLNode<char>* root) {
    XMLNode<char>* section = SceneLoader::FindSection(root, "layers");
    if (!section)
        Kestrix::LogAbort(L"(SceneLayerContainer::LoadLayers): node '" + ToWide(root ? root->name : "") +
                          L"doesn't have child 'layers'");
    // The offset moves the root window, and with it everything that hangs below.
    if (section->HasAttribute("offset")) {
        GameTools::ReadVector2Attribute(section, "offset", offset);
        if (rootWindow) rootWindow->SetPosition(offset);
    }
    depthCounter = 0;
    // Top-level layers start from counter 0, so their depth equals the running counter.
    for (size_t i = 0; i < section->children.size(); ++i) LoadLayer(section->GetChildAt(i), nullptr, std::string(), 0);
    if (overlayWindow) {
        overlayWindow->SetDepth(depthCounter + 2);
        // The overlay stays where the root would be without the offset.
        overlayWindow->SetPosition(Kestrix::Vector2(-offset.x, -offset.y));
    }
}

void SceneLayerContainer::LoadLayer(XMLNode<char>* element, SceneLayer* parent, const std::string& parentPath,
                                    int32_t parentCounter) {
    // Character data comes as nameless children; only elements are layers.
    if (!element->name || !element->name[0]) return;
    const std::string path = parentPath.empty() ? std::string(element->name) : parentPath + "/" + element->name;
    // The index maps a path to a single layer, so two siblings may not share a name. The same name
    // under different parents is fine: "a/x" and "b/x" are distinct.
    if (index.count(path)) throw Kestrix::Error(L"Duplicate layer found '" + ToWide(path) + L"'!");
    // Text that is not a number parses as 0, and the clamp comes before the narrowing to 32 bits:
    // 5000000000 becomes 1000000 instead of wrapping.
    int32_t extraHeight = 0;
    // Bounded so that no tree of layers can overflow the counter.
    if (const char* extra = element->GetAttribute("extra_height"))
        extraHeight = int32_t(std::clamp<long long>(std::strtoll(extra, nullptr, 10), -kMaxExtraHeight, kMaxExtraHeight));
    // For A with child B, followed by sibling C, the counter reads 1, 2 and 3. A gets depth 1 - 0
    // = 1, B gets 2 - 1 = 1 inside A, and C gets 3 - 0 = 3. An extra_height of 5 on C would make
    // that 8.
    depthCounter += 1 + extraHeight;
    // Depths are relative to the parent's window: the steps taken since the
    // parent's own, so later siblings and their subtrees stand in front.
    const int32_t depth = depthCounter - parentCounter;
    // Kept in a local because the recursion below keeps raising depthCounter. Passing the member
    // instead would measure the second child from the end of the first child's subtree.
    const int32_t ownCounter = depthCounter;
    // The root window is only a provisional parent for nested layers; CreateLayerObjects swaps in
    // the parent layer's window once that exists.
    auto layer = std::make_unique<SceneLayer>(path, keeper, element, rootWindow.get(), parent, depth);
    SceneLayer* created = layer.get();
    // Stored before the recursion, which is what puts parents ahead of their children in the
    // vector.
    layers.push_back(std::move(layer));
    index[path] = created;
    for (size_t i = 0; i < element->children.size(); ++i) LoadLayer(element->GetChildAt(i), created, path, ownCounter);
}

// Works in two passes: the first makes every sprite and window, the second makes the animations
// and links selections. A selection may name a layer further down the document, whose window would
// not exist yet in a single pass.
bool SceneLayerContainer::CreateLayerObjects() {
    for (; creationIndex < layers.size(); ++creationIndex) {
        SceneLayer& layer = *layers[creationIndex];
        layer.SetName(layer.GetElement()->name);
        auto sprite = std::make_unique<GameTools::Sprite2D>(layer.GetElement(), keeper);
        sprite->SetName(layer.GetPath());
        layer.SetSprite(std::move(sprite));
        // The parent stands earlier in the vector, so its sprite has already been made in this
        // pass.
        if (layer.GetParentLayer()) layer.SetParentWindow(layer.GetParentLayer()->GetWindow());
        if (Kestrix::GUIWindow* window = layer.GetWindow()) {
            window->SetParent(layer.GetParentWindow());
            window->SetDepth(layer.GetDepth());
            window->visible = true;
            window->UpdateVisibility();
        }
    }
    creationIndex = 0;
    // A list built before the windows existed is stale whatever its stamp says.
    hoveredBuilt = false;

    for (const auto& owned : layers) {
        SceneLayer& layer = *owned;
        SceneSubAnimationContext context;
        context.layerContainer = this;
        context.textTool = textTool;
        context.dataKeeper = keeper;
        context.variableManager = variables;
        context.layer = &layer;
        context.sprite = layer.GetSprite();
        context.element = layer.GetElement();
        layer.SetAnimation(std::make_unique<SceneAnimation>(context));
        if (!layer.GetExternalSelection().empty()) {
            // The path is relative to the layer: for "room/door", the value "hit" finds
            // "room/hit".
            SceneLayer* selection = FindLayer(layer.GetPath(), layer.GetExternalSelection());
            if (!selection)
                Kestrix::LogAbort(L"Layer '" + ToWide(layer.GetPath()) + L"': Cannot set selection layer with name '" +
                                  ToWide(layer.GetExternalSelection()) + L"'!");
            layer.SetSelectionWindow(selection->GetWindow());
            // The owner link lets BuildHovered report this layer when the selection is hovered. If
            // two layers name the same selection, the later one becomes its owner.
            selection->SetOwner(&layer);
        }
        if (layer.GetSprite() && layer.GetSprite()->GetKind() == GameTools::SpriteSlider)
            sliders[layer.GetPath()] = layer.GetSprite()->GetSlider();
    }
    return true;
}

void SceneLayerContainer::SubscribeLayers(XMLNode<char>* root, SceneEventManager* events,
                                          SceneAnimationContainer* animations) {
    subscribedEvents = events;
    XMLNode<char>* maps = SceneLoader::FindSection(root, "maps");
    for (const auto& owned : layers) {
        SceneLayer& layer = *owned;
        if (layer.GetMaps().empty()) continue;
        std::vector<std::string> names;
        SceneLoader::SplitList(layer.GetMaps().c_str(), '|', names);
        for (const std::string& mapName : names) {
            // A scene without a maps section is accepted as long as no layer names a map.
            XMLNode<char>* map = maps ? maps->GetChild(mapName.c_str()) : nullptr;
            if (!map)
                Kestrix::LogAbort(L"Layer '" + ToWide(layer.GetName()) + L"': Cannot find map '" + ToWide(mapName) +
                                  L"'!");
            for (size_t i = 0; i < map->children.size(); ++i) {
                XMLNode<char>* binding = map->GetChildAt(i);
                // Nameless children are character data, not bindings.
                if (!binding->name[0]) continue;
                const char* animationName = binding->GetAttribute("animation");
                const char* eventName = binding->GetAttribute("event");
                if (!animationName || !eventName) Kestrix::LogAbort(L"Wrong map!");
                // Events are created on demand, so a binding may name one that nothing else has
                // mentioned yet; an animation must already be known.
                SceneEvent* event = events->GetOrCreateEvent(eventName);
                const SceneAnimationDescription* animation = animations->FindAnimation(animationName);
                if (!animation)
                    Kestrix::LogAbort(L"Subscribing layer '" + ToWide(layer.GetName()) + L"': Unknown animation: " +
                                      ToWide(animationName));
                // A binding without start_time subscribes with 0 for both values.
                Kestrix::Vector2 range(0.0f, 0.0f);
                GameTools::ReadVector2Attribute(binding, "start_time", range);
                event->Subscribe(&layer, animation, range.x, range.y);
            }
        }
    }
}

// With the base "a/b/c", "/d" gives "d", "d" gives "a/b/d", "./d" gives "a/b/c/d" and "../d" gives
// "a/d". A path that is empty resolves to the base's parent.
std::string SceneLayerContainer::ResolvePath(const std::string& basePath, const std::string& path) {
    if (basePath.empty()) return path;
    std::string result = path;
    if (!result.empty()) {
        if (result[0] == '/') {
            result.erase(0, 1);
        } else {
            const size_t slash = basePath.rfind('/');
            const std::string parentPath = slash == std::string::npos ? std::string() : basePath.substr(0, slash);
            const std::string baseName = slash == std::string::npos ? basePath : basePath.substr(slash + 1);
            // Only the dot is dropped: "./d" keeps its slash and becomes "c/d" before the parent
            // path is put in front.
            if (result.compare(0, 2, "./") == 0) result = baseName + result.substr(1);
            if (!parentPath.empty()) result = parentPath + "/" + result;
        }
    }
    // Each ".." takes the name before it away; one at the very start has
    // nothing left to climb out of.
    for (;;) {
        const size_t at = result.find("..");
        // Besides ending the loop, this guard keeps at - 2 below from wrapping around.
        if (at == std::string::npos || at <= 1) break;
        const size_t previous = result.rfind('/', at - 2);
        size_t start = previous == std::string::npos ? 0 : previous + 1;
        // One slash has to go with the pair. In "a/b/../d" it is the one after the dots, leaving
        // "a/d"; in "a/b/.." there is none, so the one before "b" goes and "a" is left.
        size_t end = at + 2;
        if (end < result.size() && result[end] == '/') ++end;
        else if (start > 0) --start;
        result.erase(start, end - start);
    }
    return result;
}

SceneLayer* SceneLayerContainer::FindLayer(const std::string& basePath, const std::string& path) const {
    // Stored paths have no leading slash, so "/x" with an empty base finds nothing.
    const auto found = basePath.empty() ? index.find(path) : index.find(ResolvePath(basePath, path));
    return found == index.end() ? nullptr : found->second;
}

size_t SceneLayerContainer::FindLayersByName(const std::string& name, std::vector<SceneLayer*>& out) const {
    // Results of an earlier call are dropped, so the returned count is the size of this search
    // alone.
    out.clear();
    for (const auto& layer : layers)
        if (layer->GetName() == name) out.push_back(layer.get());
    return out.size();
}

SceneLayer* SceneLayerContainer::PickLayer(const Kestrix::Vector2& point) const {
    // Walks backwards because later layers stand in front.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        SceneLayer& layer = **it;
        if (Kestrix::GUIWindow* selection = layer.GetSelectionWindow()) {
            // A layer with a selection window is judged by that window alone; its own picture is
            // never tried.
            if (selection->effectiveEnabled && selection->ContainsPoint(point)) return &layer;
            continue;
        }
        Kestrix::GUIWindow* window = layer.GetWindow();
        if (!window || !window->effectiveEnabled || !window->ContainsPoint(point)) continue;
        // Texture-pack pictures are hit only where their mask is set.
        const GameTools::Sprite2D* sprite = layer.GetSprite();
        if (sprite->GetTexturePack() && !sprite->HitTest(point)) continue;
        return &layer;
    }
    return nullptr;
}

void SceneLayerContainer::SetCamera(Kestrix::Camera* newCamera) {
    camera = newCamera;
    for (const auto& layer : layers) ApplyCamera(*layer);
}

void SceneLayerContainer::ApplyCamera(SceneLayer& layer) {
    Kestrix::GUIWindow* window = layer.GetWindow();
    if (!window) return;
    // Layers that ignore the scene's camera get the GUI's own, so they stay put while the scene
    // camera moves.
    window->SetCamera(layer.IsCameraIgnored()
                          ? Kestrix::Require<Kestrix::GUIManager>(L"SceneLayerContainer::ApplyCamera").GetCamera()
                          : camera);
}

void SceneLayerContainer::CancelButtonPresses() {
    for (const auto& layer : layers) {
        const GameTools::Sprite2D* sprite = layer->GetSprite();
        if (sprite && sprite->GetKind() == GameTools::SpriteButton)
            sprite->GetButton()->CancelPress();
    }
}

void SceneLayerContainer::Update() {
    // Animations run first, so windows they show or hide are already accounted for in the hovered
    // list.
    for (const auto& layer : layers) layer->UpdateAnimation();
    RefreshHovered();
}

void SceneLayerContainer::RefreshHovered() const {
    // Const callers can trigger a rebuild, which is why the list and its stamp are mutable.
    if (!hoveredBuilt || hoveredStamp != Kestrix::GUIWindow::GetHoverStamp()) BuildHovered();
}

void SceneLayerContainer::BuildHovered() const {
    hoveredStamp = Kestrix::GUIWindow::GetHoverStamp();
    hoveredBuilt = true;
    hovered.clear();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        SceneLayer* layer = it->get();
        const Kestrix::GUIWindow* window = layer->GetHoverWindow();
        // IsMouseOver is true only if there is a hover window, so the pointer is valid after it.
        // An owner shares its selection's window, so it can enter the list twice: once for the
        // selection and once for itself.
        if (layer->IsMouseOver() && window->effectiveEnabled && window->effectiveVisible)
            hovered.push_back(layer->GetOwner() ? layer->GetOwner() : layer);
    }
}

const std::vector<SceneLayer*>& SceneLayerContainer::GetHoveredLayers() const {
    RefreshHovered();
    return hovered;
}

SceneLayer* SceneLayerContainer::GetFirstHovered() const {
    const std::vector<SceneLayer*>& list = GetHoveredLayers();
    return list.empty() ? nullptr : list.front();
}

void SceneLayerContainer::SetPaused(bool paused) {
    for (const auto& layer : layers)
        if (SceneAnimation* animation = layer->GetAnimation()) animation->SetPaused(paused);
}

SceneLayerContainerState* SceneLayerContainer::CreateState() const {
    // The caller owns the result. It holds one entry per layer in vector order, which is what
    // SaveState and LoadState rely on.
    auto state = new SceneLayerContainerState();
    for (const auto& layer : layers) state->layers.emplace_back(layer->CreateState());
    return state;
}

void SceneLayerContainer::SaveState(SceneLayerContainerState& state) const {
    // Entries are matched by position, so a state made for another scene must be stopped before
    // anything is written.
    if (state.layers.size() != layers.size())
        Kestrix::LogAbort(L"Error saving layer container state: Number of layers in container(" +
                          std::to_wstring(layers.size()) + L") and in state(" + std::to_wstring(state.layers.size()) +
                          L") is different! Probably wrong state object is used to save.");
    for (size_t i = 0; i < layers.size(); ++i) layers[i]->SaveState(*state.layers[i]);
}

void SceneLayerContainer::LoadState(const SceneLayerContainerState& state) {
    // Checked before the first layer is touched, so a mismatch does not leave the scene half
    // restored.
    if (state.layers.size() != layers.size())
        Kestrix::LogAbort(L"Error saving layer container state: Number of layers in container(" +
                          std::to_wstring(layers.size()) + L") and in state(" + std::to_wstring(state.layers.size()) +
                          L") is different! Probably wrong state object is used to load.");
    for (size_t i = 0; i < layers.size(); ++i) layers[i]->LoadState(*state.layers[i]);
}

Kestrix::GUISlider* SceneLayerContainer::FindSlider(const std::string& path) const {
    // Keys are full stored paths; relative forms are not resolved here.
    const auto found = sliders.find(path);
    return found == sliders.end() ? nullptr : found->second;
}

uint32_t SceneLayerContainer::GetSliderTick(const std::string& path) const {
    Kestrix::GUISlider* slider = FindSlider(path);
    // Unlike FindSlider, an unknown path is fatal here, so callers need no null check.
    if (!slider) Kestrix::LogAbort(L"SceneLayerContainer::GetSliderTick: Cannot find slider '" + ToWide(path) + L"'!");
    return slider->tick;
}

uint32_t SceneLayerContainer::GetSliderTickCount(const std::string& path) const {
    Kestrix::GUISlider* slider = FindSlider(path);
    if (!slider) Kestrix::LogAbort(L"SceneLayerContainer::GetSliderTick: Cannot find slider '" + ToWide(path) + L"'!");
    return slider->tickCount;
}

}  // namespace SceneTools
