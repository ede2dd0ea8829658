#pragma once
// The machine's system services as the engine sees them: files, folders, the
// user's folders, a monotonic clock and the error box. Paths here are native
// UTF-8 with "/" between names; the engine converts its own paths first.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

// An open file. Reads name an offset, so one file can serve several readers.
class File {
public:
    enum class Mode { Read, Write, ReadWrite, Append };

    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;

    // Write and ReadWrite create the file; Write also truncates it.
    bool Open(const std::string& path, Mode mode);
    bool IsOpen() const { return fd_ >= 0; }
    void Close();

    // Returns the bytes read (fewer at the end of the file), or -1 on error.
    int64_t ReadAt(uint64_t offset, void* buffer, size_t count) const;
    // Writes at the current end for Append, otherwise at the offset given.
    bool WriteAt(uint64_t offset, const void* buffer, size_t count);
    bool Append(const void* buffer, size_t count);
    int64_t Size() const;
    bool Truncate(uint64_t size);
    // Pushes the written bytes to the disk.
    bool Sync();

private:
    int fd_ = -1;
};

struct FolderEntry {
    std::string name;
    // For a link, whether what it points at is a folder.
    bool isFolder = false;
    bool isLink = false;
};

bool FileExists(const std::string& path);
// When the folder's list of entries last changed, in nanoseconds of the wall
// clock; nothing when it is missing. One system call.
std::optional<int64_t> FolderChangeTime(const std::string& path);
bool FolderExists(const std::string& path);

// Tells of changes among a folder's entries (made, removed, renamed, or a
// file written and closed) without looking at the disk: the system queues
// them as they happen, and a question costs one read of that queue, which
// no path lookup slows. Not watching when the folder was missing or the
// system gave no watch; then nothing is reported.
class FolderWatch {
public:
    explicit FolderWatch(const std::string& path);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool IsWatching() const { return watch_ >= 0; }
    // Whether a change came since the last question; the folder itself
    // removed or renamed counts as one, and ends the watch.
    bool TakeChanges();

private:
    int fd_ = -1;
    int watch_ = -1;
};
// Creates the folder and every missing parent; true when it exists afterwards.
bool CreateFolders(const std::string& path);
// The entries of a folder without "." and "..", in the order the system lists them.
std::vector<FolderEntry> ListFolder(const std::string& path);
// Deletes a folder and everything below it; links are removed, never followed.
// With `keepHidden`, entries whose names start with "." stay, and so do the
// folders that hold them.
bool DeleteTree(const std::string& path, bool keepHidden = false);
bool RemoveFile(const std::string& path);
bool CopyFile(const std::string& from, const std::string& to);
// Replaces `to` by `from` in one step (the last step of a safe save).
bool RenameFile(const std::string& from, const std::string& to);
// Flushes a folder's entries to disk, so a rename survives a power cut.
bool SyncFolder(const std::string& path);
// Finds an existing path whose names differ from `path` only in letter case.
// An exact match wins; returns nothing when no such path exists.
std::optional<std::string> FindPathIgnoringCase(const std::string& path);

// The absolute path with every link and "." or ".." resolved, or "" when the
// path does not exist.
std::string CanonicalPath(const std::string& path);

// Full path of the running program (from /proc/self/exe).
std::string ExecutablePath();
std::string CurrentFolder();
// $XDG_DATA_HOME, or ~/.local/share.
std::string UserDataFolder();
// $XDG_CONFIG_HOME, or ~/.config.
std::string UserConfigFolder();
// The XDG documents and desktop folders, falling back to ~/Documents and
// ~/Desktop. The documents folder is the one the desktop's xdg-user-dir
// names when it names a usable one, else the one of user-dirs.dirs.
std::string DocumentsFolder();
std::string DesktopFolder();
std::string HomeFolder();

// Milliseconds and nanoseconds of a clock that never goes back.
uint64_t MonotonicMilliseconds();
uint64_t MonotonicNanoseconds();
// The wall clock the file system stamps its changes with, in nanoseconds.
int64_t WallClockNanoseconds();
void SleepMilliseconds(uint32_t ms);

// Shows an error to the player: SDL's message box, or standard error when no
// box can be shown (no display).
void ShowErrorBox(const std::string& caption, const std::string& text);

// The text of the last system error (errno).
std::string LastErrorText();

// Vector instructions beyond the x86-64 baseline that this processor has;
// false on other processors.
bool ProcessorHasSsse3();
bool ProcessorHasAvx2();

// How the allocator treats large blocks: those from mmapThreshold bytes up
// are mapped on their own, and free memory at the heap's top beyond
// trimThreshold bytes goes back to the system. The first hugePageBytes of
// the heap's growth are backed by huge pages where the system allows them
// (0: none). `applied` is false where the allocator took no settings
// (another allocator, or a sanitizer's).
struct AllocatorSettings {
    size_t mmapThreshold = 0;
    size_t trimThreshold = 0;
    size_t hugePageBytes = 0;
    bool applied = false;
};

// Keeps blocks of up to 64 MB on the heap and up to 256 MB of free heap
// unreturned, set once at start. With the C library's own sliding
// thresholds, the megabyte pictures and staging buffers of every scene load
// were often mapped, returned and faulted in afresh: a gallery load took
// 75-175 ms instead of 14-25.
// The heap's next 256 MB of address space are taken at once and marked for
// huge pages: memory the process touches for the first time (a place's
// textures beyond what earlier places freed, which the driver clears) then
// faults once per 2 MB instead of once per 4 KB. On the project's virtual
// machine a first touch cost about 5 ms a megabyte (a new 1024 x 1024
// texture 15 to 25 ms), with huge pages mostly 0.15 ms. Calling it again
// changes nothing.
AllocatorSettings TuneAllocator();
// The bytes the program's live allocations hold (under a sanitizer, its own
// count), whatever the allocator keeps unreturned beside them.
size_t HeapBytesInUse();
// The bytes of the program's memory that lie in RAM now.
size_t ResidentBytes();

}  // namespace Platform
