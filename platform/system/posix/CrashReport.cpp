#include "platform/system/CrashReport.h"

#include "platform/system/System.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <ucontext.h>
#include <unistd.h>

// Everything below the installer runs inside a signal handler of a program in
// an unknown state: no allocation, no locks, no stdio; fixed buffers and
// open, read, write, close, stat and raise only.

namespace Platform {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
constexpr int kMaxFrames = 20;
// What the installer prepares may take this much of the report; the rest is
// the crash's own part and the call stack, whose bound is known.
constexpr size_t kMaxPrefixChars = 1000;

struct Text {
    char16_t units[kCrashReportChars];
    size_t length = 0;

    void Put(char16_t unit) {
        if (length < kCrashReportChars) units[length++] = unit;
    }
    void Ascii(const char* text) {
        while (*text) Put(static_cast<char16_t>(static_cast<unsigned char>(*text++)));
    }
    // UTF-8 to UTF-16, at most `maxUnits` units; a broken sequence becomes U+FFFD.
    void Utf8(const char* text, size_t maxUnits) {
        const auto* p = reinterpret_cast<const unsigned char*>(text);
        size_t written = 0;
        while (*p && written < maxUnits) {
            uint32_t code = 0xFFFD;
            int extra = 0;
            if (*p < 0x80) code = *p;
            else if ((*p & 0xE0) == 0xC0) code = *p & 0x1F, extra = 1;
            else if ((*p & 0xF0) == 0xE0) code = *p & 0x0F, extra = 2;
            else if ((*p & 0xF8) == 0xF0) code = *p & 0x07, extra = 3;
            ++p;
            for (int i = 0; i < extra; ++i, ++p) {
                if ((*p & 0xC0) != 0x80) {
                    code = 0xFFFD;
                    break;
                }
                code = (code << 6) | (*p & 0x3F);
            }
            if (code >= 0x10000 && code <= 0x10FFFF) {
                if (written + 2 > maxUnits) break;
                code -= 0x10000;
                Put(static_cast<char16_t>(0xD800 + (code >> 10)));
                Put(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
                written += 2;
            } else {
                Put(static_cast<char16_t>(code > 0xFFFF ? 0xFFFD : code));
                ++written;
            }
        }
    }
    void Hex(uint64_t value, int digits) {
        char buffer[17];
        if (digits > 16) digits = 16;
        // At least `digits`, more when the value needs them.
        int used = 0;
        for (uint64_t v = value; v; v >>= 4) ++used;
        if (used < digits) used = digits;
        if (used == 0) used = 1;
        for (int i = used - 1; i >= 0; --i, value >>= 4) buffer[i] = "0123456789ABCDEF"[value & 0xF];
        buffer[used] = 0;
        Ascii(buffer);
    }
    void Decimal(int64_t value, int minDigits = 1) {
        char buffer[24];
        int at = 23;
        buffer[at] = 0;
        const bool negative = value < 0;
        uint64_t v = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        int digits = 0;
        do {
            buffer[--at] = static_cast<char>('0' + v % 10);
            v /= 10;
            ++digits;
        } while (v || digits < minDigits);
        if (negative) buffer[--at] = '-';
        Ascii(buffer + at);
    }
};

Text g_prefix;
Text g_report;
char g_reportPath[4096];
long g_gmtOffset = 0;
int g_probe[2] = {-1, -1};
alignas(16) char g_stack[128 * 1024];
struct sigaction g_previous[kSignalCount];
bool g_installed = false;

// Reads of the crashed stack look at memory the program never gave out as
// an object (saved frame pointers, return addresses, the words above them),
// which an address-checking build would itself report as a fault.
#if defined(__SANITIZE_ADDRESS__)
#define KX_RAW_MEMORY_READ __attribute__((no_sanitize_address))
#else
#define KX_RAW_MEMORY_READ
#endif

// Whether `size` bytes at `address` can be read: the kernel reports a bad
// address to write() instead of faulting. The call goes to the kernel
// directly, past any library wrapper that would look at the bytes first.
bool Readable(uintptr_t address, size_t size) {
    if (g_probe[1] < 0 || address == 0) return false;
    const ssize_t written = ::syscall(SYS_write, g_probe[1], reinterpret_cast<const void*>(address), size);
    if (written <= 0) return false;
    char drain[64];
    for (ssize_t left = written; left > 0;) {
        const ssize_t got = ::read(g_probe[0], drain, left < 64 ? static_cast<size_t>(left) : 64);
        if (got <= 0) break;
        left -= got;
    }
    return static_cast<size_t>(written) == size;
}

struct Module {
    uintptr_t base = 0;
    bool executable = false;
    char path[1024];
};

uintptr_t ParseHex(const char*& p) {
    uintptr_t value = 0;
    for (;; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') value = value * 16 + static_cast<uintptr_t>(c - '0');
        else if (c >= 'a' && c <= 'f') value = value * 16 + static_cast<uintptr_t>(c - 'a' + 10);
        else break;
    }
    return value;
}

// One line of /proc/self/maps: "start-end perms offset dev inode   path".
// Tracks the base of the file being mapped (its first mapping) and fills
// `found` when the line holds the address.
bool MatchLine(const char* line, uintptr_t address, uintptr_t& fileBase, char* filePath, Module& found) {
    const char* p = line;
    const uintptr_t start = ParseHex(p);
    if (*p++ != '-') return false;
    const uintptr_t end = ParseHex(p);
    while (*p == ' ') ++p;
    const bool executable = p[0] && p[1] && p[2] == 'x';
    for (int field = 0; field < 4 && *p; ++field) {
        while (*p && *p != ' ') ++p;
        while (*p == ' ') ++p;
    }
    if (*p) {
        if (std::strcmp(p, filePath) != 0) {
            fileBase = start;
            std::strncpy(filePath, p, sizeof found.path - 1);
            filePath[sizeof found.path - 1] = 0;
        }
    } else {
        filePath[0] = 0;
        fileBase = start;
    }
    if (address < start || address >= end) return false;
    found.executable = executable;
    found.base = fileBase;
    std::strncpy(found.path, filePath, sizeof found.path - 1);
    found.path[sizeof found.path - 1] = 0;
    return true;
}

// The mapping that holds the address; false when none does.
bool FindModule(uintptr_t address, Module& found) {
    static char chunk[4096];
    static char line[2048];
    static char filePath[1024];
    const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    size_t lineLength = 0;
    uintptr_t fileBase = 0;
    filePath[0] = 0;
    bool result = false;
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got <= 0) break;
        for (ssize_t i = 0; i < got && !result; ++i) {
            if (chunk[i] != '\n') {
                if (lineLength < sizeof line - 1) line[lineLength++] = chunk[i];
                continue;
            }
            line[lineLength] = 0;
            lineLength = 0;
            result = MatchLine(line, address, fileBase, filePath, found);
        }
        if (result) break;
    }
    ::close(fd);
    return result;
}

