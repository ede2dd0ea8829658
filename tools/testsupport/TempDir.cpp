/*
 * Makes a uniquely named folder for a test, reads and writes files in it, and deletes the whole
 * tree when the object goes.
 */
#include "tools/testsupport/TempDir.h"

#include "platform/system/System.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace TestSupport {

TempDir::TempDir() {
    std::string base = "/tmp";
    if (const char* t = std::getenv("KX_TEST_TMP"); t && *t) base = t;
    Platform::CreateFolders(base);
    std::string templ = base + "/kxtest-XXXXXX";
    // mkdtemp replaces the X's in the string itself, so `templ` holds the real folder name
    // afterwards.
    if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed in " + base);
    path_ = templ;
}

TempDir::~TempDir() { Platform::DeleteTree(path_); }

std::string TempDir::File(const std::string& name) const { return path_ + "/" + name; }

void TempDir::Write(const std::string& name, const std::string& bytes) const {
    std::string full = File(name);
    auto slash = full.rfind('/');
    // File puts a slash before the name, so `slash` is always found.
    Platform::CreateFolders(full.substr(0, slash));
    WriteFile(full, bytes);
}

std::string TempDir::Read(const std::string& name) const { return ReadFile(File(name)); }

std::string ReadFile(const std::string& path) {
    // A file that cannot be opened yields no characters, hence the empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace TestSupport
