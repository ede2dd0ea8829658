#pragma once
// A log that keeps its messages in memory, installed for the test's lifetime.

#include "engine/core/MessageManager.h"
#include "tools/testsupport/ScopedGlobal.h"

#include <string>

namespace TestFiles {

class CapturedLog {
public:
    CapturedLog() : log_(L"Test", L"test", false, false, L""), global_(&log_) {}

    // Every message so far, one per line.
    std::wstring Text() const {
        std::wstring all;
        for (const auto& m : log_.GetHistory()) all += m->text + L"\n";
        return all;
    }
    bool Contains(const std::wstring& text) const { return Text().find(text) != std::wstring::npos; }
    bool HasKind(int32_t kind) const {
        for (const auto& m : log_.GetHistory())
            if (m->kind == kind) return true;
        return false;
    }

private:
    Kestrix::MessageManager log_;
    TestSupport::ScopedGlobal<Kestrix::MessageManager> global_;
};

}  // namespace TestFiles
