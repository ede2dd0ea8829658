#pragma once
// The text of the log's abort that a call ends in.

#include "engine/core/Error.h"

#include <functional>
#include <string>

namespace TestSupport {

// The abort's text, or "(no abort)" when the call returns.
inline std::wstring AbortText(const std::function<void()>& call) {
    try {
        call();
    } catch (const Kestrix::FatalError& error) {
        return error.GetMessage();
    }
    return L"(no abort)";
}

}  // namespace TestSupport
