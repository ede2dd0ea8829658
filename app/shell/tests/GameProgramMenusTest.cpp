// The menu's windows over two starts of the program, new games asked for
// with a level still loaded, and the chapter buttons as a visitor finds
// them.

#include "app/shell/tests/GameProgramWorld.h"

#include <gtest/gtest.h>

using namespace ProgramTests;

namespace {

// A first start through the menu's windows: the welcome window names the
// first profile, then options, extras, credits and the guide open by clicks
// on the menu's buttons and are answered by writing what their own buttons
// write, and the quit button's request ends the program.
class TourLoader : public ScriptedLoader {
public:
    using ScriptedLoader::ScriptedLoader;

    bool Play() override {
        TheGame::Game& game = *GetTheGame();
        if (!PassTheLogos()) return false;
        NameTheFirstProfile(game);
        OpenOptionsAndExtras(game);
        OpenCreditsAndGuide(game);
        Write("_engine_game_exit", "1");
        Frames(3);
        EXPECT_TRUE(game.GetEngine()->IsExitRequested());
        errors = Errors();
        return false;
    }

    std::string errors;

private:
    void NameTheFirstProfile(TheGame::Game& game) {
        // No profile yet: the menu asks for a name at once, proposing one.
        EXPECT_EQ(Var("_engine_is_any_profile"), "0");
        EXPECT_EQ(Var("_engine_track_welcome"), "track");
        SceneTools::ScenePlayer& menu = *game.GetMainMenu()->GetScene();
        auto* name = menu.RequireControl<Kestrix::GUIEditBox>("window_welcome/controls/edit_box/text", L"GUI");
        EXPECT_EQ(name->GetEditText(), L"Player");
        name->SetText(L"Tester");
        Frames(1);
        Write("_engine_add_profile", "1");
        Frames(2);
        EXPECT_EQ(Var("_engine_track_welcome"), "");
        GameFramework::ProfileBase* current = game.GetProfileManager()->currentProfile;
        EXPECT_EQ(current ? current->GetDisplayName() : L"(none)", L"Tester");
    }

    void OpenOptionsAndExtras(TheGame::Game& game) {
        Click(kSideColumnX, kOptionsY);
        Frames(2);
        EXPECT_EQ(Var("_engine_track_main_menu_options"), "track");
        Write("_engine_track_main_menu_options", "ok");
        Frames(2);
        EXPECT_EQ(Var("_engine_track_main_menu_options"), "");

        auto* extras = dynamic_cast<TheGame::GameHandlerGameExtras*>(
            game.GetHandlers()[GameFramework::HandlerGameExtras].get());
        EXPECT_NE(extras, nullptr);
        Click(kSideColumnX, kExtrasY);
        Frames(2);
        EXPECT_TRUE(game.GetMainMenu()->IsInExtrasWindow());
        if (extras) {
            EXPECT_EQ(extras->GetTrackCount(), 3u);
        }
        Write("_is_in_extras_window", "");
        Frames(2);
        if (extras) {
            EXPECT_EQ(extras->GetTrackCount(), 0u);
        }
    }

    void OpenCreditsAndGuide(TheGame::Game& game) {
        // The roll runs on its own; the request to close ends it.
        Click(kCreditsX, kCreditsY);
        Frames(3);
        EXPECT_TRUE(game.GetGUI()->IsInCreditsWindow());
        auto* credits = dynamic_cast<TheGame::GameHandlerGameCredits*>(
            game.GetHandlers()[GameFramework::HandlerGameCredits].get());
        EXPECT_TRUE(credits && credits->GetSequence().GetRoller());
        Write("_need_to_close_credits", "1");
        Frames(2);
        EXPECT_FALSE(game.GetGUI()->IsInCreditsWindow());

        auto* guide = dynamic_cast<TheGame::GameHandlerGameStrategy*>(
            game.GetHandlers()[GameFramework::HandlerGameStrategy].get());
        EXPECT_NE(guide, nullptr);
        Click(kSideColumnX, kGuideY);
        Frames(2);
        if (guide) {
            EXPECT_TRUE(guide->IsOpen());
            EXPECT_GE(guide->GetChapters().size(), 2u);
        }
        Write("_is_in_strategy_window", "");
        Frames(2);
        if (guide) {
            EXPECT_FALSE(guide->IsOpen());
        }
    }
};

// Looks at who is current, then starts the main chapter by a click on the
// menu's new-game button and plays the porch as the menu's and the level's scripts ask: the
// loading screen's steps, the level, a close-up the place's script opens, a
// pause on the window's focus loss, and the in-level menu's way back to the
// main menu.
class SecondStartLoader : public ScriptedLoader {
public:
    using ScriptedLoader::ScriptedLoader;

