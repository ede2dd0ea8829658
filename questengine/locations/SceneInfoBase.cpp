/*
 * Turns an element's attributes into file paths, where a missing optional attribute gives an empty
 * path and a missing required one aborts.
 */
#include "questengine/locations/SceneInfoBase.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"

namespace QuestEngine {

SceneInfoBase::SceneInfoBase(GameTools::XMLNode<char>* element) {
    // Comes first because ScenePath builds each path below on this folder.
    sceneFolder = Required(element, "scene_folder");
    // Called only for its abort, since ScenePath would quietly return an empty path.
    Required(element, "scene_file");
    sceneFilePath = ScenePath(element, "scene_file");
    glintsFilePath = ScenePath(element, "glints_file");
    hintsFilePath = ScenePath(element, "hints_file");
}

std::string SceneInfoBase::ScenePath(GameTools::XMLNode<char>* element, const char* attribute) const {
    const char* value = element->GetAttribute(attribute);
    if (!value) return std::string();
    // Folder "attic" and value "a.xml" give "data\scenes\attic\a.xml".
    return "data\\scenes\\" + sceneFolder + "\\" + value;
}

std::string SceneInfoBase::Required(GameTools::XMLNode<char>* element, const char* attribute) {
    const char* value = element->GetAttribute(attribute);
    if (!value)
        Kestrix::LogAbort(L"Level element '" + Kestrix::ToWide(element->name) + L"' has no attribute '" +
                          Kestrix::ToWide(attribute) + L"'");
    return value;
}

}  // namespace QuestEngine
