#pragma once
// The level's books over the scenes: the diary, the artefact book and the
// travel map, each made when the scenes are set up and saved at teardown.

#include "engine/core/FrameInput.h"

#include <memory>

namespace QuestEngine {
class Diary;
class HoAlternativeMinigame;
class TravelMap;
}  // namespace QuestEngine

namespace TheGame {

class Profile;

// What is open over the scenes.
struct LevelOpen {
    bool diary = false;
    bool artefactBook = false;
    bool map = false;
    // The mahjong game played in place of the search, while it runs.
    QuestEngine::HoAlternativeMinigame* alternative = nullptr;

    bool Book() const { return diary || artefactBook; }
};

class LevelBooks {
public:
    LevelBooks();
    ~LevelBooks();

    // The loading step that sets the scenes up makes the three, each with
    // its saved state read, in this order.
    void Load(std::unique_ptr<QuestEngine::Diary> diary, std::unique_ptr<QuestEngine::Diary> artefactBook,
              std::unique_ptr<QuestEngine::TravelMap> map);

    // Null before the level's scenes are set up.
    QuestEngine::Diary* GetDiary() const { return diary_.get(); }
    QuestEngine::Diary* GetArtefactBook() const { return artefactBook_.get(); }
    QuestEngine::TravelMap* GetMap() const { return travelMap_.get(); }
    // What is open: the books as they stand, and the alternative the
    // controller runs (null when none). The only place that asks the books;
    // the frame keeps the answer and the rest reads it there.
    LevelOpen AskOpen(QuestEngine::HoAlternativeMinigame* alternative) const;

    // The frame's update of the three, in this order.
    void Update(bool paused, const Kestrix::FrameInput& input);

    // The teardown: each book's scene saved into the profile, then gone.
    void SaveScenes(Profile& profile);

private:
    std::unique_ptr<QuestEngine::Diary> diary_;
    std::unique_ptr<QuestEngine::Diary> artefactBook_;
    std::unique_ptr<QuestEngine::TravelMap> travelMap_;
};

}  // namespace TheGame
