/*
 * Works on folders and whole files by path: tests, listing, creation, deletion, copying, syncing,
 * change watching and lookup that ignores letter case. Most functions stand alone and report
 * failure through their result. Changes to a folder can be noticed in two ways: by comparing its
 * change times, or by polling a FolderWatch, which holds an inotify descriptor for its lifetime.
 * CopyFile goes through the File class, while the rest call the system directly.
 */
#include "platform/system/System.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Nanoseconds since the epoch, from the folder's own modification time. That time moves when
// entries are added, removed or renamed, not when the contents of a file inside change.
std::optional<int64_t> FolderChangeTime(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000ll + static_cast<int64_t>(st.st_mtim.tv_nsec);
}

FolderWatch::FolderWatch(const std::string& path) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return;
    // IN_CLOSE_WRITE reports a file once its writer has closed it, rather than at each write.
    // IN_ONLYDIR makes the call fail if the path is not a folder.
    watch_ = ::inotify_add_watch(fd_, path.c_str(),
                                 IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE_SELF |
                                     IN_MOVE_SELF | IN_ONLYDIR);
}

FolderWatch::~FolderWatch() {
    if (fd_ >= 0) ::close(fd_);
}

// Drains the queued events without blocking and tells whether there were any. What changed is not
// kept, so the caller has to look at the folder again.
bool FolderWatch::TakeChanges() {
    if (watch_ < 0) return false;
    alignas(struct inotify_event) char events[4096];
    bool changed = false;
    for (;;) {
        const ssize_t got = ::read(fd_, events, sizeof events);
        if (got <= 0) break;
        changed = true;
        // Events vary in length: a fixed header is followed by `len` bytes of name, so each step
        // adds both.
        for (ssize_t at = 0; at + ssize_t(sizeof(struct inotify_event)) <= got;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(events + at);
            // The watch follows the folder itself, not its path, so once the folder is deleted or
            // moved it no longer speaks for that path. This call still returns true; later ones
            // return false at once.
            if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) watch_ = -1;
            at += ssize_t(sizeof(struct inotify_event)) + ssize_t(event->len);
        }
        // A full queue drops what follows; it still tells of a change.
        if (got < ssize_t(sizeof events)) break;
    }
    return changed;
}

bool FolderExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateFolders(const std::string& path) {
    if (path.empty()) return false;
    if (FolderExists(path)) return true;
    // Makes each leading part in turn: "a/b/c" gives "a", "a/b", "a/b/c". Starting at 1 keeps the
    // slash of an absolute path from yielding an empty part.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            std::string part = path.substr(0, i);
            if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    // EEXIST is also what mkdir says when a plain file has the name, so only this check proves
    // that a folder is there.
    return FolderExists(path);
}

std::vector<FolderEntry> ListFolder(const std::string& path) {
    std::vector<FolderEntry> entries;
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return entries;
    while (dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        FolderEntry entry;
        entry.name = e->d_name;
        if (e->d_type == DT_DIR || e->d_type == DT_REG) {
            entry.isFolder = e->d_type == DT_DIR;
        } else {
            // A link is what it points at; some file systems tell no type.
            struct stat st;
            // Flags 0 follow a link, so a link to a folder counts as a folder; a dangling one does
            // not. The second call, with AT_SYMLINK_NOFOLLOW, looks at the entry itself.
            entry.isFolder = ::fstatat(::dirfd(dir), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
            entry.isLink = e->d_type == DT_LNK || (e->d_type == DT_UNKNOWN &&
                                                   ::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                                                   S_ISLNK(st.st_mode));
        }
        entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    return entries;
}

// A path that is already gone counts as success. Because of lstat, a link is removed itself and
// what it points at is left alone. With `keepHidden`, entries inside that start with a dot stay,
// and so do the folders above them, which makes the result false.
bool DeleteTree(const std::string& path, bool keepHidden) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0;
    bool ok = true;
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return false;
    while (dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        if (keepHidden && e->d_name[0] == '.') {
            ok = false;
            continue;
        }
        // The recursive call stands before `&& ok` so that one failure does not stop the remaining
        // entries from being deleted.
        ok = DeleteTree(path + "/" + e->d_name, keepHidden) && ok;
    }
    ::closedir(dir);
    return ::rmdir(path.c_str()) == 0 && ok;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

// Returns true only once the data has been synced. On failure `to` may be left behind empty or
// partly written.
bool CopyFile(const std::string& from, const std::string& to) {
    File in, out;
    if (!in.Open(from, File::Mode::Read) || !out.Open(to, File::Mode::Write)) return false;
    char buffer[65536];
    uint64_t offset = 0;
    for (;;) {
        int64_t n = in.ReadAt(offset, buffer, sizeof buffer);
        if (n < 0) return false;
        if (n == 0) break;
        if (!out.WriteAt(offset, buffer, static_cast<size_t>(n))) return false;
        offset += static_cast<uint64_t>(n);
    }
    return out.Sync();
}

// An existing file at `to` is replaced in one step; a rename across file systems fails.
bool RenameFile(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// Makes created, renamed or removed entries durable, which syncing a file's own contents does not
// promise. An empty path means the current folder.
bool SyncFolder(const std::string& path) {
    int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

namespace {

// The entry of `folder` named `name` when letter case is ignored, read
// from the folder's listing alone (a miss costs no call per entry).
std::optional<std::string> FindNameIgnoringCase(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return std::nullopt;
    std::optional<std::string> found;
    while (dirent* e = ::readdir(dir)) {
        if (::strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

}  // namespace

// Returns a path that exists, or nothing. If "/data/maps" is on disk, "/Data/Maps" first resolves
// "Data" to "/data", then "Maps" to "/data/maps". A path that exists as given comes back
// unchanged.
std::optional<std::string> FindPathIgnoringCase(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) return path;
    // Walk the names one by one, taking at each level the entry that matches
    // when letter case is ignored.
    std::string resolved;
    size_t pos = 0;
    if (!path.empty() && path[0] == '/') {
        resolved = "/";
        pos = 1;
    }
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos) next = path.size();
        std::string name = path.substr(pos, next - pos);
        pos = next + 1;
        if (name.empty() || name == ".") {
            if (next == path.size()) break;
            continue;
        }
        std::string base = resolved.empty() ? "." : resolved;
        std::string candidate = (resolved.empty() || resolved == "/") ? resolved + name : resolved + "/" + name;
        // An exact name wins over one that differs in case, and the folder is listed only when
        // there is none. ".." is taken as it stands.
        if (name != ".." && ::lstat(candidate.c_str(), &st) != 0) {
            const std::optional<std::string> match = FindNameIgnoringCase(base, name);
            if (!match) return std::nullopt;
            candidate = (resolved.empty() || resolved == "/") ? resolved + *match : resolved + "/" + *match;
        }
        resolved = candidate;
        if (next == path.size()) break;
    }
    // lstat above accepts a dangling link; this check, which follows links, rejects it.
    if (resolved.empty() || ::stat(resolved.c_str(), &st) != 0) return std::nullopt;
    return resolved;
}

}  // namespace Platform
