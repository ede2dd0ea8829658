// The developers' shortcuts: the keys, served only while the console is
// enabled (cheat mode), and the file of inventory items, served always.

#include "game/logic/GameLogic.h"

#include "engine/Console.h"
#include "engine/core/DiskPath.h"
#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/FileManager.h"
#include "engine/core/FileTextual.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/shell/LevelManager.h"
#include "gametools/Sprite2D.h"
#include "questengine/objects/Group.h"
#include "questengine/objects/GroupManager.h"
#include "questengine/objects/Item.h"
#include "scenetools/layers/SceneLayer.h"

#include <memory>

namespace TheGame {

namespace {

constexpr const char* kDeveloperFile = "g_add_inventory_item.txt";
constexpr int32_t kDeveloperPollFrames = 16;
constexpr float kDeveloperPollSeconds = 0.25f;
constexpr const char* kJumpKeys[] = {"F5", "F6", "F7"};

}  // namespace

void GameLogic::HandleCheatKeys() {
    const Kestrix::Console* console = Kestrix::Console::Get();
    if (!console || !console->enabled) return;
    const Kestrix::FrameInput& keys = frame_.input;

    if (!goToText.empty()) {
        const std::string place = goToText;
        goToText.clear();
        if (parts_.levels && parts_.levels->HasPlace(place))
            GoToPlace(place);
        else
            Kestrix::LogError(L"Cannot find location '" + Kestrix::FromUtf8(place) + L"'!");
    }
    if (keys.KeyPressed("F11"))
        parts_.upperWindow->visible = !parts_.upperWindow->effectiveVisible;

    const bool collectAll =
        (keys.KeyDown("LCTRL") && hud_.GetUI()->IsHintButtonPushed()) || keys.KeyPressed("SPACE");
    if (collectAll && search_.GetGroups()) {
        for (const auto& group : search_.GetGroups()->GetGroups()) {
            for (const auto& object : group->GetItems()) {
                if (!search_.MarkFound(*object)) continue;
                SceneTools::ScenePlayer* scene = nullptr;
                SceneTools::SceneLayer* layer = nullptr;
                places_->FindLayerScene(object->layerFullName, scene, layer);
                steps->CollectFound(*context_, object->layerFullName, scene, layer);
            }
        }
    }

    if (keys.KeyPressed("TAB")) {
        highlightsShown = !highlightsShown;
        for (const auto& sprite : highlightSprites)
            if (sprite->GetControl()) sprite->GetControl()->visible = highlightsShown;
    }

    if (keys.KeyDown("LCTRL") || keys.KeyDown("RCTRL")) {
        for (int32_t stage = 0; stage < 3; ++stage) {
            if (!keys.KeyPressed(kJumpKeys[stage]) || !parts_.levels) continue;
            if (const auto place = parts_.levels->GetJumpToScene(stage)) GoToPlace(*place);
        }
    }
}

void GameLogic::ProcessAddInventoryFile() {
    Kestrix::FileManager* files = Kestrix::FileManager::Get();
    if (!files) return;
    // Only a regular file on the disk is served: a copy in a pack could
    // never be deleted and would add its items again every frame.
    // The file is looked for, ignoring case, only when the root's entries
    // may have changed, which the root's watch tells; the watch is read
    // every 16 frames, and at least every quarter second at low frame rates.
    developerPoll.seconds += frame_.input.timeStep;
    if (++developerPoll.frames < kDeveloperPollFrames && developerPoll.seconds < kDeveloperPollSeconds) return;
    developerPoll = {0, 0.0f};
    if (!developerFolder) developerFolder = std::make_unique<Kestrix::FolderChanges>(files->GetRoot());
    if (!developerFolder->MayHaveChanged()) return;
    const std::wstring path = files->GetRoot() + L"\\" + Kestrix::FromUtf8(kDeveloperFile);
    if (!Kestrix::IsFile(path)) return;
    try {
        std::unique_ptr<Kestrix::FileTextual> file = files->OpenTextRead(kDeveloperFile);
        std::string line;
        while (file && file->ReadLine(line)) {
            if (!line.empty()) {
                if (!hud_.PutItem(line))
                    Kestrix::LogError(L"(GameLogic::ProcessAddInventoryFile): There is no inventory item '" +
                                      Kestrix::FromUtf8(line) + L"'");
            }
            line.clear();
        }
    } catch (const Kestrix::Error& error) {
        Kestrix::LogError(L"(GameLogic::ProcessAddInventoryFile): " + error.GetMessage());
    }
    files->Delete(path);
}

}  // namespace TheGame
