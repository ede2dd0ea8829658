/*
 * Moves a save file out of the way into a second folder tree, under its old name plus the local
 * time. KeepRefusedFileAside works out that tree from the profile's folder and hands over to
 * KeepFileAside, which does the move. An empty result means that nothing was moved, and the caller
 * has to allow for it; fatal errors pass through.
 */
#include "questengine/progress/RefusedFile.h"

#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"

#include <ctime>

namespace QuestEngine {

namespace {

constexpr const wchar_t* kCorruptedFolder = L"corrupted";

std::wstring TimeStamp() {
    const std::time_t now = std::time(nullptr);
    // Zeroed so that the stamp is empty, not garbage, when the local time cannot be had.
    char text[32] = {};
    if (const std::tm* local = std::localtime(&now)) std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", local);
    return Kestrix::ToWide(text);
}

// The folder part of a path up to its last "\", and the name after it.
void SplitLast(const std::wstring& path, std::wstring& folder, std::wstring& name) {
    const size_t slash = path.find_last_of(L"\\/");
    folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
    name = slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool Exists(const std::wstring& path) { return Kestrix::IsFile(path) || Kestrix::IsFolder(path); }

}  // namespace

std::wstring KeepFileAside(const std::wstring& path, const std::wstring& folder, const std::wstring& asideFolder) {
    if (!Exists(path)) return std::wstring();
    Kestrix::FileManager* files = Kestrix::FileManager::Get();
    if (!files) Kestrix::LogAbort(L"KeepFileAside: there is no file manager");
    std::wstring inside = path;
    const std::wstring prefix = folder + L"\\";
    // The case of the folder may differ between the two paths; a path outside the folder keeps
    // only its file name.
    if (path.size() > prefix.size() &&
        Kestrix::ToLowerWideCopy(path.substr(0, prefix.size())) == Kestrix::ToLowerWideCopy(prefix)) {
        inside = path.substr(prefix.size());
    } else {
        std::wstring ignored;
        SplitLast(path, ignored, inside);
    }
    std::wstring within, name;
    SplitLast(inside, within, name);
    const size_t dot = name.find_last_of(L'.');
    // A leading dot belongs to the name: ".ffs" is all base and has no extension.
    const bool hasExtension = dot != std::wstring::npos && dot != 0;
    const std::wstring base = hasExtension ? name.substr(0, dot) : name;
    const std::wstring extension = hasExtension ? name.substr(dot) : std::wstring();
    const std::wstring aside = asideFolder + L"\\" + (within.empty() ? L"" : within + L"\\");
    const std::wstring stamped = base + L"_" + TimeStamp();
    std::wstring target = aside + stamped + extension;
    // Refused twice within a second: the earlier copy keeps its place.
    for (int32_t n = 2; Exists(target); ++n) target = aside + stamped + L"_" + std::to_wstring(n) + extension;
    try {
        files->Move(path, target);
    } catch (const Kestrix::FatalError&) {
        // Rethrown ahead of the handler below, so that a fatal error is not logged as a mere
        // failed move.
        throw;
    } catch (const Kestrix::Error& error) {
        Kestrix::LogError(error.GetMessage());
        return std::wstring();
    }
    Kestrix::LogMessageText(L"The refused '" + Kestrix::ShownPath(path) + L"' is kept as '" +
                            Kestrix::ShownPath(target) + L"'");
    return target;
}

std::wstring KeepRefusedFileAside(const std::wstring& path, const std::wstring& profileFolder) {
    std::wstring profilesFolder, stem;
    // For "profiles\anna_123456" this gives "profiles" and "anna_123456", so the path must not end
    // in a slash.
    SplitLast(profileFolder, profilesFolder, stem);
    return KeepFileAside(path, profileFolder, profilesFolder + L"\\" + kCorruptedFolder + L"\\" + stem);
}

}  // namespace QuestEngine
