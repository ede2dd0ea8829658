#pragma once
// A screen of its own over the location (the diary, the travel map) stops
// while the level blocks input: its scene pauses and its windows take no
// clicks.

namespace SceneTools {
class ScenePlayer;
}

namespace QuestEngine {

void SetSceneInputBlocked(SceneTools::ScenePlayer& scene, bool blocked);

}  // namespace QuestEngine
