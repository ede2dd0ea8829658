/*
 * Builds the surroundings a mini-game needs and drives them frame by frame. Scene, script, level
 * and resource data are written out through the scene world first, then read back by the engine's
 * own parser and loaders. Context joins what AddPlace and SetLevel left behind, so both come
 * before it when a game needs its host window and its level element. WorldPuzzleInput keeps
 * pointer and buttons between frames and hands them to the world just before its step callback
 * runs.
 */
#include "tools/testsupport/engine/ThisFrame.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "gametools/xml/XMLParser.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/ByteWriter.h"

#include <algorithm>

#include <algorithm>
#include <vector>

namespace MiniGameTests {

namespace {
constexpr const char* kPlaceFolder = "data/scenes/place/";
}

MiniGameWorld::MiniGameWorld(const SceneTests::WorldOptions& options) : scene(options) {
    // Made in the body because it takes the addresses of scene, variables and events, which all
    // exist by then.
    group = std::make_unique<SceneTools::ScenePlayersGroup>(scene.keeper.get(), scene.textTool.get(),
                                                            scene.soundLibrary.get(), &variables, &events);
}

// The script is written before the scene is added, so it is on disk when the scene loads. A later
// call reuses both paths and moves `place` to the new scene.
SceneTools::ScenePlayer* MiniGameWorld::AddPlace(const std::string& sceneText, const std::string& script) {
    if (!script.empty()) scene.Write(std::string(kPlaceFolder) + "place.lua", script);
    const std::string file = scene.Write(std::string(kPlaceFolder) + "place.xml", sceneText);
    place = group->AddScene(file, scene.gui->GetMiddleLayer(), nullptr, nullptr, "place");
    place->Start();
    return place;
}

void MiniGameWorld::SetLevel(const std::string& levelText) {
    GameTools::XMLNode<char>* root = nullptr;
    GameTools::XMLParser().ParseFile(scene.Write(kLevelFile, levelText), root);
    // `level` takes over the parsed tree and frees the one before it, so nodes and contexts taken
    // from an earlier level dangle after this.
    level.reset(root);
}

// A level not yet set, a missing "mini_games" or an unknown name all end in null. The node still
// belongs to `level`.
GameTools::XMLNode<char>* MiniGameWorld::GameNode(const std::string& name) const {
    GameTools::XMLNode<char>* games = level ? level->GetChild("mini_games") : nullptr;
    return games ? games->GetChild(name.c_str()) : nullptr;
}

QuestEngine::MiniGameContext MiniGameWorld::Context(const std::string& name, const std::string& hostLayer) {
    QuestEngine::MiniGameContext context;
    context.gameKeeper = scene.keeper.get();
    context.levelKeeper = scene.keeper.get();
    context.textTool = scene.textTool.get();
    context.sounds = scene.soundLibrary.get();
    context.scenes = group.get();
    context.hostScene = place;
    context.variables = &variables;
    context.node = GameNode(name);
    // Without a place or a layer at that path both windows stay null, and it is up to the game to
    // deal with that.
    SceneTools::SceneLayer* layer = place ? place->GetLayer(hostLayer) : nullptr;
    context.hostWindow = layer ? layer->GetWindow() : nullptr;
    context.clickAreaWindow = context.hostWindow;
    return context;
}

void MiniGameWorld::Step(float seconds) {
    scene.BeginFrame(seconds);
    group->Update(TestSupport::ThisFrame());
}

size_t MiniGameWorld::SoundsAsked(const std::string& sound) const {
    const std::vector<std::wstring> errors = scene.Messages(Kestrix::MessageError);
    // The closing quote is part of the searched text, so asking for "door" does not count errors
    // about "door_open".
    const std::wstring text = Kestrix::FromUtf8("Can't find sound '" + sound + "'");
    return size_t(std::count_if(errors.begin(), errors.end(), [&](const std::wstring& error) {
        return error.find(text) != std::wstring::npos;
    }));
}

// The name becomes part of a Lua function name, so it may hold identifier characters only. A
// counter that is not yet a number counts as 0: the first completion stores "1", the second "2".
std::string MiniGameWorld::CompletionCounter(const std::string& game) {
    return "function ON_MINI_GAME_COMPLETE_" + game +
           "(scene)\n"
           "  local calls = scene:get_var('completions')\n"
           "  scene:set_var('completions', tostring((tonumber(calls) or 0) + 1))\n"
           "end\n";
}

std::wstring MissingLayerText(const std::string& game, const std::string& path) {
    return L"Parent scene for minigame '" + Kestrix::ToWide(game) + L"' not contained layer '" + Kestrix::ToWide(path) +
           L"'!";
}

SceneTests::WorldOptions WithSound(uint32_t width, uint32_t height) {
    SceneTests::WorldOptions options;
    options.sound = true;
    options.width = width;
    options.height = height;
    return options;
}

void MiniGameWorld::AddSolidMaterial(const std::string& name, const std::string& file, uint32_t size,
                                     TestSupport::Rgb colour) {
    TestSupport::Picture picture(size, size);
    picture.Fill(0, 0, size, size, colour);
    scene.AddMaterial(name, scene.WritePicture(file, picture));
}

// Three files share one base path: the picture, a material over it and the pack. The pack object
// is made last, once everything it may refer to is written.
GameTools::TexturePack* MiniGameWorld::AddTexturePack(const std::string& name, const std::vector<std::string>& layers,
                                                      const TestSupport::Picture& picture) {
    const std::string base = "data/packs/" + name;
    std::string texture = scene.WritePicture(base + ".png", picture);
    // The material names its texture without the extension: a path ending in "x.png" is cut to end
    // in "x".
    texture.erase(texture.rfind('.'));
    // A plain blended material over the one texture.
    TestSupport::ByteWriter material;
    // The leading zero holds the place of the total size, patched in once everything is written.
    // Fields follow each other without names, so their order and widths are the format.
    material.U32(0).Raw("KXSRF").U32(Kestrix::ShaderDescriptor::FileVersion);
    material.Bool(false).Bool(true).U32(4).U32(5).U32(1);
    material.Bool(false).U32(0).U32(1).U32(1).U16(1).F32(0.0f).U32(0);
    // The length takes one byte, so the path must stay within 255 bytes.
    material.U8(static_cast<uint32_t>(texture.size())).Raw(texture);
    material.PatchU32(0, static_cast<uint32_t>(material.Size()));
    scene.Write(base + ".srf", material.data);
    TestSupport::ByteWriter pack;
    pack.U32(0).Raw("GFTPF").I32(101).U32(static_cast<uint32_t>(layers.size()));
    for (const std::string& layer : layers) {
        // The records differ in the layer's name alone, which makes every layer show the same
        // picture.
        pack.Short(layer).U32(1);
        pack.I32(0).F32(0.0f).F32(0.0f).F32(1.0f).F32(1.0f).F32(0.0f).F32(0.0f);
    }
    pack.PatchU32(0, static_cast<uint32_t>(pack.Size()));
    auto* made = new GameTools::TexturePack(scene.Write(base + ".gftpf", pack.data), false);
    scene.keeper->AddTexturePack(name, made);
    return made;
}

void WorldPuzzleInput::Button(const Kestrix::Vector2& at, bool down, int button) {
    pointer = at;
    const size_t which = button == 1 ? 1 : 0;
    // Only the change from up to down is a press; repeating `down` while held is none. Pressing
    // and releasing without a frame between loses the press.
    pressed[which] = down && !held[which];
    held[which] = down;
}

void WorldPuzzleInput::Frames(int count) {
    for (int frame = 0; frame < count; ++frame) {
        world.scene.Cursor(pointer.x, pointer.y, held[0], pressed[0]);
        world.scene.Press("MOUSE2", held[1], pressed[1]);
        // Cleared once handed over: in Frames(3) after a press, the first frame sees it pressed
        // and held, the other two only held.
        pressed[0] = pressed[1] = false;
        step();
    }
}

}  // namespace MiniGameTests
