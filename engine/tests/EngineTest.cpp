/*
 * Checks how the engine starts, runs a frame, copes with failing parts and shuts down. The fixture
 * hands Engine a set of factories whose managers append to one shared list of events, and the
 * tests compare that list with the expected order. The managers are reached through their static
 * Get functions, which must give null again once the engine is gone. As the list and those
 * pointers are global, the tests keep one Engine alive at a time and clear the list before a part
 * they compare. One test uses the engine's own factories instead.
 */
#include "engine/Engine.h"

#include "engine/core/Config.h"
#include "engine/Console.h"
#include "engine/core/Controls.h"
#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Window.h"
#include "engine/core/math/Random.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/LightManager.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/SpriteGroupManager.h"
#include "engine/graphics/TextureInfoBox.h"
#include "engine/gui/GUIManager.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundSystem_DS8.h"
#include "platform/audio/AudioDevice.h"
#include "platform/graphics/RecordingGraphicsDevice.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kestrix;

namespace {

// What the managers did, in order: "+x" made, "-x" deleted, "x.step" a frame step.
std::vector<std::string> events;

// The list is shared by all tests here, so SetUp empties it.
void Note(const std::string& event) { events.push_back(event); }

// Each recorded manager is the real class with a destructor that notes it.
template <class Base>
struct Recorded : Base {
    template <class... Args>
    explicit Recorded(const char* name, Args&&... args) : Base(std::forward<Args>(args)...), name_(name) {}
    // With override the compiler insists on a virtual destructor in Base; without one, deleting
    // through unique_ptr<Base> would miss this note. The body runs before Base's destructor, so
    // the note marks the start of the teardown.
    ~Recorded() override { Note(std::string("-") + name_); }
    // Not a copy: the name must outlive the manager, which the string literals passed here do.
    const char* name_;
};

template <class Base, class... Args>
std::unique_ptr<Base> MakeRecorded(const char* name, Args&&... args) {
    // Noted before the construction, so a constructor that throws still leaves its "+" in the
    // list.
    Note(std::string("+") + name);
    return std::make_unique<Recorded<Base>>(name, std::forward<Args>(args)...);
}

// Keeps the creation data and the icon it is given, so that tests can compare them with the
// settings.
struct FakeWindow : Window {
    explicit FakeWindow(const WindowCreateInfo& info)
        : Window(info.title, info.designAspect, info.centre, info.x, info.y, static_cast<int32_t>(info.width),
                 static_cast<int32_t>(info.height), info.fullscreen, info.widescreen),
          created(info) {}
    // Tells the two ways out apart: a finished engine marks the window as closing before it goes,
    // a failed start does not.
    ~FakeWindow() override { Note(closing ? "-window(closing)" : "-window"); }
    void Update() override { Note("window.update"); }
    void SetCursor(uint32_t) override {}
    void SetIcon(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels) override {
        iconWidth = width;
        iconHeight = height;
        icon = pixels;
    }
    WindowCreateInfo created;
    // Sizes of 0 and an empty icon mean that SetIcon was not called.
    uint32_t iconWidth = 0;
    uint32_t iconHeight = 0;
    std::vector<uint32_t> icon;
};

// Stands in for the keyboard. Update empties the pressed keys first, so a press lasts one frame
// unless pressPrintScreen is still set.
struct FakeControls : Controls {
    ~FakeControls() override { Note("-input"); }
    void Update() override {
        Note("input.update");
        pressed.clear();
        if (pressPrintScreen) pressed["PRINTSCRN"] = true;
    }
    void EndFrame() override { Note("input.end"); }
    bool pressPrintScreen = false;
};

// The real render system on a recording device. Update and SwapBuffers are replaced by notes, so a
// frame shows their order without drawing.
struct FakeRenderSystem : RenderSystem_D3D8 {
    FakeRenderSystem()
        : RenderSystem_D3D8(nullptr, [](void*, const Platform::PresentParameters&, std::string*) {
              return std::unique_ptr<Platform::GraphicsDevice>(new Platform::RecordingGraphicsDevice());
          }) {}
    ~FakeRenderSystem() override { Note("-render"); }
    void Update() override { Note("render.update"); }
    void SwapBuffers() override { Note("render.swap"); }
};

// The real sound system on a null device whose clock stands at 0, so no playing time passes.
struct FakeSoundSystem : SoundSystem_DS8 {
    FakeSoundSystem() : SoundSystem_DS8(false, Platform::CreateNullAudioDevice([] { return uint64_t(0); })) {}
    ~FakeSoundSystem() override { Note("-sound"); }
    void Refresh() override { Note("sound.refresh"); }
};

// Bits that can be combined: TextureNamesFail | SoundSystemFails is 3 and makes both factories
// fail.
enum Failure { None = 0, TextureNamesFail = 1, SoundSystemFails = 2, SoundManagerFails = 4, RenderFails = 8 };

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        // Name and version give the title "Test v1.05". The log and the configuration go to the
        // temporary folder, where tests read them back as Test.html and test.ini.
        settings.name = L"Test";
        settings.version = 105;
        settings.rootFolder = FromUtf8(dir.Path());
        settings.logEnabled = true;
        settings.logFolder = FromUtf8(dir.Path());
        settings.configFolder = FromUtf8(dir.Path());
        settings.configName = L"test";
        settings.useAppendedPack = false;
    }

    // Every factory records; `failures` makes the chosen managers throw.
    EngineFactories Factories(int failures = None) {
        // The factories copy `failures`, so they may outlive this call. The input factory also
        // captures the fixture, which must outlive the engine.
        EngineFactories f;
        f.log = [](const EngineSettings& s) {
            return MakeRecorded<MessageManager>("log", s.name, s.logName, s.logEnabled, s.logCloseAfterEachWrite,
                                                s.logFolder);
        };
        // Each reading moves the clock 16 ms, so a frame never waits.
        f.timers = [] {
            // The counter lives in the closure: the first reading gives 16, the next 32.
            return MakeRecorded<TimerManager>("timers", [now = uint32_t(0)](bool) mutable { return now += 16; });
        };
        f.files = [](const EngineSettings& s) {
            return MakeRecorded<FileManager>("files", s.rootFolder, s.useAppendedPack);
        };
        f.config = [](const EngineSettings& s) {
            return MakeRecorded<Config>("config", s.configFolder, s.configName, s.forceDefaultVideoMode, s.videoMode,
                                        s.forceDefaultFullscreen, s.defaultFullscreen, s.forceDefaultWidescreen,
                                        s.defaultWidescreen);
        };
        // Notes its "+" by hand ahead of the throw, as MakeRecorded does, so a failed attempt
        // still shows in the list.
        f.textureNames = [failures]() -> std::unique_ptr<TextureInfoBox> {
            Note("+textures");
            if (failures & TextureNamesFail) throw FileError(L"no table");
            return std::make_unique<Recorded<TextureInfoBox>>("textures");
        };
        f.window = [](const WindowCreateInfo& info) -> std::unique_ptr<Window> {
            Note("+window");
            return std::make_unique<FakeWindow>(info);
        };
        f.renderSystem = [failures]() -> std::unique_ptr<RenderSystem> {
            Note("+render");
            // Unlike a missing texture table or sound, this failure is passed on by the engine's
            // constructor.
            if (failures & RenderFails) throw Error(L"no device");
            return std::make_unique<FakeRenderSystem>();
        };
        f.cameras = [] { return MakeRecorded<CameraManager>("cameras"); };
        f.lights = [] { return MakeRecorded<LightManager>("lights"); };
        f.shaders = [] { return MakeRecorded<ShaderManager>("shaders"); };
        f.models = [] { return MakeRecorded<ModelManager>("models"); };
        f.spriteGroups = [] { return MakeRecorded<SpriteGroupManager>("sprites"); };
        f.particleSystems = [] { return MakeRecorded<ParticleSystemManager>("particles"); };
        f.input = [this]() -> std::unique_ptr<Controls> {
            Note("+input");
            auto controls = std::make_unique<FakeControls>();
            // Borrowed: the engine owns the controls, so the pointer holds until that engine is
            // destroyed.
            input = controls.get();
            return controls;
        };
        f.soundSystem = [failures](bool) -> std::unique_ptr<SoundSystem> {
            Note("+sound");
            // As a device layer does: it logs the reason and aborts.
            if (failures & SoundSystemFails) MessageManager::Get()->Abort(L"No sound device");
            return std::make_unique<FakeSoundSystem>();
        };
        f.soundManager = [failures]() -> std::unique_ptr<SoundManager> {
            Note("+sounds");
            if (failures & SoundManagerFails) throw Error(L"no sounds");
            return std::make_unique<Recorded<SoundManager>>("sounds");
        };
        f.gui = [] { return MakeRecorded<GUIManager>("gui"); };
        return f;
    }

    // One turn of the main loop; the three calls belong together in this order.
    void RunFrame(Engine& engine) {
        engine.BeginFrame();
        engine.Update();
        engine.EndFrame();
    }

    TestSupport::TempDir dir;
    EngineSettings settings;
    FakeControls* input = nullptr;
};

