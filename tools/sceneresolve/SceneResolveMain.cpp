// kx_sceneresolve: prints a scene as the engine resolves it, for the sample
// data's validator, so the validator checks references on the tree the game
// plays rather than on a second reading of the include and template rules.
//
//     kx_sceneresolve DATA_ROOT SCENE
//
// SCENE is the engine's name of the scene file below DATA_ROOT
// ("data\scenes\gallery\gallery.xml"). Prints
//     <resolved>
//       <scene>the resolved scene</scene>
//       <layer_path layer="a/b" attribute="selection" value="../c" path="c"/>
//     </resolved>
// with one layer_path for every attribute of a layer that names another
// layer, relative to its own. A scene the loader refuses prints the loader's
// message on the error stream and exits with 1.

#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/StringUtils.h"
#include "gametools/xml/XMLNode.h"
#include "scenetools/files/SceneLoader.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tools/sceneresolve/EscapedXml.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

using GameTools::XMLNode;

// Layer attributes whose value is another layer's path, relative to the layer.
const char* const kLayerPathAttributes[] = {"external_selection", "selection",       "toddler",
                                            "increase_button",    "decrease_button", "content_window"};

using ResolveTools::EscapedXml;

void PrintLayerPaths(XMLNode<char>* parent, const std::string& prefix) {
    for (size_t i = 0; i < parent->children.size(); ++i) {
        XMLNode<char>* layer = parent->GetChildAt(i);
        if (!layer->name || !layer->name[0]) continue;
        const std::string path = prefix + layer->name;
        for (const char* attribute : kLayerPathAttributes) {
            const char* value = layer->GetAttribute(attribute);
            if (!value || !*value) continue;
            std::printf("  <layer_path layer=\"%s\" attribute=\"%s\" value=\"%s\" path=\"%s\"/>\n",
                        EscapedXml(path).c_str(), attribute, EscapedXml(value).c_str(),
                        EscapedXml(SceneTools::SceneLayerContainer::ResolvePath(path, value)).c_str());
        }
        PrintLayerPaths(layer, path + "/");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kx_sceneresolve DATA_ROOT SCENE\n");
        return 2;
    }
    try {
        Kestrix::FileManager files(Kestrix::FromUtf8(argv[1]), false);
        Kestrix::FileManager::Set(&files);
        std::unique_ptr<XMLNode<char>> root(SceneTools::SceneLoader::Load(argv[2]));
        Kestrix::FileManager::Set(nullptr);
        std::printf("<resolved>\n<scene>\n%s</scene>\n", SceneTools::SceneLoader::Serialise(root.get()).c_str());
        if (XMLNode<char>* layers = SceneTools::SceneLoader::FindSection(root.get(), "layers"))
            PrintLayerPaths(layers, "");
        std::printf("</resolved>\n");
        return 0;
    } catch (const std::exception& error) {
        Kestrix::FileManager::Set(nullptr);
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
