// The program over a damaged install and a disk that fills at exit: each
// damaged file named in the log once, the failed saves told to the player.

#include "app/shell/tests/GameProgramWorld.h"

#include <gtest/gtest.h>

using namespace ProgramTests;

namespace {

// An install of the sample data whose damaged files (paths below the data
// folder) are copies of their own; every other file is a link to the
// sample's.
void LinkInstall(const std::filesystem::path& from, const std::filesystem::path& to,
                 const std::vector<std::filesystem::path>& damaged) {
    namespace fs = std::filesystem;
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        const fs::path name = entry.path().filename();
        std::vector<fs::path> inside;
        for (const fs::path& path : damaged)
            if (*path.begin() == name) inside.push_back(path.lexically_relative(name));
        if (inside.empty()) {
            fs::create_symlink(entry.path(), to / name);
        } else if (entry.is_directory()) {
            LinkInstall(entry.path(), to / name, inside);
        } else {
            fs::copy_file(entry.path(), to / name);
        }
    }
}

// Plays the logos to the menu, then continues into the parlour when asked,
// and quits.
class DamagedInstallLoader : public ScriptedLoader {
public:
    DamagedInstallLoader(bool toParlour, GameFramework::LoaderServices services,
                         GameFramework::GameServices game = GameFramework::GameServices())
        : ScriptedLoader({"kestrix_app"}, KestrixApp::MakeGameParts(std::move(game)), std::move(services)),
          toParlour_(toParlour) {}

    bool Play() override {
        TheGame::Profile* profile = CurrentTester();
        const auto* levels = dynamic_cast<const TheGame::LevelManager*>(GetTheGame()->GetLevelManager());
        if (!profile || !levels) return false;
        if (!PassTheLogos()) return false;
        if (toParlour_) {
            const GameFramework::LevelLocation parlour = levels->FindLevelByPlace("jx_parlour");
            profile->currentChapter = parlour.stageIndex;
            profile->GetCurrentEdition().location = parlour;
            Write("_continue_game", "1");
            for (int frame = 0; frame < 300 && Var("_engine_game_logic_state") != "game"; ++frame) Frames(1);
            inParlour = Var("_engine_game_logic_state") == "game";
        }
        Write("_engine_game_exit", "1");
        Frames(3);
        if (afterLastFrame) afterLastFrame();
        return false;
    }

    bool inParlour = false;
    // Runs once the frames are over, before the game is torn down.
    std::function<void()> afterLastFrame;

private:
    bool toParlour_;
};

// The lines of an HTML log that name a file (its data path with either
// separator).
std::vector<std::string> LogLinesNaming(const std::string& html, const std::string& dataPath) {
    std::string slashes = dataPath, backslashes = dataPath;
    std::replace(backslashes.begin(), backslashes.end(), '/', '\\');
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < html.size()) {
        size_t end = html.find("<BR>", start);
        if (end == std::string::npos) end = html.size();
        const std::string line = html.substr(start, end - start);
        if (line.find(slashes) != std::string::npos || line.find(backslashes) != std::string::npos)
            lines.push_back(line);
        start = end + 4;
    }
    return lines;
}

