/*
 * A table ties each script variable name to a fixed slot, and binding walks it once to store the
 * address of the chapter's own string under that slot. From then on a read or write through a slot
 * reaches the chapter's storage directly, with no copy held here and nothing to write back.
 * Binding has to come before any access, because a slot without an address throws. The object owns
 * none of the strings, so the addresses are good only as long as the chapter's manager keeps them
 * in place.
 */
#include "game/logic/GameLogicVariableManager.h"

#include "engine/core/Error.h"
#include "questengine/ScriptProtocol.h"
#include "scenetools/managers/SceneVariableManager.h"

namespace TheGame {

// Binding uses the slot written in the row, not the row's position: the row after VarMuteGameMusic
// (slot 32) has index 33 but fills slot 34. A new variable needs an enum value, a row here and
// both counts in the header raised. A row too many does not compile, but a row too few does: the
// array's tail is then zero-filled, and binding would pass a null name and point slot 0 at
// whatever came back.
const std::array<GameLogicVariableRow, kGameLogicVariableCount> GameLogicVariableTable = {{
    {ScriptNames::kShowComment, VarShowComment, nullptr},
    {ScriptNames::kShowRandomComment, VarShowRandomComment, nullptr},
    {ScriptNames::kSceneStartup, VarSceneStartup, "1"},
    {ScriptNames::kSceneAnimation, VarSceneAnimation, nullptr},
    {ScriptNames::kSceneAnimationState, VarSceneAnimationState, nullptr},
    {ScriptNames::kSceneAnimationSpeed, VarSceneAnimationSpeed, nullptr},
    {ScriptNames::kSceneAnimationPlaying, VarSceneAnimationPlaying, nullptr},
    {ScriptNames::kDropItemAfterUse, VarDropItemAfterUse, nullptr},
    {ScriptNames::kInventoryItemOnMouse, VarInventoryItemOnMouse, nullptr},
    {ScriptNames::kGoToPlace, VarGoToPlace, nullptr},
    {ScriptNames::kCollectPosition, VarCollectPosition, nullptr},
    {ScriptNames::kCollectHoItem, VarCollectHoItem, nullptr},
    {ScriptNames::kCollectItem, VarCollectItem, nullptr},
    {ScriptNames::kRemoveItem, VarRemoveItem, nullptr},
    {ScriptNames::kDropItem, VarDropItem, nullptr},
    {ScriptNames::kShowBlackStripes, VarShowBlackStripes, nullptr},
    {ScriptNames::kSetTopBlackStripeSize, VarSetTopBlackStripeSize, nullptr},
    {ScriptNames::kSetBottomBlackStripeSize, VarSetBottomBlackStripeSize, nullptr},
    {ScriptNames::kBlackStripesText, VarBlackStripesText, nullptr},
    {ScriptNames::kOpenSubscreen, VarOpenSubscreen, ""},
    {ScriptNames::kCloseSubscreen, VarCloseSubscreen, ""},
    {ScriptNames::kGameIsOver, VarGameIsOver, nullptr},
    {ScriptNames::kGameIsOverQk, VarGameIsOverQk, nullptr},
    {ScriptNames::kExitToMainMenu, VarExitToMainMenu, nullptr},
    {ScriptNames::kHideGlints, VarHideGlints, nullptr},
    {ScriptNames::kDisableCloseSubscreen, VarDisableCloseSubscreen, ""},
    {ScriptNames::kDisableHint, VarDisableHint, nullptr},
    {ScriptNames::kOpenInventory, VarOpenInventory, nullptr},
    {ScriptNames::kLockScene, VarLockScene, nullptr},
    {ScriptNames::kHideUi, VarHideUi, nullptr},
    {ScriptNames::kShowGlint, VarShowGlint, nullptr},
    {ScriptNames::kHideGlint, VarHideGlint, ""},
    {ScriptNames::kMuteGameMusic, VarMuteGameMusic, nullptr},
    {ScriptNames::kHideCursor, VarHideCursor, nullptr},
    {ScriptNames::kShowSkipForVideo, VarShowSkipForVideo, nullptr},
    {ScriptNames::kDisableDiary, VarDisableDiary, ""},
    {ScriptNames::kPlayLeaveSceneSound, VarPlayLeaveSceneSound, ""},
    {ScriptNames::kMuteSoundGroups, VarMuteSoundGroups, ""},
    {ScriptNames::kUnmuteSoundGroups, VarUnmuteSoundGroups, ""},
    {ScriptNames::kFullscreenVideoState, VarFullscreenVideoState, nullptr},
    {ScriptNames::kStartDialog, VarStartDialog, nullptr},
    {ScriptNames::kStartDialogModal, VarStartDialogModal, nullptr},
    {ScriptNames::kStopDialog, VarStopDialog, nullptr},
    {ScriptNames::kUiOpenArtefact, VarUiOpenArtefact, nullptr},
    {ScriptNames::kLockArtefactScene, VarLockArtefactScene, nullptr},
    {ScriptNames::kCollectCollectionPieceIndex, VarCollectCollectionPieceIndex, nullptr},
    {ScriptNames::kCollectCollectionPieceLayerName, VarCollectCollectionPieceLayerName, nullptr},
    {ScriptNames::kCollectionNewPieceFound, VarCollectionNewPieceFound, nullptr},
    {ScriptNames::kHoAlternativeMinigameActive, VarHoAlternativeMinigameActive, nullptr},
    {ScriptNames::kCurrentScene, VarCurrentScene, nullptr},
    {ScriptNames::kMapClose, VarMapClose, nullptr},
    {ScriptNames::kChangePlaylist, VarChangePlaylist, nullptr},
    {ScriptNames::kMorphingObjectCollected, VarMorphingObjectCollected, nullptr},
    {ScriptNames::kAddBonus0, VarAddBonus0, nullptr},
    {ScriptNames::kAddBonus1, VarAddBonus1, nullptr},
    {ScriptNames::kAddBonus2, VarAddBonus2, nullptr},
    {ScriptNames::kAddBonus3, VarAddBonus3, nullptr},
    {ScriptNames::kAddBonus4, VarAddBonus4, nullptr},
    {ScriptNames::kAddBonusPos0, VarAddBonusPos0, nullptr},
    {ScriptNames::kAddBonusPos1, VarAddBonusPos1, nullptr},
    {ScriptNames::kAddBonusPos2, VarAddBonusPos2, nullptr},
    {ScriptNames::kAddBonusPos3, VarAddBonusPos3, nullptr},
    {ScriptNames::kAddBonusPos4, VarAddBonusPos4, nullptr},
    {ScriptNames::kAddBonusLayer0, VarAddBonusLayer0, nullptr},
    {ScriptNames::kAddBonusLayer1, VarAddBonusLayer1, nullptr},
    {ScriptNames::kAddBonusLayer2, VarAddBonusLayer2, nullptr},
    {ScriptNames::kAddBonusLayer3, VarAddBonusLayer3, nullptr},
    {ScriptNames::kAddBonusLayer4, VarAddBonusLayer4, nullptr},
    {ScriptNames::kAddPlateBonus0, VarAddPlateBonus0, nullptr},
    {ScriptNames::kAddPlateBonus1, VarAddPlateBonus1, nullptr},
    {ScriptNames::kAddPlateBonus2, VarAddPlateBonus2, nullptr},
    {ScriptNames::kAddPlateBonus3, VarAddPlateBonus3, nullptr},
    {ScriptNames::kAddPlateBonus4, VarAddPlateBonus4, nullptr},
    {ScriptNames::kAddPlateBonus0Id, VarAddPlateBonus0Id, nullptr},
    {ScriptNames::kAddPlateBonus1Id, VarAddPlateBonus1Id, nullptr},
    {ScriptNames::kAddPlateBonus2Id, VarAddPlateBonus2Id, nullptr},
    {ScriptNames::kAddPlateBonus3Id, VarAddPlateBonus3Id, nullptr},
    {ScriptNames::kAddPlateBonus4Id, VarAddPlateBonus4Id, nullptr},
    {ScriptNames::kAddBonus0Id, VarAddBonus0Id, nullptr},
    {ScriptNames::kAddBonus1Id, VarAddBonus1Id, nullptr},
    {ScriptNames::kAddBonus2Id, VarAddBonus2Id, nullptr},
    {ScriptNames::kAddBonus3Id, VarAddBonus3Id, nullptr},
    {ScriptNames::kAddBonus4Id, VarAddBonus4Id, nullptr},
    {ScriptNames::kBonusPlateName, VarBonusPlateName, nullptr},
    {ScriptNames::kBonusPlateIcon, VarBonusPlateIcon, nullptr},
    {ScriptNames::kBonusPlateScore, VarBonusPlateScore, nullptr},
    {ScriptNames::kChangeScoreName, VarChangeScoreName, nullptr},
    {ScriptNames::kChangeScorePoints, VarChangeScorePoints, nullptr},
    {ScriptNames::kChangeScoreType, VarChangeScoreType, nullptr},
    {ScriptNames::kChangeScoreIcon, VarChangeScoreIcon, nullptr},
    {ScriptNames::kChangeScoreFlag, VarChangeScoreFlag, nullptr},
}};

// Only the addresses are forgotten. The strings belong to the chapter's manager and keep their
// values, which is why the teardown can write the chapters' variables just before it drops this
// object.
GameLogicVariableManager::~GameLogicVariableManager() { handles_.fill(nullptr); }

// Slots that no row names keep their null address, which is how slot 33 stays without a variable.
// Calling this again points every row at the chapter given last and assigns the starting values
// once more, over anything the scripts have written to those rows since.
void GameLogicVariableManager::BindVariables(SceneTools::SceneVariableManager& chapter) {
    for (const GameLogicVariableRow& row : GameLogicVariableTable) {
        // This has to be a reference. With a copy, the address stored next would be that of a
        // local string that dies at the end of the pass.
        std::string& value = chapter.GetVarRef(row.name);
        // The index is not checked here, so every slot in the table must lie from 0 to 91. The
        // array is sized by kGameLogicSlotCount (92) and not by the 91 rows, because the gap at 33
        // pushes the last slot up to 91.
        handles_[static_cast<size_t>(row.slot)] = &value;
        // The test is on the pointer, not on the text. VarSceneStartup, for example, becomes "1"
        // at each binding whatever the chapter saved, while VarGoToPlace, whose entry is null,
        // keeps its saved value.
        if (row.valueAtBinding) value = row.valueAtBinding;
    }
}

// The const reference picks the const overload, so the slot check is written once; calling Get on
// the object itself would recurse without end. Casting the const away is legal because the handles
// point to strings that are not const.
std::string& GameLogicVariableManager::Get(int32_t slot) {
    const auto& self = *this;
    return const_cast<std::string&>(self.Get(slot));
}

const std::string& GameLogicVariableManager::Get(int32_t slot) const {
    // The range is tested first, so a bad slot never indexes the array. Slots -1 and 92 stop at
    // the range test; slot 33 passes it and stops at its null handle. IsSet and ClearSlot go
    // through here and throw in the same cases.
    if (slot < 0 || slot >= kGameLogicSlotCount || !handles_[static_cast<size_t>(slot)])
        throw Kestrix::Error(L"GameLogicVariableManager: slot " + std::to_wstring(slot) + L" holds no variable");
    return *handles_[static_cast<size_t>(slot)];
}

}  // namespace TheGame