// A console that notes its end. It can be destroyed with no window present, hence the check for
// null before `closing` is read.
struct RecordedConsole : Console {
    RecordedConsole() : Console("data\\console\\console", "console", L"t", 0.95f, 308, 1000) {}
    ~RecordedConsole() override {
        // The window was told first, so a lost focus no longer reaches the input.
        Note(Window::Get() && Window::Get()->closing ? "-console(closing)" : "-console");
    }
};

}  // namespace

TEST_F(EngineTest, TitleFromNameAndVersion) {
    struct Case {
        const wchar_t* name;
        int32_t version;
        const wchar_t* title;
    };
    // The version counts hundredths: 1234 gives 12 and 34, so "v12.34", and 74 gives "v0.74". An
    // empty name yields "Kestrix v0.74" whatever the version is, as 105 and 0 show.
    const Case cases[] = {
        {L"", 105, L"Kestrix v0.74"}, {L"", 0, L"Kestrix v0.74"},   {L"Game", 74, L"Game v0.74"},
        {L"Game", 105, L"Game v1.05"}, {L"Game", 0, L"Game v0.00"}, {L"Game", 1234, L"Game v12.34"},
    };
    for (const Case& c : cases) {
        settings.name = c.name;
        settings.version = c.version;
        settings.logEnabled = false;
        Engine engine(settings, Factories());
        EXPECT_EQ(engine.GetTitle(), c.title) << c.name << " " << c.version;
        // The cast holds because Factories makes no other kind of window.
        auto* window = static_cast<FakeWindow*>(Window::Get());
        EXPECT_EQ(window->created.title, c.title);
    }
}

