#pragma once
// A scene test written as files: a folder with "scene.xml" (the scene, whose
// scripts the folder holds too) and a Lua script that asserts. Every file of
// the folder is copied into data/scenes/<folder name>/ of a scene world, the
// scene is built and started, and its first frame runs; then the script's
// global function `test(scene)` runs as a coroutine, with the scene player
// as its argument and these globals beside the scene player's own:
//   expect(condition, text)  a failure naming the text and the script's line
//                            when the condition is false or nil
//   step(seconds)            the stepped clock moves on by that much, in
//                            frames of at most a tenth of a second
//   click(layer path)        the cursor goes to the layer's middle, presses
//                            and releases there, a frame each
//   done()                   the script came to its end; a script that
//                            returns without it fails
// A Lua error, an engine error under a binding, an error the scene logs, or
// a script that steps past ten minutes of scene time fail the test as well.

#include <string>

namespace SceneTests {

// The test's failures are reported through GoogleTest, named after the
// folder.
void RunScriptedScene(const std::string& folder);

}  // namespace SceneTests
