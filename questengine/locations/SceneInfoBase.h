#pragma once
// A scene of a level as the level file describes it: its folder below
// "data\scenes" and the paths of its scene, glints and hints files (each
// empty when the element names none). The level controller builds one for
// the location and one for every close-up when a level starts.

#include "gametools/xml/XMLNode.h"

#include <string>

namespace QuestEngine {

class SceneInfoBase {
public:
    // Aborts, naming the attribute and the element, when "scene_folder" or
    // "scene_file" is missing.
    explicit SceneInfoBase(GameTools::XMLNode<char>* element);
    virtual ~SceneInfoBase() = default;
    SceneInfoBase(const SceneInfoBase&) = delete;
    SceneInfoBase& operator=(const SceneInfoBase&) = delete;

    const std::string& GetSceneFolder() const { return sceneFolder; }
    const std::string& GetSceneFilePath() const { return sceneFilePath; }
    const std::string& GetGlintsFilePath() const { return glintsFilePath; }
    const std::string& GetHintsFilePath() const { return hintsFilePath; }

protected:
    // "data\scenes\<folder>\" + the attribute's value, empty when it is missing.
    std::string ScenePath(GameTools::XMLNode<char>* element, const char* attribute) const;
    // The attribute's value; aborts naming it and the element when missing.
    static std::string Required(GameTools::XMLNode<char>* element, const char* attribute);

    std::string sceneFolder;
    std::string sceneFilePath;
    std::string glintsFilePath;
    std::string hintsFilePath;
};

}  // namespace QuestEngine
