// The game object's developer tools: its console variables and commands, the
// console and who may use it, the cheat phrase, the time keys, the
// diagnostic commands and the statistics overlay.

#include "gameframework/GameBase.h"

#include "engine/Console.h"
#include "engine/core/Config.h"
#include "engine/core/FrameInput.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/Texture2D.h"
#include "engine/graphics/TextureManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/sound/SoundManager.h"
#include "gameframework/ProfileManagerBase.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace GameFramework {

namespace {

void LogPlain(const std::wstring& text) { Kestrix::LogMessageText(text, Kestrix::MessagePlain); }
void LogHighlight(const std::wstring& text) { Kestrix::LogMessageText(text, Kestrix::MessageHighlight); }

// Takes an issued command: true once, and the command is marked done.
bool TakeCommand(Kestrix::Config& config, const char* name) {
    if (config.IsCommandDone(name)) return false;
    config.SetCommandDone(name, true);
    return true;
}

// The key that types a character of the phrase.
std::string KeyOf(char c) { return c == ' ' ? std::string("SPACE") : std::string(1, static_cast<char>(std::toupper(c))); }

}  // namespace

// Binds the switches to this object's own fields, so the configuration must not outlive them; the
// destructor therefore lets the engine go last. The commands have no field behind them: code such
// as ProcessDebugCommands and ApplyVideoMode polls their done mark each frame.
void GameBase::RegisterConsoleVariables() {
    Kestrix::Config* config = Kestrix::Config::Get();
    // Without a configuration the fields keep their initial values, which equal the defaults
    // registered below.
    if (!config) return;
    using Kestrix::ConfigBool;
    using Kestrix::ConfigCommand;
    config->RegisterVariable("", "d_get_used_video_memory_size", ConfigCommand, false, nullptr);
    config->RegisterVariable("", "d_get_manages_occupation", ConfigCommand, false, nullptr);
    config->RegisterVariable("", "d_get_loaded_textures", ConfigCommand, false, nullptr);
    config->RegisterVariable("0", "d_show_statistics", ConfigBool, true, &showStatistics_);
    config->RegisterVariable("1", "d_pause_on_no_focus", ConfigBool, true, &pauseOnNoFocus_);
    config->RegisterVariable("", "g_update_video_mode", ConfigCommand, false, nullptr);
    config->RegisterVariable("", "g_open_map", ConfigCommand, false, nullptr);
    config->RegisterVariable("", "g_reset_map", ConfigCommand, false, nullptr);
    config->RegisterVariable("", "g_disable_cheats", ConfigCommand, false, nullptr);
    config->RegisterVariable("0", "d_print_frame_scripts_memory", ConfigBool, false, &printFrameScriptsMemory_);
}

// Needs engine_ for the title, so Initialise calls it after building the engine.
void GameBase::CreateConsole() {
    if (!Kestrix::GUIManager::Get()) return;
    auto* console = new Kestrix::Console("data\\console\\console", "console", engine_->GetTitle(), 0.95f, 308.0f,
                                         1000.0f);
    // The engine deletes the console first when it goes.
    Kestrix::Console::Set(console);
}

void GameBase::CreateStatisticsLabel() {
    Kestrix::GUIManager* gui = Kestrix::GUIManager::Get();
    if (!gui) return;
    // Read after SetVirtualScreen has set the design size. With 800 by 600 the two vectors below
    // are (10, 590) and (790, 0).
    const Kestrix::Vector2 design = gui->GetDesignSize();
    statisticsLabel_ = gui->CreateTextLabel(Kestrix::Vector2(10.0f, design.y - 10.0f),
                                            Kestrix::Vector2(design.x - 10.0f, 0.0f), nullptr, nullptr,
                                            gui->GetMiddleLayer());
    // Starts hidden whatever the flag says; UpdateHandlers compares the two and shows the label if
    // d_show_statistics is on.
    statisticsLabel_->visible = false;
    statisticsLabel_->UpdateVisibility();
    statisticsLabel_->SetFont("console", statisticsLabel_->GetDefaultStyle());
    statisticsLabel_->alignment = Kestrix::GUITextLabel::AlignLeft | Kestrix::GUITextLabel::AlignTop;
    statisticsLabel_->multiline = true;
    statisticsLabel_->literal = true;
    statisticsLabel_->SetDepth(10000);
}

