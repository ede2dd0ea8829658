/*
 * Gathers what a sample-data level is made with and lends it out as LevelLogicParts. The
 * constructor reads the levels, the optional game resources and the two parent windows; NewProfile
 * then supplies the profile that PutProfileAt writes to and Parts passes on. PutProfileAt
 * therefore needs an earlier NewProfile, while Parts called before it carries a null profile.
 */
#include "tools/testsupport/level/SampleLevelParts.h"

#include "engine/core/StringUtils.h"
#include "engine/gui/GUIManager.h"
#include "game/shell/Profile.h"

#include <filesystem>

namespace LevelSupport {

SampleLevelParts::SampleLevelParts(const SampleLevelServices& given) : services(given) {
    levels.Load();
    if (services.gamePieces) {
        // As the game reads them at start.
        for (const char* list : {"data\\inventory\\resources.xml", "data\\ingame_ui\\resources.xml",
                                 "data\\map\\resources.xml"})
            gameData.LoadResources(list, true);
        gameData.PreparePending();
        gameData.LoadPending(-1, 0.0f);
        gameData.LoadExtra(-1);
        gameData.MarkLoaded();
    }
    bottom.reset(services.gui->CreateEmptyWindow(nullptr));
    upper.reset(services.gui->CreateEmptyWindow(nullptr));
}

// Windows go in the reverse order of their making, and the borrowed profile pointer is cleared
// before its manager is destroyed.
SampleLevelParts::~SampleLevelParts() {
    upper.reset();
    bottom.reset();
    profile = nullptr;
    profiles.reset();
}

// A second call replaces the manager, so a Profile reference or Parts() taken earlier must be
// taken again.
TheGame::Profile& SampleLevelParts::NewProfile(const std::wstring& name) {
    profile = nullptr;
    profiles.reset();
    // Iterating a missing folder would throw, so it is made first; an existing one is left as it
    // is.
    std::filesystem::create_directories(services.profilesFolder);
    for (const auto& entry : std::filesystem::directory_iterator(services.profilesFolder))
        std::filesystem::remove_all(entry.path());
    // Made only after the folder is emptied, so it starts with no profiles of an earlier run.
    profiles = std::make_unique<TheGame::ProfileManager>(Kestrix::FromUtf8(services.profilesFolder));
    profile = TheGame::GameProfile(profiles->CreateProfile(name));
    profiles->currentProfile = profile;
    return *profile;
}

GameFramework::LevelLocation SampleLevelParts::PutProfileAt(const std::string& place) {
    return LevelSupport::PutProfileAt(*profile, levels, place);
}

// The parts only borrow: this object must outlive them and the controller made with them.
TheGame::LevelLogicParts SampleLevelParts::Parts() {
    TheGame::LevelLogicParts parts;
    parts.levels = &levels;
    parts.sounds = services.sounds;
    parts.music = &music;
    parts.profile = profile;
    parts.gameData = &gameData;
    parts.textTool = services.texts;
    parts.bottomWindow = bottom.get();
    parts.upperWindow = upper.get();
    return parts;
}

GameFramework::LevelLocation PutProfileAt(TheGame::Profile& profile, const TheGame::LevelManager& levels,
                                          const std::string& place) {
    const GameFramework::LevelLocation location = levels.FindLevelByPlace(place);
    // Chapter and location are set together from one lookup so that they name the same level.
    profile.currentChapter = location.stageIndex;
    profile.GetCurrentEdition().location = location;
    return location;
}

}  // namespace LevelSupport
