/*
 * Turns an attribute's text into a speed, either the number given or a random draw between two.
 */
#include "scenetools/kinds/SceneSpeedAttribute.h"

#include "engine/core/StringUtils.h"
#include "engine/core/math/Random.h"
#include "scenetools/animation/SceneAttributeReaders.h"

namespace SceneTools {

void ReadSceneSpeedAttribute(const char* text, const SceneSubAnimation& owner, float& speed) {
    if (text == nullptr) return;
    std::string value = ResolveSceneAttributeText(text, owner);
    Kestrix::TrimLeft(value);
    Kestrix::TrimRight(value);
    float range[2] = {0.0f, 0.0f};
    // The inner space tells the two forms apart, so trimming must come first: " 5 " is one number,
    // "2 5" a range.
    if (value.find(' ') != std::string::npos) {
        Kestrix::ParseFloats(value, range, 2);
        speed = Kestrix::RandomFloat(range[0], range[1]);
    } else {
        Kestrix::ParseFloats(value, range, 1);
        speed = range[0];
    }
}

}  // namespace SceneTools
