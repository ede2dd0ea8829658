/*
 * Finds where the program and the user's folders are, and gives the text of the last system error.
 * The data and config folders come from the XDG variables, with fixed places under the home folder
 * as fallback. The documents folder is first asked of the xdg-user-dir program and used only if
 * the answer passes a check; otherwise, as for the desktop folder, the user-dirs file in the
 * config folder is read.
 */
#include "platform/system/System.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Platform {

std::string ExecutablePath() {
    char buffer[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    return std::string(buffer, static_cast<size_t>(n));
}

// realpath needs the whole path to exist; otherwise the result is empty.
std::string CanonicalPath(const std::string& path) {
    char buffer[PATH_MAX];
    if (!::realpath(path.c_str(), buffer)) return {};
    return buffer;
}

std::string CurrentFolder() {
    char buffer[PATH_MAX];
    if (!::getcwd(buffer, sizeof buffer)) return ".";
    return buffer;
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

std::string UserDataFolder() {
    // The XDG rules call for absolute paths, so a relative value is ignored like an unset one.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') return data;
    return HomeFolder() + "/.local/share";
}

std::string UserConfigFolder() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') return config;
    return HomeFolder() + "/.config";
}

// Reads one entry of the XDG user-dirs file, e.g. XDG_DOCUMENTS_DIR="$HOME/Documents".
static std::string UserDir(const char* key, const char* fallback) {
    std::ifstream in(UserConfigFolder() + "/user-dirs.dirs");
    std::string line;
    // The "=" makes the whole key match, not just its beginning.
    const std::string prefix = std::string(key) + "=";
    while (std::getline(in, line)) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        std::string value = line.substr(prefix.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // With the home folder /home/u, "$HOME/Papers" becomes "/home/u/Papers". A value that is
        // still not absolute is passed over and the search goes on.
        if (value.compare(0, 5, "$HOME") == 0) value = HomeFolder() + value.substr(5);
        if (!value.empty() && value[0] == '/') return value;
    }
    return HomeFolder() + "/" + fallback;
}

// What the desktop's own tool answers for one of its folders, run as a
// program of the PATH without a shell; empty when it is missing or fails.
static std::string AskXdgUserDir(const char* which) {
    int ends[2];
    // O_CLOEXEC keeps both pipe ends out of the started program; the copy made on its standard
    // output stays open. The parent must close its own write end before reading, or the read would
    // never see the end.
    if (::pipe2(ends, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    char program[] = "xdg-user-dir";
    std::string name = which;
    char* arguments[] = {program, name.data(), nullptr};
    pid_t child = -1;
    const int started = ::posix_spawnp(&child, program, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    std::string out;
    if (started == 0) {
        char buffer[512];
        for (;;) {
            const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            // A folder's path, not a flood: more than PATH_MAX is no answer.
            if (out.size() + static_cast<size_t>(n) > PATH_MAX) {
                out.clear();
                break;
            }
            out.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(ends[0]);
    if (started != 0) return {};
    int status = 0;
    // The read end is closed by now, so a child that is still writing fails instead of blocking
    // this wait. Waiting also keeps it from staying a zombie.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// An absolute path without line breaks or zeros that is a folder, or whose
// nearest existing ancestor is a folder this user may add to.
static bool UsableFolder(const std::string& path) {
    // The length 3 is needed: without it the string would stop at the zero and not search for it.
    if (path.empty() || path[0] != '/' || path.find_first_of(std::string("\n\r\0", 3)) != std::string::npos)
        return false;
    std::string at = path;
    for (;;) {
        struct stat info {};
        if (::stat(at.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) return false;
            // The folder itself passes without a write check. For "/home/u/a/b" with only
            // "/home/u" present, the walk climbs two levels and asks whether entries can be made
            // there.
            return at == path || ::access(at.c_str(), W_OK | X_OK) == 0;
        }
        const size_t slash = at.find_last_of('/');
        if (slash == std::string::npos || at == "/") return false;
        at = slash == 0 ? "/" : at.substr(0, slash);
    }
}

std::string DocumentsFolder() {
    const std::string asked = AskXdgUserDir("DOCUMENTS");
    if (UsableFolder(asked)) return asked;
    return UserDir("XDG_DOCUMENTS_DIR", "Documents");
}
std::string DesktopFolder() { return UserDir("XDG_DESKTOP_DIR", "Desktop"); }

// Call it right after the failure, since later calls may overwrite errno.
std::string LastErrorText() { return std::strerror(errno); }

}  // namespace Platform