    // A GUI scene layer's alpha, -1 without it.
    static float LayerAlpha(TheGame::Game& game, const std::string& path) {
        SceneTools::SceneLayer* layer = game.GetGUI()->GetScene()->GetLayer(path);
        return layer && layer->GetSprite() ? layer->GetSprite()->GetColor().a : -1.0f;
    }
    static float LoadingAlpha(TheGame::Game& game) { return LayerAlpha(game, "window_loading"); }

    bool Play() override {
        TheGame::Game& game = *GetTheGame();
        GameFramework::ProfileBase* current = game.GetProfileManager()->currentProfile;
        currentName = current ? current->GetDisplayName() : L"(none)";
        auto* profile = TheGame::GameProfile(current);
        auto* logos = dynamic_cast<TheGame::GameHandlerLogos*>(game.GetHandlers()[GameFramework::HandlerLogos].get());
        if (!profile || !logos) return false;
        PlayLogos([this] { Frames(1); }, *logos);
        Frames(3);

        // The menu's new-game button asks for the difficulty; once it is
        // chosen the scripts restart the chapter, load its level and make it.
        if (!StartNewGame()) return false;
        for (int frame = 0; frame < 200 && Var("_engine_game_logic_state") != "game"; ++frame) {
            Frames(1);
            loadingShown = loadingShown || LoadingAlpha(game) > 0.0f;
        }
        chapter = profile->currentChapter;
        location = profile->GetCurrentEdition().location;
        loadedResources = Var("_engine_loading_game_logic_data_state") == "loaded";
        auto* place = LevelSupport::RunningLevel(game.GetLevelSession());
        if (!place || Var("_engine_game_logic_state") != "game") return false;
        LookAtThePorch(game, *place);
        PlayTheMailbox(*place, profile->GetCurrentVariables());
        PauseAndLeave(game, *place, *profile);
        errors = Errors();
        return false;
    }

private:
    // The loading screen gone, the porch as the player first sees it.
    void LookAtThePorch(TheGame::Game& game, TheGame::GameLogic& place) {
        placeName = LevelSupport::LevelProbe(place).PlaceName();
        // The loading screen fades once the level runs.
        for (int frame = 0; frame < 100 && LoadingAlpha(game) != 0.0f; ++frame) Frames(1);
        loadingHidden = LoadingAlpha(game) == 0.0f;
        // The pointer off the place's openers, so none shows its hovered face.
        TE::PushMouseMotion(WindowX(1010.0f), WindowY(750.0f));
        Frames(2);
        screen = TestSupport::ReadScreenImage(*Kestrix::RenderSystem::Get());
    }

    // The mailbox's close-up and its puzzle, then the door's close-up.
    void PlayTheMailbox(TheGame::GameLogic& place, SceneTools::SceneVariableManager& level) {
        // The mailbox's close-up hosts a puzzle its scripts complete.
        QuestEngine::SubscreenManager& closeUps = LevelSupport::LevelProbe(place).CloseUps();
        level.SetVar("_open_subscreen", "jx_porch_sub_mailbox");
        for (int frame = 0; frame < 16 && !LevelSupport::LevelProbe(place).MiniGames().GetOpenMiniGame(); ++frame) Frames(1);
        const QuestEngine::Subscreen* open = closeUps.GetCurrent();
        openedCloseUp = open && open->IsOpen() && open->GetName() == "jx_porch_sub_mailbox";
        const QuestEngine::MiniGameBase* puzzle = LevelSupport::LevelProbe(place).MiniGames().GetOpenMiniGame();
        puzzleName = puzzle ? puzzle->GetName() : "(none)";
        level.SetVar("mailbox_open", "1");
        Frames(2);
        puzzleCompleted = level.GetVar("_complete_mini_game-mailbox_latch");
        // The finished puzzle's close-up closes itself; the door's is left open.
        for (int frame = 0; frame < 16 && closeUps.GetCurrent() && closeUps.GetCurrent()->IsOpen(); ++frame) Frames(1);
        level.SetVar("_open_subscreen", "jx_porch_sub_door");
        Frames(4);
    }

