/*
 * Runs the mini-games of a level from their host layers' visibility. RegisterMiniGame turns level
 * file entries into configs, and Update then drives everything once per frame: it resets,
 * refreshes, reports and closes the open game, and afterwards looks for a config whose layer is
 * shown. Opening and closing pass through the profile, which restores and stores the game's state,
 * and through the optional listener. Scripts take part through shared level variables that request
 * a reset or receive the completion.
 */
#include "questengine/minigames/MiniGamesManager.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/xml/XMLNode.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/minigames/MiniGameListener.h"
#include "questengine/minigames/MiniGameStateKeeper.h"
#include "questengine/minigames/MiniGamesFactoryBase.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/managers/SceneVariableManager.h"

namespace QuestEngine {

// A missing level node or "mini_games" element is accepted here and only aborts once a game is
// registered. The hint system is asked for once and handed to every game this manager makes.
MiniGamesManager::MiniGamesManager(GameTools::DataKeeper* levelKeeper_, MiniGameListener* listener_,
                                   GameTools::XMLNode<char>* levelNode, MiniGamesFactoryBase& factory_,
                                   GameTools::DataKeeper* gameKeeper_, SceneTools::SceneVariableManager& variables_,
                                   SceneTools::ScenePlayersGroup& scenes_, GameTools::SoundLibrary* sounds_,
                                   GUITools::GUITextTool* textTool_, MiniGameStateKeeper& profile_)
    : gameKeeper(gameKeeper_),
      levelKeeper(levelKeeper_),
      miniGamesNode(levelNode ? levelNode->GetChild("mini_games") : nullptr),
      listener(listener_),
      profile(&profile_),
      factory(&factory_),
      textTool(textTool_),
      sounds(sounds_),
      variables(&variables_),
      scenes(&scenes_),
      hintSystem(profile_.GetCurrentHintSystem()) {
    variables->GetVarRef(kSkippedVariable);
    variables->GetVarRef(kResetVariable);
}

// Closing calls the listener and the profile, so both must outlive the manager.
MiniGamesManager::~MiniGamesManager() {
    if (game) CloseMiniGame();
}

void MiniGamesManager::RegisterMiniGame(SceneTools::SceneLayer* clickAreaLayer, SceneTools::ScenePlayer* hostScene,
                                        const std::string& name, SceneTools::SceneLayer* hostLayer) {
    if (!miniGamesNode) Kestrix::LogAbort(L"The level node does not contain mini games sub node in levels.xml!");
    GameTools::XMLNode<char>* node = miniGamesNode->GetChild(name.c_str());
    if (!node) Kestrix::LogAbort(L"Can't find mini game '" + Kestrix::ToWide(name) + L"' config in levels.xml!");
    const char* type = node->GetAttribute("type");
    if (!type) Kestrix::LogAbort(L"Mini game '" + Kestrix::ToWide(name) + L"' has no type in levels.xml!");
    auto config = std::make_unique<MiniGameConfig>();
    config->name = name;
    config->type = type;
    config->hostLayer = hostLayer;
    // Without a click area of its own, the game uses the host layer for it.
    config->clickAreaLayer = clickAreaLayer ? clickAreaLayer : hostLayer;
    config->hostScene = hostScene;
    config->node = node;
    // Each config is allocated separately, so openConfig stays valid when a later registration
    // makes the vector grow.
    configs.push_back(std::move(config));
}

void MiniGamesManager::Update(bool blockedA, bool blockedB, bool blockedC, const Kestrix::FrameInput& input) {
    if (game) {
        if (!variables->GetVar(kResetVariable).empty()) {
            if (game->IsSoftReset()) {
                // A soft reset keeps the same object, so pointers to the game stay valid; the
                // other branch replaces it.
                game->Reset();
            } else {
                // A fresh game: neither the kept state nor the listener hears of it.
                game.reset();
                // The old game is destroyed before its successor is made, so the two do not exist
                // side by side. openConfig still points at the right config and needs no change.
                game = CreateMiniGame(*openConfig, input);
            }
            // Emptied so that one request causes one reset instead of one in every frame.
            variables->SetVar(kResetVariable, "");
        }
        game->Refresh(blockedA || blockedB || blockedC, input);
        // Checked after Refresh, so a game completed in this frame is published in this frame. The
        // flag limits it to once per opening, and a skipped game is not published here.
        if (game->IsCompleted() && !game->WasSkipped() && !completionReported) {
            variables->SetVar(kCompleteVariablePrefix + openConfig->name, "1");
            Kestrix::LogMessageText(L":===================================");
            completionReported = true;
        }
        if (!IsShown(openConfig->hostLayer)) CloseMiniGame();
    }
    // Runs after the close above, so another game can open in the frame in which one closes. If
    // layers A and B are both shown and A was registered first, A opens and the break leaves B
    // waiting. A game opened here gets its first Refresh in the next Update.
    for (const auto& config : configs) {
        if (game) break;
        if (IsShown(config->hostLayer)) OpenMiniGame(*config, input);
    }
    // Cleared every frame.
    static SceneTools::KeptVariable skipped(kSkippedVariable);
    skipped.Ref(*variables).clear();
}

const MiniGameConfig* MiniGamesManager::FindConfig(const std::string& name) const {
    for (const auto& config : configs)
        if (config->name == name) return config.get();
    return nullptr;
}

// The config must be an element of configs, because its address is kept. State is restored before
// the listener is called, so the listener meets the game as resumed, with openConfig already set.
void MiniGamesManager::OpenMiniGame(const MiniGameConfig& config, const Kestrix::FrameInput& input) {
    Kestrix::LogMessageText(L"Opening mini game '" + Kestrix::ToWide(config.name) + L"'...");
    game = CreateMiniGame(config, input);
    openConfig = &config;
    profile->RestoreMiniGameState(*game);
    if (listener) listener->OnOpened(*game);
    completionReported = false;
}

// Shared by opening and by a hard reset, so it neither restores state nor tells the listener. A
// null from the factory aborts.
std::unique_ptr<MiniGameBase> MiniGamesManager::CreateMiniGame(const MiniGameConfig& config,
                                                               const Kestrix::FrameInput& input) {
    MiniGameContext context;
    context.input = input;
    context.gameKeeper = gameKeeper;
    context.levelKeeper = levelKeeper;
    context.textTool = textTool;
    context.sounds = sounds;
    context.scenes = scenes;
    context.hostScene = config.hostScene;
    context.variables = variables;
    context.hintSystem = hintSystem;
    context.node = config.node;
    context.clickAreaWindow = config.clickAreaLayer ? config.clickAreaLayer->GetWindow() : nullptr;
    context.hostWindow = config.hostLayer ? config.hostLayer->GetWindow() : nullptr;
    std::unique_ptr<MiniGameBase> made = factory->CreateMiniGame(config.type, context);
    if (!made) Kestrix::LogAbort(L"Cannot start minigame '" + Kestrix::ToWide(config.name) + L"'!");
    return made;
}

// Needs an open game. The listener and the profile both use the object, so it is destroyed only
// after them.
void MiniGamesManager::CloseMiniGame() {
    if (listener) listener->OnClosed(*game);
    profile->StoreMiniGameState(*game);
    game.reset();
    openConfig = nullptr;
}

// A null layer, or one without a window, counts as hidden, so a config registered without a host
// layer does not open.
bool MiniGamesManager::IsShown(const SceneTools::SceneLayer* layer) {
    const Kestrix::GUIWindow* window = layer ? layer->GetWindow() : nullptr;
    // A closed close-up keeps its scene visible at alpha 0; its puzzle must
    // not open (nor stay open) behind the place.
    return window && window->effectiveVisible && window->GetEffectiveAlpha() > Kestrix::GUIWindow::AlphaTolerance;
}

}  // namespace QuestEngine
