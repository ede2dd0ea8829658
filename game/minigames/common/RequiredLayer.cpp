/*
 * Finds a layer of the host scene by its path and hands back its sprite, or aborts with a message.
 * The two public functions differ only in the lookup: a missing scene, container or layer reaches
 * Checked as null, so one test and one message cover them all.
 */
#include "game/minigames/common/RequiredLayer.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"

namespace TheGame {
namespace MiniGameCommon {

namespace {

GameTools::Sprite2D* Checked(SceneTools::SceneLayer* layer, const std::string& game, const std::string& path) {
    GameTools::Sprite2D* sprite = layer ? layer->GetSprite() : nullptr;
    // A sprite without a control counts as missing too: WindowAlpha, for one, reads through
    // GetControl() without testing it.
    if (!sprite || !sprite->GetControl())
        Kestrix::LogAbort(L"Parent scene for minigame '" + Kestrix::ToWide(game) + L"' not contained layer '" +
                          Kestrix::ToWide(path) + L"'!");
    return sprite;
}

}  // namespace

GameTools::Sprite2D* RequireLayerSprite(const SceneTools::ScenePlayer* scene, const std::string& game,
                                        const std::string& path) {
    return Checked(scene ? scene->GetLayer(path) : nullptr, game, path);
}

GameTools::Sprite2D* RequireContainerSprite(const SceneTools::ScenePlayer* scene, const std::string& game,
                                            const std::string& path) {
    SceneTools::SceneLayerContainer* layers = scene ? scene->GetLayerContainer() : nullptr;
    return Checked(layers ? layers->FindLayer("", path) : nullptr, game, path);
}

}  // namespace MiniGameCommon
}  // namespace TheGame