    // A pause on the focus lost, the in-level menu's way back to the main
    // menu, and the porch entered again.
    void PauseAndLeave(TheGame::Game& game, TheGame::GameLogic& place, TheGame::Profile& profile) {
        // The window loses the focus: the next frame asks the level to pause
        // and its handler opens the pause window. The focus comes back before
        // that frame's own pump, as a frame without it would idle until the
        // window's next message.
        TE::PushWindowEvent(Platform::WindowEventType::FocusLost);
        Frames(1);
        TE::PushWindowEvent(Platform::WindowEventType::FocusGained);
        Frames(1);
        paused = place.GetState() == GameFramework::GameLogicBase::StatePauseRequested &&
                 Var("_engine_game_logic_state") == "pause";
        for (int frame = 0; frame < 100 && LayerAlpha(game, "window_pause/button_resume") < 1.0f; ++frame) Frames(1);
        pauseWindowShown = Var("_engine_pause_window_state") == "shown" &&
                           LayerAlpha(game, "window_pause/button_resume") == 1.0f;

        // ESCAPE opens the in-level menu (the handler writes this); its button leads back to the main menu.
        Write("_gl_is_escape_pressed", "1");
        for (int frame = 0; frame < 100 && Var("_engine_track_game_logic_menu") != "track"; ++frame) Frames(1);
        // Faded in.
        Frames(10);
        Click(kGameMenuX, kGameMenuY);
        Frames(3);
        levelGone = game.GetLevelSession().GetController() == nullptr;
        menuBack = game.GetMainMenu()->GetScene() != nullptr;
        placeSaved = profile.SceneStateExists("jx_porch", QuestEngine::ProfileHOG::MainChapter);

        // Entered again by the menu's continue button, the porch comes back
        // with the close-up it was left in.
        Click(kContinueX, kContinueY);
        for (int frame = 0; frame < 200 && Var("_engine_game_logic_state") != "game"; ++frame) Frames(1);
        if (auto* again = LevelSupport::RunningLevel(game.GetLevelSession())) {
            const QuestEngine::Subscreen* back = LevelSupport::LevelProbe(*again).CloseUps().GetCurrent();
            closeUpBack = back && back->IsOpen() ? back->GetName() : "-";
        }
    }

public:
    std::wstring currentName;
    bool loadingShown = false;
    bool loadingHidden = false;
    int32_t chapter = -1;
    GameFramework::LevelLocation location;
    bool loadedResources = false;
    std::string placeName;
    TestSupport::Picture screen;
    bool openedCloseUp = false;
    std::string puzzleName;
    std::string puzzleCompleted;
    bool paused = false;
    bool pauseWindowShown = false;
    bool levelGone = false;
    bool menuBack = false;
    bool placeSaved = false;
    std::string closeUpBack;
    std::string errors;
};

TEST_F(ProgramTest, AFirstStartThroughTheMenuWindowsAndASecondStartKeepsTheProfile) {
    {
        TourLoader loader({"kestrix_app"}, KestrixApp::MakeGameParts(), services);
        EXPECT_TRUE(loader.Run());
        EXPECT_EQ(loader.GetExitStatus(), 0);
        EXPECT_EQ(loader.errors, "");
    }
    ExpectUserFiles();
    SecondStartLoader again({"kestrix_app"}, KestrixApp::MakeGameParts(), services);
    EXPECT_TRUE(again.Run());
    EXPECT_EQ(again.GetExitStatus(), 0);
    EXPECT_EQ(again.currentName, L"Tester");

    EXPECT_EQ(again.chapter, QuestEngine::ProfileHOG::MainChapter);
    EXPECT_TRUE(again.loadedResources);
    EXPECT_TRUE(again.loadingShown);
    EXPECT_TRUE(again.loadingHidden);
    EXPECT_EQ(again.placeName, "jx_porch");
    // The place's background fills the window: its top corners as the picture
    // has them (the inventory bar covers the bottom edge, and on this first
    // visit the porch's intro video fades in over the middle).
    TestSupport::Picture background;
    ASSERT_TRUE(TestSupport::ReadPng(std::string(KX_SAMPLE_DATA_ROOT) + "/data/scenes/jx_porch/pictures/background.png",
                                     background));
    ASSERT_EQ(again.screen.width, 320u);
    for (const auto& at : {Kestrix::Vector2{40.0f, 720.0f}, Kestrix::Vector2{980.0f, 720.0f}}) {
        const TestSupport::Rgb expected = background.ColorAt(uint32_t(at.x), uint32_t(at.y));
        EXPECT_TRUE(TestSupport::MatchesPixel(again.screen, uint32_t(at.x * kScale), uint32_t(at.y * kScale), expected,
                                              12))
            << at.x << "," << at.y;
    }
    EXPECT_TRUE(again.openedCloseUp);
    EXPECT_EQ(again.puzzleName, "mailbox_latch");
    EXPECT_EQ(again.puzzleCompleted, "1");
    EXPECT_TRUE(again.paused);
    EXPECT_TRUE(again.pauseWindowShown);
    EXPECT_TRUE(again.levelGone);
    EXPECT_TRUE(again.menuBack);
    EXPECT_TRUE(again.placeSaved);
    EXPECT_EQ(again.closeUpBack, "jx_porch_sub_door");
    EXPECT_EQ(again.errors, "");
}

// A new game asked for from the main menu while the last game's level is
// still loaded behind it, three times over, then the bonus chapter started
// anew the same way. Each time the level played before marks the chapter's
// variables and leaves the mailbox's puzzle solved; the chapter folder after
// the new start holds only what a fresh level writes as it loads.
class NewGameLoader : public ScriptedLoader {
public:
    using ScriptedLoader::ScriptedLoader;

