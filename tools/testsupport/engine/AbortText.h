#pragma once
// The text of the log's abort, or of any engine error, that a call ends in.

#include "engine/core/Error.h"

#include <functional>
#include <string>

namespace TestSupport {

// The text of the `Caught` the call raises, or `none` when it returns.
template <class Caught>
std::wstring CaughtText(const std::function<void()>& call, const wchar_t* none) {
    try {
        call();
    } catch (const Caught& error) {
        return error.GetMessage();
    }
    return none;
}

// The abort's text, or "(no abort)" when the call returns.
inline std::wstring AbortText(const std::function<void()>& call) {
    return CaughtText<Kestrix::FatalError>(call, L"(no abort)");
}

// The text of the engine error (an abort or any other) the call raises, or
// "(none)" when it returns.
inline std::wstring ErrorText(const std::function<void()>& call) { return CaughtText<Kestrix::Error>(call, L"(none)"); }

}  // namespace TestSupport
