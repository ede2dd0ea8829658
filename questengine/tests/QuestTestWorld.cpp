/*
 * Gives the quest tests a way to read back files from the engine's data folder, to give both
 * chapters the same quests, and to collect a body writer's bytes from memory.
 */
#include "questengine/tests/QuestTestWorld.h"

#include "tools/testsupport/TempDir.h"


namespace QuestTests {

std::string QuestWorld::Read(const std::string& name) const {
    return TestSupport::ReadFile(engine.DataPath() + "/" + name);
}

void WriteChapterQuests(const TestSupport::HeadlessEngine& engine, const std::string& quests) {
    for (const char* chapter : {"jx", "qk"})
        engine.Write(std::string("data/hint_system/quest_") + chapter + ".xml",
                     "<c final_quest='a'><s>" + quests + "</s></c>");
}

std::string WrittenBytes(const std::function<void(Kestrix::FileBinary&)>& write) {
    Kestrix::FileBinary file(L"memory", Kestrix::WriteToMemory{});
    write(file);
    // Flushed before the bytes are taken, so the writer's last ones are included.
    file.Flush();
    return file.GetWritten();
}

}  // namespace QuestTests
