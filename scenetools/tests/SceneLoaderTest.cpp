// Scene files resolved into one tree: include libraries, section includes and
// templates, compared as text; the library's refusals, and includes or
// templates that lead back into a scene being resolved.

#include "tools/testsupport/scene/SceneTestWorld.h"

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "scenetools/files/SceneLoader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using SceneTools::SceneLoader;
using SceneTests::SceneTestWorld;

namespace {

using Tree = std::unique_ptr<GameTools::XMLNode<char>>;

// Elements nested n deep.
std::string Nest(size_t n) {
    std::string text;
    for (size_t i = 0; i < n; ++i) text += "<a>";
    for (size_t i = 0; i < n; ++i) text += "</a>";
    return text;
}

class SceneLoaderTest : public ::testing::Test {
protected:
    // The library and the aliased scene most cases share.
    void WriteCommon() {
        world.Write("data/scenes/lib.xml", "<library><common file_name='common.xml'/></library>");
        world.Write("data/scenes/common.xml",
                    "<common>"
                    "<layers><shared_bg picture='bg' alpha='0.5'/>"
                    "<button_tpl type='button' cursor='hand'>Press<label text='x'/></button_tpl></layers>"
                    "<animations><show><fade from='0' to='1'/></show></animations>"
                    "<maps><common_map><b event='ON_SHOW' animation='show'/></common_map></maps>"
                    "</common>");
    }

    Tree Load(const std::string& name) { return Tree(SceneLoader::Load(SceneTestWorld::DataName(name))); }

    // The abort's text, or "" when the load went through.
    std::string AbortText(const std::string& name) {
        try {
            Load(name);
        } catch (const Kestrix::FatalError& error) {
            return error.what();
        }
        return std::string();
    }

