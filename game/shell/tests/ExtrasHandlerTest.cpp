// The extras window: the music player's lengths, clicks and the track that
// follows the last, copies into the player's folders with the desktop as the
// second choice and the notice that tells where they went, requests that
// must be numbers, the wallpaper's kind by the window's shape and the notice
// when this system sets none, and the extra boards' count kept in the
// profile.

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUICheckBox.h"
#include "engine/gui/GUITextLabel.h"
#include "game/shell/Profile.h"
#include "game/shell/ProfileManager.h"
#include "game/shell/handlers/GameHandlerGameExtras.h"
#include "game/shell/handlers/MainMenuView.h"
#include "gametools/xml/XMLNode.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/gametools/RecordingSoundManager.h"
#include "tools/testsupport/scene/SceneTestWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using TheGame::GameHandlerGameExtras;

// Runs the extras window's handler one Process call at a time over a small menu scene, with
// recorded sounds and desktop functions that just note the paths they get. A test writes a request
// into a script variable, calls Process, then looks at what came of it: the variable emptied, a
// path noted, a file copied, a label or button changed. FakeMenu plays the main menu; its
// accessors read its fields when called, so a changed field counts from the next frame. They
// capture this, so a FakeMenu must stay where it was built.
struct FakeMenu {
    SceneTools::ScenePlayer* scene = nullptr;
    bool justBuilt = false;
    bool video = false;
    TheGame::MainMenuView view{[this] { return scene; }, [this] { return justBuilt; }, [this] { return video; }};
};

// A board without a game in it, which records what the handler does to it. It counts itself in and
// out through the caller's counter, so a test sees when boards are made and deleted; the counter
// must therefore outlive the board.
class RecordingBoard : public TheGame::ExtrasMahjong {
public:
    explicit RecordingBoard(int* alive) : alive(alive) { ++*alive; }
    ~RecordingBoard() override { --*alive; }
    // The flag is turned round here: refreshedWithInput is true when the last refresh let the
    // board take input.
    void Refresh(bool noInput, const Kestrix::FrameInput&) override { refreshedWithInput = !noInput; }
    void Shuffle() override { ++shuffles; }
    bool HasTilesLeft() const override { return tilesLeft; }

    int* alive;
    // A test sets this to false to make the board count as completed on the next frame.
    bool tilesLeft = true;
    bool refreshedWithInput = false;
    int shuffles = 0;
};

// The layer path of a button, counted from 0; its two labels lie below it, as "/text" and
// "/text_time".
std::string TrackButton(int n) { return GameHandlerGameExtras::kTrackButton + std::to_string(n); }