// The day of a time in the local zone of the installation, without the C
// library's time functions, which may lock.
void CivilDate(int64_t seconds, int& year, int& month, int& day) {
    int64_t days = (seconds >= 0 ? seconds : seconds - 86399) / 86400;
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

void PutModuleLine(Text& text, const Module& module) {
    text.Ascii("\r\nModule:  ");
    text.Utf8(module.path, kCrashReportPathChars);
    struct stat status;
    if (::stat(module.path, &status) == 0) {
        int year = 0, month = 0, day = 0;
        CivilDate(static_cast<int64_t>(status.st_mtime) + g_gmtOffset, year, month, day);
        text.Ascii("\r\nDate Modified:  ");
        text.Decimal(month, 2);
        text.Put(u'/');
        text.Decimal(day, 2);
        text.Put(u'/');
        text.Decimal(year);
    }
}

void PutRegisters(Text& text, const void* context) {
#if defined(__x86_64__) && defined(__linux__)
    const auto* registers = static_cast<const ucontext_t*>(context)->uc_mcontext.gregs;
    struct Named {
        const char* label;
        int index;
    };
    const Named rows[3][4] = {
        {{"\r\nRAX: ", REG_RAX}, {"  RBX: ", REG_RBX}, {"  RCX: ", REG_RCX}, {"  RDX: ", REG_RDX}},
        {{"\r\nRSI: ", REG_RSI}, {"  RDI: ", REG_RDI}, {"  RSP: ", REG_RSP}, {"  RBP: ", REG_RBP}},
        {{"\r\nRIP: ", REG_RIP}, {"  EFlags: ", REG_EFL}, {nullptr, 0}, {nullptr, 0}},
    };
    text.Ascii("\r\nRegisters:");
    for (const auto& row : rows) {
        for (const Named& named : row) {
            if (!named.label) continue;
            text.Ascii(named.label);
            text.Hex(static_cast<uint64_t>(registers[named.index]), named.index == REG_EFL ? 8 : 16);
        }
    }
#else
    (void)text;
    (void)context;
#endif
}

void ContextPointers(const void* context, uintptr_t& pc, uintptr_t& framePointer, bool& write) {
    pc = framePointer = 0;
    write = false;
#if defined(__x86_64__) && defined(__linux__)
    const auto* registers = static_cast<const ucontext_t*>(context)->uc_mcontext.gregs;
    pc = static_cast<uintptr_t>(registers[REG_RIP]);
    framePointer = static_cast<uintptr_t>(registers[REG_RBP]);
    // Bit 1 of the page-fault error code: the access was a write.
    write = (registers[REG_ERR] & 2) != 0;
#elif defined(__aarch64__) && defined(__linux__)
    const auto& machine = static_cast<const ucontext_t*>(context)->uc_mcontext;
    pc = static_cast<uintptr_t>(machine.pc);
    framePointer = static_cast<uintptr_t>(machine.regs[29]);
#else
    (void)context;
#endif
}

// Follows the chain of saved frame pointers: each frame holds the caller's
// frame pointer and then the return address.
KX_RAW_MEMORY_READ void PutCallStack(Text& text, uintptr_t pc, uintptr_t framePointer) {
    text.Ascii("\r\nCall Stack:");
    static Module module;
    uintptr_t lastBase = 0;
    bool anyPrinted = false;
    uintptr_t returnAddress = pc;
    uintptr_t arguments = 0;
    for (int frame = 0; frame < kMaxFrames; ++frame) {
        if (!Readable(framePointer, 2 * sizeof(uintptr_t))) break;
        const bool known = FindModule(returnAddress, module);
        if (!known || !module.executable) break;
        if (!anyPrinted || module.base != lastBase) {
            text.Ascii("\r\n");
            text.Hex(module.base, 2 * sizeof(uintptr_t));
            text.Ascii("  ");
            text.Utf8(module.path, kCrashReportPathChars);
            lastBase = module.base;
            anyPrinted = true;
        }
        text.Ascii("\r\n  +");
        text.Hex(returnAddress - module.base, 8);
        if (frame == 0) {
            text.Ascii("  Exception Offset");
        } else if (Readable(arguments, 5 * sizeof(uintptr_t))) {
            const auto* words = reinterpret_cast<const uintptr_t*>(arguments);
            text.Ascii("  (");
            for (int i = 0; i < 5; ++i) {
                if (i) text.Ascii(", ");
                text.Hex(words[i], 1);
            }
            text.Put(u')');
        }
        const auto* words = reinterpret_cast<const uintptr_t*>(framePointer);
        const uintptr_t next = words[0];
        returnAddress = words[1];
        arguments = framePointer + 2 * sizeof(uintptr_t);
        // The stack grows down, so callers' frames lie higher; anything else
        // is a broken chain.
        if (next <= framePointer) break;
        framePointer = next;
    }
}

void WriteReport() {
    const int fd = ::open(g_reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    static unsigned char bytes[2 * kCrashReportChars];
    for (size_t i = 0; i < g_report.length; ++i) {
        bytes[2 * i] = static_cast<unsigned char>(g_report.units[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<unsigned char>(g_report.units[i] >> 8);
    }
    size_t done = 0;
    const size_t total = 2 * g_report.length;
    while (done < total) {
        const ssize_t written = ::write(fd, bytes + done, total - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        done += static_cast<size_t>(written);
    }
    ::close(fd);
}

extern "C" void OnFatalSignal(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    Text& text = g_report;
    text.length = 0;
    for (size_t i = 0; i < g_prefix.length; ++i) text.Put(g_prefix.units[i]);

    uintptr_t pc = 0, framePointer = 0;
    bool write = false;
    if (context) ContextPointers(context, pc, framePointer, write);
    static Module module;
    if (pc && FindModule(pc, module) && module.path[0]) {
        PutModuleLine(text, module);
    } else {
        text.Ascii("\r\nException Addr:  ");
        text.Hex(pc, 2 * sizeof(uintptr_t));
    }
    text.Ascii("\r\nException Code:  ");
    text.Hex(static_cast<uint64_t>(signal), 8);
    if ((signal == SIGSEGV || signal == SIGBUS) && info) {
        text.Ascii(write ? "\r\nWrite Address:  " : "\r\nRead Address:  ");
        text.Hex(reinterpret_cast<uintptr_t>(info->si_addr), 2 * sizeof(uintptr_t));
    }
    if (Readable(pc, 16)) {
        text.Ascii("\r\nInstruction: ");
        const auto* code = reinterpret_cast<const unsigned char*>(pc);
        for (int i = 0; i < 16; ++i) {
            text.Put(u' ');
            text.Hex(code[i], 2);
        }
    }
    if (context) PutRegisters(text, context);
    PutCallStack(text, pc, framePointer);
    // The report begins with a line feed, not a carriage return.
    if (text.length && text.units[0] == u'\r') {
        for (size_t i = 1; i < text.length; ++i) text.units[i - 1] = text.units[i];
        --text.length;
    }
    WriteReport();
    errno = savedErrno;
    // The handler was reset on entry: the signal, raised again, ends the
    // process the system's way once this handler returns.
    ::raise(signal);
}

}  // namespace

bool InstallCrashReport(const CrashReportFacts& facts) {
    if (facts.reportPath.empty() || facts.reportPath.size() >= sizeof g_reportPath) return false;
    Text& prefix = g_prefix;
    prefix.length = 0;
    utsname system{};
    if (::uname(&system) == 0) {
        prefix.Ascii("\r\nSystem:  ");
        prefix.Utf8(system.sysname, 64);
        prefix.Put(u' ');
        prefix.Utf8(system.release, 64);
        prefix.Ascii(", ");
        prefix.Utf8(system.machine, 64);
    }
    prefix.Ascii("\r\nProcess:  ");
    prefix.Utf8(ExecutablePath().c_str(), kCrashReportPathChars);
    prefix.Ascii("\r\nGame Version: ");
    prefix.Decimal(facts.version);
    prefix.Ascii("\tDistributor: ");
    prefix.Utf8(facts.distributor.c_str(), kMaxPrefixChars);
    if (prefix.length > kMaxPrefixChars) return false;

    std::memcpy(g_reportPath, facts.reportPath.c_str(), facts.reportPath.size() + 1);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local)) g_gmtOffset = local.tm_gmtoff;
    if (g_probe[0] < 0 && ::pipe2(g_probe, O_CLOEXEC | O_NONBLOCK) != 0) g_probe[0] = g_probe[1] = -1;

    stack_t stack{};
    stack.ss_sp = g_stack;
    stack.ss_size = sizeof g_stack;
    if (::sigaltstack(&stack, nullptr) != 0) return false;
    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i) {
        if (::sigaction(kSignals[i], &action, g_installed ? nullptr : &g_previous[i]) != 0) return false;
    }
    g_installed = true;
    return true;
}

void UninstallCrashReport() {
    if (!g_installed) return;
    for (int i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
    g_installed = false;
}

}  // namespace Platform
