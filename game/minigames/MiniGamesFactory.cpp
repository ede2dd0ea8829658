/*
 * Turns the type name of a mini game into a new game object by way of one constant table that
 * pairs names with maker functions. The makers all come from one template, so a game can be listed
 * if it is built from a MiniGameContext and derives from MiniGameBase. A new game needs its header
 * and a row here. Nothing is kept between calls, and the caller owns the game it gets.
 */
#include "game/minigames/MiniGamesFactory.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "game/minigames/alchemistritual/Gameplay.h"
#include "game/minigames/bonfire/Gameplay.h"
#include "game/minigames/circuitminigame/Gameplay.h"
#include "game/minigames/colormap/Gameplay.h"
#include "game/minigames/colonyofants/Gameplay.h"
#include "game/minigames/elementsbarrier/Gameplay.h"
#include "game/minigames/galleyminigame/Gameplay.h"
#include "game/minigames/militarybasedoor/Gameplay.h"
#include "game/minigames/platformswitcher/Gameplay.h"
#include "game/minigames/portalemitter/Gameplay.h"
#include "game/minigames/puzzleminigame/Gameplay.h"
#include "game/minigames/runesonthefloorminigame/Gameplay.h"
#include "game/minigames/refuellerpumplid/Gameplay.h"
#include "game/minigames/scriptstub/Gameplay.h"
#include "game/minigames/spiders/Gameplay.h"
#include "game/minigames/templegate/Gameplay.h"
#include "game/minigames/subdrawer/Gameplay.h"
#include "game/minigames/treasury/Gameplay.h"
#include "game/minigames/treetrunk/Gameplay.h"
#include "game/minigames/weaponcabinet/Gameplay.h"

namespace TheGame {

namespace {

using Maker = std::unique_ptr<QuestEngine::MiniGameBase> (*)(const QuestEngine::MiniGameContext&);

// Gives every game a plain function of the same signature, so that its address fits in the table.
// The pointer to the game becomes a pointer to the base on return, so the game is later destroyed
// through MiniGameBase.
template <typename Game>
std::unique_ptr<QuestEngine::MiniGameBase> Make(const QuestEngine::MiniGameContext& context) {
    return std::make_unique<Game>(context);
}

// The name is kept as a pointer to its text, so a row must be given a string that lives as long as
// the table, as a literal does.
struct Row {
    const char* type;
    Maker make;
};

// "doors_minigame" plays the spiders' game too.
const Row kRows[] = {
    {"puzzle", &Make<PuzzleMiniGame::Gameplay>},
    {"script_stub", &Make<ScriptStubMiniGame::Gameplay>},
    {"spiders_minigame", &Make<Spiders::Gameplay>},
    {"university_hallway_ants_minigame", &Make<ColonyOfAntsMinigame::Gameplay>},
    {"lynns_room_minigame", &Make<RunesOnTheFloorMinigame::Gameplay>},
    {"second_floor_minigame", &Make<CircuitMinigame::Gameplay>},
    {"lynn_barrier_minigame", &Make<ElementsBarrier::Gameplay>},
    {"toms_office_drawer_minigame", &Make<SubDrawer::Gameplay>},
    {"doors_minigame", &Make<Spiders::Gameplay>},
    {"qk_wharf_sub_puzzle_gate", &Make<PlatformSwitcher::Gameplay>},
    {"temple_gate", &Make<TempleGate::Gameplay>},
    {"disjoint_path_the_way", &Make<PortalEmitter::Gameplay>},
    {"weapon_cabinet_minigame", &Make<WeaponCabinet::Gameplay>},
    {"color_map", &Make<ColorMap::Gameplay>},
    {"alchemist_ritual", &Make<AlchemistRitual::Gameplay>},
    {"tree_trunk", &Make<TreeTrunk::Gameplay>},
    {"bonfire", &Make<Bonfire::Gameplay>},
    {"refueller_pump_lid", &Make<RefuellerPumpLid::Gameplay>},
    {"treasury_minigame", &Make<TreasuryMinigame::Gameplay>},
    {"qk_puzzle_map", &Make<GalleyMinigame::Gameplay>},
    {"qk_military_base", &Make<MilitaryBaseDoor::Gameplay>},
};

}  // namespace

// Searches from the top and takes the first row whose whole name matches, upper and lower case
// told apart. A name entered twice would therefore never reach its second row.
std::unique_ptr<QuestEngine::MiniGameBase> MiniGamesFactory::CreateMiniGame(
    const std::string& type, const QuestEngine::MiniGameContext& context) {
    for (const Row& row : kRows) {
        if (type == row.type) return row.make(context);
    }
    // No return follows, so this call must not come back: running off the end of a function that
    // owes a value is undefined.
    Kestrix::LogAbort(L"Unknown mini game type '" + Kestrix::ToWide(type) + L"'!");
}

}  // namespace TheGame