    struct Start {
        std::string place;
        std::vector<std::string> files;
        std::string markInMemory;
        std::string markSaved;
    };

    bool Play() override {
        TheGame::Game& game = *GetTheGame();
        GameFramework::ProfileManagerBase& profiles = *game.GetProfileManager();
        profiles.currentProfile = profiles.CreateProfile(L"Tester");
        auto* profile = TheGame::CurrentGameProfile(&profiles);
        auto* logos = dynamic_cast<TheGame::GameHandlerLogos*>(game.GetHandlers()[GameFramework::HandlerLogos].get());
        if (!profile || !logos) return false;
        PlayLogos([this] { Frames(1); }, *logos);
        Frames(3);
        if (!StartNewGame() || !WaitForLevel()) return false;
        for (int round = 0; round < 4; ++round) {
            PlayThePorch(*profile, "round " + std::to_string(round));
            // The menu comes up over the level, which stays in its slot.
            Write("_engine_is_main_menu", "1");
            Write("_engine_create_main_menu", "1");
            for (int frame = 0; frame < 50 && !game.GetMainMenu()->GetScene(); ++frame) Frames(1);
            if (!game.GetLevelSession().GetController()) {
                ADD_FAILURE() << "the level left its slot with the menu's coming";
                return false;
            }
            if (round < 3) {
                if (!StartNewGame()) return false;
            } else {
                Write("_continue_bonus_game", "1");
            }
            const TheGame::GameLogic* place = WaitForLevel();
            if (!place) return false;
            Start start;
            start.place = LevelSupport::LevelProbe(*place).PlaceName();
            start.files = FilesUnder(profile->GetCurrentEdition().folder);
            start.markInMemory = profile->GetCurrentVariables().GetVar("old_game");
            SceneTools::SceneVariableManagerState saved;
            if (SceneTools::SceneVariableManagerState::LoadFromFile(
                    profile->GetCurrentEdition().FilePath(QuestEngine::EditionState::kVariablesFile), saved)) {
                SceneTools::SceneVariableManager read;
                read.LoadState(saved);
                start.markSaved = read.GetVar("old_game");
            }
            starts.push_back(start);
        }
        // The main chapter's last level, ended by the bonus chapter's start,
        // saved into its own chapter.
        mainMarkKept = profile->mainChapter.variables->GetVar("old_game");
        errors = Errors();
        return false;
    }

    std::vector<Start> starts;
    std::string mainMarkKept;
    std::string errors;

private:
    // The level in the slot while it runs, after a new game's restart.
    TheGame::GameLogic* Running() {
        auto* place = LevelSupport::RunningLevel(GetTheGame()->GetLevelSession());
        const bool running = Var("_engine_game_logic_state") == "game" && Var("_engine_set_start_location_jx").empty();
        return running ? place : nullptr;
    }

    // A few frames running in a row: a place that ends at once gives way
    // to the next one first.
    TheGame::GameLogic* WaitForLevel() {
        int settled = 0;
        for (int frame = 0; frame < 400 && settled < 3; ++frame) {
            Frames(1);
            settled = Running() ? settled + 1 : 0;
        }
        if (!Running()) ADD_FAILURE() << "no level runs";
        return Running();
    }