void GameBase::UpdateStatistics() {
    // This check covers engineServices_ too: the label is created after the services are set and
    // dropped before they go.
    if (!statisticsLabel_) return;
    const Kestrix::ModelManager* models = Kestrix::ModelManager::Get();
    std::wstring text = L"FPS: " + Kestrix::IntToWString(engineServices_->timers.GetFramesPerSecond());
    // UpdateHandlers gets here before RunFrame builds this frame's draw lists, so the counts
    // cannot include them yet.
    text += L"\nModel count: " + Kestrix::IntToWString(models ? static_cast<int32_t>(models->GetVisibleModels()) : 0);
    text += L"\nTriangle count: " +
            Kestrix::IntToWString(models ? static_cast<int32_t>(models->GetVisiblePrimitives()) : 0) + L"\n";
    statisticsLabel_->SetText(text);
}

// First decides whether the console stays enabled, then, while it is disabled, matches typed keys
// against the phrase. RunFrame calls this before HandleDebugTimeKeys, so the time keys follow the
// new state in the same frame.
void GameBase::HandleCheatInput(const Kestrix::FrameInput& input) {
    Kestrix::Console* console = Kestrix::Console::Get();
    if (!console) return;
    const ProfileBase* profile = profileManager_ ? profileManager_->currentProfile : nullptr;
    const bool developer =
        profile && !developer_.profileName.empty() && profile->GetDisplayName() == developer_.profileName;
    if (console->enabled) {
        // Initialise leaves the console enabled, and the first frame without a profile shuts it
        // here. Cheat mode keeps an enabled console open but does not reopen a disabled one; that
        // takes the developer's profile or the phrase.
        if (!profile || !(developer || cheatMode_)) {
            console->enabled = false;
            console->Hide();
        }
    } else if (developer) {
        console->enabled = true;
    }
    if (console->enabled) return;

    const std::string& phrase = developer_.cheatPhrase;
    // Most frames no key goes down at all.
    if (phrase.empty() || !input.AnyKeyPressed()) return;
    // Each letter of the phrase once, in the order it first appears, then the blank.
    std::string watched;
    // For "go on" this gives "gon" and then the blank. Keys outside this set are not looked at, so
    // pressing X between two letters does not spoil the phrase.
    for (char c : phrase) {
        if (c != ' ' && watched.find(c) == std::string::npos) watched += c;
    }
    watched += ' ';
    char typed = 0;
    // One character is taken per frame. If several watched keys go down together, the earliest in
    // the watched order wins and the rest are dropped.
    for (char c : watched) {
        if (input.KeyPressed(KeyOf(c))) {
            typed = c;
            break;
        }
    }
    if (!typed) return;
    typedLetters_ += typed;
    if (typedLetters_ == phrase) {
        typedLetters_.clear();
        console->enabled = true;
        // The console is now allowed but stays out of sight until the player toggles it.
        console->Hide();
        cheatMode_ = true;
        PrintCheatHelp();
        return;
    }
    // Text that no longer occurs in the phrase is thrown away, which also keeps the buffer from
    // outgrowing it. The key that broke the run may begin a new one: with "go on", typing "go g"
    // leaves "g", while "go n" leaves nothing.
    if (typedLetters_[0] != phrase[0] || phrase.find(typedLetters_) == std::string::npos)
        typedLetters_ = input.KeyPressed(KeyOf(phrase[0])) ? std::string(1, phrase[0]) : std::string();
}

