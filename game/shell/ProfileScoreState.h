#pragma once
// What the score system keeps in the profile between levels: the score
// pop-ups still to show, the ids of those already awarded and the names its
// bookkeeping has seen.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Kestrix {
class FieldArchive;
}

namespace TheGame {

struct ScorePopUp {
    std::string textA;
    std::string textB;
    int32_t points = 0;
    bool countsTowardTotal = false;
};

class ProfileScoreState {
public:
    void Clear();
    void Sync(Kestrix::FieldArchive& archive);

    std::vector<ScorePopUp> pendingPopUps;
    std::set<std::string> awardedIds;
    std::set<std::string> bookkeepingNames;
};

}  // namespace TheGame
