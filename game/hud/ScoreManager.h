#pragma once
// The score items a level can award, read from the score files every
// level: bonuses that pop up at once and plates that wait their turn. It
// also keeps the ids of the bonuses already awarded to the profile, so that
// replaying a scene cannot farm points.

#include "engine/core/math/Vector2.h"
#include "game/hud/ScoreBase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace TheGame {

struct ScoreRecord {
    bool plate = false;
    int32_t points = 0;
    std::string icon;
    bool countsTowardTotal = true;
};

// A script's change to a score item: each non-empty field replaces the
// item's value.
struct ScoreChangeRequest {
    std::string name;
    std::string points;
    std::string type;
    std::string icon;
    std::string flag;
};

class ScoreManager : public ScoreManagerBase {
public:
    static constexpr const char* kScoresFile = "data\\score_system\\score.xml";
    static constexpr const char* kSettingsFile = "data\\score_system\\score_settings.xml";

    // Both files are required; a file that cannot be read ends the game.
    ScoreManager();
    ~ScoreManager() override;
    // The awarded set, kept in the profile.
    void Restore(const ProfileScoreState& state) override;
    void Save(ProfileScoreState& state) const override;
    ScoreManager(const ScoreManager&) = delete;
    ScoreManager& operator=(const ScoreManager&) = delete;

    void LoadScores();
    void LoadSettings();
    void Clear();

    // An award of a name the score file does not define ends the game.
    const ScoreRecord& GetPlate(const std::string& name) const;
    // A name without an item gets a new plate of 0 points that counts.
    void AddPlate(const ScoreChangeRequest& request);

    const ScoreRecord* FindRecord(const std::string& name) const;
    const Kestrix::Vector2& GetDisplacement() const { return displacement; }

    std::set<std::string> awardedBonusIds;

private:
    std::map<std::string, std::unique_ptr<ScoreRecord>> records;
    Kestrix::Vector2 displacement{0.0f, 0.0f};
};

// Points read as an unsigned decimal, kept in 32 bits ("4294967295" is -1).
int32_t ParseScorePoints(const std::string& text);

}  // namespace TheGame
