#pragma once
// The game-wide resource keeper: the resource lists the game loads at
// start-up, the small logos' materials, and the parsed inventory file that
// every level's inventory reads its item descriptions from.

#include "gametools/DataKeeper.h"
#include "questengine/inventory/InventoryDescriptionSource.h"

#include <memory>
#include <string>
#include <vector>

namespace Kestrix {
class Shader;
}

namespace TheGame {

// A small logo: its material, and the area and address its description
// file gives (all three or none; -10000 until given).
struct LogoLink {
    Kestrix::Shader* material = nullptr;
    float minPoint[2] = {-10000.0f, -10000.0f};
    float maxPoint[2] = {-10000.0f, -10000.0f};
    std::string link;
};

class GameData : public GameTools::DataKeeper, public QuestEngine::InventoryDescriptionSource {
public:
    static constexpr const char* kInventoryFile = "data\\inventory\\inventory.xml";

    // Registers the small logos "logos\N_logo_small.png" (N = 0, 1) found.
    GameData();
    ~GameData() override;

    // From the first extra step, or all at once (-1): parses the inventory
    // file once. An unreadable file ends the program.
    bool LoadExtra(int32_t step) override;

    GameTools::XMLNode<char>* GetInventoryDescription() const override { return inventory.get(); }
    const std::vector<std::unique_ptr<LogoLink>>& GetLogoLinks() const { return logoLinks; }

private:
    void ReadLogoDescription(const std::string& fileName, LogoLink& record);

    std::vector<std::unique_ptr<LogoLink>> logoLinks;
    std::unique_ptr<GameTools::XMLNode<char>> inventory;
};

}  // namespace TheGame
