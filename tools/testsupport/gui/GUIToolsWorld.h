#pragma once
// The GUI world of the engine's GUI tests with a data folder of the test's
// own behind a file manager, a configuration registry and a log to read back.

#include "engine/core/Config.h"
#include "engine/core/FileManager.h"
#include "engine/core/StringUtils.h"
#include "tools/testsupport/gui/FontFiles.h"
#include "tools/testsupport/gui/GUITestWorld.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/TempDir.h"

namespace GUIToolsTests {

class World {
public:
    World()
        : files(Kestrix::FromUtf8(data.Path()), false),
          filesScope(&files),
          config(Kestrix::ToWide(log.dir.Path()), L"cfg", false, "64x48x32", false, false, false, false),
          configScope(&config) {}

    // Writes a file of the data folder, named with "/" between folders.
    void Write(const std::string& name, const std::string& bytes) { data.Write(name, bytes); }

    GuiTests::TestLog log;
    GUITests::GUIWorld gui;
    TestSupport::TempDir data;
    Kestrix::FileManager files;
    TestSupport::ScopedGlobal<Kestrix::FileManager> filesScope;
    Kestrix::Config config;
    TestSupport::ScopedGlobal<Kestrix::Config> configScope;
};

}  // namespace GUIToolsTests