class ExtrasHandlerTest : public ::testing::Test {
protected:
    ExtrasHandlerTest() {
        for (const char* chapter : {"jx", "qk"}) {
            world.Write(std::string("data/hint_system/quest_") + chapter + ".xml",
                        "<c final_quest='a'><s><a type='dialog'/></s></c>");
            world.Write(std::string("data/hint_system/navigation_") + chapter + ".xml", "<n start_location='s'><s/></n>");
        }
        world.Write("data/texts/texts.xml",
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<texts language=\"english\">"
                    "<input_letters letters=\"a\"/><main_menu><bonus_content><music>"
                    "<track_0 text=\"Dawn\"/><track_1 text=\"Dome\"/><track_2 text=\"Comet\"/></music>"
                    "<concept_saved text=\"Saved as\"/><music_saved text=\"Saved in\"/>"
                    "<not_saved text=\"Not saved\"/><no_wallpaper text=\"No wallpaper here\"/>"
                    "<no_screensaver text=\"No screen saver here\"/>"
                    "</bonus_content></main_menu></texts>\n");
        // Nothing here calls LoadTexts, so the tool is made anew once texts.xml has been written.
        world.textTool = std::make_unique<GUITools::GUITextTool>();
        // The lengths give different forms of the time: 65.9 s has a fraction to drop, 600 s has
        // two-digit minutes and 3 s needs leading zeros.
        const float lengths[] = {65.9f, 600.0f, 3.0f};
        for (int n = 0; n < 3; ++n) {
            // The lengths are looked up by the path as the game writes it, with backslashes, while
            // the file itself is written with forward slashes.
            const std::string file = "data\\audio\\music\\ho_playlist\\track_" + std::to_string(n) + ".ogg";
            world.Write("data/audio/music/ho_playlist/track_" + std::to_string(n) + ".ogg", "ogg");
            sounds.system.lengths[file] = lengths[n];
        }
        // Four buttons for three tracks: the last stays disabled.
        std::string tracks;
        for (int n = 0; n < 4; ++n)
            tracks += "<button_track_" + std::to_string(n) +
                      " type='check_box'><text type='text_label'/><text_time type='text_label'/></button_track_" +
                      std::to_string(n) + ">";
        scene = world.MakeScene("<s><layers><window_extras><window_music><tracks>" + tracks +
                                    "</tracks></window_music><notice type='text_label'/><window_game_mahjong><mahjong_layer/>"
                                    "</window_game_mahjong></window_extras></layers><animations/><maps/></s>",
                                "data/ui/main_menu_loaded_qk.xml", &variables);
        menu.scene = scene.get();
        // All three folders lie below the test's own data folder, so copies never reach the real
        // folders of whoever runs the tests.
        desktop.executableFolder = [this] { return Folder("exe"); };
        desktop.documentsFolder = [this] { return Folder("documents"); };
        desktop.desktopFolder = [this] { return Folder("desktop"); };
        desktop.open = [this](const std::wstring& path) {
            opened.push_back(path);
            return true;
        };
        // canInstall is read when the handler calls, not when the function is set, so a test can
        // let the system refuse from one frame to the next. The path is noted even when the answer
        // is no.
        desktop.installScreenSaver = [this](const std::wstring& path) {
            installed.push_back(path);
            return canInstall;
        };
        desktop.setWallpaper = [this](const std::wstring& path) {
            wallpapers.push_back(path);
            return canInstall;
        };
    }

    std::wstring Folder(const std::string& name) const { return Kestrix::FromUtf8(world.engine.DataPath() + "/" + name); }
    // A file counts as present when it can be opened for reading.
    bool OnDisk(const std::string& path) const { return std::ifstream(world.engine.DataPath() + "/" + path).good(); }

    // The handler gets the profile manager's pointer as it is now. A test that needs a profile
    // must call MakeProfile first; without it the handler gets null and runs with no profile.
    std::unique_ptr<GameHandlerGameExtras> Make(TheGame::ExtrasMahjongFactory factory = nullptr) {
        return std::make_unique<GameHandlerGameExtras>(profiles.get(), &menu.view, world.textTool.get(), nullptr,
                                                       &variables, desktop, std::move(factory));
    }
    GameHandlerGameExtras& Open(TheGame::ExtrasMahjongFactory factory = nullptr) {
        // When a handler is already there, the new one is built before the old one is deleted, and
        // the new one sees its first frame only after that.
        extras = Make(std::move(factory));
        variables.SetVar("_is_in_extras_window", "1");
        // The variable alone does nothing; the handler opens its window during this frame, so
        // tracks and labels are ready when Open returns.
        extras->Process(QuestTests::ThisFrame());
        return *extras;
    }
    // Leaves one profile as the current one, with the given count of extra boards. The profiles
    // live in a folder of the test's data, where a second manager can read them back.
    void MakeProfile(int32_t progress) {
        profiles = std::make_unique<TheGame::ProfileManager>(Folder("save"));
        profiles->LoadProfiles();
        profiles->currentProfile = profiles->CreateProfile(L"Anna");
        Profile().extrasMahjongProgress = progress;
    }
    // Needs MakeProfile to have run, as the result is dereferenced unchecked.
    TheGame::Profile& Profile() const { return *TheGame::CurrentGameProfile(profiles.get()); }

