#pragma once
// The process's loader: it settles what the game object needs before it
// exists (locale, version, install folder, distributor), keeps a second copy
// of the program out, prepares the crash report, runs the game until "exit"
// and turns a failure into the "Fatal Error" box.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform {
class InstanceGuard;
}

namespace GameFramework {

class GameBase;

// What the loader takes from the machine; tests replace it.
struct LoaderServices {
    // The program's folder; empty means the real one.
    std::wstring executableFolder;
    // The error box; empty means the system's.
    std::function<void(const std::wstring& text, const std::wstring& caption)> showError;
    // Tests that crash on purpose install the handlers themselves.
    bool installCrashReport = true;
};

class GameLoaderBase {
public:
    static constexpr size_t kMaxDistributorLetters = 64;
    static constexpr int kExitNormal = 0;
    static constexpr int kExitFatalError = 1;

    GameLoaderBase(const std::wstring& title, const std::wstring& maker, std::vector<std::string> arguments,
                   LoaderServices services = LoaderServices());
    virtual ~GameLoaderBase();
    GameLoaderBase(const GameLoaderBase&) = delete;
    GameLoaderBase& operator=(const GameLoaderBase&) = delete;

    // True unless the game crashed (a crash ends the process from its
    // signal handler, so in practice always true).
    virtual bool Run();
    virtual void CreateGame() = 0;
    // Deletes the game, then gives up the single-instance lock.
    virtual void DestroyGame();
    // Runs frames until "exit"; always false.
    virtual bool MainLoop();
    // True after a normal end; false for a second copy and after a failure.
    virtual bool RunGuarded();

    // The process's exit status: 0 after a normal end (a second copy
    // included), 1 after a fatal error.
    int GetExitStatus() const { return exitStatus_; }

    const std::wstring& GetMaker() const { return maker_; }
    const std::wstring& GetTitle() const { return title_; }
    int32_t GetVersion() const { return version_; }
    const std::wstring& GetRegistryKey() const { return registryKey_; }
    const std::wstring& GetInstallFolder() const { return installFolder_; }
    const std::string& GetDistributor() const { return distributor_; }
    uint32_t GetRestoreMessage() const { return restoreMessage_; }
    GameBase* GetGame() const { return game_.get(); }
    // The save folder of this distributor, where the lock and the crash report live.
    std::wstring GetSaveFolder() const;

    // The title trimmed and lower-cased: the name the copies of the program
    // know each other by.
    static std::wstring MakeNameBase(const std::wstring& title);
    // Letters a-z of the name, lower-cased, at most 64; "default" when none.
    static std::string CleanDistributorName(const std::string& name);

protected:
    std::vector<std::string> arguments_;
    uint32_t restoreMessage_ = 0;
    std::wstring maker_;
    std::wstring title_;
    int32_t version_ = 1;
    std::wstring registryKey_;
    std::wstring installFolder_;
    std::string distributor_;
    std::unique_ptr<GameBase> game_;

private:
    // Logs the text first unless `log` is false (an abort logged it).
    void ShowFatalError(const std::wstring& text, bool log);
    void InstallCrashReport();

    LoaderServices services_;
    std::unique_ptr<Platform::InstanceGuard> instanceGuard_;
    int exitStatus_ = kExitNormal;
};

}  // namespace GameFramework
