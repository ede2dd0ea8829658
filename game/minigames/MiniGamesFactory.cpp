#include "game/minigames/MiniGamesFactory.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "game/minigames/alchemistritual/Gameplay.h"
#include "game/minigames/militarybasedoor/Gameplay.h"
#include "game/minigames/scriptstub/Gameplay.h"
#include "game/minigames/subdrawer/Gameplay.h"
#include "game/minigames/treasury/Gameplay.h"
#include "game/minigames/treetrunk/Gameplay.h"
#include "game/minigames/weaponcabinet/Gameplay.h"

namespace TheGame {

namespace {

using Maker = std::unique_ptr<QuestEngine::MiniGameBase> (*)(const QuestEngine::MiniGameContext&);

template <typename Game>
std::unique_ptr<QuestEngine::MiniGameBase> Make(const QuestEngine::MiniGameContext& context) {
    return std::make_unique<Game>(context);
}

struct Row {
    const char* type;
    // Null while the game is not built.
    Maker make;
};

// "doors_minigame" plays the spiders' game too.
const Row kRows[] = {
    {"puzzle", nullptr},
    {"script_stub", &Make<ScriptStubMiniGame::Gameplay>},
    {"spiders_minigame", nullptr},
    {"university_hallway_ants_minigame", nullptr},
    {"lynns_room_minigame", nullptr},
    {"second_floor_minigame", nullptr},
    {"lynn_barrier_minigame", nullptr},
    {"toms_office_drawer_minigame", &Make<SubDrawer::Gameplay>},
    {"doors_minigame", nullptr},
    {"qk_wharf_sub_puzzle_gate", nullptr},
    {"temple_gate", nullptr},
    {"disjoint_path_the_way", nullptr},
    {"weapon_cabinet_minigame", &Make<WeaponCabinet::Gameplay>},
    {"color_map", nullptr},
    {"alchemist_ritual", &Make<AlchemistRitual::Gameplay>},
    {"tree_trunk", &Make<TreeTrunk::Gameplay>},
    {"bonfire", nullptr},
    {"refueller_pump_lid", nullptr},
    {"treasury_minigame", &Make<TreasuryMinigame::Gameplay>},
    {"qk_puzzle_map", nullptr},
    {"qk_military_base", &Make<MilitaryBaseDoor::Gameplay>},
};

}  // namespace

std::unique_ptr<QuestEngine::MiniGameBase> MiniGamesFactory::CreateMiniGame(
    const std::string& type, const QuestEngine::MiniGameContext& context) {
    for (const Row& row : kRows) {
        if (type != row.type) continue;
        if (!row.make) Kestrix::LogAbort(L"Mini game type '" + Kestrix::ToWide(type) + L"' is not built yet!");
        return row.make(context);
    }
    Kestrix::LogAbort(L"Unknown mini game type '" + Kestrix::ToWide(type) + L"'!");
}

}  // namespace TheGame