    std::wstring Notice() const {
        // The cast is to a reference, so a layer whose window is not a label throws and fails the
        // test rather than giving a null pointer. The layer itself must exist.
        return dynamic_cast<Kestrix::GUITextLabel&>(*scene->GetLayer(GameHandlerGameExtras::kNoticeLayer)->GetWindow())
            .GetText();
    }
    Kestrix::GUICheckBox& Button(int n) const {
        return dynamic_cast<Kestrix::GUICheckBox&>(*scene->GetLayer(TrackButton(n))->GetWindow());
    }
    Kestrix::GUITextLabel& Label(int n, const char* which) const {
        return dynamic_cast<Kestrix::GUITextLabel&>(*scene->GetLayer(TrackButton(n) + "/" + which)->GetWindow());
    }
    GameToolsTests::RecordingSound& Sound(int n) const {
        // Valid only for a track the handler holds at the moment, so not after the window was
        // closed.
        return dynamic_cast<GameToolsTests::RecordingSound&>(*extras->GetTrackSound(static_cast<size_t>(n)));
    }
    // What the GUI does for a click on a check box.
    void Click(GameHandlerGameExtras& extras, int n) {
        // The GUI flips the check mark before the handler runs, so the handler meets a button that
        // already shows its new state.
        Button(n).checked = !Button(n).checked;
        Button(n).clicked = true;
        extras.Process(QuestTests::ThisFrame());
        // Left set, the mark would count as another click on the next frame.
        Button(n).clicked = false;
    }

    SceneTests::SceneTestWorld world;
    GameToolsTests::RecordingSoundWorld sounds;
    SceneTools::SceneVariableManager variables;
    std::unique_ptr<SceneTools::ScenePlayer> scene;
    FakeMenu menu;
    // Stays null until MakeProfile is called.
    std::unique_ptr<TheGame::ProfileManager> profiles;
    TheGame::ExtrasDesktop desktop;
    std::vector<std::wstring> opened;
    std::vector<std::wstring> installed;
    std::vector<std::wstring> wallpapers;
    bool canInstall = true;
    // Declared last and so destroyed first: the handler holds pointers to the profiles, the menu
    // view, the text tool and the variables, and these have to be alive while it closes down.
    std::unique_ptr<GameHandlerGameExtras> extras;
};

TEST(ExtrasTrackTime, MinutesAndSecondsOfTwoDigits) {
    // Fractions are cut, not rounded: 65.9 becomes 65, one minute and 5 seconds, and 59.99 stays
    // at 00:59. Minutes have at least two digits but may have more, as 6000 / 60 = 100 shows.
    const std::pair<float, const wchar_t*> cases[] = {
        {65.9f, L"01:05"}, {600.0f, L"10:00"}, {0.0f, L"00:00"}, {59.99f, L"00:59"}, {6000.0f, L"100:00"}};
    for (const auto& c : cases) EXPECT_EQ(GameHandlerGameExtras::TrackTime(c.first), c.second) << c.first;
}

TEST_F(ExtrasHandlerTest, TheMusicWindowListsTheTracksAndPlaysTheFirst) {
    Open();
    ASSERT_EQ(extras->GetTrackCount(), 3u);
    EXPECT_EQ(extras->GetCurrentTrack(), 0);
    const wchar_t* titles[] = {L"Dawn", L"Dome", L"Comet", L""};
    const wchar_t* times[] = {L"01:05", L"10:00", L"00:03", L""};
    // Goes one past the three tracks: button 3 has no track, so its labels must be empty and the
    // button disabled.
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Label(n, "text").GetText(), titles[n]);
        EXPECT_EQ(Label(n, "text_time").GetText(), times[n]);
        EXPECT_EQ(Button(n).enabled, n < 3);
        EXPECT_EQ(Button(n).checked, n == 0);
    }
    EXPECT_EQ(Sound(0).state, Kestrix::SoundPlaying);
    // The current track's labels are dark yellow and the others white; one label of each kind is
    // checked.
    EXPECT_FALSE(Kestrix::ColorDiffers(Label(0, "text").GetDefaultStyle()->color, Kestrix::Color(0.6f, 0.6f, 0.0f, 1.0f)));
    EXPECT_FALSE(Kestrix::ColorDiffers(Label(1, "text_time").GetDefaultStyle()->color, Kestrix::Color(1, 1, 1, 1)));
}

