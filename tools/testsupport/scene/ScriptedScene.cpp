/*
 * Runs a scene test whose steps come from Lua while the frames are run from C++. The script's step
 * and click only store a request in the shared ScriptedRun and yield; Drive then carries the
 * request out on the world and the player and resumes the coroutine. So no frame is run from
 * inside the test function's own calls. The binder has to be handed over when the scene is opened,
 * because it puts the test's globals into the script states and remembers those states for the
 * later search for `test`.
 */
#include "tools/testsupport/engine/ThisFrame.h"
#include "tools/testsupport/scene/ScriptedScene.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/script/ScenePlayerBindings.h"
#include "scenetools/script/ScriptBinder.h"
#include "scenetools/script/ScriptBindingTable.h"
#include "tools/testsupport/scene/SceneTestWorld.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace SceneTests {

namespace {

using SceneTools::ScriptBinding;
using SceneTools::ScriptCall;

// None also covers a script that yields by itself: Drive finds nothing to do and resumes it.
enum class Request { None, Step, Click };

// What the script asked of the runner, and how it went.
struct ScriptedRun {
    // The name prefixes the failure messages; seconds has meaning only with Step, layer only with
    // Click.
    std::string name;
    Request request = Request::None;
    float seconds = 0.0f;
    std::string layer;
    bool done = false;
};

// Where in the script the running function is, as Lua writes it ("file:12:").
std::string Where(lua_State* state) {
    // Level 1 is the function that called the running one, so expect must stay a direct binding:
    // behind a Lua wrapper it would report the wrapper's line.
    luaL_where(state, 1);
    std::string where = lua_tostring(state, -1);
    lua_pop(state, 1);
    return where;
}

// A false condition is recorded without stopping the script, so later expectations still run.
int Expect(ScriptCall& c, const std::string& text) {
    if (!c.Boolean(1)) ADD_FAILURE() << c.Self<ScriptedRun>()->name << ": " << Where(c.State()) << text;
    return 0;
}

const ScriptBinding kRows[] = {
    {"expect", nullptr, "b", [](ScriptCall& c) { return Expect(c, "expectation failed"); }},
    {"expect", nullptr, "bs", [](ScriptCall& c) { return Expect(c, c.Text(2)); }},
    {"step", nullptr, "n",
     [](ScriptCall& c) {
         // No time passes here; Drive reads the request once the wrapper has yielded.
         c.Self<ScriptedRun>()->request = Request::Step;
         c.Self<ScriptedRun>()->seconds = c.Number(1);
         return 0;
     }},
    {"click", nullptr, "s",
     [](ScriptCall& c) {
         c.Self<ScriptedRun>()->request = Request::Click;
         c.Self<ScriptedRun>()->layer = c.Text(1);
         return 0;
     }},
    {"done", nullptr, "",
     [](ScriptCall& c) {
         // Only sets the flag; the script runs on until it returns, and the flag is looked at
         // after that.
         c.Self<ScriptedRun>()->done = true;
         return 0;
     }},
};

const SceneTools::ScriptBindingTable kTable = {nullptr, nullptr, nullptr, kRows, sizeof(kRows) / sizeof(kRows[0])};

// Lua wants lua_yield as the return expression of a C function. It passes no values, so the
// wrappers get nothing back.
int Yield(lua_State* state) { return lua_yield(state, 0); }

// step and click hand the runner their request, then give it the turn.
const char* const kYieldingWrappers =
    "local step, click, yield = ...\n"
    "_G.step = function(seconds) step(seconds) yield() end\n"
    "_G.click = function(layer) click(layer) yield() end\n";

class TestBinder : public SceneTools::ScriptBinder {
public:
    // The run's address goes into the bindings, so the run must outlive the scene's scripts.
    explicit TestBinder(ScriptedRun& run) : run_(run) {}

    void Bind(lua_State* state) override {
        // Registering comes first: the chunk below takes the plain step and click from the globals
        // as its locals, then replaces the globals with the yielding versions.
        SceneTools::RegisterScriptBindings(state, kTable, &run_);
        if (luaL_loadstring(state, kYieldingWrappers) != 0) {
            ADD_FAILURE() << lua_tostring(state, -1);
            lua_pop(state, 1);
            return;
        }
        lua_getglobal(state, "step");
        lua_getglobal(state, "click");
        lua_pushcfunction(state, Yield);
        // Takes the chunk and its three arguments off the stack and leaves no result, so the
        // state's stack is as it was.
        lua_call(state, 3, 0);
        states.push_back(state);
    }

