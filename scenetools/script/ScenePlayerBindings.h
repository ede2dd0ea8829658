#pragma once
// The scene player as seen from Lua: the usertype "SceneTools::ScenePlayer",
// the global Write and the class SceneTools.ScenePlayer with its functions,
// registered through tolua++ with its argument checks and error texts.

#include <exception>

struct lua_State;

namespace SceneTools {

class ScenePlayer;

int OpenScenePlayerBindings(lua_State* state);
void PushScenePlayer(lua_State* state, ScenePlayer* player);
// A C++ error thrown under a binding is kept while Lua unwinds (it must not
// cross Lua's C frames); whoever made the protected call takes it afterwards
// and rethrows it. Null when there is none.
std::exception_ptr TakePendingError(lua_State* state);

}  // namespace SceneTools
