#pragma once
// The level's channel to its scene scripts: the chapter variables that the
// game logic reads and writes every frame, bound once per level to fixed
// slots so that no frame step looks a variable up by name.

#include <array>
#include <cstdint>
#include <string>

namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

// The slot of each variable. Slot 33 has none.
enum GameLogicVariable : int32_t {
    VarShowComment = 0,
    VarShowRandomComment = 1,
    VarSceneStartup = 2,
    VarSceneAnimation = 3,
    VarSceneAnimationState = 4,
    VarSceneAnimationSpeed = 5,
    VarSceneAnimationPlaying = 6,
    VarDropItemAfterUse = 7,
    VarInventoryItemOnMouse = 8,
    VarGoToPlace = 9,
    VarCollectPosition = 10,
    VarCollectHoItem = 11,
    VarCollectItem = 12,
    VarRemoveItem = 13,
    VarDropItem = 14,
    VarShowBlackStripes = 15,
    VarSetTopBlackStripeSize = 16,
    VarSetBottomBlackStripeSize = 17,
    VarBlackStripesText = 18,
    VarOpenSubscreen = 19,
    VarCloseSubscreen = 20,
    VarGameIsOver = 21,
    VarGameIsOverQk = 22,
    VarExitToMainMenu = 23,
    VarHideGlints = 24,
    VarDisableCloseSubscreen = 25,
    VarDisableHint = 26,
    VarOpenInventory = 27,
    VarLockScene = 28,
    VarHideUi = 29,
    VarShowGlint = 30,
    VarHideGlint = 31,
    VarMuteGameMusic = 32,
    VarHideCursor = 34,
    VarShowSkipForVideo = 35,
    VarDisableDiary = 36,
    VarPlayLeaveSceneSound = 37,
    VarMuteSoundGroups = 38,
    VarUnmuteSoundGroups = 39,
    VarFullscreenVideoState = 40,
    VarStartDialog = 41,
    VarStartDialogModal = 42,
    VarStopDialog = 43,
    VarUiOpenArtefact = 44,
    VarLockArtefactScene = 45,
    VarCollectCollectionPieceIndex = 46,
    VarCollectCollectionPieceLayerName = 47,
    VarCollectionNewPieceFound = 48,
    VarHoAlternativeMinigameActive = 49,
    VarCurrentScene = 50,
    VarMapClose = 51,
    VarChangePlaylist = 52,
    VarMorphingObjectCollected = 53,
    VarAddBonus0 = 54,
    VarAddBonus1 = 55,
    VarAddBonus2 = 56,
    VarAddBonus3 = 57,
    VarAddBonus4 = 58,
    VarAddBonusPos0 = 59,
    VarAddBonusPos1 = 60,
    VarAddBonusPos2 = 61,
    VarAddBonusPos3 = 62,
    VarAddBonusPos4 = 63,
    VarAddBonusLayer0 = 64,
    VarAddBonusLayer1 = 65,
    VarAddBonusLayer2 = 66,
    VarAddBonusLayer3 = 67,
    VarAddBonusLayer4 = 68,
    VarAddPlateBonus0 = 69,
    VarAddPlateBonus1 = 70,
    VarAddPlateBonus2 = 71,
    VarAddPlateBonus3 = 72,
    VarAddPlateBonus4 = 73,
    VarAddPlateBonus0Id = 74,
    VarAddPlateBonus1Id = 75,
    VarAddPlateBonus2Id = 76,
    VarAddPlateBonus3Id = 77,
    VarAddPlateBonus4Id = 78,
    VarAddBonus0Id = 79,
    VarAddBonus1Id = 80,
    VarAddBonus2Id = 81,
    VarAddBonus3Id = 82,
    VarAddBonus4Id = 83,
    VarBonusPlateName = 84,
    VarBonusPlateIcon = 85,
    VarBonusPlateScore = 86,
    VarChangeScoreName = 87,
    VarChangeScorePoints = 88,
    VarChangeScoreType = 89,
    VarChangeScoreIcon = 90,
    VarChangeScoreFlag = 91,
};

struct GameLogicVariableRow {
    const char* name;
    int32_t slot;
    // Assigned at every binding; null keeps what the chapter saved.
    const char* valueAtBinding;
};

constexpr int32_t kGameLogicVariableCount = 91;
constexpr int32_t kGameLogicSlotCount = 92;

extern const std::array<GameLogicVariableRow, kGameLogicVariableCount> GameLogicVariableTable;

class GameLogicVariableManager {
public:
    GameLogicVariableManager() = default;
    virtual ~GameLogicVariableManager();
    GameLogicVariableManager(const GameLogicVariableManager&) = delete;
    GameLogicVariableManager& operator=(const GameLogicVariableManager&) = delete;

    // Creates the variables the chapter lacks (empty) and applies the
    // values of the rows that have one. The chapter's manager must outlive
    // this object and keep every variable while the level runs.
    void BindVariables(SceneTools::SceneVariableManager& chapter);

    // The variable's value as the chapter holds it now; writing it changes
    // it for every scene. A slot without a variable (33, or any before
    // binding) is a Kestrix::Error.
    std::string& Get(int32_t slot);
    const std::string& Get(int32_t slot) const;
    std::string& operator[](int32_t slot) { return Get(slot); }

    // A request is a non-empty value; serving it empties it.
    bool IsSet(int32_t slot) const { return !Get(slot).empty(); }
    void ClearSlot(int32_t slot) { Get(slot).clear(); }

private:
    std::array<std::string*, kGameLogicSlotCount> handles_{};
};

}  // namespace TheGame
