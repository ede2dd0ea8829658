#include "game/shell/ProfileScoreState.h"

#include "questengine/progress/ProfileArchive.h"

namespace TheGame {

namespace {

// Two texts of at least their length byte, the points and the flag.
constexpr uint32_t kMinPopUp = 1 + 4 + 1 + 1;

}  // namespace

template <class Archive>
void ProfileScoreState::Sync(Archive& archive) {
    GameFramework::SyncList(archive, pendingPopUps, kMinPopUp, [&archive](ScorePopUp& popUp) {
        archive.String(popUp.textA);
        archive.I32(popUp.points);
        archive.String(popUp.textB);
        archive.Bool(popUp.countsTowardTotal);
    });
    archive.StringSet(awardedIds);
    archive.StringSet(bookkeepingNames);
}

template void ProfileScoreState::Sync(GameFramework::ProfileWriter&);
template void ProfileScoreState::Sync(GameFramework::ProfileReader&);

void ProfileScoreState::Write(Kestrix::FileBinary& file) {
    GameFramework::ProfileWriter writer(file);
    Sync(writer);
}

void ProfileScoreState::Read(Kestrix::FileBinary& file) {
    ProfileScoreState read;
    GameFramework::ProfileReader reader(file);
    read.Sync(reader);
    *this = std::move(read);
}

void ProfileScoreState::Clear() {
    pendingPopUps.clear();
    awardedIds.clear();
    bookkeepingNames.clear();
}

}  // namespace TheGame
