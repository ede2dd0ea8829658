#pragma once
// The last word of a crashing program: handlers for the fatal signals run on
// a stack of their own, write the crash report and let the signal end the
// process. Everything that can be known before a crash is prepared when the
// handlers are installed, so the handler itself only formats into fixed
// buffers with calls that are safe inside a signal handler.

#include <cstdint>
#include <string>

namespace Platform {

struct CrashReportFacts {
    // Native path of the report file, replaced whole by each crash.
    std::string reportPath;
    int32_t version = 0;
    std::string distributor;
};

// Installs the handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT.
// False when the facts do not fit the report or a handler could not be set.
bool InstallCrashReport(const CrashReportFacts& facts);
// Puts the system's own handling back.
void UninstallCrashReport();

// The report's bound in UTF-16 code units, and the bound of one path in it.
constexpr size_t kCrashReportChars = 8000;
constexpr size_t kCrashReportPathChars = 260;

}  // namespace Platform