TEST_F(ExtrasHandlerTest, ClicksSwitchAndStopAndTheLastTrackWrapsToTheFirst) {
    Open();
    // Track 0 has been playing since Open, so this click has to stop one track, start another and
    // move the check mark.
    Click(*extras, 2);
    EXPECT_EQ(extras->GetCurrentTrack(), 2);
    EXPECT_EQ(Sound(0).state, Kestrix::SoundStopped);
    EXPECT_EQ(Sound(2).state, Kestrix::SoundPlaying);
    EXPECT_FALSE(Button(0).checked);
    EXPECT_TRUE(Button(2).checked);

    // The last track ends by itself: the first follows, its button selected.
    Sound(2).Finish();
    extras->Process(QuestTests::ThisFrame());
    EXPECT_EQ(extras->GetCurrentTrack(), 0);
    EXPECT_EQ(Sound(0).state, Kestrix::SoundPlaying);
    EXPECT_TRUE(Button(0).checked);
    EXPECT_FALSE(Button(2).checked);
    // After the wrap from 2 to 0, an ordinary step: when track 0 ends, track 1 follows.
    Sound(0).Finish();
    extras->Process(QuestTests::ThisFrame());
    EXPECT_EQ(extras->GetCurrentTrack(), 1);

    // A click on the playing track's button stops the music.
    Click(*extras, 1);
    EXPECT_EQ(extras->GetCurrentTrack(), -1);
    EXPECT_EQ(Sound(1).state, Kestrix::SoundStopped);
    for (int n = 0; n < 3; ++n) EXPECT_FALSE(Button(n).checked) << n;

    // Saving the music needs a current track.
    variables.SetVar("_extras_music_save", "1");
    extras->Process(QuestTests::ThisFrame());
    // The request is emptied although nothing was saved, so it is not tried again on later frames.
    EXPECT_EQ(variables.GetVar("_extras_music_save"), "");
    EXPECT_TRUE(opened.empty());
}

TEST_F(ExtrasHandlerTest, ClosingStopsAndDeletesTheTracksAndAVideoRebuildsThem) {
    Open();
    // A rebuilt menu scene builds the window again: the first track plays.
    Click(*extras, 1);
    menu.justBuilt = true;
    extras->Process(QuestTests::ThisFrame());
    // The real flag holds for one update only; left set here, it would have the window built again
    // on the following frames.
    menu.justBuilt = false;
    EXPECT_EQ(extras->GetCurrentTrack(), 0);
    EXPECT_EQ(Sound(0).state, Kestrix::SoundPlaying);
    // A full-screen video closes the extras window for as long as it plays, though the script's
    // variable still says that it is open. Once the video is over the window opens again, with the
    // first track.
    menu.video = true;
    extras->Process(QuestTests::ThisFrame());
    EXPECT_EQ(extras->GetCurrentTrack(), -1);
    EXPECT_EQ(Sound(0).state, Kestrix::SoundStopped);
    menu.video = false;
    extras->Process(QuestTests::ThisFrame());
    EXPECT_EQ(extras->GetCurrentTrack(), 0);
    variables.SetVar("_is_in_extras_window", "");
    extras->Process(QuestTests::ThisFrame());
    EXPECT_EQ(extras->GetTrackCount(), 0u);
    EXPECT_EQ(extras->GetCurrentTrack(), -1);

    // The menu's scene deleted while the window is open and tells something
    // (a game started): the window closes without touching what the scene
    // held.
    variables.SetVar("_is_in_extras_window", "1");
    // No wallpaper file was written, so this request leaves a notice in the window, which is what
    // the handler must not reach for once the scene is gone.
    variables.SetVar("_extras_wallpaper_set", "1");
    extras->Process(QuestTests::ThisFrame());
    scene.reset();
    // Cleared together with the scene, so the view gives null and not a pointer to the deleted
    // player.
    menu.scene = nullptr;
    extras->Process(QuestTests::ThisFrame());
    EXPECT_EQ(extras->GetTrackCount(), 0u);
}