TEST_F(EngineTest, BuildsAndTearsDownInOrder) {
    // A stored mode reaches the window: the configuration is loaded before it is made.
    dir.Write("test.ini", "v_mode 1024x768x32\nv_fullscreen 1\n");
    // These values differ from one another so that each can be recognised in the window's creation
    // data below.
    settings.centreWindow = true;
    settings.windowX = 7;
    settings.activationMessage = 99;
    // Any seed other than 1235 will do: it shows that the value checked below was set by the
    // constructor and not left from before.
    SetRandomSeed(5);
    {
        Engine engine(settings, Factories());
        EXPECT_EQ(events, (std::vector<std::string>{"+log", "+timers", "+files", "+config", "+textures", "+window",
                                                    "+render", "+cameras", "+lights", "+shaders", "+models",
                                                    "+sprites", "+particles", "+input", "+sound", "+sounds",
                                                    "+gui"}));
        EXPECT_EQ(GetRandomSeed(), 1235u);
        auto* window = static_cast<FakeWindow*>(Window::Get());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->created.width, 1024u);
        EXPECT_EQ(window->created.height, 768u);
        EXPECT_FLOAT_EQ(window->created.designAspect, 4.0f / 3.0f);
        EXPECT_TRUE(window->created.fullscreen);
        EXPECT_FALSE(window->created.widescreen);
        EXPECT_TRUE(window->created.centre);
        EXPECT_EQ(window->created.x, 7);
        EXPECT_EQ(window->created.activationMessage, 99u);
        // The managers share no base class here, so the list holds them as void pointers, which is
        // enough for a null check.
        for (void* pointer : std::initializer_list<void*>{
                 MessageManager::Get(), TimerManager::Get(), FileManager::Get(), Config::Get(), TextureInfoBox::Get(),
                 RenderSystem::Get(), CameraManager::Get(), LightManager::Get(), ShaderManager::Get(),
                 ModelManager::Get(), SpriteGroupManager::Get(), ParticleSystemManager::Get(), Controls::Get(),
                 SoundSystem::Get(), SoundManager::Get(), GUIManager::Get()}) {
            EXPECT_NE(pointer, nullptr);
        }

        // Hands the console over: the engine's teardown deletes it, as the first event after the
        // block shows.
        Console::Set(new RecordedConsole());
        events.clear();
        RunFrame(engine);
        // Just the fakes note their frame steps. The recorded managers note nothing between "+"
        // and "-", so their absence here does not mean that they were skipped.
        EXPECT_EQ(events, (std::vector<std::string>{"window.update", "input.update", "render.update",
                                                    "sound.refresh", "render.swap", "input.end"}));
        // Drops the frame's events, so that what follows the block is the teardown alone.
        events.clear();
    }
    // The reverse of the construction with one exception: the timers go before the files, although
    // they were also made before them. The log was made first and goes last, so it is there while
    // the others are destroyed.
    EXPECT_EQ(events, (std::vector<std::string>{"-console(closing)", "-gui", "-sounds", "-sound", "-input",
                                                "-particles", "-sprites", "-models", "-shaders", "-lights",
                                                "-cameras", "-render", "-window(closing)", "-textures", "-config",
                                                "-timers", "-files", "-log"}));
    // Nothing reaches a deleted manager.
    EXPECT_EQ(MessageManager::Get(), nullptr);
    EXPECT_EQ(Console::Get(), nullptr);
    EXPECT_EQ(Window::Get(), nullptr);
    EXPECT_EQ(GUIManager::Get(), nullptr);
}

