#pragma once
// The sound library over the recording sound manager, with a log, a clock the
// test steps, a data folder of the test's own and the console-variable
// registry. A frame is the engine's order: timers, the library, then the
// sound manager's update that carries out what was queued.

#include "engine/core/Config.h"
#include "engine/core/StringUtils.h"
#include "gametools/SoundLibrary.h"
#include "tools/testsupport/gametools/RecordingSoundManager.h"
#include "tools/testsupport/engine/HeadlessEngine.h"

#include <memory>
#include <string>

namespace GameToolsTests {

class SoundLibraryWorld {
public:
    SoundLibraryWorld()
        : config(Kestrix::FromUtf8(engine.DataPath()), L"cfg", false, "64x48x32", false, false, false, false),
          configScope(&config) {
        // Away from the clock's start, so the first play is not "just after" it.
        engine.AdvanceMs(1000);
        engine.Timers().Update();
        engine.Timers().SetFrameTime(0.0f);
    }

    void MakeLibrary(float music = 0.8f, float sound = 0.7f, float voice = 0.6f, float environment = 0.5f) {
        library = std::make_unique<GameTools::SoundLibrary>(music, sound, voice, environment);
    }
    void Frame(uint32_t ms) {
        engine.AdvanceMs(ms);
        engine.Timers().Update();
        if (library) library->Update();
        sounds.manager.Update(true);
    }
    // The sounds of every variant of a name, in load order.
    std::vector<RecordingSound*> Variants(const std::string& name) const {
        std::vector<RecordingSound*> found;
        for (GameTools::SoundLibraryEntry* entry : library->GetEntries())
            if (entry->name == name) found.push_back(static_cast<RecordingSound*>(entry->sound));
        return found;
    }
    bool LoggedError(const std::string& text) const {
        return engine.Logged(Kestrix::MessageError, Kestrix::FromUtf8(text));
    }

    TestSupport::HeadlessEngine engine;
    Kestrix::Config config;
    TestSupport::ScopedGlobal<Kestrix::Config> configScope;
    RecordingSoundWorld sounds;
    std::unique_ptr<GameTools::SoundLibrary> library;
};

}  // namespace GameToolsTests
