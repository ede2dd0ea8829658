/*
 * Picks the playlist the shared music box plays, one decision a frame from three sources: the
 * menu's scene, the script variables and the level's wishes in the music manager. The flags
 * menuMusic and creditsMusic and the last level's playlist name remember what was asked for, so a
 * playlist is requested on a change and not again each frame.
 */
#include "game/shell/MusicSelector.h"

#include "game/shell/MusicManager.h"
#include "gametools/MusicBox.h"
#include "questengine/ScriptProtocol.h"
#include "scenetools/managers/SceneVariableManager.h"

namespace TheGame {

namespace {

const char* const kMenuPlaylist = "main_menu_playlist";
const char* const kCreditsPlaylist = "credits_playlist";
// Seconds of the pauses and resumptions this class makes itself.
constexpr float kExtrasFade = 1.0f;
constexpr float kLevelPauseFade = 0.1f;
constexpr float kLevelResumeFade = 0.5f;

}  // namespace

MusicSelector::MusicSelector(GameTools::MusicBox* box, SceneTools::SceneVariableManager* variableManager,
                             MusicManager* music)
    : musicBox(box), variables(variableManager), musicManager(music) {}

void MusicSelector::SwitchSoftly(const std::string& name) { musicBox->Play(name, true, false); }

// A freshly built menu takes the whole frame: pausing for the extras and the credits check wait
// for the next one, even when menuMusic was already on.
void MusicSelector::Process(bool menuJustBuilt, bool menuShown) {
    if (menuJustBuilt) {
        if (!menuMusic) {
            SwitchSoftly(kMenuPlaylist);
            menuMusic = true;
        }
    } else if (menuShown) {
        ProcessMenu();
    } else {
        ProcessLevel();
    }
}

void MusicSelector::ProcessMenu() {
    if (!menuMusic && !variables->GetVar(ScriptNames::kActivateMainMenu).empty()) {
        SwitchSoftly(kMenuPlaylist);
        menuMusic = true;
    }
    // Asked for after the switch above, so the pause or resumption meets the playlist that is
    // current now.
    GameTools::Playlist* current = musicBox->GetCurrent();
    if (!variables->GetVar(ScriptNames::kIsInExtrasWindow).empty()) {
        if (current && current->state == GameTools::PlaylistPlaying) current->Pause(kExtrasFade);
    } else if (current && current->state != GameTools::PlaylistPlaying) {
        current->Play(kExtrasFade);
    }
    if (variables->GetVar(ScriptNames::kIsInCreditsWnd) == "final") {
        if (!creditsMusic) {
            musicBox->Play(kCreditsPlaylist, false, true);
            creditsMusic = true;
        }
    } else if (creditsMusic) {
        // The menu's playlist comes back softly in the next frame.
        creditsMusic = false;
        menuMusic = false;
    }
}

void MusicSelector::ProcessLevel() {
    const std::string name = musicManager->playlistName;
    // Coming from the menu, the level's name is not compared with lastLevelPlaylist: re-entering
    // the same level gives an equal name, and the comparison alone would leave the menu's music
    // on.
    if (menuMusic) {
        if (!name.empty()) SwitchSoftly(name);
        menuMusic = false;
    } else if (!name.empty() && name != lastLevelPlaylist) {
        lastLevelPlaylist = name;
        SwitchSoftly(name);
    }
    GameTools::Playlist* current = musicBox->GetCurrent();
    if (musicManager->paused) {
        if (current) current->Pause(kLevelPauseFade);
    } else if (current && current->state != GameTools::PlaylistPlaying) {
        current->Play(kLevelResumeFade);
    }
}

}  // namespace TheGame
