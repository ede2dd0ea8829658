#pragma once
// The level in play and the resources it draws from, owned together so that
// the controller always goes before the keeper its pictures live in. The
// loading handler fills the keeper, the level handler makes, loads, runs and
// ends the controller, and the profiles handler ends a level before its
// chapter changes; each drives the session through the calls below and
// reads where it stands from one state.

#include <memory>

namespace GameTools {
class DataKeeper;
}

namespace GameFramework {

class GameLogicBase;

class LevelSession {
public:
    enum class State {
        Empty,             // no resources, no level
        LoadingResources,  // the keeper is filling, one step a frame
        ResourcesReady,    // the keeper is full; no level holds it
        LoadingLevel,      // a controller is made and loads, one step a frame
        Running,           // the controller runs
        Ended,             // the controller finished; it stays until ended or replaced
    };

    LevelSession() = default;
    LevelSession(const LevelSession&) = delete;
    LevelSession& operator=(const LevelSession&) = delete;
    ~LevelSession();

    // A new keeper for the next place. The level and the old keeper go
    // first (the level saving itself), before `makeKeeper` runs: the old
    // resources must not meet the new ones.
    template <class MakeKeeper>
    GameTools::DataKeeper& StartResources(MakeKeeper&& makeKeeper) {
        End();
        keeper_ = makeKeeper();
        state_ = State::LoadingResources;
        return *keeper_;
    }
    // One loading step of the keeper; true once it is full (or gone).
    bool AdvanceResources();

    // A new controller for the level; an old one goes first, saving itself.
    void StartLevel(std::unique_ptr<GameLogicBase> controller);
    // One loading step of the controller; true on the step that finishes it.
    bool AdvanceLevel();
    // The running controller reported its end.
    void MarkEnded();

    // The controller goes (saving itself); the keeper stays.
    void EndLevel();
    // The controller, then the keeper.
    void End();

    State GetState() const { return state_; }
    bool HasLevel() const { return controller_ != nullptr; }
    // Whatever controller the session holds, loading, running or ended.
    GameLogicBase* GetController() const { return controller_.get(); }
    // The controller while it runs; null otherwise.
    GameLogicBase* GetRunning() const { return state_ == State::Running ? controller_.get() : nullptr; }
    // Loaded: it ran, and was not ended since.
    bool IsLevelLoaded() const { return state_ == State::Running || state_ == State::Ended; }
    GameTools::DataKeeper* GetKeeper() const { return keeper_.get(); }

private:
    // Where the session stands without a level.
    State StateOfKeeper() const;

    // Declared first, so that it is destroyed last.
    std::unique_ptr<GameTools::DataKeeper> keeper_;
    std::unique_ptr<GameLogicBase> controller_;
    State state_ = State::Empty;
};

}  // namespace GameFramework
