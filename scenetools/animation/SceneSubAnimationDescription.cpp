/*
 * Looks up an instruction's kind once, when it is built. The element is read straight away, so it
 * must not be null.
 */
#include "scenetools/animation/SceneSubAnimationDescription.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "scenetools/animation/SceneSubAnimationType.h"

namespace SceneTools {

SceneSubAnimationDescription::SceneSubAnimationDescription(GameTools::XMLNode<char>* element)
    : type(FindSubAnimationType(element->name)), node(element) {
    // 13 lies one past the last kind and would overrun tables indexed by kind.
    if (type == SubAnimationNone) {
        Kestrix::LogAbort(L"SceneSubAnimationDescription: Unknown '" + Kestrix::ToWide(element->name) +
                          L"' animation type");
    }
}

}  // namespace SceneTools