TEST_F(EngineTest, ToleratesTheTextureTableAndTheSoundFailing) {
    struct Case {
        int failures;
        bool textures, soundSystem, soundManager;
        std::vector<std::string> made;
    };
    // The part that is the same in each case. "+textures" stays in it even when the table fails,
    // because the attempt is noted before the throw.
    const std::vector<std::string> head = {"+log", "+timers", "+files", "+config", "+textures", "+window", "+render",
                                           "+cameras", "+lights", "+shaders", "+models", "+sprites", "+particles",
                                           "+input"};
    // Joins a case's own ending to the common start. It refers to `head`, which lives as long as
    // the test.
    auto with = [&head](std::vector<std::string> tail) {
        std::vector<std::string> all = head;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    const Case cases[] = {
        {TextureNamesFail, false, true, true, with({"+sound", "+sounds", "+gui"})},
        // A failed sound system means no sound manager is even tried.
        {SoundSystemFails, true, false, false, with({"+sound", "+gui"})},
        {SoundManagerFails, true, true, false, with({"+sound", "+sounds", "+gui"})},
        {TextureNamesFail | SoundSystemFails, false, false, false, with({"+sound", "+gui"})},
    };
    for (const Case& c : cases) {
        // The previous engine was destroyed at the end of the last pass and left its teardown in
        // the list.
        events.clear();
        Engine engine(settings, Factories(c.failures));
        EXPECT_EQ(events, c.made) << c.failures;
        // A part that failed must read as null here, since that is how other code finds out that
        // it is missing.
        EXPECT_EQ(TextureInfoBox::Get() != nullptr, c.textures) << c.failures;
        EXPECT_EQ(SoundSystem::Get() != nullptr, c.soundSystem) << c.failures;
        EXPECT_EQ(SoundManager::Get() != nullptr, c.soundManager) << c.failures;
        // The frame steps skip what is missing.
        RunFrame(engine);
        RunFrame(engine);
        EXPECT_NE(GUIManager::Get(), nullptr);
    }
    // What the failing constructor logged stays in the log.
    const std::string log = dir.Read("Test.html");
    EXPECT_NE(log.find("PROGRAM ABORTING: No sound device"), std::string::npos);
}

TEST_F(EngineTest, OtherFailuresLeaveTheConstructorAfterTearingDown) {
    try {
        Engine engine(settings, Factories(RenderFails));
        // Reached just when the constructor returns, which would be the error.
        FAIL() << "constructed without a render system";
    } catch (const Error& error) {
        EXPECT_EQ(error.GetMessage(), L"no device");
    }
    // C++ runs no destructor for an object whose constructor threw, so this cleanup has to come
    // from the constructor or its members. There is no "-render" because none was made, and the
    // window goes without the closing mark.
    EXPECT_EQ(events, (std::vector<std::string>{"+log", "+timers", "+files", "+config", "+textures", "+window",
                                                "+render", "-window", "-textures", "-config", "-timers", "-files",
                                                "-log"}));
    EXPECT_EQ(Config::Get(), nullptr);
    EXPECT_EQ(Window::Get(), nullptr);
}

TEST_F(EngineTest, SavesTheConfigurationOnlyWhenAsked) {
    for (bool save : {false, true}) {
        // Not a setting but a marker: if it is still there afterwards, the file was not written.
        dir.Write("test.ini", "untouched");
        settings.saveConfigOnExit = save;
        {
            Engine engine(settings, Factories());
            // A change to look for, so that a saved file can be told from one that holds just
            // defaults.
            Config::Get()->SetValueText("v_mode", "640x480x32");
        }
        // The file is written as the engine goes down, so it must be read after the block.
        const std::string ini = dir.Read("test.ini");
        if (save) {
            EXPECT_NE(ini.find("v_mode 640x480x32"), std::string::npos) << ini;
        } else {
            EXPECT_EQ(ini, "untouched");
        }
    }
}

TEST_F(EngineTest, PrintScreenIssuesTheScreenshotCommand) {
    Engine engine(settings, Factories());
    Config* config = Config::Get();
    // A frame without the key first, to show that the command is not issued by itself. True means
    // that nothing waits.
    RunFrame(engine);
    EXPECT_TRUE(config->IsCommandDone("sc_take_screenshot"));
    // Takes effect in the next frame, when Update fills the pressed keys.
    input->pressPrintScreen = true;
    RunFrame(engine);
    EXPECT_FALSE(config->IsCommandDone("sc_take_screenshot"));
    // No part carries the command out: it stays issued.
    input->pressPrintScreen = false;
    RunFrame(engine);
    EXPECT_FALSE(config->IsCommandDone("sc_take_screenshot"));

    // Without the command the key does nothing, and nothing else is issued.
    config->UnregisterVariable("sc_take_screenshot");
    input->pressPrintScreen = true;
    RunFrame(engine);
    // "exit" stands for the other commands: it still has nothing waiting.
    EXPECT_TRUE(config->IsCommandDone("exit"));
}

TEST_F(EngineTest, RequestExitLogsAtTheEndOfTheFrame) {
    {
        Engine engine(settings, Factories());
        auto* console = new RecordedConsole();
        Console::Set(console);
        // Logged before any frame has run, so it has to wait in the log's history for the console.
        LogMessageText(L"before the first frame");
        RunFrame(engine);
        // The console took the start-up messages; the log let them go.
        ASSERT_FALSE(console->GetLines().empty());
        EXPECT_EQ(console->GetLines().back()->text, L"before the first frame");
        EXPECT_TRUE(MessageManager::Get()->GetHistory().empty());
        EXPECT_TRUE(Config::Get()->IsCommandDone("exit"));
        EXPECT_FALSE(engine.IsExitRequested());

        // The command is issued at once, but the message is not: the history is still empty until
        // a frame ends.
        engine.RequestExit();
        EXPECT_FALSE(Config::Get()->IsCommandDone("exit"));
        EXPECT_TRUE(engine.IsExitRequested());
        EXPECT_TRUE(MessageManager::Get()->GetHistory().empty());
        RunFrame(engine);
        // The message is still in the history after the frame, so it came after the console had
        // taken its lines for that frame.
        const auto& history = MessageManager::Get()->GetHistory();
        ASSERT_EQ(history.size(), 1u);
        EXPECT_EQ(history[0]->text, L"\nExiting...\n");
        EXPECT_EQ(history[0]->kind, MessagePlain);
    }
    // Each newline of the message becomes a <BR>, and one more closes the entry: one in front and
    // two behind.
    EXPECT_NE(dir.Read("Test.html").find("<BR>Exiting...<BR><BR>"), std::string::npos);
}

// The main loop asks the engine, however the command was issued, and the
// request outlives the frame that saw it.
TEST_F(EngineTest, ExitTypedAtTheConsoleIsAnExitRequest) {
    Engine engine(settings, Factories());
    RunFrame(engine);
    EXPECT_FALSE(engine.IsExitRequested());
    // Executed means that the command was accepted. It still counts as not done, and that is what
    // IsExitRequested reports.
    EXPECT_EQ(Config::Get()->Execute("exit"), ConfigExecuted);
    EXPECT_TRUE(engine.IsExitRequested());
    RunFrame(engine);
    EXPECT_TRUE(engine.IsExitRequested());
}

// The real managers, as a normal run makes them, on the headless drivers.
TEST_F(EngineTest, RunsWithTheRealManagers) {
    {
        // Without a second argument the engine uses its own factories, so nothing is added to the
        // events.
        Engine engine(settings);
        EXPECT_NE(Window::Get(), nullptr);
        EXPECT_NE(RenderSystem::Get(), nullptr);
        EXPECT_NE(Controls::Get(), nullptr);
        RunFrame(engine);
        engine.RequestExit();
        RunFrame(engine);
        EXPECT_FALSE(Config::Get()->IsCommandDone("exit"));
    }
    EXPECT_EQ(Window::Get(), nullptr);
    const std::string log = dir.Read("Test.html");
    EXPECT_NE(log.find("<BR>Exiting...<BR><BR>"), std::string::npos);
    // The closing tags are looked for after the engine is gone, and show that the log was brought
    // to its end.
    EXPECT_NE(log.find("</BODY></HTML>"), std::string::npos);
    // The allocator's thresholds are in the log, taken or not (a sanitizer's
    // allocator takes none).
    EXPECT_NE(log.find("blocks from 64 MB mapped on their own, free heap beyond 256 MB returned"),
              std::string::npos);
}

TEST_F(EngineTest, TheWindowsIconIsThePictureItsResourceIdNames) {
    // Three rows of two: ARGB values as the window takes them, top row first.
    const uint32_t rows[3][2] = {{0xFFFF0000u, 0x8000FF00u}, {0xFF0000FFu, 0x00000000u}, {0xFF102030u, 0xFFFFFFFFu}};
    // Two wide and three high: unequal sides would reveal a swapped width and height.
    TestSupport::Picture picture(2, 3);
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 2; ++x) {
            const uint32_t argb = rows[y][x];
            // Picture rows count from the bottom.
            uint8_t* p = picture.At(x, 2 - y);
            // Splits ARGB into the picture's order of red, green, blue, alpha: 0x8000FF00 becomes
            // 00 FF 00 80.
            p[0] = uint8_t(argb >> 16);
            p[1] = uint8_t(argb >> 8);
            p[2] = uint8_t(argb);
            p[3] = uint8_t(argb >> 24);
        }
    dir.Write("data/icons/101.png", "");
    ASSERT_TRUE(TestSupport::WritePng(dir.Path() + "/data/icons/101.png", picture));

    struct Case {
        uint32_t id;
        bool shown;
        // Text that the log must contain, or null when the log is not checked.
        const wchar_t* logged;
    };
    const Case cases[] = {
        {101, true, nullptr},
        {102, false, L"102.png"},  // no such picture: the system's icon stays
        {0, false, nullptr},       // no icon asked for
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The id is read while the engine starts, so each case needs an engine of its own.
        settings.iconResourceId = c.id;
        Engine engine(settings, Factories());
        auto* window = static_cast<FakeWindow*>(Window::Get());
        if (c.shown) {
            EXPECT_EQ(window->iconWidth, 2u);
            EXPECT_EQ(window->iconHeight, 3u);
            // Top row first, although the picture was filled from the bottom, and with alpha kept:
            // even the fully transparent 0x00000000 must arrive unchanged.
            EXPECT_EQ(window->icon, (std::vector<uint32_t>{rows[0][0], rows[0][1], rows[1][0], rows[1][1], rows[2][0],
                                                           rows[2][1]}));
        } else {
            EXPECT_TRUE(window->icon.empty());
        }
        if (c.logged) {
            // The start-up messages wait in the log's history for the console.
            bool found = false;
            // No frame is run in this test, so no console has emptied the history yet.
            for (const auto& message : MessageManager::Get()->GetHistory())
                found = found || message->text.find(c.logged) != std::wstring::npos;
            EXPECT_TRUE(found) << "the missing picture is logged";
        }
    }
}