TEST_F(ExtrasHandlerTest, AConceptPictureGoesToTheDocumentsElseToTheDesktop) {
    world.Write("exe/extras/concepts/concept_1.jpg", "jpeg");
    struct Case {
        bool documentsBlocked;
        bool desktopBlocked;
        const char* copy;
    };
    // The first case uses the documents, the second falls back to the desktop, and in the third
    // both are blocked, so there is no copy to look for.
    const Case cases[] = {{false, false, "documents/Quorvane/Concepts/concept_1.jpg"},
                          {true, false, "desktop/Quorvane/Concepts/concept_1.jpg"},
                          {true, true, nullptr}};
    for (const Case& c : cases) {
        // Numbers the case by its blocked folders: 0 for none, 1 for the documents, 3 for both.
        SCOPED_TRACE(c.documentsBlocked + 2 * c.desktopBlocked);
        // A new folder for each case, so a copy made by an earlier case cannot be taken for this
        // one's.
        TestSupport::TempDir fresh;
        const std::wstring base = Kestrix::FromUtf8(fresh.Path());
        // A file where the user's folder should be stops every copy into it.
        std::ofstream(fresh.Path() + "/blocked") << "x";
        std::filesystem::create_directories(fresh.Path() + "/documents");
        std::filesystem::create_directories(fresh.Path() + "/desktop");
        // Base and case are captured by value, because these functions stay in the fixture after
        // the loop's variables are gone.
        desktop.documentsFolder = [base, c] { return base + (c.documentsBlocked ? L"/blocked" : L"/documents"); };
        desktop.desktopFolder = [base, c] { return base + (c.desktopBlocked ? L"/blocked" : L"/desktop"); };
        opened.clear();
        // The error count below has to cover this case alone.
        world.ClearLog();
        Open();
        variables.SetVar("_extras_concept_save", "1");
        extras->Process(QuestTests::ThisFrame());
        EXPECT_EQ(variables.GetVar("_extras_concept_save"), "");
        if (c.copy) {
            const std::string copy = fresh.Path() + "/" + c.copy;
            EXPECT_TRUE(std::ifstream(copy).good()) << copy;
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_NE(opened[0].find(c.documentsBlocked ? L"desktop" : L"documents"), std::wstring::npos);
            // Falling back to the desktop is no error: the log must be free of errors even when
            // the documents were blocked.
            EXPECT_EQ(world.Count(Kestrix::MessageError), 0u);
            // The player reads where the picture went, as the system writes paths.
            EXPECT_EQ(Notice(), L"Saved as\n" + Kestrix::FromUtf8(copy));
        } else {
            EXPECT_TRUE(opened.empty());
            EXPECT_TRUE(world.Logged(Kestrix::MessageError, L"nothing saved into 'Concepts'"));
            EXPECT_EQ(Notice(), L"Not saved");
        }
    }
}

TEST_F(ExtrasHandlerTest, TheMusicFolderIsCopiedWhileATrackPlays) {
    world.Write("exe/extras/music/track_0.ogg", "ogg");
    // A file in a subfolder shows that the copy takes in the whole tree and not just the top
    // level.
    world.Write("exe/extras/music/notes/about.txt", "txt");
    std::filesystem::create_directories(world.engine.DataPath() + "/documents");
    // Opening starts track 0, which gives the save request the current track it needs.
    Open();
    variables.SetVar("_extras_music_save", "1");
    extras->Process(QuestTests::ThisFrame());
    EXPECT_EQ(variables.GetVar("_extras_music_save"), "");
    EXPECT_TRUE(OnDisk("documents/Quorvane/Music/track_0.ogg"));
    EXPECT_TRUE(OnDisk("documents/Quorvane/Music/notes/about.txt"));
    ASSERT_EQ(opened.size(), 1u);
    // The path handed to the desktop is joined with backslashes, while the notice shows the same
    // folder with forward slashes.
    EXPECT_EQ(opened[0], Folder("documents") + L"\\Quorvane\\Music");
    EXPECT_EQ(Notice(), L"Saved in\n" + Kestrix::FromUtf8(world.engine.DataPath() + "/documents/Quorvane/Music"));
}

