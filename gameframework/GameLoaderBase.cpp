#include "gameframework/GameLoaderBase.h"

#include "engine/core/DiskPath.h"
#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/SystemUtils.h"
#include "engine/core/Window.h"
#include "gameframework/GameBase.h"
#include "gametools/RegistryString.h"
#include "gametools/xml/XMLNode.h"
#include "gametools/xml/XMLParser.h"
#include "platform/system/CrashReport.h"
#include "platform/system/Instance.h"

#include <cctype>
#include <climits>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <exception>

namespace GameFramework {

namespace {

// The machine's text in UTF-8 whatever the user chose, numbers always with
// a decimal point.
void SetLocale() {
    const char* chosen = std::setlocale(LC_ALL, "");
    const std::string name = chosen ? chosen : "";
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("utf-8") == std::string::npos && lower.find("utf8") == std::string::npos)
        std::setlocale(LC_ALL, "C.UTF-8");
    std::setlocale(LC_NUMERIC, "C");
}

// The registry read with its two roots: the machine's first, then the user's.
bool ReadSetting(const std::wstring& key, const wchar_t* name, std::wstring& value) {
    return GameTools::ReadRegistryString(GameTools::RegistryLocalMachine, value, name, key) ||
           GameTools::ReadRegistryString(GameTools::RegistryCurrentUser, value, name, key);
}

int32_t ParseVersion(const std::wstring& text) {
    const long value = std::wcstol(text.c_str(), nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// A number of the range the old registered window messages had, the same in
// every copy of the program.
uint32_t RegisteredMessage(const std::wstring& name) {
    uint32_t hash = 2166136261u;
    for (wchar_t c : name) hash = (hash ^ static_cast<uint32_t>(c)) * 16777619u;
    return 0xC000u | (hash & 0x3FFFu);
}

std::string ReadDistributor(const std::wstring& installFolder) {
    const std::wstring path = installFolder + L"\\data\\distributor.xml";
    if (!Kestrix::IsFile(path)) return std::string();
    try {
        GameTools::XMLNode<char>* parsed = nullptr;
        GameTools::XMLParser().ParseDiskFile(path, parsed);
        std::unique_ptr<GameTools::XMLNode<char>> root(parsed);
        GameTools::XMLNode<char>* distributor = root ? root->GetChild("distributor") : nullptr;
        const char* name = distributor ? distributor->GetAttribute("name") : nullptr;
        return name ? name : "";
    } catch (...) {
        // A damaged file is the default distributor, not a reason not to start.
        return std::string();
    }
}

}  // namespace

GameLoaderBase::GameLoaderBase(const std::wstring& title, const std::wstring& maker,
                               std::vector<std::string> arguments, LoaderServices services)
    : arguments_(std::move(arguments)), maker_(maker), title_(title), services_(std::move(services)) {
    SetLocale();
    registryKey_ = L"SOFTWARE\\" + maker_ + L"\\" + title_;

    std::wstring versionText;
    if (!ReadSetting(registryKey_, L"Version", versionText)) versionText = L"1";
    version_ = ParseVersion(versionText);

    const std::wstring executableFolder =
        services_.executableFolder.empty() ? Kestrix::GetExecutableFolder() : services_.executableFolder;
    std::wstring installPath;
    if (Kestrix::IsFile(executableFolder + L"\\data\\pack0.pak"))
        installFolder_ = executableFolder;
    else if (ReadSetting(registryKey_, L"InstallPath", installPath))
        installFolder_ = installPath;
    else
        installFolder_ = executableFolder;

    distributor_ = CleanDistributorName(ReadDistributor(installFolder_));
}

GameLoaderBase::~GameLoaderBase() = default;

std::wstring GameLoaderBase::MakeNameBase(const std::wstring& title) {
    return Kestrix::ToLowerWideCopy(Kestrix::TrimWideCopy(title));
}

std::string GameLoaderBase::CleanDistributorName(const std::string& name) {
    std::string clean;
    for (char c : name) {
        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower >= 'a' && lower <= 'z' && clean.size() < kMaxDistributorLetters) clean += lower;
    }
    return clean.empty() ? std::string("default") : clean;
}

std::wstring GameLoaderBase::GetSaveFolder() const {
    return GameBase::MakeSaveFolder(maker_, title_) + L"\\" + Kestrix::ToWide(distributor_);
}

void GameLoaderBase::InstallCrashReport() {
    const std::wstring reportPath = GetSaveFolder() + L"\\error_report.txt";
    Kestrix::CreateFolderPath(reportPath);
    Platform::CrashReportFacts facts;
    facts.reportPath = Kestrix::NativePathForWriting(reportPath);
    facts.version = version_;
    facts.distributor = distributor_;
    Platform::InstallCrashReport(facts);
}

bool GameLoaderBase::Run() {
    if (services_.installCrashReport) InstallCrashReport();
    // A crash never comes back here: the report is written and the signal
    // ends the process, so nothing half-broken is saved.
    RunGuarded();
    if (services_.installCrashReport) Platform::UninstallCrashReport();
    return true;
}

bool GameLoaderBase::RunGuarded() {
    const std::wstring nameBase = MakeNameBase(title_);
    restoreMessage_ = RegisteredMessage(nameBase + L"Restore");
    const std::wstring lockPath = GetSaveFolder() + L"\\" + nameBase + L".lock";
    Kestrix::CreateFolderPath(lockPath);
    bool alreadyRunning = false;
    instanceGuard_ = Platform::InstanceGuard::Acquire(Kestrix::NativePathForWriting(lockPath),
                                                      Kestrix::ToUtf8(nameBase + L"Restore"), alreadyRunning);
    // The first copy has been asked to come forward; this one ends quietly.
    if (alreadyRunning) return false;

    try {
        CreateGame();
        if (Kestrix::Window* window = Kestrix::Window::Get(); window && instanceGuard_) {
            Platform::InstanceGuard* guard = instanceGuard_.get();
            window->restoreRequested = [guard] { return guard->TakeRestoreRequest(); };
        }
        MainLoop();
        DestroyGame();
        return true;
    } catch (const Kestrix::FatalError& error) {
        // The log's abort has written its text already.
        ShowFatalError(error.GetMessage(), false);
    } catch (const Kestrix::Error& error) {
        ShowFatalError(error.GetMessage(), true);
    } catch (const std::exception& error) {
        ShowFatalError(Kestrix::FromUtf8(error.what()), true);
    } catch (...) {
        ShowFatalError(L"Unhandled exception!", true);
    }
    exitStatus_ = kExitFatalError;
    try {
        DestroyGame();
    } catch (...) {
        // The box has been shown; a second failure while tearing down adds nothing.
    }
    return false;
}

void GameLoaderBase::ShowFatalError(const std::wstring& text, bool log) {
    // The log has the whole text, as an abort writes it, before the box
    // (which may shorten it) waits for the player.
    if (log) Kestrix::LogMessageText(L"PROGRAM ABORTING: " + text + L"\n", Kestrix::MessageFatal);
    if (services_.showError)
        services_.showError(text, L"Fatal Error");
    else
        Kestrix::ShowErrorMessage(text, L"Fatal Error");
}

bool GameLoaderBase::MainLoop() {
    while (game_) {
        game_->RunFrame();
        const Kestrix::Engine* engine = game_->GetEngine();
        if (!engine || engine->IsExitRequested()) break;
    }
    return false;
}

void GameLoaderBase::DestroyGame() {
    game_.reset();
    instanceGuard_.reset();
}

}  // namespace GameFramework
