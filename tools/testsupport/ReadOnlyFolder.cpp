#include "tools/testsupport/ReadOnlyFolder.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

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

}  // namespace TestSupport
