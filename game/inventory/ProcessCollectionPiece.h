#pragma once
// The level's frame step for collection pieces: a scene script names a
// piece's layer, the step flies it to the counter, one piece at a time, and
// reports its index to the HUD's scripts when it has arrived.

#include "questengine/ScriptProtocol.h"

#include <memory>

namespace GameTools {
class DataKeeper;
}

namespace SceneTools {
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

class CollectionPieceFlight;

// What the step uses of the level: none of it is owned.
struct CollectionPieceServices {
    GameTools::DataKeeper* gameData = nullptr;
    SceneTools::SceneVariableManager* variables = nullptr;
    // The scene the player sees now.
    SceneTools::ScenePlayer* scene = nullptr;
};

constexpr const char* kCollectPieceLayerVariable = ScriptNames::kCollectCollectionPieceLayerName;
constexpr const char* kCollectPieceIndexVariable = ScriptNames::kCollectCollectionPieceIndex;
constexpr const char* kNewPieceFoundVariable = ScriptNames::kCollectionNewPieceFound;

// `flight` is the level's one flight, made and deleted here. A requested
// layer the scene lacks aborts.
void ProcessCollectionPiece(std::unique_ptr<CollectionPieceFlight>& flight, const CollectionPieceServices& services);
// At the level's end a piece still on its way lands at once.
void LandCollectionPiece(std::unique_ptr<CollectionPieceFlight>& flight);

}  // namespace TheGame
