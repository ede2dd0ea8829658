#include "questengine/tests/QuestTestWorld.h"

#include "tools/testsupport/TempDir.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace QuestTests {

std::string QuestWorld::Read(const std::string& name) const {
    return TestSupport::ReadFile(engine.DataPath() + "/" + name);
}

void WriteChapterQuests(const TestSupport::HeadlessEngine& engine, const std::string& quests) {
    for (const char* chapter : {"jx", "qk"})
        engine.Write(std::string("data/hint_system/quest_") + chapter + ".xml",
                     "<c final_quest='a'><s>" + quests + "</s></c>");
}

std::wstring AbortText(const std::function<void()>& call) {
    try {
        call();
    } catch (const Kestrix::FatalError& error) {
        return error.GetMessage();
    }
    return L"(no abort)";
}

std::string WrittenBytes(const std::function<void(Kestrix::FileBinary&)>& write) {
    Kestrix::FileBinary file(L"memory", Kestrix::WriteToMemory{});
    write(file);
    file.Flush();
    return file.GetWritten();
}

int RunAsNobodyWithReadOnlyFolder(const std::string& folder, const std::function<int()>& call) {
    // The test's own folder lets nobody through to the one it cannot write.
    chmod(folder.substr(0, folder.rfind('/')).c_str(), 0755);
    chmod(folder.c_str(), 0555);
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
        _exit(call());
    }
    int status = 0;
    waitpid(child, &status, 0);
    chmod(folder.c_str(), 0755);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

}  // namespace QuestTests
