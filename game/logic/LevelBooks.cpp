#include "game/logic/LevelBooks.h"

#include "questengine/locations/Diary.h"
#include "questengine/locations/TravelMap.h"

namespace TheGame {

LevelBooks::LevelBooks() = default;
LevelBooks::~LevelBooks() = default;

bool LevelBooks::IsBookOpen() const {
    return (diary && diary->IsOpen()) || (artefactBook && artefactBook->IsOpen());
}

bool LevelBooks::IsMapOpen() const { return travelMap && travelMap->IsOpen(); }

}  // namespace TheGame