void GameBase::HandleDebugTimeKeys(const Kestrix::FrameInput& input) {
    const Kestrix::Console* console = Kestrix::Console::Get();
    if (!console || !console->enabled) return;
    Kestrix::TimerManager& timers = engineServices_->timers;
    // Ends a step begun by the previous call. It stands before the modifier check so that the step
    // ends even if the keys have been released.
    if (singleStep_) {
        singleStep_ = false;
        timers.SetSpeed(0.0f);
    }
    if (!input.KeyDown("LSHIFT") || !input.KeyDown("LALT")) return;
    if (input.KeyPressed("LEFTARROW")) {
        timers.SetSpeed(0.1f);
    } else if (input.KeyPressed("RIGHTARROW")) {
        timers.SetSpeed(5.0f);
    } else if (input.KeyPressed("UPARROW")) {
        // At a standstill, Up lets time run at normal speed until the next call stops it again. At
        // any other speed, slow motion at 0.1 included, it stops time.
        if (timers.GetSpeed() < 0.0001f) {
            singleStep_ = true;
            timers.SetSpeed(1.0f);
        } else {
            timers.SetSpeed(0.0f);
        }
    } else if (input.KeyPressed("DOWNARROW")) {
        timers.SetSpeed(1.0f);
    }
}

void GameBase::ProcessDebugCommands() {
    Kestrix::Config* config = Kestrix::Config::Get();
    if (!config) return;
    Kestrix::TextureManager* textures = textureManager_;
    // Fetches the list when a command asks for it, so ordinary frames do not pay for it; without a
    // texture manager it is empty.
    const auto allTextures = [textures] {
        std::vector<Kestrix::Texture2D*> all;
        if (textures) textures->GetTextures(all);
        return all;
    };

    if (TakeCommand(*config, "d_get_used_video_memory_size")) {
        // Divides by 1024 * 1024 in double so the fraction survives: 3670016 gives 3.5.
        const double megabytes = textures ? static_cast<double>(textures->GetUsedVideoMemory()) / 1048576.0 : 0.0;
        LogPlain(L"Video Memory Used: " + Kestrix::FloatToWString(static_cast<float>(megabytes), 2) + L" Mb");
    }
    if (TakeCommand(*config, "d_get_manages_occupation")) {
        const Kestrix::ShaderManager* shaders = Kestrix::ShaderManager::Get();
        const Kestrix::ModelManager* models = Kestrix::ModelManager::Get();
        const Kestrix::SoundManager* sounds = Kestrix::SoundManager::Get();
        // A manager that does not exist, such as the sound manager on a silent machine, is
        // reported as 0.
        LogPlain(L"Shader count: " + std::to_wstring(shaders ? shaders->GetShaderCount() : 0));
        LogPlain(L"Textures count: " + std::to_wstring(allTextures().size()));
        LogPlain(L"Models count: " + std::to_wstring(models ? models->GetModels().size() : 0));
        LogPlain(L"Sounds count: " + std::to_wstring(sounds ? sounds->GetSoundCount() : 0));
    }
    if (TakeCommand(*config, "d_get_loaded_textures")) {
        std::vector<Kestrix::Texture2D*> all = allTextures();
        // Smallest first, so the largest textures end the list; equal sizes keep the order the
        // manager gave them.
        std::stable_sort(all.begin(), all.end(), [](const Kestrix::Texture2D* a, const Kestrix::Texture2D* b) {
            return a->byteSize < b->byteSize;
        });
        for (size_t i = 0; i < all.size(); ++i) {
            LogPlain(L"Texture " + Kestrix::UIntToWString(static_cast<uint32_t>(i), 5) + L": " +
                     Kestrix::FromUtf8(all[i]->GetName()) + L" (used memory: " + std::to_wstring(all[i]->byteSize) +
                     L")");
        }
    }
    // The command is taken before cheatMode_ is tested. The other way round, one issued with
    // cheats off would stay pending and cancel cheat mode as soon as it was switched on.
    if (TakeCommand(*config, "g_disable_cheats") && cheatMode_) {
        // HandleCheatInput has already run this frame, so the console closes on the next one,
        // unless the developer's profile keeps it open.
        cheatMode_ = false;
        LogHighlight(L"- CHEAT MODE OFF");
    }
}

void GameBase::PrintCheatHelp() {
    // Each entry is logged as a message of its own; the empty first one sets the block apart from
    // earlier output.
    for (const wchar_t* line : {L"", L"---------------------------------------", L"- CHEAT MODE ON",
                                L"---------------------------------------", L"- Key \"~\" - toggle console",
                                L"- Console command \"g_disable_cheats\" - cheat mode off"})
        LogHighlight(line);
}

}  // namespace GameFramework
