#pragma once
// The interface every puzzle mini-game implements. The base keeps what all of
// them share: the services of its context, a window of its own over the host
// layer, its description, the cursor it asks for, and the flags of
// completion and skipping that its saved state carries.

#include "engine/core/FrameInput.h"
#include "questengine/ScriptProtocol.h"
#include "questengine/minigames/MiniGameContext.h"

#include <memory>
#include <string>

namespace QuestEngine {

class MiniGameStateBase;

class MiniGameBase {
public:
    static constexpr const char* kCloseAllowedVariable = ScriptNames::kAllowToCloseMiniGame;

    explicit MiniGameBase(const MiniGameContext& context);
    virtual ~MiniGameBase();
    MiniGameBase(const MiniGameBase&) = delete;
    MiniGameBase& operator=(const MiniGameBase&) = delete;

    virtual void Refresh(bool inputBlocked, const Kestrix::FrameInput& input);
    virtual void SetVisible(bool visible);
    // Once only: the flags, the hint system, every scene's
    // "ON_MINI_GAME_COMPLETE_<name>", then no more skipping.
    virtual void Complete(bool skipped);
    virtual bool IsCompleted() const;
    virtual bool WasSkipped() const;
    // Once only: every scene's "ON_MINI_GAME_KILL_<name>".
    virtual void Kill();
    // A soft reset; the base has nothing to start over.
    virtual void Reset();
    virtual bool GetExtraFlag() const;
    virtual void SetCloseAllowed(bool allowed);
    virtual bool IsCloseAllowed() const;
    virtual bool HasOwnCursor() const;
    virtual void SetHasOwnCursor(bool own);
    virtual const std::string& GetCursorName() const;
    virtual bool IsCursorVisible() const;
    virtual void SetCursorVisible(bool visible);
    virtual void SetSkipAllowed(bool allowed);
    // Games that keep more return their own state class.
    virtual std::unique_ptr<MiniGameStateBase> CreateState() const;
    virtual void SaveState(MiniGameStateBase& state) const;
    // False when the game refused the state (logged) and stays as it was
    // made; the base takes any.
    virtual bool LoadState(const MiniGameStateBase& state);

    const std::string& GetName() const { return name; }
    const std::wstring& GetDescription() const { return description; }
    const std::string& GetCompletedVariableName() const { return completedVariable; }
    bool IsSkipAllowed() const { return skipAllowed; }
    bool IsSoftReset() const { return softReset; }
    bool IsAlive() const { return alive; }
    Kestrix::GUIWindow* GetWindow() const { return window; }
    Kestrix::GUIWindow* GetClickAreaWindow() const { return clickAreaWindow; }
    // The scene whose layers the game shows and reads the pointer on.
    SceneTools::ScenePlayer* GetHostScene() const { return hostScene; }

protected:
    // Logs why the game refused its saved state, naming the file it came from.
    void LogRefusedState(const MiniGameStateBase& state, const std::wstring& reason) const;
    void CallSceneFunction(const std::string& function) const;

    GameTools::DataKeeper* gameKeeper = nullptr;
    GameTools::DataKeeper* levelKeeper = nullptr;
    GUITools::GUITextTool* textTool = nullptr;
    SceneTools::SceneVariableManager* variables = nullptr;
    SceneTools::ScenePlayer* hostScene = nullptr;
    SceneTools::ScenePlayersGroup* scenes = nullptr;
    MiniGameCompletionListener* hintSystem = nullptr;
    GameTools::SoundLibrary* sounds = nullptr;
    GameTools::XMLNode<char>* node = nullptr;
    // Owned: a container over the host layer, the games' windows hang here.
    Kestrix::GUIWindow* window = nullptr;
    Kestrix::GUIWindow* clickAreaWindow = nullptr;
    std::string name;
    std::wstring description;
    std::string completedVariable;
    // "default", "finger" and so on, chosen by the games.
    std::string cursorName;
    bool cursorVisible = true;
    bool skipAllowed = true;
    bool completed = false;
    bool skipped = false;
    bool extraFlag = false;
    bool ownCursor = false;
    bool softReset = false;
    bool alive = true;
};

}  // namespace QuestEngine
