#pragma once
// A front-end handler: one small object the game calls once per frame, in
// the fixed order of the game's handler list. Handlers never call each
// other; they talk to the scene scripts through the game-wide variables.

#include <string>

namespace Kestrix {
struct FrameInput;
}

namespace GameFramework {

class GameHandlerBase {
public:
    GameHandlerBase() = default;
    virtual ~GameHandlerBase();
    GameHandlerBase(const GameHandlerBase&) = delete;
    GameHandlerBase& operator=(const GameHandlerBase&) = delete;

    // One frame, on the input the game read once for the whole frame.
    virtual void Process(const Kestrix::FrameInput& input);
    // Read by nothing but diagnostics.
    virtual std::string GetName() const;
};

// The bases of the handlers that only carry a kind.
class GameHandlerGameExitBase : public GameHandlerBase {};
class GameHandlerLoadingBase : public GameHandlerBase {};
class GameHandlerGameLogicBase : public GameHandlerBase {};
class GameHandlerLogosBase : public GameHandlerBase {};
class GameHandlerProfilesBase : public GameHandlerBase {};

}  // namespace GameFramework
