#pragma once
// The level's books over the scenes: the diary, the artefact book and the
// travel map, each made when the scenes are set up and saved at teardown.

#include <memory>

namespace QuestEngine {
class Diary;
class TravelMap;
}  // namespace QuestEngine

namespace TheGame {

struct LevelBooks {
    LevelBooks();
    ~LevelBooks();

    // The diary or the artefact book.
    bool IsBookOpen() const;
    bool IsMapOpen() const;

    std::unique_ptr<QuestEngine::Diary> diary;
    std::unique_ptr<QuestEngine::Diary> artefactBook;
    std::unique_ptr<QuestEngine::TravelMap> travelMap;
};

}  // namespace TheGame
