#include "questengine/progress/DifficultySettings.h"

#include "questengine/progress/ProfileArchive.h"

namespace QuestEngine {

void DifficultySettings::Write(Kestrix::FileBinary& file) {
    GameFramework::ProfileWriter writer(file);
    Sync(writer);
}

void DifficultySettings::Read(Kestrix::FileBinary& file) {
    DifficultySettings read = *this;
    GameFramework::ProfileReader reader(file);
    read.Sync(reader);
    *this = read;
}

}  // namespace QuestEngine
