/*
 * Builds and runs the scenes of one place. LoadStep adds the place's scene to the group and
 * creates the close-up manager, which then loads its scenes into the same group, one a call. The
 * getters for the place and its close-ups may be used once that has begun, and the frame update
 * once it is complete. Scripts ask for close-ups by writing a name into a shared variable, which
 * is cleared as it is served.
 */
#include "game/shell/PlaceScenes.h"

#include "gametools/xml/XMLNode.h"
#include "questengine/locations/Subscreen.h"
#include "questengine/locations/SubscreenManager.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/ScenePlayersGroup.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/managers/SceneVariableManager.h"

namespace TheGame {

PlaceScenes::PlaceScenes(GameTools::DataKeeper* keeper, GUITools::GUITextTool* textTool,
                         GameTools::SoundLibrary* sounds, SceneTools::SceneVariableManager& variables,
                         Kestrix::GUIWindow* parent, GameTools::XMLNode<char>* level, const std::string& place)
    : variables_(variables), parent_(parent), level_(level), place_(place) {
    // The group is handed the addresses of variables_ and events_; events_ is declared before
    // group_, so it is built earlier and destroyed later.
    group_ = std::make_unique<SceneTools::ScenePlayersGroup>(keeper, textTool, sounds, &variables_, &events_);
}

// Defined here because the header only forward-declares the types its unique_ptr members delete.
PlaceScenes::~PlaceScenes() = default;

bool PlaceScenes::LoadStep() {
    if (loaded_) return true;
    if (!placeScene_) {
        // The folder and the file share the place's name: "hall" gives
        // "data\scenes\hall\hall.xml".
        placeScene_ = group_->AddScene(kScenesFolder + place_ + "\\" + place_ + ".xml", parent_, nullptr, nullptr, "");
        subscreens_ = std::make_unique<QuestEngine::SubscreenManager>(level_->GetChild("subscreens"), kScenesFolder,
                                                                      *group_, parent_);
        return false;
    }
    loaded_ = subscreens_->LoadNextScene();
    return loaded_;
}

void PlaceScenes::Update(const Kestrix::FrameInput& input) {
    group_->Update(input);
    subscreens_->Update(false, false, input);
    ServeScriptRequests();
}

// Call after LoadStep has returned true, or close-ups not yet loaded are left out. The place's own
// layers are not searched.
void PlaceScenes::RegisterMiniGames(QuestEngine::MiniGamesManager& miniGames) const {
    for (const auto& closeUp : subscreens_->GetSubscreens())
        for (const auto& layer : closeUp->GetScene()->GetLayerContainer()->GetLayers())
            if (const char* name = layer->GetElement() ? layer->GetElement()->GetAttribute("mini_game_name") : nullptr)
                miniGames.RegisterMiniGame(nullptr, closeUp->GetScene(), name, layer.get());
}

void PlaceScenes::ServeScriptRequests() {
    std::string& open = variables_.GetVarRef(kOpenSubscreenVariable);
    if (!open.empty()) {
        // Copied and cleared before the call, so a request written while the close-up opens is
        // kept for the next frame instead of being wiped. Opening goes first: with both variables
        // set, the close request is served after it.
        const std::string name = open;
        open.clear();
        subscreens_->OpenSubscreen(name);
    }
    std::string& close = variables_.GetVarRef(kCloseSubscreenVariable);
    if (!close.empty()) {
        const std::string name = close;
        close.clear();
        subscreens_->CloseSubscreen(subscreens_->FindSubscreen(name));
    }
}

}  // namespace TheGame
