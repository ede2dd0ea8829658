/*
 * Runs a single flight from request to report. A non-empty request starts a flight only while none
 * is under way and is then cleared; the new flight gets its first update in the same call. When
 * the flight is finished it is deleted, and the piece's index moves to the report variable.
 */
#include "game/inventory/ProcessCollectionPiece.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "game/inventory/CollectionPieceFlight.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/managers/SceneVariableManager.h"

namespace TheGame {

void ProcessCollectionPiece(std::unique_ptr<CollectionPieceFlight>& flight, const CollectionPieceServices& services) {
    SceneTools::SceneVariableManager& variables = *services.variables;
    if (!flight) {
        // Asked every frame, and nearly always empty.
        static SceneTools::KeptVariable requestVariable(kCollectPieceLayerVariable);
        // A reference, so clearing it below empties the scene's variable itself; left filled, it
        // would start the same piece again after landing.
        std::string& request = requestVariable.Ref(variables);
        if (!request.empty()) {
            SceneTools::SceneLayer* layer = services.scene->GetLayerContainer()->FindLayer("", request);
            if (!layer)
                Kestrix::LogAbort(L"Collecting collection piece: Cannot find layer " + Kestrix::FromUtf8(request));
            flight = std::make_unique<CollectionPieceFlight>();
            flight->Start(services.gameData, services.scene->GetRootWindow(), layer);
            request.clear();
        }
    }
    if (!flight) return;
    flight->Update();
    if (!flight->IsFinished()) return;
    flight->Finish();
    flight.reset();
    // Read only at landing, so the index must stay unchanged while the piece flies.
    std::string& index = variables.GetVarRef(kCollectPieceIndexVariable);
    variables.SetVar(kNewPieceFoundVariable, index);
    index.clear();
}

// Leaves the script variables alone: a piece landed here is not reported.
void LandCollectionPiece(std::unique_ptr<CollectionPieceFlight>& flight) {
    if (!flight) return;
    flight->Finish();
    flight.reset();
}

}  // namespace TheGame
