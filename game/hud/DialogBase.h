#pragma once
// What the level asks of its dialog box; the dialog (`Dialog`) answers it,
// and tests that run a level without the real one put a stand-in here.

#include <cstdint>
#include <string>

namespace QuestEngine {
struct DialogSaveState;
}

namespace TheGame {

class DialogBase {
public:
    virtual ~DialogBase() = default;
    virtual bool IsActive() const = 0;
    // A saved dialog resumes at its phrase.
    virtual void StartAt(const std::string& name, bool modal, int32_t position) = 0;
    virtual void SaveState(QuestEngine::DialogSaveState& record) const = 0;
};

}  // namespace TheGame
