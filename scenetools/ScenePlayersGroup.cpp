#include "scenetools/ScenePlayersGroup.h"

#include "scenetools/ScenePlayer.h"

namespace SceneTools {

ScenePlayersGroup::ScenePlayersGroup(GameTools::DataKeeper* dataKeeper, GUITools::GUITextTool* tool,
                                     GameTools::SoundLibrary* soundLibrary, SceneVariableManager* sharedVariables,
                                     SceneEventManager* sharedEvents)
    : keeper(dataKeeper), textTool(tool), sounds(soundLibrary), variables(sharedVariables), events(sharedEvents) {}

ScenePlayersGroup::~ScenePlayersGroup() {
    // Later scenes may hang windows under earlier ones: last in, first out.
    while (!players.empty()) players.pop_back();
}

ScenePlayer* ScenePlayersGroup::AddScene(const std::string& path, Kestrix::GUIWindow* parent, ScriptBinder* binder,
                                         SceneEffectsFactoryBase* factory, const std::string& name) {
    auto player = std::make_unique<ScenePlayer>(variables, path, keeper, parent, textTool, sounds, events, factory,
                                                true, binder);
    ScenePlayer* added = player.get();
    players.push_back(std::move(player));
    names.push_back(name.empty() ? added->GetName() : name);
    return added;
}

ScenePlayer* ScenePlayersGroup::FindScene(const std::string& name) const {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return players[i].get();
    return nullptr;
}

void ScenePlayersGroup::Update(const Kestrix::FrameInput& input) {
    // Phase by phase, so every script sees what the scripts before it set
    // in this frame, and all of them run before any layer moves.
    for (const auto& player : players) player->PurgeTimers();
    for (const auto& player : players)
        if (player->GetPlayState() == ScenePlayer::Playing) player->AdvanceTimers();
    for (const auto& player : players) player->UpdateScripts(input);
    for (const auto& player : players) player->Update(input);
}

void ScenePlayersGroup::SetPaused(bool paused) {
    for (const auto& player : players) player->SetPaused(paused);
}

}  // namespace SceneTools