    std::vector<lua_State*> states;

private:
    ScriptedRun& run_;
};

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Frames of at most a tenth of a second, together exactly `seconds` long.
void Step(SceneTestWorld& world, SceneTools::ScenePlayer& scene, float seconds) {
    // The small slack keeps rounding in the division from adding a frame: 0.25 s gives 2.5, so
    // three frames of about 0.083 s, and 0.3 s stays at three. Zero seconds still runs one frame,
    // of no length.
    const int frames = std::max(1, static_cast<int>(std::ceil(seconds / 0.1f - 1e-4f)));
    for (int frame = 0; frame < frames; ++frame) {
        world.BeginFrame(seconds / static_cast<float>(frames));
        scene.Update(TestSupport::ThisFrame());
    }
}

// Returns false before any frame runs when the layer or its window is missing. The middle is
// worked out once: a corner at (10, 20) and a size of 30 x 8 give (25, 24), and a window that
// moves during the click is not followed.
bool Click(SceneTestWorld& world, SceneTools::ScenePlayer& scene, const std::string& path) {
    SceneTools::SceneLayer* layer = scene.GetLayer(path);
    Kestrix::GUIWindow* window = layer ? layer->GetWindow() : nullptr;
    if (!window) return false;
    const Kestrix::Vector2 corner = window->GetAbsolutePosition();
    const float x = corner.x + window->GetSize().x * 0.5f;
    const float y = corner.y + window->GetSize().y * 0.5f;
    const float frame = 1.0f / 60.0f;
    // The cursor arrives with the button up and gets a frame of its own, so the hover test sees it
    // there before the press.
    world.Cursor(x, y);
    world.BeginFrame(frame);
    scene.Update(TestSupport::ThisFrame());
    world.Cursor(x, y, true, true);
    world.BeginFrame(frame);
    scene.Update(TestSupport::ThisFrame());
    world.Cursor(x, y, false, false);
    world.BeginFrame(frame);
    scene.Update(TestSupport::ThisFrame());
    return true;
}

// Resumes the script until it returns; false when it failed on the way.
bool Drive(SceneTestWorld& world, SceneTools::ScenePlayer& scene, ScriptedRun& run, lua_State* thread) {
    constexpr float kLongest = 600.0f;
    float elapsed = 0.0f;
    // The first resume hands over the scene player already on the thread's stack; later ones
    // continue after a yield and pass nothing.
    int arguments = 1;
    for (;;) {
        const int status = lua_resume(thread, arguments);
        arguments = 0;
        // Looked at before the status, so an engine error fails the run with its own text whatever
        // the coroutine's status says.
        if (std::exception_ptr error = SceneTools::TakePendingScriptError(thread)) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& caught) {
                ADD_FAILURE() << run.name << ": an engine error under a binding: " << caught.what();
            }
            return false;
        }
        if (status == 0) return true;
        if (status != LUA_YIELD) {
            const char* text = lua_tostring(thread, -1);
            ADD_FAILURE() << run.name << ": " << (text ? text : "a Lua error");
            return false;
        }
        const Request request = run.request;
        // Cleared so that a later yield without a request doesn't repeat this one.
        run.request = Request::None;
        if (request == Request::Step) {
            // Written as a negation so that NaN is refused along with negative times. Reaching
            // exactly 600 s is allowed; the frames of clicks are not counted.
            if (!(run.seconds >= 0.0f) || elapsed + run.seconds > kLongest) {
                ADD_FAILURE() << run.name << ": the script stepped past " << kLongest << " s of scene time";
                return false;
            }
            elapsed += run.seconds;
            Step(world, scene, run.seconds);
        } else if (request == Request::Click && !Click(world, scene, run.layer)) {
            ADD_FAILURE() << run.name << ": click: no layer with a window at '" << run.layer << "'";
            return false;
        }
    }
}

}  // namespace

void RunScriptedScene(const std::string& folder) {
    // Declared before the world, the binder and the scene, so it is destroyed after them.
    ScriptedRun run;
    // The folder must come without a trailing slash, which would make this name empty.
    run.name = std::filesystem::path(folder).filename().string();
    SCOPED_TRACE(folder);
    SceneTestWorld world;
    const std::string base = "data/scenes/" + run.name + "/";
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file()) world.Write(base + entry.path().filename().string(), ReadFile(entry.path()));

    TestBinder binder(run);
    std::unique_ptr<SceneTools::ScenePlayer> scene;
    try {
        scene = world.OpenScene(base + "scene.xml", nullptr, nullptr, &binder);
        scene->Start();
        world.BeginFrame(0.1f);
        scene->Update(TestSupport::ThisFrame());
    } catch (const std::exception& error) {
        ADD_FAILURE() << run.name << ": the scene did not start: " << error.what();
        return;
    }
    lua_State* state = nullptr;
    for (lua_State* candidate : binder.states) {
        lua_getglobal(candidate, "test");
        // When several states define `test`, the last one bound is used.
        if (lua_isfunction(candidate, -1)) state = candidate;
        lua_pop(candidate, 1);
    }
    if (!state) {
        ADD_FAILURE() << run.name << ": no script of the scene defines test(scene)";
        return;
    }
    // The thread stays referenced from the registry while it runs.
    lua_State* thread = lua_newthread(state);
    // Takes the thread off the state's stack; the reference alone then keeps it from being
    // collected.
    const int reference = luaL_ref(state, LUA_REGISTRYINDEX);
    // The thread shares its globals with the state but has its own stack, where the first resume
    // expects the function followed by its argument.
    lua_getglobal(thread, "test");
    SceneTools::PushScenePlayer(thread, scene.get());
    // A run that failed in Drive has reported its reason already, so a missing done() is not added
    // to it.
    if (Drive(world, *scene, run, thread) && !run.done)
        ADD_FAILURE() << run.name << ": the script returned without calling done()";
    luaL_unref(state, LUA_REGISTRYINDEX, reference);
    // The scene's own scripts failing on the way fail the test too.
    for (const std::wstring& error : world.Messages(Kestrix::MessageError))
        ADD_FAILURE() << run.name << ": logged: " << Kestrix::ToUtf8(error);
}

}  // namespace SceneTests
