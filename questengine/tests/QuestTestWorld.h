#pragma once
// The quest engine's file tests stand on: the headless engine's log, clock
// and data folder, chapter variables, and helpers that catch an abort's text,
// read a body from bytes and run a save as the unprivileged user.

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/StringUtils.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/ReadOnlyFolder.h"
#include "tools/testsupport/engine/AbortText.h"
#include "tools/testsupport/engine/HeadlessEngine.h"

#include <functional>
#include <string>
#include <utility>

namespace QuestTests {

struct QuestWorld {
    // The engine path of a file in the data folder.
    std::wstring Path(const std::string& name) const { return Kestrix::FromUtf8(engine.DataPath() + "/" + name); }
    std::string Read(const std::string& name) const;

    TestSupport::HeadlessEngine engine;
    SceneTools::SceneVariableManager variables;
};

// Both chapters' quest files, "data\hint_system\quest_jx.xml" and
// "quest_qk.xml", with the same quests, for a profile's hint systems.
void WriteChapterQuests(const TestSupport::HeadlessEngine& engine, const std::string& quests);

using TestSupport::AbortText;

// A file held in memory over the bytes, for the body readers.
struct MemoryFile {
    explicit MemoryFile(std::string data)
        : bytes(std::move(data)),
          file("memory", 0, static_cast<uint32_t>(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.data())) {}
    std::string bytes;
    Kestrix::FileBinary file;
};

// The bytes a body writer produces.
std::string WrittenBytes(const std::function<void(Kestrix::FileBinary&)>& write);

using TestSupport::RunAsNobodyWithReadOnlyFolder;

}  // namespace QuestTests