    SceneTestWorld world;
};

TEST_F(SceneLoaderTest, IncludesSectionsAndTemplatesResolveToOneTree) {
    WriteCommon();
    world.Write("data/scenes/room/room.xml",
                "<room include='..\\lib.xml'>"
                "<layers include='common'>"
                "<door template='common:button_tpl' cursor='door'>Open<label font='f'/><knob/></door>"
                "</layers>"
                "<animations include=' common '/>"
                "<maps><all template='common:'/></maps>"
                "</room>");
    const Tree root = Load("data/scenes/room/room.xml");
    // Own children first, then the included ones; the node keeps its own
    // attribute values, takes the template's text, and a template child
    // merges into the node's child of the same tag.
    EXPECT_EQ(SceneLoader::Serialise(root.get()),
              "<room include=\"..\\lib.xml\">\n"
              "  <layers include=\"common\">\n"
              "    <door cursor=\"door\" template=\"\" type=\"button\">Press\n"
              "      <label font=\"f\" text=\"x\"/>\n"
              "      <knob/>\n"
              "    </door>\n"
              "    <shared_bg alpha=\"0.5\" picture=\"bg\"/>\n"
              "    <button_tpl cursor=\"hand\" type=\"button\">Press\n"
              "      <label text=\"x\"/>\n"
              "    </button_tpl>\n"
              "  </layers>\n"
              "  <animations include=\" common \">\n"
              "    <show>\n"
              "      <fade from=\"0\" to=\"1\"/>\n"
              "    </show>\n"
              "  </animations>\n"
              "  <maps>\n"
              "    <all template=\"\">\n"
              "      <common_map>\n"
              "        <b animation=\"show\" event=\"ON_SHOW\"/>\n"
              "      </common_map>\n"
              "    </all>\n"
              "  </maps>\n"
              "</room>\n");
}

TEST_F(SceneLoaderTest, TemplatesOfTemplatesAndOneLibraryAcrossScenes) {
    // The aliased scene names a second library with an alias of the first
    // one's file again: the same file is accepted. Its template takes its
    // own template first.
    WriteCommon();
    world.Write("data/scenes/lib2.xml",
                "<library><common file_name='common.xml'/><base file_name='base.xml'/></library>");
    world.Write("data/scenes/base.xml", "<base><layers><root_tpl alpha='1' extra='e'/></layers></base>");
    world.Write("data/scenes/mid.xml",
                "<mid include='lib2.xml'><layers><tpl template='base:root_tpl' alpha='0.2'/></layers></mid>");
    world.Write("data/scenes/lib3.xml", "<library><mid file_name='mid.xml'/><common file_name='common.xml'/></library>");
    world.Write("data/scenes/top.xml", "<top include='lib3.xml'><layers><a template='mid:tpl'/></layers></top>");
    const Tree root = Load("data/scenes/top.xml");
    EXPECT_EQ(SceneLoader::Serialise(root->GetChild("layers")),
              "<layers>\n"
              "  <a alpha=\"0.2\" extra=\"e\" template=\"\"/>\n"
              "</layers>\n");
}

TEST_F(SceneLoaderTest, RefusalsNameWhatWasWrong) {
    WriteCommon();
    world.Write("data/scenes/twice.xml",
                "<library><x file_name='one.xml'/><x file_name='two.xml'/></library>");
    const struct {
        std::string scene;
        const char* expected;
    } cases[] = {
        {"<s include='twice.xml'><layers/></s>",
         "Trying to add different include file to library with the same alias 'x' !"},
        {"<s include='lib.xml'><layers><a template='common'/></layers></s>",
         "Wrong template attribute value 'common' in node 'a'"},
        {"<s include='lib.xml'><layers><a template='common:nothing'/></layers></s>",
         "Can't find src template node by path: 'nothing' in scene 'common'!"},
        {"<s include='lib.xml'><layers><a template='nope:x'/></layers></s>",
         "Loading scene 'data/scenes/s.xml': Cannot find include scene with alias 'nope'!"},
        {"<s include='lib.xml'><layers include='nope'/></s>", "Can't find include scene with alias 'nope'!"},
        // A leading separator is dropped; two in a row leave an empty alias.
        {"<s include='lib.xml'><maps include=';common;;common'/></s>", "Can't find include scene with alias ''!"},
        {"<s include='missing.xml'><layers/></s>", "Failed to open"},
        {"<s><layers>" + Nest(300) + "</layers></s>", "Scene file 'data/scenes/s.xml' nests its elements deeper than 256 levels!"},
    };
    for (const auto& c : cases) {
        world.Write("data/scenes/s.xml", c.scene);
        EXPECT_NE(AbortText("data/scenes/s.xml").find(c.expected), std::string::npos) << c.scene;
    }
    EXPECT_TRUE(world.Logged(Kestrix::MessageFatal, L"PROGRAM ABORTING: "));
}

TEST_F(SceneLoaderTest, CyclesAndDeepChainsAreRefusedWithTheChain) {
    world.Write("data/scenes/lib.xml", "<library><a file_name='a.xml'/><b file_name='b.xml'/></library>");
    world.Write("data/scenes/a.xml", "<a include='lib.xml'><layers include='b'/></a>");
    world.Write("data/scenes/b.xml", "<b include='lib.xml'><layers include='a'/></b>");
    EXPECT_EQ(AbortText("data/scenes/a.xml"),
              "Scene include cycle: 'data/scenes/a.xml' -> 'data/scenes/b.xml' -> 'data/scenes/a.xml'!");

    // A template in the scene's own file, through an alias of itself.
    world.Write("data/scenes/self.xml",
                "<self include='lib.xml'><layers><x template='a:y'/></layers></self>");
    world.Write("data/scenes/lib.xml", "<library><a file_name='self.xml'/></library>");
    EXPECT_NE(AbortText("data/scenes/self.xml").find("Scene include cycle: 'data/scenes/self.xml' -> "),
              std::string::npos);

    // A straight chain longer than any real scene nests.
    std::string library = "<library>";
    for (size_t i = 0; i <= SceneLoader::MaxNesting; ++i) {
        const std::string n = std::to_string(i);
        library += "<s" + n + " file_name='s" + n + ".xml'/>";
        world.Write("data/chain/s" + n + ".xml", "<s include='lib.xml'><layers include='s" + std::to_string(i + 1) +
                                                     "'/></s>");
    }
    world.Write("data/chain/lib.xml", library + "</library>");
    EXPECT_NE(AbortText("data/chain/s0.xml").find("Scene includes nested too deeply: "), std::string::npos);
}

}  // namespace
