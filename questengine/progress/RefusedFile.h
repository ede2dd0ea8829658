#pragma once
// A save file that did not read goes aside before anything fresh is written
// over it, so that what it held can still be looked at: below the profiles
// folder's "corrupted" folder, with the time it was refused in its name. A
// file of a profile keeps its place inside that profile's folder
// ("jx\_inventory.ffs" of anna_123456 becomes
// "profiles\corrupted\anna_123456\jx\_inventory_20261215-093012.ffs").

#include <string>

namespace QuestEngine {

// Moves `path`, which lies inside `folder`, to the same place inside
// `asideFolder` with the time added to its name. A missing file is left
// alone. Returns where it went, empty when it stayed (a failed move is
// logged).
std::wstring KeepFileAside(const std::wstring& path, const std::wstring& folder, const std::wstring& asideFolder);

// A file inside a profile's folder, kept aside below
// "<profiles>\corrupted\<profile's folder name>".
std::wstring KeepRefusedFileAside(const std::wstring& path, const std::wstring& profileFolder);

}  // namespace QuestEngine