    // The porch played a while: a mark in the chapter's variables and the
    // mailbox's puzzle solved, so the chapter holds its game's own state.
    void PlayThePorch(TheGame::Profile& profile, const std::string& mark) {
        auto* place = LevelSupport::RunningLevel(GetTheGame()->GetLevelSession());
        SceneTools::SceneVariableManager& level = profile.GetCurrentVariables();
        level.SetVar("old_game", mark);
        if (place && LevelSupport::LevelProbe(*place).PlaceName() == "jx_porch") {
            level.SetVar("_open_subscreen", "jx_porch_sub_mailbox");
            for (int frame = 0; frame < 16 && !LevelSupport::LevelProbe(*place).MiniGames().GetOpenMiniGame(); ++frame) Frames(1);
            level.SetVar("mailbox_open", "1");
            Frames(10);
        }
        Frames(20);
    }

    // The files below a folder, as paths inside it with "/", sorted.
    static std::vector<std::string> FilesUnder(const std::wstring& folder) {
        std::vector<std::wstring> found;
        Kestrix::ListFiles(folder, L"", true, found);
        std::vector<std::string> names;
        const std::string root = Kestrix::ToNarrow(folder);
        for (const std::wstring& path : found) {
            std::string name = Kestrix::ToNarrow(path).substr(root.size() + 1);
            for (char& c : name)
                if (c == '\\') c = '/';
            names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ProgramTest, ANewGameWithALevelStillLoadedEndsItIntoTheOldChapterFirst) {
    NewGameLoader loader({"kestrix_app"}, KestrixApp::MakeGameParts(), services);
    EXPECT_TRUE(loader.Run());
    EXPECT_EQ(loader.GetExitStatus(), 0);
    ASSERT_EQ(loader.starts.size(), 4u);
    for (size_t round = 0; round < loader.starts.size(); ++round) {
        SCOPED_TRACE("start " + std::to_string(round));
        const NewGameLoader::Start& start = loader.starts[round];
        // What a fresh chapter's first level writes as it loads; nothing
        // else (no scene state, no puzzle's state, no other place's record).
        const std::set<std::string> fresh = {"_hint_system_state.ffs", "_inventory.ffs", "_variables.ffs",
                                             start.place + ".sif"};
        EXPECT_EQ(start.place.substr(0, 3), round < 3 ? "jx_" : "qk_") << start.place;
        for (const std::string& file : start.files) EXPECT_TRUE(fresh.count(file)) << file;
        EXPECT_EQ(start.markInMemory, "");
        EXPECT_EQ(start.markSaved, "");
    }
    EXPECT_EQ(loader.mainMarkKept, "round 3");
    EXPECT_EQ(loader.errors, "");
}

// The menu's CONTINUE and BONUS as a visitor finds them: off for a new one;
// for one who finished the main chapter and left the bonus chapter at the
// pond, both lit, CONTINUE going back to the pond, and a new game after
// that keeping the profile's score; for one who began a new main game and
// then played the bonus chapter to its end, CONTINUE going back to the
// main game.
enum class Visitor { New, LeftAtThePond, BonusWonDuringANewGame };

class ChapterButtonsLoader : public ScriptedLoader {
public:
    ChapterButtonsLoader(Visitor visitor, GameFramework::LoaderServices services)
        : ScriptedLoader({"kestrix_app"}, KestrixApp::MakeGameParts(), std::move(services)), visitor_(visitor) {}

    bool Play() override {
        TheGame::Profile* profile = CurrentTester();
        const auto* levels = dynamic_cast<const TheGame::LevelManager*>(GetTheGame()->GetLevelManager());
        if (!profile || !levels) return false;
        if (visitor_ != Visitor::New) {
            profile->bonusUnlocked = true;
            if (visitor_ == Visitor::LeftAtThePond) {
                // What the finished main chapter and the pond's script left.
                profile->mainChapter.completed = true;
                profile->totalScore = 4321;
            } else {
                // The main chapter begun again and left in the parlour; the
                // bonus chapter, played last, finished.
                profile->mainChapter.location = levels->FindLevelByPlace("jx_parlour");
                profile->mainChapter.variables->SetVar(TheGame::Profile::kCrossGameplayInitVariable, "1");
                profile->mainChapter.variables->SetVar("chapter_played", "jx");
                profile->bonusChapter.completed = true;
            }
            profile->currentChapter = QuestEngine::ProfileHOG::BonusChapter;
            profile->bonusChapter.location = levels->FindLevelByPlace("qk_pond");
            // A chapter already played: the save keeps its own shared
            // variables rather than taking the other chapter's.
            profile->bonusChapter.variables->SetVar(TheGame::Profile::kCrossGameplayInitVariable, "1");
            profile->bonusChapter.variables->SetVar("chapter_played", "qk");
            profile->bonusChapter.variables->SetVar("bonus_begun", "1");
            profile->Save();
        }
        if (!PassTheLogos()) return false;
        Frames(5);
        continueLit = Lit("button_continue");
        bonusLit = Lit("button_bonus");
        newGameLit = Lit("button_new_game");
        if (visitor_ != Visitor::New && continueLit) {
            ClickControl("window_main_menu/controls/button_continue");
            if (const TheGame::GameLogic* place = WaitForLevel()) continuedTo = LevelSupport::LevelProbe(*place).PlaceName();
        }
        if (visitor_ == Visitor::LeftAtThePond && continueLit) {
            // Back to the menu, and a new game.
            Write("_engine_is_main_menu", "1");
            Write("_engine_destroy_game_logic", "1");
            for (int frame = 0; frame < 100 && !GetTheGame()->GetMainMenu()->GetScene(); ++frame) Frames(1);
            if (StartNewGame())
                if (const TheGame::GameLogic* place = WaitForLevel()) newGameAt = LevelSupport::LevelProbe(*place).PlaceName();
            newGameScore = profile->totalScore;
        }
        errors = Errors();
        Write("_engine_game_exit", "1");
        Frames(3);
        return false;
    }

    bool continueLit = false;
    bool bonusLit = false;
    bool newGameLit = false;
    std::string continuedTo;
    std::string newGameAt;
    int32_t newGameScore = -1;
    std::string errors;

private:
    bool Lit(const std::string& button) {
        SceneTools::ScenePlayer* menu = GetTheGame()->GetMainMenu()->GetScene();
        SceneTools::SceneLayer* layer = menu ? menu->GetLayer("window_main_menu/controls/" + button) : nullptr;
        Kestrix::GUIWindow* window = layer ? layer->GetWindow() : nullptr;
        return window && window->effectiveVisible && window->effectiveEnabled;
    }

    TheGame::GameLogic* WaitForLevel() {
        int settled = 0;
        auto running = [this] {
            auto* place = LevelSupport::RunningLevel(GetTheGame()->GetLevelSession());
            return Var("_engine_game_logic_state") == "game" ? place : nullptr;
        };
        for (int frame = 0; frame < 400 && settled < 3; ++frame) {
            Frames(1);
            settled = running() ? settled + 1 : 0;
        }
        if (!running()) ADD_FAILURE() << "no level runs";
        return running();
    }

    Visitor visitor_;
};

TEST_F(ProgramTest, ContinueAndBonusAreLitOnlyWhenTheyLeadSomewhereAndContinueGoesWhereThePlayerLeft) {
    {
        SCOPED_TRACE("a new visitor");
        ChapterButtonsLoader loader(Visitor::New, services);
        loader.Run();
        EXPECT_TRUE(loader.newGameLit);
        EXPECT_FALSE(loader.continueLit);
        EXPECT_FALSE(loader.bonusLit);
        EXPECT_EQ(loader.errors, "");
    }
    // (visitor, where CONTINUE leads)
    const std::pair<Visitor, const char*> continuing[] = {{Visitor::LeftAtThePond, "qk_pond"},
                                                          {Visitor::BonusWonDuringANewGame, "jx_parlour"}};
    for (const auto& [visitor, place] : continuing) {
        SCOPED_TRACE(place);
        ChapterButtonsLoader loader(visitor, services);
        loader.Run();
        EXPECT_TRUE(loader.continueLit);
        EXPECT_TRUE(loader.bonusLit);
        EXPECT_EQ(loader.continuedTo, place);
        EXPECT_EQ(loader.errors, "");
        if (visitor != Visitor::LeftAtThePond) continue;
        EXPECT_EQ(loader.newGameAt, "jx_porch");
        EXPECT_EQ(loader.newGameScore, 4321);
    }
}

}  // namespace
