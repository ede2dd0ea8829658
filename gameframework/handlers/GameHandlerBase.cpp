/*
 * Gives handlers that override nothing an empty frame step and a placeholder name.
 */
#include "gameframework/handlers/GameHandlerBase.h"

namespace GameFramework {

GameHandlerBase::~GameHandlerBase() = default;

void GameHandlerBase::Process(const Kestrix::FrameInput&) {}

std::string GameHandlerBase::GetName() const { return "override_me"; }

}  // namespace GameFramework
