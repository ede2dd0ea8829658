#pragma once
// A save that must fail: the super-user writes through permissions, so the
// call runs in a child process as user nobody.

#include <functional>
#include <string>

namespace TestSupport {

// Runs the call in a child process as user nobody and returns its exit
// status; the folder (inside the test's own) is read-only for the child and
// writable again afterwards.
int RunAsNobodyWithReadOnlyFolder(const std::string& folder, const std::function<int()>& call);

}  // namespace TestSupport