// Each damaged install ends or plays on with one line of the log for each
// damaged file, naming it; a fatal one has its box's text in the log before
// the box shows. The damages the game plays on with share an install, which
// plays on into the parlour.
TEST_F(ProgramTest, EachDamagedDataFileIsNamedInTheLogOnce) {
    enum Damage { Cut, Gone };
    struct Damaged {
        const char* file;  // below the install folder, with "/"
        Damage damage;
    };
    const struct {
        std::vector<Damaged> files;
        bool toParlour;
        bool fatal;
    } installs[] = {
        {{{"data/scenes/jx_parlour/objects.gtp", Cut}}, true, true},
        {{{"data/scenes/jx_parlour/objects.gtp", Gone}}, true, true},
        // Neither copy of the menu's script loads: the menu would be dead.
        {{{"data/ui/main_menu.lua", Cut}, {"data/ui/main_menu.luc", Cut}}, false, true},
        // A script that is gone ends the program from the script's reader,
        // while its scene builds.
        {{{"data/ui/gui.lua", Gone}}, false, true},
        {{{"data/scenes/jx_parlour/objects.srf", Cut},
          {"data/ui/main_menu.luc", Cut},
          {"data/fonts/fonts.xml", Gone},
          {"data/levels/cross_gameplay_vars.xml", Gone},
          {"data/textures.tsf", Cut}},
         true,
         false},
    };
    for (const auto& install : installs) {
        TestSupport::TempDir folder;
        std::vector<std::filesystem::path> inData;
        for (const Damaged& d : install.files)
            inData.push_back(std::filesystem::path(d.file).lexically_relative("data"));
        LinkInstall(KX_SAMPLE_DATA_ROOT "/data", folder.File("data"), inData);
        for (const Damaged& d : install.files) {
            const std::string damaged = folder.File(d.file);
            ASSERT_TRUE(std::filesystem::is_regular_file(damaged)) << d.file;
            if (d.damage == Cut) {
                std::string bytes = TestSupport::ReadFile(damaged);
                bytes.resize(bytes.size() / 2);
                TestSupport::WriteFile(damaged, bytes);
            } else {
                std::filesystem::remove(damaged);
            }
        }
        const std::string logPath = home.File("data/Tovrin/Quorvane/Quorvane.html");
        GameFramework::LoaderServices damagedServices = services;
        damagedServices.executableFolder = Kestrix::FromUtf8(folder.Path());
        std::vector<std::string> boxes;
        size_t loggedBeforeBox = 0;
        damagedServices.showError = [&](const std::wstring& text, const std::wstring&) {
            boxes.push_back(Kestrix::ToUtf8(text));
            // The log is HTML: a Lua message's "<eof>" is written escaped.
            std::string line = "PROGRAM ABORTING: ";
            for (const char c : boxes.back())
                line += c == '<' ? std::string("&lt;") : c == '>' ? std::string("&gt;") : c == '&' ? std::string("&amp;")
                                                                                            : std::string(1, c);
            for (const std::string& logged : LogLinesNaming(TestSupport::ReadFile(logPath), install.files[0].file))
                if (logged.find(line) != std::string::npos) ++loggedBeforeBox;
        };
        DamagedInstallLoader loader(install.toParlour, damagedServices);
        loader.Run();
        const std::string log = TestSupport::ReadFile(logPath);
        for (const Damaged& d : install.files) {
            SCOPED_TRACE(std::string(d.file) + (d.damage == Cut ? " cut" : " gone"));
            const std::vector<std::string> named = LogLinesNaming(log, d.file);
            std::string all;
            for (const std::string& line : named) all += line + "\n";
            EXPECT_EQ(named.size(), 1u) << all;
        }
        EXPECT_EQ(boxes.size(), install.fatal ? 1u : 0u);
        // A fatal fault has one line, wherever it was raised.
        size_t aborts = 0;
        for (size_t at = log.find("PROGRAM ABORTING: "); at != std::string::npos;
             at = log.find("PROGRAM ABORTING: ", at + 1))
            ++aborts;
        EXPECT_EQ(aborts, install.fatal ? 1u : 0u);
        if (install.fatal) {
            EXPECT_EQ(loggedBeforeBox, 1u);
            EXPECT_EQ(loader.GetExitStatus(), GameFramework::GameLoaderBase::kExitFatalError);
        } else {
            EXPECT_EQ(loader.GetExitStatus(), 0);
            EXPECT_EQ(loader.inParlour, install.toParlour);
        }
    }
}

// The disk fills once the last frame is over: the saves of the level and the
// profile at exit fail, and the player is told once, with the system's
// reason, while the window is still open, that the progress since the last
// save is lost (nothing goes on).
TEST_F(ProgramTest, SavesThatFailAtExitAreToldBeforeTheWindowCloses) {
    Kestrix::AtomicFileHooks disk;
    TestSupport::ScopedGlobal<Kestrix::AtomicFileHooks> publish(&disk);
    struct Notice {
        std::wstring text, caption;
        bool windowOpen;
    };
    std::vector<Notice> notices;
    GameFramework::GameServices game;
    game.showNotice = [&notices](const std::wstring& text, const std::wstring& caption) {
        notices.push_back({text, caption, Kestrix::Window::Get() != nullptr});
    };
    DamagedInstallLoader loader(true, services, game);
    loader.afterLastFrame = [&disk] { disk.diskSpace = 0; };
    loader.Run();
    ASSERT_TRUE(loader.inParlour);
    EXPECT_EQ(loader.GetExitStatus(), 0);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].caption, L"Progress not saved");
    EXPECT_TRUE(notices[0].windowOpen);
    const std::wstring reason = Kestrix::FromUtf8(std::strerror(ENOSPC));
    const std::wstring lost = L"Your progress since the last save is lost: it could not be saved (Failed to write ";
    EXPECT_EQ(notices[0].text.rfind(lost, 0), 0u) << Kestrix::ToUtf8(notices[0].text);
    EXPECT_NE(notices[0].text.find(reason), std::wstring::npos) << Kestrix::ToUtf8(notices[0].text);
    EXPECT_EQ(notices[0].text.find(L"goes on"), std::wstring::npos) << Kestrix::ToUtf8(notices[0].text);
    const std::string log = TestSupport::ReadFile(home.File("data/Tovrin/Quorvane/Quorvane.html"));
    const size_t logged = log.find(Kestrix::ToUtf8(lost));
    ASSERT_NE(logged, std::string::npos);
    EXPECT_NE(log.find(Kestrix::ToUtf8(reason), logged), std::string::npos);
}

}  // namespace
