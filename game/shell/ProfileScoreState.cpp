#include "game/shell/ProfileScoreState.h"

#include "engine/core/FileFields.h"

namespace TheGame {

namespace {

// Two texts of at least their length byte, the points and the flag.
constexpr uint64_t kMinPopUp = 1 + 4 + 1 + 1;

}  // namespace

void ProfileScoreState::Sync(Kestrix::FieldArchive& archive) {
    archive.List(pendingPopUps, kMinPopUp, L"score pop-up", [&archive](ScorePopUp& popUp) {
        archive.ShortString(popUp.textA);
        archive.Field(popUp.points);
        archive.ShortString(popUp.textB);
        archive.Field(popUp.countsTowardTotal);
    });
    archive.ShortStringSet(awardedIds, L"score id");
    archive.ShortStringSet(bookkeepingNames, L"score name");
}

void ProfileScoreState::Clear() {
    pendingPopUps.clear();
    awardedIds.clear();
    bookkeepingNames.clear();
}

}  // namespace TheGame
