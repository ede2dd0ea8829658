#pragma once
// The extras window of the main menu: its music player (the game's tracks,
// their titles and lengths, one playing at a time, the next one following),
// concept pictures shown and saved into the player's documents, the music
// saved there too, the screen saver and wallpaper requests, and the extra
// mahjong boards. The window's scripts ask through the game-wide variables;
// this does what they cannot, and tells the player in the window where a
// file went or what this system cannot do.

#include "game/shell/handlers/ExtrasDesktop.h"
#include "game/shell/handlers/ExtrasMahjong.h"
#include "gameframework/handlers/GameHandlerBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {
class GUIButton;
class GUIWindow;
class GUITextLabel;
class Sound;
}  // namespace Kestrix

namespace GameTools {
class SoundLibrary;
}

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {
class SceneVariableManager;
}

namespace GameFramework {
class ProfileManagerBase;
}

namespace TheGame {

class MainMenuView;

class GameHandlerGameExtras : public GameFramework::GameHandlerBase {
public:
    static constexpr const wchar_t* kTitle = L"Quorvane";
    static constexpr const char* kTrackButton = "window_extras/window_music/tracks/button_track_";
    static constexpr const char* kMahjongLayer = "window_extras/window_game_mahjong/mahjong_layer";
    // Where a concept picture is shown, and the label that tells the player.
    static constexpr const char* kConceptLayer = "window_extras/concept_view";
    static constexpr const char* kNoticeLayer = "window_extras/notice";

    // Without a mahjong factory the boards stay closed.
    GameHandlerGameExtras(GameFramework::ProfileManagerBase* profiles, MainMenuView* mainMenu,
                          GUITools::GUITextTool* textTool, GameTools::SoundLibrary* soundLibrary,
                          SceneTools::SceneVariableManager* variables, ExtrasDesktop desktop,
                          ExtrasMahjongFactory mahjongFactory);
    ~GameHandlerGameExtras() override;

    void Process(const Kestrix::FrameInput& input) override;
    std::string GetName() const override { return "GameHandlerGameExtras"; }

    // Forgets the window's controls, deletes the track sounds and the board.
    void CloseWindows();

    // The music player as the window shows it.
    size_t GetTrackCount() const { return sounds.size(); }
    int32_t GetCurrentTrack() const;
    Kestrix::Sound* GetTrackSound(size_t index) const { return sounds.at(index); }
    bool HasMahjong() const { return mahjong != nullptr; }
    ExtrasMahjong* GetMahjong() const { return mahjong.get(); }

    // "MM:SS" of a length in seconds.
    static std::wstring TrackTime(float seconds);

private:
    // One button of the window with its two labels.
    struct TrackRow {
        Kestrix::GUIButton* button = nullptr;
        Kestrix::GUITextLabel* title = nullptr;
        Kestrix::GUITextLabel* time = nullptr;
    };

    void CreateMusicWindow();
    // Writes the notice label, when the window has one.
    void Tell(const std::wstring& text);
    // The text of the id; empty without a text tool.
    std::wstring Text(const char* textId) const;
    // The text of the id, then the folder or file on a line of its own.
    std::wstring TextWithPath(const char* textId, const std::wstring& path) const;
    void ShowConcept(const std::string& number);
    void HideConcept();
    void StopTracks();
    void PlayTrack(size_t index);
    void SaveConceptArt();
    void InstallScreensaver();
    void SetWallpaper();
    void SaveMusic();
    void UpdateMusicPlayer();
    void UpdateMahjong(const Kestrix::FrameInput& input);
    // The request's value when it is a short decimal number; otherwise the
    // request is logged and empty is returned.
    std::string NumberRequest(const char* name, const std::string& value) const;
    // Runs `work` with the documents folder + title, then once more with the
    // desktop's when an engine error stops it; a second failure is logged.
    // The folder the work was done in, or empty.
    template <typename Work>
    std::wstring IntoUserFolder(const wchar_t* subfolder, Work work);

    GameFramework::ProfileManagerBase* profiles = nullptr;
    MainMenuView* mainMenu = nullptr;
    GUITools::GUITextTool* textTool = nullptr;
    GameTools::SoundLibrary* soundLibrary = nullptr;
    SceneTools::SceneVariableManager* variables = nullptr;
    ExtrasDesktop desktop;
    ExtrasMahjongFactory mahjongFactory;

    bool musicWindowBuilt = false;
    bool open = false;
    bool videoSeen = false;
    std::vector<TrackRow> rows;
    // Track N plays on row N; rows past the last track stay disabled.
    std::vector<Kestrix::Sound*> sounds;
    int32_t currentTrack = -1;
    std::unique_ptr<ExtrasMahjong> mahjong;
    // The board the game was made for.
    std::string mahjongBoard;
    Kestrix::GUITextLabel* notice = nullptr;
    Kestrix::GUIWindow* conceptPicture = nullptr;

    std::string& isInExtrasWindow;
    std::string& conceptSave;
    std::string& screensaverSet;
    std::string& wallpaperSet;
    std::string& musicSave;
    std::string& completedMahjongCount;
    std::string& shuffleMahjong;
    std::string& startMahjong;
    std::string& completeMahjong;
};

}  // namespace TheGame
