/*
 * Gathers the small logos during construction and parses the inventory file later, in the keeper's
 * extra loading step. Each logo found becomes a record with its material and, where a complete
 * description exists, its area and link. The inventory tree stays null until LoadExtra has run.
 */
#include "game/shell/GameData.h"

#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/ShaderManager.h"
#include "gametools/xml/XMLParser.h"

namespace TheGame {

namespace {

constexpr int32_t kSmallLogos = 2;

}  // namespace

GameData::GameData() {
    Kestrix::FileManager* files = Kestrix::FileManager::Get();
    Kestrix::ShaderManager* shaders = Kestrix::ShaderManager::Get();
    for (int32_t n = 0; n < kSmallLogos; ++n) {
        const std::string base = "logos\\" + std::to_string(n) + "_logo_small";
        const std::string picture = base + ".png";
        // A number without a picture gets no record and the list closes up: with only
        // 1_logo_small.png present, that logo is entry 0.
        if (!files || !files->Exists(picture)) continue;
        auto record = std::make_unique<LogoLink>();
        // Without a shader manager the record is still added, with a null material.
        if (shaders) {
            Kestrix::ShaderDescriptor material;
            material.AddLayer(base, false, true);
            record->material = shaders->GetShader(material, Kestrix::ShaderSharedStatic, true, false);
            AddShader(picture, record->material);
        }
        if (files->Exists(base + ".xml")) ReadLogoDescription(base + ".xml", *record);
        logoLinks.push_back(std::move(record));
    }
}

GameData::~GameData() = default;

void GameData::ReadLogoDescription(const std::string& fileName, LogoLink& record) {
    // A damaged description only leaves the logo without its area.
    try {
        GameTools::XMLNode<char>* parsed = nullptr;
        GameTools::XMLParser().ParseFile(fileName, parsed);
        // Owns the raw tree from here on, so each early return below frees it.
        std::unique_ptr<GameTools::XMLNode<char>> root(parsed);
        GameTools::XMLNode<char>* logo = root ? root->GetChild("logo") : nullptr;
        if (!logo) return;
        const char* minPoint = logo->GetAttribute("min_point");
        const char* maxPoint = logo->GetAttribute("max_point");
        const char* link = logo->GetAttribute("link");
        if (!minPoint || !maxPoint || !link) return;
        Kestrix::ParseFloats(minPoint, record.minPoint, 2);
        Kestrix::ParseFloats(maxPoint, record.maxPoint, 2);
        // Copied into the record's string, which outlives the tree.
        record.link = link;
    } catch (const Kestrix::Error&) {
    }
}

bool GameData::LoadExtra(int32_t step) {
    // The keeper's own step decides here; the argument matters only when it is -1.
    if (step != -1 && GetStep() != FirstExtraStep) return false;
    GameTools::XMLNode<char>* parsed = nullptr;
    try {
        GameTools::XMLParser().ParseFile(kInventoryFile, parsed);
    } catch (const Kestrix::FileError& error) {
        Kestrix::LogAbort(error.GetMessage());
    }
    inventory.reset(parsed);
    return true;
}

}  // namespace TheGame
