#pragma once
// Saves that survive a failure: the bytes go to a temporary file beside the
// target, every write is checked, the file is flushed to the disk and read
// back, and only then renamed over the target and the folder flushed. A save
// that fails removes the temporary file, leaves the old file as it was and
// raises FileError; a crash at any point leaves the old file or the new one.

#include "engine/core/GlobalPointerHolder.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Kestrix {

class FileBinary;

// `path` is an engine path, absolute or relative to the install folder.
void WriteFileAtomically(const std::wstring& path, const std::string& bytes);
// A record that `write` puts into a file in memory, saved as above once it
// is whole; FileError from either passes on.
void WriteRecordAtomically(const std::wstring& path, const std::function<void(FileBinary&)>& write);

// What killed saves left behind: the temporary file of `target`, or every
// one in `folder` and the folders below it but those in `keep` (full engine
// paths). Only regular files named as the writer names them go; links are
// neither followed nor removed, and the files they were to replace stay as
// they are. Each removal is logged; returns how many went.
size_t RemoveLeftoverTemporary(const std::wstring& target);
size_t RemoveLeftoverTemporaries(const std::wstring& folder, const std::vector<std::wstring>& keep = {});

// Seams for tests that play a full disk or a crash. Published through its
// global pointer; without one the writer runs as normal.
class AtomicFileHooks : public GlobalPointerHolder<AtomicFileHooks> {
public:
    // The disk takes this many bytes of the temporary file; every later write fails.
    uint64_t diskSpace = UINT64_MAX;
    // Called after each chunk is written (with the bytes written so far) and
    // once the temporary file is whole, just before the rename.
    std::function<void(uint64_t written)> afterWrite;
    std::function<void()> beforeRename;
};

}  // namespace Kestrix
