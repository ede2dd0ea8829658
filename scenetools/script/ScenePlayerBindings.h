#pragma once
// The scene player as seen from Lua: the usertype "SceneTools::ScenePlayer",
// the global Write and the class SceneTools.ScenePlayer with its functions,
// rows of the shared script binding table.

struct lua_State;

namespace SceneTools {

class ScenePlayer;

int OpenScenePlayerBindings(lua_State* state);
void PushScenePlayer(lua_State* state, ScenePlayer* player);

}  // namespace SceneTools