// Without a sound device no track is made: the buttons stay disabled with
// empty labels, and "Save music", with no track playing, copies nothing.
TEST_F(ExtrasHandlerTest, WithoutASoundDeviceNoTrackIsListedAndTheMusicIsNotSaved) {
    // Must stand before Open, since the tracks are made on the window's first frame.
    TestSupport::ScopedGlobal<Kestrix::SoundManager> noDevice(nullptr);
    world.Write("exe/extras/music/track_0.ogg", "ogg");
    std::filesystem::create_directories(world.engine.DataPath() + "/documents");
    Open();
    EXPECT_EQ(extras->GetTrackCount(), 0u);
    EXPECT_EQ(extras->GetCurrentTrack(), -1);
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Label(n, "text").GetText(), L"");
        EXPECT_EQ(Label(n, "text_time").GetText(), L"");
        EXPECT_FALSE(Button(n).enabled);
    }
    variables.SetVar("_extras_music_save", "1");
    extras->Process(QuestTests::ThisFrame());
    EXPECT_EQ(variables.GetVar("_extras_music_save"), "");
    EXPECT_FALSE(OnDisk("documents/Quorvane/Music/track_0.ogg"));
    EXPECT_TRUE(opened.empty());
    // With no track playing the request is dropped in silence: the notice tells neither success
    // nor failure.
    EXPECT_EQ(Notice(), L"");
}

// A screen saver or wallpaper this system does not install, or one the game
// lacks, is told in the window; one installed leaves the notice as it was.
TEST_F(ExtrasHandlerTest, WhatThisSystemDoesNotInstallIsToldInTheWindow) {
    world.Write("exe/extras/screensaver/screensaver_1.scr", "scr");
    world.Write("exe/extras/wallpapers/wallpaper_1_1.bmp", "bmp");
    // At 1024 by 768 the wallpaper's kind is 1, which makes wallpaper_1_1.bmp the file for request
    // "1".
    world.window.width = 1024;
    world.window.height = 768;
    struct Case {
        const char* request;
        const char* value;
        bool systemCan;
        const wchar_t* notice;
    };
    // Request "1" has its file and so depends on the system's answer; request "2" has none and
    // must fail even though the system would install it.
    const Case cases[] = {{"_extras_screensaver_set", "1", true, L""},
                          {"_extras_screensaver_set", "1", false, L"No screen saver here"},
                          {"_extras_screensaver_set", "2", true, L"No screen saver here"},
                          {"_extras_wallpaper_set", "1", true, L""},
                          {"_extras_wallpaper_set", "1", false, L"No wallpaper here"},
                          {"_extras_wallpaper_set", "2", true, L"No wallpaper here"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.request) + " " + c.value + (c.systemCan ? " can" : " cannot"));
        canInstall = c.systemCan;
        // The fourth case expects an empty notice right after the third left one, so opening the
        // window has to clear it.
        Open();
        variables.SetVar(c.request, c.value);
        extras->Process(QuestTests::ThisFrame());
        EXPECT_EQ(Notice(), c.notice);
    }
}

