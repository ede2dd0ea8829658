/*
 * Serves the extras window by polling game-wide string variables once a frame. A request is a
 * non-empty string; most are cleared as soon as they are handled, while the mahjong one stays set
 * as long as its board is wanted. Process first settles whether the window is open and its
 * controls are fetched, and only then runs requests, music and mahjong, because these use the rows
 * and the notice label. Rows and sounds share one index, and there are never more sounds than
 * rows. Closing or rebuilding the window goes through CloseWindows, which drops all of this
 * together.
 */
#include "game/shell/handlers/GameHandlerGameExtras.h"

#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Window.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUICheckBox.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"
#include "game/shell/Profile.h"
#include "game/shell/handlers/MainMenuView.h"
#include "gameframework/ProfileManagerBase.h"
#include "gametools/SoundLibrary.h"
#include "gametools/SoundLibraryGroup.h"
#include "gametools/Sprite2D.h"
#include "gametools/xml/XMLNode.h"
#include "guitools/GUITextTool.h"
#include "questengine/ScriptProtocol.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <cmath>
#include <cstdlib>

namespace TheGame {

namespace {

// A track's labels take the first of these three that applies, so the current track keeps its
// colour even under the mouse.
const Kestrix::Color kCurrentColor(0.6f, 0.6f, 0.0f, 1.0f);
const Kestrix::Color kHoverColor(0.6f, 1.0f, 0.0f, 1.0f);
const Kestrix::Color kPlainColor(1.0f, 1.0f, 1.0f, 1.0f);
// Wider than this is a wide screen (16:10 and wider).
constexpr float kWideRatio = 1.35f;
// A request that becomes part of a file name is a number of a few digits.
constexpr size_t kMaxNumberDigits = 4;
// What the window tells the player.
const char* const kConceptSavedText = "main_menu/bonus_content/concept_saved";
const char* const kMusicSavedText = "main_menu/bonus_content/music_saved";
const char* const kNotSavedText = "main_menu/bonus_content/not_saved";
const char* const kNoWallpaperText = "main_menu/bonus_content/no_wallpaper";
const char* const kNoScreensaverText = "main_menu/bonus_content/no_screensaver";

// A track's button shows its selection when it is a check box; a plain
// button has none.
bool IsSelected(const Kestrix::GUIButton* button) {
    const auto* box = dynamic_cast<const Kestrix::GUICheckBox*>(button);
    return box != nullptr && box->checked;
}

// A plain button is left as it is, since only a check box has a state to set.
void SetSelected(Kestrix::GUIButton* button, bool selected) {
    if (auto* box = dynamic_cast<Kestrix::GUICheckBox*>(button)) box->checked = selected;
}

void SetEnabled(Kestrix::GUIWindow* window, bool enabled) {
    window->enabled = enabled;
    window->UpdateEnabled();
}

void SetLabelColor(Kestrix::GUITextLabel* label, const Kestrix::Color& color) {
    label->SetTextColor(color, label->GetDefaultStyle());
}

// Gives 0 without a library or a "music" group, so the tracks are then silent and not at full
// volume.
float MusicVolume(const GameTools::SoundLibrary* library) {
    if (library == nullptr) return 0.0f;
    const int32_t index = library->FindGroup("music");
    return index < 0 ? 0.0f : library->GetGroups()[static_cast<size_t>(index)]->volume;
}

std::string TwoDigits(uint32_t value) { return Kestrix::UIntToString(value, 2); }

}  // namespace

// The request variables are bound by reference, so a value set by the scripts is seen here without
// a lookup, and clearing one here is seen by them. The variable manager must therefore exist at
// this point and outlive the handler.
GameHandlerGameExtras::GameHandlerGameExtras(GameFramework::ProfileManagerBase* profileManager,
                                             MainMenuView* menu, GUITools::GUITextTool* texts,
                                             GameTools::SoundLibrary* library,
                                             SceneTools::SceneVariableManager* variableManager,
                                             ExtrasDesktop desktopServices, ExtrasMahjongFactory factory)
    : profiles(profileManager),
      mainMenu(menu),
      textTool(texts),
      soundLibrary(library),
      variables(variableManager),
      desktop(std::move(desktopServices)),
      mahjongFactory(std::move(factory)),
      isInExtrasWindow(variableManager->GetVarRef(ScriptNames::kIsInExtrasWindow)),
      conceptSave(variableManager->GetVarRef(ScriptNames::kExtrasConceptSave)),
      screensaverSet(variableManager->GetVarRef(ScriptNames::kExtrasScreensaverSet)),
      wallpaperSet(variableManager->GetVarRef(ScriptNames::kExtrasWallpaperSet)),
      musicSave(variableManager->GetVarRef(ScriptNames::kExtrasMusicSave)),
      completedMahjongCount(variableManager->GetVarRef(ScriptNames::kExtrasCompletedMahjongCount)),
      shuffleMahjong(variableManager->GetVarRef(ScriptNames::kExtrasShuffleMahjong)),
      startMahjong(variableManager->GetVarRef(ScriptNames::kExtrasStartMahjong)),
      completeMahjong(variableManager->GetVarRef(ScriptNames::kExtrasCompleteMahjong)) {
    // The scripts keep it; bound so that it exists for them.
    variableManager->GetVarRef("current_extras_wnd_state");
}

// The sounds and the concept picture are held by raw pointers, so they have to be given back
// explicitly.
GameHandlerGameExtras::~GameHandlerGameExtras() { CloseWindows(); }

// CloseWindows empties the sounds but leaves currentTrack alone, so the stored index can be past
// the end of the list. With index 3 and no sounds the answer is -1.
int32_t GameHandlerGameExtras::GetCurrentTrack() const {
    return currentTrack >= 0 && static_cast<size_t>(currentTrack) < sounds.size() ? currentTrack : -1;
}

// The fraction is dropped, not rounded: 125.9 becomes 125, then 125 / 60 = 2 and 125 % 60 = 5,
// which reads 02:05. Zero and negative lengths give 00:00, and minutes are not carried into hours.
std::wstring GameHandlerGameExtras::TrackTime(float seconds) {
    const uint32_t whole = seconds > 0.0f ? static_cast<uint32_t>(std::trunc(seconds)) : 0u;
    return Kestrix::UIntToWString(whole / 60, 2) + L":" + Kestrix::UIntToWString(whole % 60, 2);
}

void GameHandlerGameExtras::Process(const Kestrix::FrameInput& input) {
    // Only an empty variable closes the window and only "1" opens it; another value leaves the
    // state as it was.
    if (open && isInExtrasWindow.empty()) {
        open = false;
        StopTracks();
    } else if (!open && isInExtrasWindow == "1") {
        open = true;
    }
    // This runs in every frame the window is closed, so CloseWindows must stay harmless when
    // repeated. Requests found here are not cleared and are served once the window is open.
    if (!open || mainMenu == nullptr || mainMenu->GetScene() == nullptr) {
        CloseWindows();
        return;
    }
    // A menu built anew has new controls, so the pointers taken from the former scene must be
    // replaced before anything below uses them.
    if (!musicWindowBuilt || mainMenu->IsJustBuilt()) CreateMusicWindow();
    // The flag makes each change count once: the tracks stop when the video begins, and when it
    // ends the window is rebuilt, which starts the first track again.
    if (!videoSeen && mainMenu->IsFullScreenVideoPlaying()) {
        videoSeen = true;
        StopTracks();
    } else if (videoSeen && !mainMenu->IsFullScreenVideoPlaying()) {
        videoSeen = false;
        CreateMusicWindow();
    }
    // Each request is cleared after its call, because the called method reads the variable itself.
    // It is cleared after a refusal too, so a bad value is logged once and not in every frame.
    if (!conceptSave.empty()) {
        SaveConceptArt();
        conceptSave.clear();
    }
    if (!screensaverSet.empty()) {
        InstallScreensaver();
        screensaverSet.clear();
    }
    if (!wallpaperSet.empty()) {
        SetWallpaper();
        wallpaperSet.clear();
    }
    // Runs before the save request, which needs a current track, so a click made in this frame
    // already counts.
    UpdateMusicPlayer();
    if (!musicSave.empty()) {
        SaveMusic();
        musicSave.clear();
    }
    UpdateMahjong(input);
}

void GameHandlerGameExtras::CloseWindows() {
    // The picture is ours; the label is the menu scene's, which may be gone
    // already: forgotten only, and emptied when the window is built again.
    HideConcept();
    notice = nullptr;
    rows.clear();
    // At shutdown the sound manager may be gone already; the pointers are then only forgotten.
    if (Kestrix::SoundManager* manager = Kestrix::SoundManager::Get()) {
        for (Kestrix::Sound* sound : sounds) manager->DeleteSound(sound);
    }
    sounds.clear();
    // A rebuild of the window ends an open board too. While startMahjong is still set,
    // UpdateMahjong asks for a fresh one later in the same frame.
    mahjong.reset();
    musicWindowBuilt = false;
}

void GameHandlerGameExtras::StopTracks() {
    for (Kestrix::Sound* sound : sounds) sound->Stop();
    // Having no current track marks the silence as wanted; otherwise UpdateMusicPlayer would take
    // the stopped sound for a finished one and start the next.
    currentTrack = -1;
}

// The index must be below sounds.size(); it is not checked here. Stopping comes first because it
// also resets currentTrack.
void GameHandlerGameExtras::PlayTrack(size_t index) {
    StopTracks();
    sounds[index]->Play();
    currentTrack = static_cast<int32_t>(index);
    // Going over all rows makes the check boxes act as one group, with only the playing track's
    // box checked.
    for (size_t n = 0; n < rows.size(); ++n) SetSelected(rows[n].button, n == index);
}

void GameHandlerGameExtras::CreateMusicWindow() {
    CloseWindows();
    SceneTools::ScenePlayer* scene = mainMenu->GetScene();
    // The buttons are counted from 0 up to the first missing layer, so their numbers must have no
    // gap: with 0, 1 and 3 in the scene only two rows are made.
    for (uint32_t n = 0;; ++n) {
        const std::string path = kTrackButton + std::to_string(n);
        if (scene->GetLayer(path) == nullptr) break;
        auto* button = scene->RequireControl<Kestrix::GUIButton>(path, L"GUI");
        TrackRow row;
        row.button = button;
        row.title = scene->RequireControl<Kestrix::GUITextLabel>(path + "/text", L"GUI");
        row.time = scene->RequireControl<Kestrix::GUITextLabel>(path + "/text_time", L"GUI");
        // Each row starts disabled and blank, and is enabled below only when a track stands behind
        // it.
        SetEnabled(button, false);
        for (Kestrix::GUITextLabel* label : {row.title, row.time})
            if (label) label->SetText(L"");
        rows.push_back(row);
    }
    Kestrix::SoundManager* manager = Kestrix::SoundManager::Get();
    Kestrix::FileManager* files = Kestrix::FileManager::Get();
    // Without a sound device no track is made: the buttons stay disabled
    // and the labels empty.
    for (size_t n = 0; manager != nullptr && n < rows.size(); ++n) {
        const std::string file = "data\\audio\\music\\ho_playlist\\track_" + std::to_string(n) + ".ogg";
        // The first missing file or failed sound ends the list and is not skipped, which keeps
        // sounds[n] on rows[n]. Without track_2.ogg, track_3.ogg is not tried.
        if (!files->Exists(file)) break;
        Kestrix::Sound* sound = manager->CreateSound(file.c_str(), false, false);
        if (sound == nullptr) break;
        sound->SetVolume(MusicVolume(soundLibrary));
        sounds.push_back(sound);
        SetEnabled(rows[n].button, true);
        if (rows[n].title && textTool)
            rows[n].title->SetText(textTool->GetText("main_menu/bonus_content/music/track_" + std::to_string(n)));
        if (rows[n].time) rows[n].time->SetText(TrackTime(sound->GetLength()));
    }
    if (!sounds.empty()) PlayTrack(0);
    // If the layer or its sprite is missing, notice stays null and Tell does nothing.
    if (SceneTools::SceneLayer* layer = scene->GetLayer(kNoticeLayer)) {
        notice = layer->GetSprite() ? layer->GetSprite()->GetTextLabel() : nullptr;
        if (notice) notice->SetText(L"");
    }
    // The variable is filled from the profile so that the scripts see the saved progress. A
    // negative value counts as 0, as the cast to unsigned would turn it into a huge number;
    // without a profile the variable keeps its value.
    auto* profile = CurrentGameProfile(profiles);
    if (profile != nullptr)
        completedMahjongCount = TwoDigits(static_cast<uint32_t>(std::max(profile->extrasMahjongProgress, 0)));
    musicWindowBuilt = true;
}

void GameHandlerGameExtras::UpdateMusicPlayer() {
    // Read in every frame, so a change of the music group's volume reaches a track that is already
    // playing.
    const float volume = MusicVolume(soundLibrary);
    // The loop is bounded by the sounds, not the rows; rows[n] exists because a sound is made only
    // for an existing row.
    for (size_t n = 0; n < sounds.size(); ++n) {
        TrackRow& row = rows[n];
        // A click on another track switches to it. A click on the current one stops it if its box
        // is now unchecked; a plain button never counts as selected, so there such a click always
        // stops the track.
        if (row.button->clicked) {
            if (static_cast<int32_t>(n) != GetCurrentTrack()) {
                PlayTrack(n);
            } else if (!IsSelected(row.button)) {
                StopTracks();
            }
        }
        const Kestrix::Color& color = static_cast<int32_t>(n) == GetCurrentTrack() ? kCurrentColor
                                      : row.button->hover                          ? kHoverColor
                                                                                   : kPlainColor;
        for (Kestrix::GUITextLabel* label : {row.title, row.time})
            if (label) SetLabelColor(label, color);
        sounds[n]->SetVolume(volume);
    }
    // Asked again after the loop, because a click may have changed or stopped the track.
    const int32_t current = GetCurrentTrack();
    if (current < 0) {
        for (TrackRow& row : rows) SetSelected(row.button, false);
    } else if (sounds[static_cast<size_t>(current)]->GetState() == Kestrix::SoundStopped) {
        // A sound that is stopped while still current has ended by itself, since StopTracks would
        // have reset the index. The remainder wraps round: with 5 tracks, 4 is followed by (4 + 1)
        // % 5 = 0, and a single track repeats.
        PlayTrack((static_cast<size_t>(current) + 1) % sounds.size());
    }
}

// One to four digits pass and come back unchanged, leading zeros included, as they become part of
// a file name: "12" and "007" are accepted, "12345", "-1" and "a/1" are not. No dot or path
// separator can get through.
std::string GameHandlerGameExtras::NumberRequest(const char* name, const std::string& value) const {
    bool number = !value.empty() && value.size() <= kMaxNumberDigits;
    for (char c : value) number = number && c >= '0' && c <= '9';
    if (number) return value;
    Kestrix::LogWarning(L"GameHandlerGameExtras: '" + Kestrix::FromUtf8(value) + L"' in '" + Kestrix::FromUtf8(name) +
                        L"' is not a number; ignored");
    return std::string();
}

void GameHandlerGameExtras::Tell(const std::wstring& text) {
    if (notice) notice->SetText(text);
}

std::wstring GameHandlerGameExtras::Text(const char* textId) const {
    return textTool ? textTool->GetText(textId) : std::wstring();
}

std::wstring GameHandlerGameExtras::TextWithPath(const char* textId, const std::wstring& path) const {
    return Text(textId) + L"\n" + Kestrix::FromUtf8(Kestrix::ToNativePath(path));
}

void GameHandlerGameExtras::ShowConcept(const std::string& number) {
    // The old picture goes first, also when the new one turns out to be missing, so there is at
    // most one.
    HideConcept();
    SceneTools::SceneLayer* layer = mainMenu->GetScene()->GetLayer(kConceptLayer);
    const std::string texture = "extras\\concepts\\concept_" + number;
    // A missing layer, window or file only means that no picture is shown; SaveConceptArt still
    // goes on to copy. The extension is added for this check alone, while the material takes the
    // name without it.
    if (!layer || !layer->GetWindow() || !Kestrix::FileManager::Get()->Exists(texture + ".jpg")) return;
    Kestrix::ShaderDescriptor material;
    material.AddLayer(texture, false, true);
    // Made at the corner of the layer's window and in its size, so it covers that window.
    // HideConcept deletes it through this pointer.
    conceptPicture = Kestrix::GUIManager::Get()->CreateWindow(Kestrix::Vector2(0.0f, 0.0f), layer->GetWindow()->GetSize(),
                                                              nullptr, &material, layer->GetWindow());
    conceptPicture->visible = true;
    conceptPicture->UpdateVisibility();
}

// May be called with no picture shown. The pointer is emptied even when the GUI manager is gone,
// so it is not used again.
void GameHandlerGameExtras::HideConcept() {
    if (conceptPicture)
        if (Kestrix::GUIManager* manager = Kestrix::GUIManager::Get()) manager->DeleteWindow(conceptPicture);
    conceptPicture = nullptr;
}

template <typename Work>
std::wstring GameHandlerGameExtras::IntoUserFolder(const wchar_t* subfolder, Work work) {
    Kestrix::FileManager* files = Kestrix::FileManager::Get();
    auto attempt = [&](const std::wstring& base) {
        const std::wstring game = base + L"\\" + kTitle;
        const std::wstring target = game + L"\\" + subfolder;
        // The title folder is created first because the subfolder lies inside it.
        if (!Kestrix::IsFolder(game)) files->CreateFolder(game);
        if (!Kestrix::IsFolder(target)) files->CreateFolder(target);
        // The work runs inside the attempt, so an engine error while copying or opening also leads
        // to the second place. It must therefore bear being run twice, and folders made by the
        // first attempt stay.
        work(target);
        return target;
    };
    try {
        return attempt(desktop.documentsFolder());
    } catch (const Kestrix::Error&) {
    }
    try {
        const std::wstring desk = desktop.desktopFolder();
        // Thrown into the handler just below, so a missing desktop is logged and reported like a
        // failed copy.
        if (desk.empty()) throw Kestrix::Error(L"There is no desktop folder");
        return attempt(desk);
    } catch (const Kestrix::Error& error) {
        Kestrix::LogError(L"GameHandlerGameExtras: nothing saved into '" + std::wstring(subfolder) + L"': " +
                          error.GetMessage());
    }
    return std::wstring();
}

void GameHandlerGameExtras::SaveConceptArt() {
    const std::string number = NumberRequest(ScriptNames::kExtrasConceptSave, conceptSave);
    if (number.empty()) return;
    const std::wstring name = L"concept_" + Kestrix::FromUtf8(number) + L".jpg";
    const std::wstring source = desktop.executableFolder() + L"\\extras\\concepts\\" + name;
    // Shown before the copy, so the player sees the picture even if it cannot be saved.
    ShowConcept(number);
    const std::wstring folder = IntoUserFolder(L"Concepts", [&](const std::wstring& target) {
        Kestrix::FileManager::Get()->CopyFile(source, target + L"\\" + name);
        desktop.open(target);
    });
    // An empty folder means both attempts failed. For request "3" the path told to the player ends
    // in Concepts\concept_3.jpg.
    Tell(folder.empty() ? Text(kNotSavedText)
                        : TextWithPath(kConceptSavedText, folder + L"\\" + name));
}

void GameHandlerGameExtras::InstallScreensaver() {
    const std::string number = NumberRequest(ScriptNames::kExtrasScreensaverSet, screensaverSet);
    if (number.empty()) return;
    // Only a screen saver file is handed on: a program or a folder of that
    // name would be run or opened on the data's word.
    const std::wstring file =
        desktop.executableFolder() + L"\\extras\\screensaver\\screensaver_" + Kestrix::FromUtf8(number) + L".scr";
    // A missing file is not handed to the desktop service at all. Both failures give the same
    // notice, and success gives none.
    if (!Kestrix::IsFile(file) || !desktop.installScreenSaver(file))
        Tell(Text(kNoScreensaverText));
}

void GameHandlerGameExtras::SetWallpaper() {
    const std::string number = NumberRequest(ScriptNames::kExtrasWallpaperSet, wallpaperSet);
    if (number.empty()) return;
    Kestrix::Window* window = Kestrix::Window::Get();
    // A missing window or a negative size counts as 0, which the ratio test below guards against
    // dividing by.
    const uint32_t width = window ? static_cast<uint32_t>(std::max(window->width, 0)) : 0u;
    const uint32_t height = window ? static_cast<uint32_t>(std::max(window->height, 0)) : 0u;
    // The ratio is tested before the widths, so 1280x800 (1.6) gets kind 3, while 1280x1024 (1.25)
    // gets 2 and 1024x768 (1.33) gets 1. Other narrow sizes, and a height of 0 with no matching
    // width, keep 0.
    int kind = 0;
    if (height != 0 && static_cast<float>(width) / static_cast<float>(height) > kWideRatio)
        kind = 3;
    else if (width == 1024)
        kind = 1;
    else if (width == 1280)
        kind = 2;
    // The kind comes before the requested number: a wide screen and request "2" give
    // wallpaper_3_2.bmp.
    const std::wstring file = desktop.executableFolder() + L"\\extras\\wallpapers\\wallpaper_" +
                              std::to_wstring(kind) + L"_" + Kestrix::FromUtf8(number) + L".bmp";
    if (!Kestrix::IsFile(file) || !desktop.setWallpaper(file))
        Tell(Text(kNoWallpaperText));
}

// The request's value is not looked at: the whole extras\music folder is copied, whichever track
// plays, but only while there is a current one.
void GameHandlerGameExtras::SaveMusic() {
    if (GetCurrentTrack() < 0) return;
    const std::wstring source = desktop.executableFolder() + L"\\extras\\music";
    const std::wstring folder = IntoUserFolder(L"Music", [&](const std::wstring& target) {
        Kestrix::FileManager::Get()->CopyFolder(source, target);
        desktop.open(target);
    });
    Tell(folder.empty() ? Text(kNotSavedText)
                        : TextWithPath(kMusicSavedText, folder));
}

void GameHandlerGameExtras::UpdateMahjong(const Kestrix::FrameInput& input) {
    // A bad value is cleared at once, or it would be logged again in every frame. A good one stays
    // set, since it also says that the board is to remain open; emptying it closes the board.
    if (!startMahjong.empty() && NumberRequest(ScriptNames::kExtrasStartMahjong, startMahjong).empty())
        startMahjong.clear();
    if (startMahjong.empty() || !mahjongFactory) {
        mahjong.reset();
        return;
    }
    // Another board asked for while one is open replaces it: kept, the
    // player's click on the second board would show the first.
    if (mahjong && mahjongBoard != startMahjong) mahjong.reset();
    if (!mahjong) {
        // Kept as a copy, because startMahjong refers to the variable itself and changes with it.
        mahjongBoard = startMahjong;
        // The board takes the place of a concept picture and its notice.
        HideConcept();
        Tell(L"");
        // Lives only to the end of this block, so the factory must read what it needs during the
        // call and not keep the pointer.
        GameTools::XMLNode<char> settings("extras", nullptr);
        const std::string layout = "extras\\" + startMahjong + ".xml";
        settings.SetAttribute("mahjong_layout_file_name", layout.c_str(), true);
        mahjong = mahjongFactory(
            mainMenu->GetScene()->RequireControl<Kestrix::GUIWindow>(kMahjongLayer, L"GUI"), &settings);
        // The request is still set, so the next frame asks the factory again.
        if (!mahjong) return;
    }
    mahjong->Refresh(false, input);
    if (!shuffleMahjong.empty()) {
        mahjong->Shuffle();
        shuffleMahjong.clear();
    }
    if (mahjong->HasTilesLeft()) return;
    completeMahjong = "1";
    const unsigned long completed = std::strtoul(completedMahjongCount.c_str(), nullptr, 10);
    const unsigned long board = std::strtoul(startMahjong.c_str(), nullptr, 10);
    // Progress only grows: with "05" completed, board 3 changes nothing, while board 6 stores "06"
    // and saves 6 in the profile. The cleared board comes here again in the following frames, and
    // as 6 <= 6 then holds, the profile is saved once.
    if (board <= completed) return;
    completedMahjongCount = TwoDigits(static_cast<uint32_t>(board));
    if (auto* profile = CurrentGameProfile(profiles)) {
        profile->extrasMahjongProgress = static_cast<int32_t>(board);
        profile->Save();
    }
}

}  // namespace TheGame
