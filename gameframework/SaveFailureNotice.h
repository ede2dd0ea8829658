#pragma once
// A save folder that cannot be written (read-only, full, gone) would let the
// player play on for hours and lose it all: the first failed save after the
// start is told to the player once, naming the folder; later failures are
// only logged where they happen.

#include <functional>
#include <string>

namespace GameFramework {

using NoticeBox = std::function<void(const std::wstring& text, const std::wstring& caption)>;

constexpr const wchar_t* kSaveFailureCaption = L"Progress not saved";

// When the player is told: while playing on, or as the game closes, when
// what was not saved is lost.
enum class SaveFailureMoment { DuringPlay, AtExit };

// Shows the notice through `show` (the system's box when empty) and logs it
// when a save failed since the last call and the player was never told;
// true then.
bool TellFirstSaveFailure(const NoticeBox& show, SaveFailureMoment moment = SaveFailureMoment::DuringPlay);

}  // namespace GameFramework
