#pragma once
// A screen of its own over the location (the diary, the travel map) stops
// while the level blocks input: its scene pauses and its windows take no
// clicks. Closed, it is updated only while it still shows something (its
// closing fade), so a level's frame spends nothing on it once it is gone.

namespace SceneTools {
class ScenePlayer;
}

namespace QuestEngine {

void SetSceneInputBlocked(SceneTools::ScenePlayer& scene, bool blocked);

// True once the scene has started and none of its windows is visible with
// an alpha above the tolerance: a closed screen then needs no update.
bool ClosedSceneIsIdle(const SceneTools::ScenePlayer& scene);

}  // namespace QuestEngine
