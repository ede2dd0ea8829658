/*
 * Loads the hint records of each scene once, at construction, and later filters them by condition.
 * A layer target becomes a centre and radius while loading, from the layer's sprite and window at
 * that moment, so later movement does not change it. Conditions stay as text and are evaluated at
 * each selection. The selection hands out pointers into the map that loading filled, so they must
 * not outlive the manager.
 */
#include "questengine/hints/HiddenObjectsHintManager.h"

#include "engine/core/PathUtils.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/Sprite2D.h"
#include "gametools/xml/XMLAttributeReaders.h"
#include "questengine/RequiredDataFile.h"
#include "questengine/VariableCondition.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/ScenePlayersGroup.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace QuestEngine {

using GameTools::XMLNode;
using Kestrix::FromUtf8;
using Kestrix::Vector2;

namespace {

// Half the picture's diagonal, and a margin so the circle clears its corners.
constexpr float kLayerRadiusMargin = 10.0f;

std::string PointName(const Vector2& position) {
    // Room for the longest finite pair: a float near 3.4e38 prints 39 digits, which with sign,
    // point and four decimals makes 45 characters, so two of them, a space and the terminator need
    // 92.
    char text[96];
    std::snprintf(text, sizeof text, "%.4f %.4f", static_cast<double>(position.x), static_cast<double>(position.y));
    return text;
}

[[noreturn]] void AbortHints(const std::string& path, const std::wstring& what) {
    Kestrix::LogAbort(L"Error in hints.xml file '" + Kestrix::ShownPath(FromUtf8(path)) + L"': " + what);
}

HintTarget LayerTarget(XMLNode<char>* element, const std::string& path, const SceneTools::ScenePlayer* scene) {
    HintTarget target;
    std::string name;
    GameTools::ReadStringAttribute(element, "name", name);
    if (name.empty()) AbortHints(path, L"layer node does not contain attribute with name of layer!");
    // A null scene finds no layer and ends in the same abort as an unknown name, so a file with
    // layer targets needs its scene in the group.
    const SceneTools::SceneLayer* layer = scene ? scene->GetLayerContainer()->FindLayer("", name) : nullptr;
    const Kestrix::GUIWindow* window = layer ? layer->GetWindow() : nullptr;
    if (!window || !layer->GetSprite()) AbortHints(path, L"Cannot find layer '" + FromUtf8(name) + L"'!");
    const Vector2 size = window->GetSize();
    target.position = layer->GetSprite()->GetScreenPosition() + size * 0.5f;
    // For a window of 60 by 80 the diagonal is 100, so the radius is 50 plus the margin of 10,
    // giving 60.
    target.radius = 0.5f * std::sqrt(size.x * size.x + size.y * size.y) + kLayerRadiusMargin;
    target.name = name;
    return target;
}

}  // namespace

HiddenObjectsHintManager::HiddenObjectsHintManager(SceneTools::SceneVariableManager* variableManager,
                                                   const std::vector<SceneHintsFile>& scenes,
                                                   const SceneTools::ScenePlayersGroup& group)
    : variables(variableManager) {
    // SelectAvaliableHints dereferences this pointer without a check, so null is stopped here.
    if (!variables) Kestrix::LogAbort(L"HiddenObjectsHintManager::HiddenObjectsHintManager(): no scene variables");
    for (const SceneHintsFile& scene : scenes) {
        std::vector<HintRecord> records;
        LoadHintsFile(records, scene.path, group.FindScene(scene.scene));
        // A scene listed twice keeps the records read last.
        hints[scene.scene] = std::move(records);
    }
}

HiddenObjectsHintManager::~HiddenObjectsHintManager() = default;

void HiddenObjectsHintManager::LoadHintsFile(std::vector<HintRecord>& records, const std::string& path,
                                             const SceneTools::ScenePlayer* scene) {
    std::unique_ptr<XMLNode<char>> root = ParseRequiredDataFile(path);
    records.clear();
    // The scene still gets an entry with an empty list, so selecting its hints finds none instead
    // of aborting.
    if (!root) return;
    records.reserve(root->children.size());
    for (size_t i = 0; i < root->children.size(); ++i) {
        XMLNode<char>* hint = root->GetChildAt(i);
        const char* condition = hint->GetAttribute("condition");
        // The attribute must be present but may be empty, and ConditionHolds takes empty text as
        // true, so such a record is always selected.
        if (!condition) AbortHints(path, L"Cannot find condition attribute!");
        HintRecord record;
        record.condition = condition;
        for (size_t t = 0; t < hint->children.size(); ++t) {
            XMLNode<char>* element = hint->GetChildAt(t);
            HintTarget target;
            if (std::strcmp(element->name, "layer") == 0) {
                target = LayerTarget(element, path, scene);
            } else if (std::strcmp(element->name, "point") == 0) {
                if (const char* position = element->GetAttribute("position")) {
                    GameTools::ParseVector2(position, target.position);
                    target.name = PointName(target.position);
                }
            }
            // Read last so that it overrides the radius worked out for a layer; a point without it
            // keeps radius 0.
            if (const char* radius = element->GetAttribute("radius")) target.radius = float(std::atof(radius));
            record.targets.push_back(std::move(target));
        }
        records.push_back(std::move(record));
    }
}

void HiddenObjectsHintManager::SelectAvaliableHints(const std::string& scene,
                                                    std::vector<const HintRecord*>& out) const {
    out.clear();
    const auto found = hints.find(scene);
    if (found == hints.end())
        Kestrix::LogAbort(L"HiddenObjectsHintManager::SelectAvaliableHints: Cannot find scene '" + FromUtf8(scene) +
                          L"'!");
    for (const HintRecord& record : found->second)
        if (ConditionHolds(record.condition, *variables)) out.push_back(&record);
}

}  // namespace QuestEngine
