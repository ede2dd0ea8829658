// The HUD's one button: the skip of an open puzzle that allows it, else a
// hint - where a listed object lies, the mahjong's next pair, or the next
// thing the chapter's hint system wants done.

#include "game/logic/GameLogicSteps.h"

#include "engine/Console.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/math/Random.h"
#include "engine/gui/GUIWindow.h"
#include "game/hud/CommentBox.h"
#include "game/hud/GroupsDisplayList.h"
#include "game/hud/HintArrowsManager.h"
#include "game/hud/UI.h"
#include "game/inventory/Inventory.h"
#include "game/logic/GameLogic.h"
#include "gametools/Sprite2D.h"
#include "gametools/xml/XMLNode.h"
#include "guitools/GUITextTool.h"
#include "questengine/ScriptProtocol.h"
#include "questengine/hints/HiddenObjectsHintManager.h"
#include "questengine/hints/HintResult.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/locations/SubscreenManager.h"
#include "questengine/minigames/HoAlternativeMinigame.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "questengine/objects/GroupManager.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <cmath>
#include <utility>
#include <vector>

namespace TheGame {

namespace {

constexpr float kBackArrowDrop = 50.0f;
constexpr float kBackRunesLift = 400.0f;
constexpr float kBackRunesRadius = 650.0f;
constexpr float kLayerRadiusMargin = 8.0f;
constexpr float kSlotRunesRadius = 30.0f;
constexpr float kSlotRunesY = 45.0f;

using Kestrix::Vector2;

float Length(const Vector2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

void ShowUnavailable(LevelContext& level, UI& hud, const char* textId) {
    GUITools::GUITextTool* texts = level.parts.textTool;
    if (CommentBox* box = hud.GetCommentBox(); box && texts)
        box->Show(texts->GetText(textId), CommentBox::kLevelCommentSeconds, true);
}

void MarkHiddenObjectHintUsed(LevelContext& level, UI& hud) {
    hud.SetHintUsed(level.difficulty.hintRechargeTimeHiddenObject);
    level.variables.SetVar(ScriptNames::kHintUsedOn + level.places.GetPlaceName(), "1");
}

// An entry points at something the player can still act on: a listed
// group's object, or a live layer of the place that is no object at all.
bool EntryQualifies(LevelContext& level, UI& hud, const QuestEngine::HintTarget& entry) {
    QuestEngine::Group* group = nullptr;
    if (level.search.FindObject(entry.name, group)) return hud.GetItemList() && hud.GetItemList()->FindTitle(group);
    SceneTools::ScenePlayer* place = level.places.GetLocationScene();
    const SceneTools::SceneLayer* layer = place ? place->GetLayer(entry.name) : nullptr;
    if (!layer) return false;
    Kestrix::GUIWindow* window = !layer->GetExternalSelection().empty() && layer->GetSelectionWindow()
                                     ? layer->GetSelectionWindow()
                                     : layer->GetWindow();
    return window && window->effectiveEnabled;
}

void ShowAlternativeHint(LevelContext& level, UI& hud, QuestEngine::HoAlternativeMinigame& alternative) {
    std::vector<QuestEngine::AlternativeHintTarget> targets;
    alternative.GetHintTargets(targets);
    for (const QuestEngine::AlternativeHintTarget& target : targets)
        hud.ShowHintRunes(Vector2(target.x + target.width / 2.0f, target.y + target.height / 2.0f),
                          Length(Vector2(target.width, target.height)) / 2.0f,
                          level.topRunesWindow);
    // A board without a free pair still spends the push.
    MarkHiddenObjectHintUsed(level, hud);
}

void ShowHiddenObjectHint(LevelContext& level, UI& hud) {
    if (QuestEngine::HoAlternativeMinigame* alternative = level.alternative.get())
        return ShowAlternativeHint(level, hud, *alternative);
    std::vector<const QuestEngine::HintRecord*> hints;
    if (!level.frame.currentScene || !level.search.SelectHints(level.frame.currentSceneName, hints)) return;
    for (size_t i = 1; i < hints.size(); ++i)
        std::swap(hints[i], hints[size_t(Kestrix::RandomInt(static_cast<int32_t>(i + 1)))]);
    const QuestEngine::HintRecord* chosen = nullptr;
    for (const QuestEngine::HintRecord* hint : hints)
        for (const QuestEngine::HintTarget& entry : hint->targets)
            if (EntryQualifies(level, hud, entry)) {
                chosen = hint;
                break;
            }
    // Nothing left to point at: the button keeps its charge.
    if (!chosen) return;
    for (const QuestEngine::HintTarget& entry : chosen->targets)
        hud.ShowHintRunes(entry.position, entry.radius, level.frame.currentScene->GetRootWindow());
    MarkHiddenObjectHintUsed(level, hud);
}

void ShowQuestHint(LevelContext& level, UI& hud, Inventory& bar, HintArrowsManager& arrows) {
    QuestEngine::HintSystem* hints = level.hints;
    SceneTools::ScenePlayer* scene = level.frame.currentScene;
    if (!hints || !scene) return;
    QuestEngine::HintResult result;
    hints->FindHint(level.frame.currentSceneName, result);
    level.variables.SetVar(ScriptNames::kHintUsedOnQuestScene, "1");
    if (result.highlight_layer.empty()) return;

    SceneTools::SceneLayer* layer = scene->GetLayer(result.highlight_layer);
    // A layer without a picture has no place on screen to circle.
    Kestrix::GUIWindow* window = layer ? layer->GetWindow() : nullptr;
    if (!window) {
        Kestrix::LogError(L"Cannot find layer '" + Kestrix::FromUtf8(result.highlight_layer) + L"' to highlight!");
        return;
    }
    const Vector2 half = window->GetSize() * 0.5f;
    Vector2 centre = layer->GetSprite()->GetScreenPosition() + half;
    float radius = Length(half) + kLayerRadiusMargin;

    GameTools::XMLNode<char>* element = layer->GetElement();
    const char* cursor = element ? element->GetAttribute("cursor") : nullptr;
    if (cursor) {
        const std::string kind = cursor;
        if (kind == "arrow_back") {
            // The way back lies below the screen: the arrow points down
            // there and the runes circle the whole view.
            arrows.ShowArrow(kind, centre + Vector2(0.0f, kBackArrowDrop));
            centre = centre - Vector2(0.0f, kBackRunesLift);
            radius = kBackRunesRadius;
        } else if (GameTools::Sprite2D* arrow = arrows.ShowArrow(kind, centre)) {
            if (const Kestrix::GUIWindow* arrowWindow = arrow->GetControl())
                radius = Length(arrowWindow->GetSize() * 0.5f);
        }
    }

    Kestrix::GUIWindow* parent = level.places.IsCloseUpOpen() ? scene->GetRootWindow() : level.hintArrowsWindow;
    if (result.waste_hint) {
        hud.SetHintUsed(level.difficulty.hintRechargeTimeOther);
        hud.ShowHintRunes(centre, radius, parent);
    } else if (hud.GetHintRunes().empty()) {
        // A free pointer on the way is not stacked over one still turning.
        hud.ShowHintRunes(centre, radius, parent);
    }

    if (result.highlight_inventory_item.empty()) return;
    bar.ScrollToItem(result.highlight_inventory_item);
    bar.SetRaised(true, Inventory::kHintLoweringDelay);
    Vector2 slot = bar.GetSlotCentre(result.highlight_inventory_item);
    slot.y = kSlotRunesY;
    // The place's ring says where, the item's ring in the risen bar says
    // with what: without it a player clicks the place empty-handed.
    hud.ShowHintRunes(slot, kSlotRunesRadius, level.hintArrowsWindow);
}

}  // namespace

void GameLogicSteps::UpdateHintAndSkip(LevelContext& level) {
    UI& hud = hud_;
    const Kestrix::Console* console = Kestrix::Console::Get();
    const bool developerKey = console && console->enabled && level.frame.input.KeyPressed("F2");
    const DifficultyParameters& difficulty = level.difficulty;

    QuestEngine::MiniGameBase* game = level.miniGames.GetOpenMiniGame();
    if (game && !game->IsCompleted() && game->IsSkipAllowed()) {
        // The button is the skip button while such a puzzle is open.
        if (!hud.IsSkipButtonPushed() && !developerKey) return;
        if (!difficulty.skipEnabled) return ShowUnavailable(level, hud, "gameplay/ui/skip_unavailable");
        const std::string name = game->GetName();
        level.variables.SetVar(QuestEngine::MiniGamesManager::kSkippedVariable, "1");
        game->Complete(true);
        hud.SetSkipUsed();
        if (QuestEngine::HintSystem* hints = level.hints) hints->OnMiniGameCompleted(name);
        return;
    }

    if (!hud.IsHintButtonPushed() && !developerKey) return;
    if (!difficulty.hintEnabled) return ShowUnavailable(level, hud, "gameplay/ui/hint_unavailable");
    if (!level.search.IsHiddenObjectPlace()) return ShowQuestHint(level, hud, bar_, arrows_);
    // A search that is over has nothing left to point at.
    if (!level.frame.groupsCompleted) ShowHiddenObjectHint(level, hud);
}

}  // namespace TheGame