TEST_F(ExtrasHandlerTest, RequestsThatAreNoShortNumbersAreLoggedAndEmptied) {
    world.Write("exe/extras/concepts/concept_1.jpg", "jpeg");
    world.Write("exe/extras/screensaver/screensaver_1.scr", "scr");
    world.Write("exe/extras/wallpapers/wallpaper_1_1.bmp", "bmp");
    int boards = 0;
    // The factory is there so that a board would be counted if a bad request got as far as making
    // one.
    Open([&](Kestrix::GUIWindow*, GameTools::XMLNode<char>*) {
        return std::make_unique<RecordingBoard>(&boards);
    });
    const char* requests[] = {"_extras_concept_save", "_extras_screensaver_set", "_extras_wallpaper_set",
                              "_extras_start_mahjong"};
    // The values try a step up the folders, an extension, an absolute path, a sign, five digits
    // and a leading space. "12345" holds nothing but digits and is refused for its length.
    for (const char* value : {"..\\1", "1.jpg", "/etc/passwd", "-1", "12345", " 1"}) {
        world.ClearLog();
        for (const char* request : requests) variables.SetVar(request, value);
        extras->Process(QuestTests::ThisFrame());
        for (const char* request : requests) EXPECT_EQ(variables.GetVar(request), "") << request << " " << value;
        // One warning for each of the four requests, counted per value because the log is cleared
        // at the top of the loop.
        EXPECT_EQ(world.Count(Kestrix::MessageWarning), 4u) << value;
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(installed.empty());
    EXPECT_TRUE(wallpapers.empty());
    EXPECT_EQ(boards, 0);
}

TEST_F(ExtrasHandlerTest, OnlyAScreenSaverFileIsHandedOn) {
    world.Write("exe/extras/screensaver/screensaver_1.scr", "scr");
    // Number 2 exists only as a program with another extension and as a folder, and number 3 does
    // not exist at all, so of the three requests one may reach the system.
    world.Write("exe/extras/screensaver/screensaver_2.exe", "exe");
    world.Write("exe/extras/screensaver/screensaver_2/readme.txt", "txt");
    Open();
    for (const char* value : {"1", "2", "3"}) {
        variables.SetVar("_extras_screensaver_set", value);
        extras->Process(QuestTests::ThisFrame());
    }
    ASSERT_EQ(installed.size(), 1u);
    EXPECT_NE(installed[0].find(L"screensaver_1.scr"), std::wstring::npos);
    EXPECT_TRUE(opened.empty());
}

TEST_F(ExtrasHandlerTest, TheWallpaperFitsTheWindowsShape) {
    // Picture 2 exists in all four kinds, so the name handed on shows which kind was chosen and
    // not merely which file was there.
    for (int kind = 0; kind < 4; ++kind)
        world.Write("exe/extras/wallpapers/wallpaper_" + std::to_string(kind) + "_2.bmp", "bmp");
    Open();
    struct Case {
        int32_t width;
        int32_t height;
        const wchar_t* file;
    };
    // The shape is not the whole rule. 1280 / 720 is about 1.78 and gives kind 3, 1280 / 1024 is
    // 1.25 and gives kind 2, but 1024 by 768 and 800 by 600 are both 4:3 and still give 1 and 0,
    // so the size counts as well.
    const Case cases[] = {{1280, 720, L"wallpaper_3_2.bmp"},
                          {1280, 1024, L"wallpaper_2_2.bmp"},
                          {1024, 768, L"wallpaper_1_2.bmp"},
                          {800, 600, L"wallpaper_0_2.bmp"}};
    for (const Case& c : cases) {
        world.window.width = c.width;
        world.window.height = c.height;
        // Emptied for each window size, so exactly one path is expected and it belongs to this
        // case.
        wallpapers.clear();
        variables.SetVar("_extras_wallpaper_set", "2");
        extras->Process(QuestTests::ThisFrame());
        ASSERT_EQ(wallpapers.size(), 1u) << c.width;
        EXPECT_NE(wallpapers[0].find(c.file), std::wstring::npos) << c.width;
    }
    wallpapers.clear();
    // There is no picture 7 in any kind, so nothing may be handed to the system.
    variables.SetVar("_extras_wallpaper_set", "7");
    extras->Process(QuestTests::ThisFrame());
    EXPECT_TRUE(wallpapers.empty());
}

TEST_F(ExtrasHandlerTest, ACompletedBoardRaisesTheCountOnlyUpwardsAndSavesTheProfile) {
    // Comes before Open, which passes the profile manager on to the handler.
    MakeProfile(1);
    int boards = 0;
    // Points at the newest board, which the handler owns; it may be used only while that board
    // lives, and each call of the factory sets it again.
    RecordingBoard* board = nullptr;
    std::vector<std::string> layouts;
    Open([&](Kestrix::GUIWindow* window, GameTools::XMLNode<char>* settings) {
        // The board is built into the window of its own layer, and the settings node names the
        // layout to load.
        EXPECT_EQ(window, scene->GetLayer(GameHandlerGameExtras::kMahjongLayer)->GetWindow());
        layouts.push_back(settings->GetAttribute("mahjong_layout_file_name"));
        auto made = std::make_unique<RecordingBoard>(&boards);
        board = made.get();
        return made;
    });
    // The profile's count of 1 is written for the script as two digits as soon as the window
    // opens.
    EXPECT_EQ(variables.GetVar("_extras_completed_mahjong_count"), "01");

    variables.SetVar("_extras_start_mahjong", "3");
    extras->Process(QuestTests::ThisFrame());
    ASSERT_EQ(boards, 1);
    EXPECT_TRUE(board->refreshedWithInput);
    variables.SetVar("_extras_shuffle_mahjong", "1");
    extras->Process(QuestTests::ThisFrame());
    EXPECT_EQ(board->shuffles, 1);
    // Emptied after use, so one request shuffles once and not on each frame.
    EXPECT_EQ(variables.GetVar("_extras_shuffle_mahjong"), "");
    EXPECT_EQ(variables.GetVar("_extras_complete_mahjong"), "");

    board->tilesLeft = false;
    extras->Process(QuestTests::ThisFrame());
    EXPECT_EQ(variables.GetVar("_extras_complete_mahjong"), "1");
    // Completing board 3 lifts the count from 1 straight to 3: the count is the highest board
    // completed, not how many were played.
    EXPECT_EQ(variables.GetVar("_extras_completed_mahjong_count"), "03");
    {
        // A second manager reads the folder afresh, so the 3 can only have come from disk, which
        // shows that the profile was saved on completion.
        TheGame::ProfileManager reread(Folder("save"));
        reread.LoadProfiles();
        ASSERT_NE(reread.currentProfile, nullptr);
        EXPECT_EQ(TheGame::CurrentGameProfile(&reread)->extrasMahjongProgress, 3);
    }

    // Board 2 after it: played and completed, the count stays.
    variables.SetVar("_extras_start_mahjong", "");
    extras->Process(QuestTests::ThisFrame());
    EXPECT_EQ(boards, 0);
    // Taken away by hand, so that the "1" seen after board 2 can only come from its own
    // completion.
    variables.SetVar("_extras_complete_mahjong", "");
    variables.SetVar("_extras_start_mahjong", "2");
    extras->Process(QuestTests::ThisFrame());
    board->tilesLeft = false;
    extras->Process(QuestTests::ThisFrame());
    EXPECT_EQ(variables.GetVar("_extras_complete_mahjong"), "1");
    // Board 2 is below the 3 already reached, so neither the script's variable nor the profile may
    // go down.
    EXPECT_EQ(variables.GetVar("_extras_completed_mahjong_count"), "03");
    EXPECT_EQ(Profile().extrasMahjongProgress, 3);
    // One layout for each board made so far, each named after the number in its request.
    EXPECT_EQ(layouts, (std::vector<std::string>{"extras\\3.xml", "extras\\2.xml"}));

    // Closing the window ends the board; the same board starts afresh.
    variables.SetVar("_is_in_extras_window", "");
    extras->Process(QuestTests::ThisFrame());
    EXPECT_EQ(boards, 0);
    variables.SetVar("_is_in_extras_window", "1");
    extras->Process(QuestTests::ThisFrame());
    // The start request still reads "2", so opening the window again makes a new board without
    // another click.
    EXPECT_EQ(boards, 1);
    // The factory has moved the pointer on to the new board, which has its tiles although the one
    // before was completed.
    EXPECT_TRUE(board->tilesLeft);
    // The handler takes its board with it (while the count is still here).
    extras.reset();
    EXPECT_EQ(boards, 0);
}

// A click on the other board while one is open shows the other board, in
// the place of the first, and takes the concept picture's notice away.
TEST_F(ExtrasHandlerTest, AnotherBoardReplacesTheOpenOne) {
    int boards = 0;
    std::vector<std::string> layouts;
    Open([&](Kestrix::GUIWindow*, GameTools::XMLNode<char>* settings) {
        layouts.push_back(settings->GetAttribute("mahjong_layout_file_name"));
        return std::make_unique<RecordingBoard>(&boards);
    });
    // No wallpaper file exists in this test, so the request leaves a notice for the board to
    // clear.
    variables.SetVar("_extras_wallpaper_set", "1");
    extras->Process(QuestTests::ThisFrame());
    ASSERT_NE(Notice(), L"");
    // The second "1" repeats the open board and must make no new one, so three requests lead to
    // two layouts; "2" then takes the place of board 1.
    for (const char* board : {"1", "1", "2"}) {
        variables.SetVar("_extras_start_mahjong", board);
        extras->Process(QuestTests::ThisFrame());
    }
    // Two boards were made and one is alive, so the first was deleted when the other took over.
    EXPECT_EQ(boards, 1);
    EXPECT_EQ(layouts, (std::vector<std::string>{"extras\\1.xml", "extras\\2.xml"}));
    EXPECT_EQ(Notice(), L"");
    // Deletes the handler and its board here, while the local counter that the board's destructor
    // writes to still exists.
    extras.reset();
}

}  // namespace
