#pragma once
// The level's books over the scenes: the diary, the artefact book and the
// travel map, each made when the scenes are set up and saved at teardown.

#include "engine/core/FrameInput.h"

#include <memory>
#include <string>

namespace QuestEngine {
class Diary;
class TravelMap;
}  // namespace QuestEngine

namespace TheGame {

class GameLogicVariableManager;
class Profile;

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
    // What is open over the scenes, as the books stand when asked; none is
    // before the scenes are set up.
    bool IsDiaryOpen() const;
    bool IsArtefactBookOpen() const;
    bool IsMapOpen() const;
    // The diary or the artefact book.
    bool IsBookOpen() const { return IsDiaryOpen() || IsArtefactBookOpen(); }
    // The cursor of what is open over the scenes, the diary before the
    // artefact book before the map; false when none is.
    bool GetOpenCursorName(std::string& name) const;

    // The diary's button: a push opens the diary; an open one closes at a
    // push, at its own close unless the pointer is over the HUD, and under
    // the map.
    void AnswerDiaryButton(bool pushed, bool overHud);
    // A click beside the open diary, over none of its layers, closes it:
    // true when it did.
    bool CloseDiaryAtClickBeside();
    // The artefact book's button, or the scripts' request: a closed book
    // opens (the request answered first), an open one closes at a push or
    // at its own close; its scene then takes clicks unless the scripts lock
    // it. Nothing before the scenes are set up.
    void AnswerArtefactButton(bool pushed, GameLogicVariableManager& requests);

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
